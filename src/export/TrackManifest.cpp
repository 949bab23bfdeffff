/*
 * Writes and reads the JSON manifest that records the order, display names and source paths of the
 * songs copied into a folder. The writers differ in where names and titles come from, but share
 * one entry layout and one atomic write. The position in the "files" array is the song order, so
 * writers must be handed the songs in that order. The readers take the first manifest that exists,
 * the current file name before the legacy one, and do not merge several. Failed reads and writes
 * come back as false or an empty list, not as exceptions.
 */
#include "export/TrackManifest.h"

#include "core/AtomicFile.h"
#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "export/LibraryNameLookup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool HasSongExtension(const std::string& name, bool withFlac)
{
    const std::string ext = AsciiLower(fs::u8path(name).extension().u8string());
    return ext == ".wav" || ext == ".mp3" || (withFlac && ext == ".flac");
}

// Fixes the key names for all writers. The readers below look up the same strings, so a key
// renamed here must be renamed there too, and manifests already on disk keep the old one.
json EntryObject(const std::string& file, const std::string& title, const std::string& artist,
                 const std::string& display, const std::string& source)
{
    json e = json::object();
    e["file"] = file;
    // Where the copy came from: what tells the library song behind a copied file apart
    // from other songs of the same file name (used songs are marked by it).
    e["source"] = source;
    e["title"] = title;
    e["artist"] = artist;
    e["display"] = display;
    return e;
}

bool WriteManifestObject(const std::string& folder, const json& top)
{
    try {
        std::error_code ec;
        fs::create_directories(fs::u8path(folder), ec); // the open decides
        // std::map-backed objects dump their keys in ascending byte order; invalid UTF-8 throws.
        const std::string text = top.dump(2, ' ', false, json::error_handler_t::strict);
        // The text is complete before the file is touched, so a name with invalid UTF-8 makes the
        // write fail and leaves an earlier manifest as it was.
        return WriteFileAtomically((fs::u8path(folder) / kTrackManifestName).u8string(), text);
    } catch (...) {
        return false;
    }
}

} // namespace

// Padding to four digits makes sorting by name give the song order up to 9999: 2 gives "0002_" and
// sorts before "0010_". From 10000 on the prefix grows to five digits and that no longer holds,
// though StripOrderPrefix still removes it.
std::string MakeOrderPrefix(size_t position)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zu_", position);
    return buf;
}

