/*
 * Turns a list of names into a small JSON document and back, and moves that text to and from disk.
 * Loading reads the whole file, parses it and, when the parser flags the text, moves the file out
 * of the way before returning; saving builds the text and hands it to the atomic writer.
 */
#include "audio/UserGenres.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileMoves.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::string UserGenresFilePath()
{
    return GetAppDataFolder() + "/user_genres.json";
}

std::vector<std::string> ParseUserGenresJson(const std::string& text, bool* unreadable)
{
    std::vector<std::string> names;
    if (unreadable) *unreadable = false;
    try {
        const json doc = json::parse(text);
        const json* list = nullptr;
        // An object without a "genres" array gives no names and is not flagged, so its file stays
        // where it is.
        if (doc.is_object() && doc.contains("genres") && doc.at("genres").is_array())
            list = &doc.at("genres");
        else if (doc.is_array())
            list = &doc;
        if (unreadable && !doc.is_object() && !doc.is_array()) *unreadable = true;
        if (!list) return names;
        for (const json& item : *list)
            if (item.is_string() && !item.get_ref<const std::string&>().empty())
                names.push_back(item.get<std::string>());
    } catch (const std::exception&) {
        if (unreadable) *unreadable = true;
    }
    return names;
}

std::string UserGenresJson(const std::vector<std::string>& names)
{
    const json doc = {{"genres", names}, {"version", 1}};
    // Bytes that are not valid UTF-8 become replacement characters here; the default handler would
    // throw and the save would fail.
    return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> LoadUserGenresFile(const std::string& path, std::string* keptAsideAs)
{
    if (keptAsideAs) keptAsideAs->clear();
    std::string text;
    // Without a readable file there is nothing to keep aside, so keptAsideAs stays empty.
    if (!ReadWholeFile(path, text)) return {};
    bool unreadable = false;
    std::vector<std::string> names = ParseUserGenresJson(text, &unreadable);
    if (unreadable) {
        // The next save would write the list as it is now: the user's file is kept first.
        const std::string aside = KeepUnreadableFileAside(path, "user_genres.json");
        if (keptAsideAs) *keptAsideAs = aside;
    }
    return names;
}

bool SaveUserGenresFile(const std::string& path, const std::vector<std::string>& names)
{
    try {
        return WriteFileAtomically(path, UserGenresJson(names));
    } catch (const std::exception&) {
        return false;
    }
}
