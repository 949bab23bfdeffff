#include "audio/UserGenres.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using nlohmann::json;

std::string UserGenresFilePath()
{
    return GetAppDataFolder() + "/user_genres.json";
}

std::vector<std::string> ParseUserGenresJson(const std::string& text)
{
    std::vector<std::string> names;
    try {
        const json doc = json::parse(text);
        const json* list = nullptr;
        if (doc.is_object() && doc.contains("genres") && doc.at("genres").is_array())
            list = &doc.at("genres");
        else if (doc.is_array())
            list = &doc;
        if (!list) return names;
        for (const json& item : *list)
            if (item.is_string() && !item.get_ref<const std::string&>().empty())
                names.push_back(item.get<std::string>());
    } catch (const std::exception&) {
        // A damaged file keeps what was read; genres are never worth a message.
    }
    return names;
}

std::string UserGenresJson(const std::vector<std::string>& names)
{
    const json doc = {{"genres", names}, {"version", 1}};
    return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> LoadUserGenresFile(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseUserGenresJson(text.str());
}

bool SaveUserGenresFile(const std::string& path, const std::vector<std::string>& names)
{
    try {
        return WriteFileAtomically(path, UserGenresJson(names));
    } catch (const std::exception&) {
        return false;
    }
}