// Returns one entry per track in the same order, each with a file name and a title that are not
// empty. The source path may stay empty when the track has none and none is found in musicFolder.
std::vector<TrackManifestEntry> MakeTrackManifestEntries(const std::vector<AudioTrack>& tracks,
                                                         const std::string& musicFolder)
{
    std::vector<TrackManifestEntry> entries;
    entries.reserve(tracks.size());
    for (const auto& track : tracks) {
        TrackManifestEntry e;
        e.sourcePath = track.filePath.empty() ? ResolveAudioTrackPathIn(track, musicFolder) : track.filePath;
        e.fileName = track.fileName;
        // The name falls back in steps: the source's last component, then the title plus ".wav",
        // then "track.wav".
        if (e.fileName.empty()) e.fileName = LastPathComponent(e.sourcePath);
        if (e.fileName.empty()) e.fileName = track.title.empty() ? "track.wav" : track.title + ".wav";
        e.artist = track.artist;
        e.title = track.title;
        // One missing field is enough to let the library supply both, so artist and title come
        // from the same row where it has them. A track's own title can therefore be replaced when
        // only its artist was missing.
        if (e.artist.empty() || e.title.empty()) {
            std::string libArtist, libTitle;
            if (LookupLibraryArtistTitle(e.sourcePath.empty() ? e.fileName : e.sourcePath, libArtist,
                                         libTitle)) {
                if (!libArtist.empty()) e.artist = libArtist;
                if (!libTitle.empty()) e.title = libTitle;
            }
            if (e.title.empty()) {
                e.title = FileStemOf(e.fileName);
                if (e.title.empty()) e.title = e.fileName;
            }
        }
        e.display = e.artist.empty() ? e.title : e.title + " - " + e.artist;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The prefix is added here, counting from 1: an entry for "a.wav" in first place is recorded as
// "0001_a.wav". The copies on disk must carry the same names, since loadTrackOrder does not check
// that listed files exist.
bool WriteTrackManifestEntries(const std::string& folder, const std::vector<TrackManifestEntry>& entries)
{
    try {
        json top = {{"version", 1}, {"files", json::array()}};
        size_t i = 0;
        for (const auto& e : entries)
            top["files"].push_back(
                EntryObject(MakeOrderPrefix(++i) + e.fileName, e.title, e.artist, e.display, e.sourcePath));
        return WriteManifestObject(folder, top);
    } catch (...) {
        return false;
    }
}

// The first member of each pair is recorded as it stands: no prefix is added and the entry's own
// fileName is not used. Only the place in the vector carries the order.
bool WriteTrackManifestNamedEntries(const std::string& folder,
                                    const std::vector<std::pair<std::string, TrackManifestEntry>>& files)
{
    try {
        json top = {{"version", 1}, {"files", json::array()}};
        for (const auto& [name, e] : files)
            top["files"].push_back(EntryObject(name, e.title, e.artist, e.display, e.sourcePath));
        return WriteManifestObject(folder, top);
    } catch (...) {
        return false;
    }
}

// Each pair is (name in the folder, source path). Artist and title are looked up by the source,
// because the copy's name may carry an order prefix.
bool WriteTrackManifestForFiles(const std::string& folder,
                                const std::vector<std::pair<std::string, std::string>>& files)
{
    try {
        json top = {{"version", 1}, {"files", json::array()}};
        for (const auto& [name, source] : files) {
            std::string artist, title;
            // A miss leaves both empty, so the folder layout fills both. After a hit without an
            // artist the field stays empty and is not guessed from the folders.
            if (!LookupLibraryArtistTitle(source, artist, title)) {
                const auto [a, t] = ArtistTitleFromPath(source);
                if (artist.empty()) artist = a;
                if (title.empty()) title = t;
            }
            if (title.empty()) {
                title = FileStemOf(source);
                if (title.empty()) title = name;
            }
            const std::string display = (!artist.empty() && !title.empty()) ? title + " - " + artist : title;
            top["files"].push_back(EntryObject(name, title, artist, display, source));
        }
        return WriteManifestObject(folder, top);
    } catch (...) {
        return false;
    }
}

// The whole text is parsed before the first pair is stored, so broken JSON gives no names at all.
// A member of the wrong type further on returns false but keeps the earlier pairs, which
// WriteSessionSummary uses.
bool ReadTrackDisplayNames(const std::string& folder, std::map<std::string, std::string>& names)
{
    names.clear();
    try {
        fs::path manifest;
        std::error_code ec;
        for (const char* candidate : {kTrackManifestName, kLegacyTrackManifestName}) {
            const fs::path p = fs::u8path(folder) / candidate;
            const bool exists = fs::exists(p, ec);
            // A missing file sets no error and lets the loop go on to the legacy name. A status
            // that cannot be determined ends the search.
            if (ec) return false;
            if (exists) {
                manifest = p;
                break;
            }
        }
        if (manifest.empty()) return false;
        std::string text;
        if (!ReadWholeFile(manifest.u8string(), text)) return false;
        const json top = json::parse(text); // strict: only white space may follow
        if (!top.is_object()) return false;
        const auto files = top.find("files");
        if (files == top.end() || !files->is_array()) return false;
        for (const auto& el : *files) {
            if (!el.is_object()) continue;
            // An absent key is accepted and leaves out empty. Only a value that is not a string,
            // null included, gives false.
            auto member = [&](const char* key, std::string& out) {
                const auto it = el.find(key);
                if (it == el.end()) return true;
                if (!it->is_string()) return false;
                out = it->get<std::string>();
                return true;
            };
            std::string file, display, title, artist;
            if (!member("file", file) || !member("display", display) || !member("title", title) ||
                !member("artist", artist))
                return false; // the pairs read so far stay in names
            // Rebuilds the text in the form the writers use: title "Song" and artist "Band" become
            // "Song - Band".
            if (display.empty()) display = artist.empty() ? title : title + " - " + artist;
            // A file listed twice keeps the later display text.
            if (!file.empty() && !display.empty()) names[file] = display;
        }
        return !names.empty();
    } catch (...) {
        return false;
    }
}

// Gives (file, source) pairs in manifest order. A source that is absent or not a string becomes
// "", so a listed file of unknown origin still appears.
std::vector<std::pair<std::string, std::string>> ReadTrackManifestSources(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    try {
        for (const char* candidate : {kTrackManifestName, kLegacyTrackManifestName}) {
            const fs::path p = fs::u8path(folder) / candidate;
            std::error_code ec;
            // Here a status error only moves on to the next name. Once a manifest is found it
            // decides alone, and an unreadable or malformed one gives an empty list.
            if (!fs::exists(p, ec) || ec) continue;
            std::string text;
            if (!ReadWholeFile(p.u8string(), text)) return files;
            // With exceptions switched off, a syntax error yields a discarded value, which is not
            // an object and so is caught by the next test.
            const json top = json::parse(text, nullptr, false);
            if (!top.is_object()) return files;
            const auto list = top.find("files");
            if (list == top.end() || !list->is_array()) return files;
            for (const auto& el : *list) {
                if (!el.is_object()) continue;
                const auto file = el.find("file");
                if (file == el.end() || !file->is_string() || file->get_ref<const std::string&>().empty())
                    continue;
                const auto source = el.find("source");
                files.emplace_back(file->get<std::string>(), source != el.end() && source->is_string()
                                                                 ? source->get<std::string>()
                                                                 : std::string());
            }
            return files;
        }
    } catch (...) {
        files.clear();
    }
    return files;
}

// Gives bare file names in song order, from a manifest if there is one and otherwise from the song
// files found. On false the list is empty.
bool loadTrackOrder(const std::string& base, std::vector<std::string>& names)
{
    names.clear();
    try {
        const fs::path root = fs::u8path(base);
        // The order is the priority: the folder itself before its audio subfolder, and in each the
        // current name before the legacy one.
        const fs::path candidates[] = {root / kTrackManifestName, root / kLegacyTrackManifestName,
                                       root / "audio" / kTrackManifestName,
                                       root / "audio" / kLegacyTrackManifestName};
        fs::path manifest;
        for (const auto& c : candidates)
            if (fs::exists(c)) {
                manifest = c;
                break;
            }
        if (!manifest.empty()) {
            std::string text;
            if (!ReadWholeFile(manifest.u8string(), text)) {
                LoggerUtils::LogInfo("loadTrackOrder: failed to open manifest: " + manifest.u8string());
                return false;
            }
            const json top = json::parse(text);
            // Two layouts are accepted: an object with a "files" array, or a bare array. Elements
            // may be objects with "file" or plain strings. The pointer refers into top and is
            // valid only while top lives.
            const json* list = nullptr;
            if (top.is_object()) {
                const auto it = top.find("files");
                if (it != top.end() && it->is_array()) list = &*it;
            } else if (top.is_array()) {
                list = &top;
            }
            if (list)
                for (const auto& el : *list) {
                    if (el.is_object()) {
                        const auto f = el.find("file");
                        if (f != el.end() && f->is_string() && !f->get_ref<const std::string&>().empty())
                            names.push_back(f->get<std::string>());
                    } else if (el.is_string()) {
                        names.push_back(el.get<std::string>());
                    }
                }
            // A manifest that exists is final: when it lists nothing the result is false, and the
            // folders are not scanned.
            return !names.empty();
        }
        LoggerUtils::LogInfo("loadTrackOrder: no manifest found under base=\"" + base + "\"");
        // A song present in both folders is listed once, since the names carry no folder.
        std::set<std::string> seen;
        for (const fs::path& folder : {root / "audio", root}) {
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file()) continue;
                const std::string name = entry.path().filename().u8string();
                if (HasSongExtension(name, true) && seen.insert(name).second) names.push_back(name);
            }
        }
        if (names.empty()) return false;
        // Sorts by bytes across both folders: "0002_b.wav" comes before "0010_a.wav", but without
        // padding "10.wav" comes before "2.wav".
        std::sort(names.begin(), names.end());
        return true;
    } catch (const std::exception& ex) {
        LoggerUtils::LogInfo(std::string("loadTrackOrder: exception: ") + ex.what());
    } catch (...) {
        LoggerUtils::LogInfo("loadTrackOrder: unknown exception");
    }
    // An exception in the middle of a manifest or a scan may have left part of the list, which
    // must not pass for an order.
    names.clear();
    return false;
}

// The second attempt also covers an empty or broken manifest, for which loadTrackOrder returns
// false without scanning. It looks only in the audio subfolder and takes only .wav and .mp3, so
// .flac files are not listed on this path.
bool ListTrackOrder(const std::string& base, std::vector<std::string>& names)
{
    if (loadTrackOrder(base, names)) return true;
    names.clear();
    try {
        const fs::path audio = fs::u8path(base) / "audio";
        if (!fs::is_directory(audio)) return false;
        for (const auto& entry : fs::directory_iterator(audio)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().u8string();
            const std::string lower = AsciiLower(name);
            auto ends = [&](const char* ext) {
                const std::string e(ext);
                return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
            };
            if (ends(".wav") || ends(".mp3")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return !names.empty();
    } catch (...) {
        names.clear();
        return false;
    }
}
