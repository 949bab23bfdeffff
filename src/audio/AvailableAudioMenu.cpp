/*
 * Works out the available list's context menu and what its choices act on. Genre names are merged
 * into a sorted, capped list, which the menu builder turns into submenu ids and which the id
 * lookup reads back, so both need the same list in the same order. Selected rows become sorted
 * song ids, from which songs, genre names or a wider removal set are looked up in the library. The
 * functions keep no state between calls; row numbers refer to the view or groups passed with them.
 */
#include "audio/AvailableAudioMenu.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool IsBlank(unsigned char c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    // Bytes from 0x80 up never count, so trimming cannot cut into a UTF-8 character.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool InRange(int row, std::size_t size)
{
    return row >= 0 && static_cast<std::size_t>(row) < size;
}

std::vector<int> SortedUnique(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring repeats, so the sort has to come first: {7, 3, 7}
    // becomes {3, 7, 7}, then {3, 7}.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

AvailableMenuItem Item(int id, std::string label, bool enabled)
{
    AvailableMenuItem item;
    item.id = id;
    item.label = std::move(label);
    item.enabled = enabled;
    return item;
}

AvailableMenuItem Separator()
{
    AvailableMenuItem item;
    item.kind = AvailableMenuItem::Kind::Separator;
    return item;
}

} // namespace

std::string TrimLowerCopy(std::string text)
{
    text = AsciiLower(std::move(text));
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(text[e - 1]))) --e;
    // For blank text b has run up to e, and substr with a zero length yields an empty string.
    return text.substr(b, e - b);
}

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return CompareIgnoringAsciiCase(a, b) < 0;
}

std::vector<std::string> GenreMenuNames(const std::vector<std::string>& builtIns,
                                        const std::vector<std::string>& userGenres)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // Compares names by their trimmed, lower-cased key but stores them as given. With "Rock" built
    // in, a user's " rock " is dropped; blank names are skipped.
    const auto take = [&](const std::string& name) {
        const std::string key = TrimLowerCopy(name);
        if (!key.empty() && seen.insert(key).second) names.push_back(name);
    };
    // Built-in names go first, so their spelling wins over a user genre that differs only in case
    // or outer blanks.
    for (const std::string& n : builtIns) take(n);
    for (const std::string& n : userGenres) take(n);
    std::stable_sort(names.begin(), names.end(), LessIgnoringAsciiCase);
    // The cut follows the sort, so an overlong list loses its last names in sort order, whether
    // built-in or user-made.
    if (names.size() > kMaxGenreMenuItems) names.resize(kMaxGenreMenuItems);
    return names;
}

std::vector<AvailableMenuItem> BuildAvailableMenuItems(const AvailableMenuState& state,
                                                       const std::vector<std::string>& genreNames)
{
    const bool songs = state.viewMode == 0;
    const bool selected = state.selectedCount > 0;
    std::vector<AvailableMenuItem> menu;
    menu.push_back(Item(kMenuSelectAll, songs ? "Select All Songs" : "Select All", state.rowCount > 0));
    menu.push_back(Item(kMenuDeselectAll, songs ? "Deselect All Songs" : "Deselect All", true));
    menu.push_back(Separator());
    // Playing needs the songs view, a selection and no running worker, since a group row does not
    // stand for a single song.
    menu.push_back(Item(kMenuPlaySong, "Play song", songs && !state.workerRunning && selected));
    menu.push_back(Separator());
    menu.push_back(Item(kMenuAddToUsed, "Add to Used Songs", selected));
    menu.push_back(Separator());
    menu.push_back(Item(kMenuViewGenre, "View Genre", selected));
    menu.push_back(Separator());

    AvailableMenuItem assign;
    assign.kind = AvailableMenuItem::Kind::Submenu;
    assign.label = "Assign Genre";
    assign.enabled = selected;
    if (genreNames.empty()) {
        // The placeholder borrows the first genre's id but is disabled; for an empty name list
        // GenreNameForMenuId returns an empty name for that id.
        assign.children.push_back(Item(kMenuFirstGenre, "(No genres available)", false));
    } else {
        // Limits the count again for callers whose list was not capped by GenreMenuNames. An
        // item's id is kMenuFirstGenre plus its index in genreNames.
        const std::size_t n = std::min(genreNames.size(), kMaxGenreMenuItems);
        for (std::size_t i = 0; i < n; ++i)
            assign.children.push_back(Item(kMenuFirstGenre + static_cast<int>(i), genreNames[i], true));
    }
    menu.push_back(std::move(assign));
    menu.push_back(Item(kMenuCreateGenre, "Create Genre...", selected));
    menu.push_back(Item(kMenuRemoveGenre, "Remove Genre From Selection...", selected));
    menu.push_back(Separator());
    menu.push_back(Item(kMenuManageGenres, "Manage Genres...", true));
    menu.push_back(Separator());
    menu.push_back(Item(kMenuDeleteSelected, "Delete Selected", true));
    menu.push_back(Separator());
    menu.push_back(Item(kMenuOpenLocation, "Open File Location", selected));
    return menu;
}

