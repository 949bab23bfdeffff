/*
 * Finds the artist and title to show for a song file. One process-wide cache holds the library
 * rows in two maps, keyed by normalised path and by lower-case file name. A lookup first compares
 * the store file and its revision with those of the last build, rebuilds both maps when either
 * differs, then tries the path, the name and the name without its order prefix. When the library
 * has no answer, the folder layout supplies the names. The lock is held during the rebuild too, so
 * a rows loader must not call back into the lookup.
 */
#include "export/LibraryNameLookup.h"

#include "core/TextUtil.h"
#include "database/StoreRevision.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

// Show builds may run on a worker while the window looks names up: one lock guards it all.
struct NameCache {
    std::mutex lock;
    // While this is false the store and revision below count for nothing, and the next lookup
    // reads the rows.
    bool built = false;
    /// The library file the names were read from, and its store revision taken before.
    std::string store;
    std::uint64_t revision = 0;
    // Values are (artist, title). When several rows share a key, the last one the loader returns
    // wins.
    std::unordered_map<std::string, std::pair<std::string, std::string>> byPath;
    std::unordered_map<std::string, std::pair<std::string, std::string>> byName;
    LibraryRowsLoader loader;
};

NameCache& Cache()
{
    static NameCache cache;
    return cache;
}

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

// Runs of separators count as one and a trailing one adds nothing: "/Music//A/" gives "Music" and
// "A" with rooted true. A drive such as "C:" is an ordinary first component and leaves rooted
// false.
std::vector<std::string> SplitComponents(const std::string& path, bool& rooted)
{
    std::vector<std::string> parts;
    rooted = !path.empty() && IsSep(path[0]);
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSep(path[i])) ++i;
        size_t j = i;
        while (j < path.size() && !IsSep(path[j])) ++j;
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j;
    }
    return parts;
}

bool IsDriveComponent(const std::string& part)
{
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// Name of the folder two levels above the file; empty when there is none or it is a root.
std::string FolderTwoUp(const std::string& path)
{
    bool rooted = false;
    const auto parts = SplitComponents(path, rooted);
    if (parts.size() < 3) return {};
    // Counted from the end: "/Music/Artist/Album/01.wav" has four parts, so index 1 gives
    // "Artist". "C:/Album/01.wav" has three, and index 0 is the drive, which the next line
    // refuses.
    const size_t idx = parts.size() - 3;
    if (idx == 0 && !rooted && IsDriveComponent(parts[0])) return {};
    return parts[idx];
}

// The caller holds the lock. Rows are loaded before the maps are touched, so a loader that throws
// leaves the old contents and their old revision, and the next lookup tries again.
bool BuildCache(NameCache& cache, const std::string& store, std::uint64_t revision)
{
    std::vector<LibraryNameRow> rows;
    try {
        rows = cache.loader ? cache.loader() : LoadLibraryRowsFromDatabase();
    } catch (...) {
        return false;
    }
    cache.byPath.clear();
    cache.byName.clear();
    cache.byPath.reserve(rows.size() * 2);
    cache.byName.reserve(rows.size() * 2);
    for (const auto& row : rows) {
        std::string title = row.title;
        if (title.empty()) {
            title = FileStemOf(row.fileName);
            if (title.empty()) title = row.fileName;
        }
        if (!row.filePath.empty()) cache.byPath[MakeLibraryPathKey(row.filePath)] = {row.artist, title};
        // Songs of the same name in different folders share this key, so the path index is the
        // more exact one and is asked first.
        if (!row.fileName.empty()) cache.byName[AsciiLower(row.fileName)] = {row.artist, title};
    }
    // Marked current only after both maps are filled, so an exception on the way cannot pass off
    // half-filled maps as up to date.
    cache.built = true;
    cache.store = store;
    cache.revision = revision;
    return true;
}

} // namespace

