/*
 * Lists and filters genres, and adds, renames or removes them in the audio library and the lent
 * user list together. Each action first turns down a missing library with an empty, unchanged
 * result; Add and Rename then check the new name against both lists. The library is changed before
 * the user list, so a refusal there returns while the user list is still untouched. Guarded wraps
 * the library work and turns exceptions into status texts.
 */
#include "audio/GenreEditor.h"

#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "export/TrackTitles.h"

#include <algorithm>
#include <exception>

namespace {

// The form in which names are compared and searched: " Hip Hop " and "hip hop" share one key.
// Taken by value because trimming changes it in place.
std::string Key(std::string name)
{
    TrimWhitespace(name);
    return AsciiLower(std::move(name));
}

// The library throws when it cannot be opened; the dialog shows why instead.
template <typename Action>
GenreEditResult Guarded(Action action)
{
    try {
        return action();
    } catch (const std::exception& e) {
        return {std::string("Audio library error: ") + e.what(), false};
    } catch (...) {
        return {"Audio library error.", false};
    }
}

} // namespace

bool SameGenreName(const std::string& a, const std::string& b)
{
    return Key(a) == Key(b);
}

std::vector<GenreEditorEntry> BuildGenreEntries(const std::vector<std::string>& builtIns,
                                                const std::vector<std::string>& userGenres)
{
    std::vector<GenreEditorEntry> entries;
    entries.reserve(builtIns.size() + userGenres.size());
    for (const auto& name : builtIns) entries.push_back({name, true});
    for (const auto& name : userGenres) entries.push_back({name, false});
    return entries;
}

std::vector<GenreEditorEntry> FilterGenreEntries(const std::vector<GenreEditorEntry>& entries,
                                                 const std::string& text)
{
    const std::string needle = Key(text);
    // Blank text, spaces included, means no filter.
    if (needle.empty()) return entries;
    std::vector<GenreEditorEntry> visible;
    for (const auto& entry : entries)
        if (Key(entry.name).find(needle) != std::string::npos) visible.push_back(entry);
    return visible;
}

std::string GenreEntryRowText(const GenreEditorEntry& entry)
{
    return entry.builtIn ? entry.name + "  (built-in)" : entry.name;
}

// builtIns is held by reference as well, so it too must outlive this object; a temporary list
// would leave the reference dangling.
GenreEditorActions::GenreEditorActions(DatabaseManager* db, const std::vector<std::string>& builtIns,
                                       std::vector<std::string>& userGenres)
    : db_(db), builtIns_(builtIns), userGenres_(userGenres)
{
}

bool GenreEditorActions::GenreExists(const std::string& name) const
{
    const auto same = [&](const std::string& other) { return SameGenreName(other, name); };
    return std::any_of(builtIns_.begin(), builtIns_.end(), same) ||
           std::any_of(userGenres_.begin(), userGenres_.end(), same);
}

// Needs a non-null db_ and may throw, so Rename and Remove call it inside Guarded after their null
// check.
int GenreEditorActions::StoredGenreId(const std::string& name) const
{
    const std::string wanted = AsciiLower(name);
    // The first name that matches decides: if its id is below 1 the answer is -1 and later rows
    // are not tried. Unlike SameGenreName, this ignores letter case only, so spaces around a name
    // count.
    for (const auto& [id, stored] : db_->getAllGenres())
        if (AsciiLower(stored) == wanted) return id >= 1 ? id : -1;
    return -1;
}

void GenreEditorActions::EraseUserGenre(const std::string& name)
{
    const std::string wanted = AsciiLower(name);
    // Erases every spelling that differs only in letter case, not just the first.
    userGenres_.erase(std::remove_if(userGenres_.begin(), userGenres_.end(),
                                     [&](const std::string& g) { return AsciiLower(g) == wanted; }),
                      userGenres_.end());
}

GenreEditResult GenreEditorActions::Add(std::string name)
{
    if (!db_) return {};
    TrimWhitespace(name);
    if (name.empty()) return {"Name cannot be empty.", false};
    if (GenreExists(name)) return {"Genre already exists.", false};
    return Guarded([&]() -> GenreEditResult {
        int id = -1;
        // Success needs both a true return and an id of at least 1; id starts at -1 so that an
        // unset one fails.
        if (!db_->getOrCreateGenreId(name, id) || id < 1)
            return {"Failed to create genre in database.", false};
        userGenres_.push_back(name);
        return {"Added genre '" + name + "'", true};
    });
}

GenreEditResult GenreEditorActions::Rename(const std::string& oldName, std::string newName)
{
    if (!db_) return {};
    TrimWhitespace(newName);
    if (newName.empty()) return {"Name cannot be empty.", false};
    // Must come before GenreExists, which would find the genre itself and report it as another
    // one. It also means that "rock" to "Rock" counts as unchanged.
    if (AsciiLower(newName) == AsciiLower(oldName)) return {"Name unchanged.", false};
    if (GenreExists(newName)) return {"Another genre already uses that name.", false};
    return Guarded([&]() -> GenreEditResult {
        const int id = StoredGenreId(oldName);
        if (id < 1) return {"Could not resolve original genre id.", false};
        if (!db_->renameGenre(id, newName)) return {"Database rename failed.", false};
        // Lowered once before the loop, so overwriting entries cannot alter what is compared, even
        // if oldName refers to one of them.
        const std::string old = AsciiLower(oldName);
        for (auto& genre : userGenres_)
            if (AsciiLower(genre) == old) genre = newName;
        return {"Renamed genre to '" + newName + "'", true};
    });
}

GenreEditResult GenreEditorActions::Remove(const std::string& name)
{
    if (!db_) return {};
    return Guarded([&]() -> GenreEditResult {
        const int id = StoredGenreId(name);
        if (id >= 1) {
            // A failed delete returns before EraseUserGenre, so the name stays in the user list.
            if (!db_->deleteGenre(id)) return {"Failed to delete genre.", false};
            EraseUserGenre(name);
            return {"Removed genre '" + name + "'", true};
        }
        // With no usable stored id there is nothing to delete in the library, yet the name must
        // still leave the user list. This counts as a change even if the list did not hold it.
        EraseUserGenre(name);
        return {"Removed orphaned genre '" + name + "' from user list (not found in database).", true};
    });
}