std::string GenreNameForMenuId(int id, const std::vector<std::string>& genreNames)
{
    const int i = id - kMenuFirstGenre;
    // Ids below the first genre give a negative index, which InRange rejects. An empty result
    // means the id is no genre item.
    if (id > kMenuLastGenre || !InRange(i, genreNames.size())) return std::string();
    return genreNames[static_cast<std::size_t>(i)];
}

std::vector<int> TrackIdsForRows(int viewMode, bool noGenreMode, const std::vector<int>& rows,
                                 const std::vector<AudioTrack>& view,
                                 const std::vector<AudioGroupRow>& groups,
                                 const std::vector<AudioTrack>& library)
{
    // Songs without a stored id (below 1) are left out, and in No-Genre mode so are songs that
    // have a genre, even if they share a picked artist or album.
    const auto counts = [&](const AudioTrack& t) {
        return t.id >= 1 && (!noGenreMode || TrackHasNoGenre(t));
    };
    std::vector<int> ids;
    if (viewMode == 0) {
        for (const int r : rows)
            if (InRange(r, view.size()) && counts(view[static_cast<std::size_t>(r)]))
                ids.push_back(view[static_cast<std::size_t>(r)].id);
        return SortedUnique(std::move(ids));
    }
    // Modes other than 0 and 2 are handled as the artists view.
    const bool albums = viewMode == 2;
    std::set<std::pair<std::string, std::string>> picked; // album empty in the artists view
    for (const int r : rows) {
        if (r < 0) continue;
        if (!InRange(r, groups.size())) continue;
        const AudioGroupRow& g = groups[static_cast<std::size_t>(r)];
        if (g.artist.empty() || (albums && g.album.empty())) continue;
        picked.emplace(g.artist, albums ? g.album : std::string());
    }
    if (picked.empty()) return ids;
    // Group rows are matched by exact artist and album text, case included. Picking the artist row
    // "A" collects all counted songs by "A", whatever their album.
    for (const AudioTrack& t : library)
        if (counts(t) && picked.count({t.artist, albums ? t.album : std::string()})) ids.push_back(t.id);
    return SortedUnique(std::move(ids));
}

std::vector<AudioTrack> TracksForIds(const std::vector<AudioTrack>& library, const std::vector<int>& ids)
{
    std::unordered_map<int, const AudioTrack*> first;
    // emplace keeps the first song when an id repeats. The pointers refer into library, so no song
    // is copied until it is chosen.
    for (const AudioTrack& t : library) first.emplace(t.id, &t);
    std::vector<AudioTrack> tracks;
    std::unordered_set<int> taken;
    for (const int id : ids) {
        // The result follows the order of ids: {7, 3, 7, 0} gives song 7, then song 3. Ids not in
        // the library are passed over.
        if (id <= 0 || !taken.insert(id).second) continue;
        const auto it = first.find(id);
        if (it != first.end()) tracks.push_back(*it->second);
    }
    return tracks;
}