std::string FileStemOf(const std::string& path)
{
    const std::string name = LastPathComponent(path);
    // Without this, ".." would be cut at its second dot and come back as ".".
    if (name == "." || name == "..") return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

namespace {

// The caller holds the lock. Clearing built forces a new read even when store and revision have
// not moved, as after a change of loader.
void ForgetNames(NameCache& cache)
{
    cache.built = false;
    cache.byPath.clear();
    cache.byName.clear();
}

} // namespace

// An empty function brings back the database loader, because BuildCache tests for one before
// calling it.
void SetLibraryRowsLoader(LibraryRowsLoader loader)
{
    NameCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.loader = std::move(loader);
    ForgetNames(cache);
}

// Works on the text alone, so links are not resolved and a relative path stays relative.
// "\Music\.\A\..\B.WAV" drops ".", lets ".." remove "A", and gives "/music/b.wav".
std::string MakeLibraryPathKey(const std::string& path)
{
    bool rooted = false;
    const auto parts = SplitComponents(path, rooted);
    std::vector<std::string> kept;
    kept.reserve(parts.size());
    for (const auto& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            // A ".." kept at the start of a relative path must not be cancelled by the next one:
            // "../../x" keeps both.
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (rooted) continue; // ".." at the root stays at the root
        }
        kept.push_back(p);
    }
    std::string key = rooted ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) key += '/';
        key += kept[i];
    }
    return AsciiLower(key);
}

// "0012_Song.wav" and "0012Song.wav" both give "Song.wav", while "012_Song.wav" stays. A name that
// would have nothing left is returned whole.
std::string StripOrderPrefix(const std::string& name)
{
    size_t n = 0;
    while (n < name.size() && name[n] >= '0' && name[n] <= '9') ++n;
    if (n < 4 || n == name.size()) return name;
    const char after = name[n];
    if (after == '_' || after == '-' || after == ' ') {
        ++n;
        if (n == name.size()) return name;
    }
    return name.substr(n);
}

// A failed read or an exception looks like a miss: false, with both outs empty, so callers need
// one fallback only.
bool LookupLibraryArtistTitle(const std::string& path, std::string& artist, std::string& title)
{
    artist.clear();
    title.clear();
    try {
        // Taken before the rows are read: a commit meanwhile moves it, and the next lookup
        // reads again.
        const std::string store = LibraryRowsStore();
        const std::uint64_t revision = dbutil::StoreRevision(store);
        NameCache& cache = Cache();
        std::lock_guard<std::mutex> hold(cache.lock);
        const bool current = cache.built && cache.store == store && cache.revision == revision;
        if (!current && !BuildCache(cache, store, revision)) return false;
        auto hit = [&](const std::unordered_map<std::string, std::pair<std::string, std::string>>& m,
                       const std::string& key) {
            const auto it = m.find(key);
            if (it == m.end()) return false;
            artist = it->second.first;
            title = it->second.second;
            return true;
        };
        if (hit(cache.byPath, MakeLibraryPathKey(path))) return true;
        const std::string name = LastPathComponent(path);
        if (!name.empty()) {
            if (hit(cache.byName, AsciiLower(name))) return true;
            // Copies named with MakeOrderPrefix carry digits the library name lacks. The full name
            // is tried first, so a song whose own name begins with four digits is still found.
            const std::string stripped = StripOrderPrefix(name);
            if (!stripped.empty() && stripped != name && hit(cache.byName, AsciiLower(stripped))) return true;
        }
    } catch (...) {
        artist.clear();
        title.clear();
    }
    return false;
}

std::pair<std::string, std::string> ArtistTitleFromPath(const std::string& path)
{
    try {
        return {FolderTwoUp(path), FileStemOf(path)};
    } catch (...) {
        return {};
    }
}

std::string DisplayNameForAudioFile(const std::string& path)
{
    try {
        std::string artist, title;
        if (LookupLibraryArtistTitle(path, artist, title)) {
            std::string name = title.empty() ? FileStemOf(path) : title;
            if (!artist.empty()) name += " - " + artist;
            if (!name.empty()) return name;
        }
        const std::string stem = FileStemOf(path);
        const std::string folder = FolderTwoUp(path);
        return folder.empty() ? stem : stem + " - " + folder;
    } catch (...) {
        try {
            return FileStemOf(path);
        } catch (...) {
            return {};
        }
    }
}