std::vector<std::string> GenreNamesOfTracks(const std::vector<AudioTrack>& library,
                                            const std::vector<int>& ids)
{
    const std::unordered_set<int> wanted(ids.begin(), ids.end());
    // The set removes exact repeats only, so "Rock" and "rock" both stay. Its byte order also
    // settles ties in the stable sort below, putting "Rock" before "rock".
    std::set<std::string> names;
    for (const AudioTrack& t : library)
        if (t.id > 0 && wanted.count(t.id))
            for (const std::string& n : t.genreNames)
                if (!n.empty()) names.insert(n);
    std::vector<std::string> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(), LessIgnoringAsciiCase);
    return sorted;
}

// In the artists and albums views, adds the songs that share an artist, or an artist and album,
// with a given song and carry exactly this genre name. If song 4 is given and songs 9 and 2 by the
// same artist carry the name, the result is {2, 4, 9}. The given ids stay in whether or not they
// carry it; in other modes they are just sorted and freed of repeats.
std::vector<int> WidenIdsForGenreRemoval(int viewMode, const std::vector<int>& ids,
                                         const std::vector<AudioTrack>& library, const std::string& name)
{
    std::vector<int> out = ids;
    if (viewMode == 1 || viewMode == 2) {
        const bool albums = viewMode == 2;
        std::unordered_map<int, const AudioTrack*> first;
        for (const AudioTrack& t : library) first.emplace(t.id, &t);
        std::set<std::pair<std::string, std::string>> owners;
        for (const int id : ids) {
            const auto it = first.find(id);
            if (it == first.end()) continue;
            const AudioTrack& t = *it->second;
            // A song without an artist, or without an album in the albums view, names no group;
            // otherwise all untagged songs would be joined as one.
            if (t.artist.empty() || (albums && t.album.empty())) continue;
            owners.emplace(t.artist, albums ? t.album : std::string());
        }
        for (const AudioTrack& t : library)
            if (t.id >= 1 && owners.count({t.artist, albums ? t.album : std::string()}) &&
                std::find(t.genreNames.begin(), t.genreNames.end(), name) != t.genreNames.end())
                out.push_back(t.id);
    }
    return SortedUnique(std::move(out));
}

ItemLocation LocateAvailableItem(int viewMode, int row, const std::vector<AudioTrack>& view,
                                 const std::vector<AudioGroupRow>& groups, const std::string& sourceFolder,
                                 const std::function<std::string(const AudioTrack&)>& resolve)
{
    ItemLocation location;
    if (viewMode == 0) {
        if (!InRange(row, view.size())) return location;
        const AudioTrack& t = view[static_cast<std::size_t>(row)];
        // An empty std::function would throw when called, hence the test. The stored path steps in
        // when resolving yields nothing.
        std::string path = resolve ? resolve(t) : std::string();
        if (path.empty()) path = t.filePath;
        location.kind = path.empty() ? ItemLocation::Kind::None : ItemLocation::Kind::File;
        location.path = std::move(path);
        return location;
    }
    if (!InRange(row, groups.size())) return location;
    const AudioGroupRow& g = groups[static_cast<std::size_t>(row)];
    // Set ahead of the checks below, so their early returns report that there is no location.
    location.kind = ItemLocation::Kind::None;
    if (sourceFolder.empty() || g.artist.empty()) return location;
    std::filesystem::path folder = std::filesystem::u8path(sourceFolder) / std::filesystem::u8path(g.artist);
    if (viewMode == 2) {
        if (g.album.empty()) return location;
        folder /= std::filesystem::u8path(g.album);
    }
    // Names read from the library never lead outside the music folder ("..", absolute parts).
    const std::filesystem::path root = std::filesystem::u8path(sourceFolder).lexically_normal();
    // Folding "." and ".." first makes the comparison see where the path really ends up:
    // "Music/A/.." becomes the root itself and is refused as ".".
    folder = folder.lexically_normal();
    // The relative path is empty when the two cannot be related, such as different drives, and
    // starts with ".." when the folder lies outside the root.
    const std::string inside = folder.lexically_relative(root).u8string();
    if (inside.empty() || inside == "." || inside.rfind("..", 0) == 0) return location;
    location.kind = ItemLocation::Kind::Folder;
    location.path = folder.u8string();
    return location;
}
