/*
 * Keeps an ordered list of used songs in step with a hash set of their identity keys, and stores
 * the list as JSON. Mark extends both, the removing methods shrink both, and IsUsed asks the set
 * alone. Around a library rebuild the order is Hold, SaveHold, ResumeHold if the program restarted
 * meanwhile, then Reconcile, which matches entries to the new songs and lets Save write again.
 * Keys are stored through the MakeUsedSong functions but looked up through the Write functions
 * here, so both must produce the same text.
 */
#include "audio/UsedSongs.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileMoves.h"
#include "core/TextUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <stdexcept>

using nlohmann::json;

namespace {

// Appends the text as NormalizeKeyText writes it; returns whether it appended anything.
bool AppendNormalized(std::string& out, const std::string& text)
{
    // A blank is only noted, and written when another character follows, so leading and trailing
    // blanks vanish and inner runs shrink to one: "  My   Song " becomes "my song".
    bool any = false, pendingBlank = false;
    for (char c : text) {
        if (IsAsciiBlank(c)) {
            pendingBlank = any;
            continue;
        }
        if (pendingBlank) out.push_back(' ');
        pendingBlank = false;
        out.push_back(AsciiLower(c));
        any = true;
    }
    return any;
}

// The key forms written into out (cleared first); false when the song has no such key.
bool WriteIdKey(std::string& out, const AudioTrack& t)
{
    out.clear();
    // Ids below 1 count as no id. A positive 32-bit int has at most ten digits, so the buffer
    // holds it with its terminator and n is the full length.
    if (t.id < 1) return false;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", t.id);
    out += "id:";
    out.append(digits, static_cast<size_t>(n));
    return true;
}

bool WriteNormKey(std::string& out, const AudioTrack& t)
{
    out.assign("norm:");
    // Two separate statements, because joining the calls with || would skip the title once an
    // artist is found. "The Band" and "Blue  Sky" give "norm:the band|blue sky". With both blank,
    // out still holds "norm:|", so callers must heed the result.
    const bool artist = AppendNormalized(out, t.artist);
    out.push_back('|');
    const bool title = AppendNormalized(out, t.title);
    return artist || title;
}

bool WriteFileKey(std::string& out, const AudioTrack& t)
{
    out.assign("file:");
    // The stored name is read in place: copying it would cost an allocation per list row.
    if (!t.fileName.empty()) return AppendNormalized(out, t.fileName);
    return AppendNormalized(out, LastPathComponent(t.filePath));
}

bool HasArtistOrTitle(const AudioTrack& t)
{
    return !NormalizeKeyText(t.artist).empty() || !NormalizeKeyText(t.title).empty();
}

std::string ArtistTitleKey(const AudioTrack& t)
{
    // The norm key's text without its prefix; Reconcile relies on this when it looks up a stored
    // norm key.
    return HasArtistOrTitle(t) ? NormalizeKeyText(t.artist) + "|" + NormalizeKeyText(t.title) : std::string();
}

bool StartsWith(const std::string& s, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::string UsedSongsFilePath()
{
    return GetAppDataFolder() + "/used_songs.json";
}

std::string UsedSongsHoldFilePath()
{
    return GetAppDataFolder() + "/used_songs.hold.json";
}

std::string FormatUsedSongDisplay(const AudioTrack& track)
{
    std::string title = track.title;
    if (title.empty()) {
        title = UsedSongName(track);
        const size_t dot = title.rfind('.');
        // A dot in first place is not taken for an extension, so ".mp3" stays whole, while
        // "live.01.mp3" becomes "live.01".
        if (dot != std::string::npos && dot > 0) title.erase(dot);
    }
    return title + " - " + track.artist + " (" + FormatDurationShort(track.duration) + ")";
}

std::string MusicFolderKey(const std::string& folder)
{
    std::string key = folder;
    // "D:\Music\" becomes "d:/music/" here and loses its last separator below. A lone "/" is kept,
    // so it doesn't become the empty key that Reconcile's lookup never matches. Hold and Reconcile
    // pass whole file paths through here too.
    for (char& c : key) c = c == '\\' ? '/' : AsciiLower(c);
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

UsedSongProbe MakeUsedSongProbe(const AudioTrack& track)
{
    UsedSongProbe p;
    // A writer that fails leaves its bare prefix behind, which would look like a present key;
    // clearing it makes empty mean absent.
    if (!WriteIdKey(p.idKey, track)) p.idKey.clear();
    if (!WriteNormKey(p.normKey, track)) p.normKey.clear();
    if (!WriteFileKey(p.fileKey, track)) p.fileKey.clear();
    return p;
}

bool UsedSongsStore::IsUsed(const UsedSongProbe& probe) const
{
    if (keys_.empty()) return false;
    return (!probe.idKey.empty() && keys_.count(probe.idKey)) ||
           (!probe.normKey.empty() && keys_.count(probe.normKey)) ||
           (!probe.fileKey.empty() && keys_.count(probe.fileKey));
}

bool UsedSongsStore::IsUsed(const AudioTrack& track) const
{
    if (keys_.empty()) return false;
    // The buffer keeps its capacity from row to row, so building a key allocates nothing.
    std::string& key = scratch_;
    // The three writers share one buffer, so each key must be looked up before the next overwrites
    // it. The set is asked only when the writer reports a real key.
    if (WriteIdKey(key, track) && keys_.count(key)) return true;
    if (WriteNormKey(key, track) && keys_.count(key)) return true;
    return WriteFileKey(key, track) && keys_.count(key);
}

namespace {

/// Every key a song is recorded under, its entry's key first; empty when nothing identifies it.
std::vector<std::string> KeysOfSong(const AudioTrack& t)
{
    // The order id, norm, file decides what is stored: Mark makes the first key the entry's own
    // and keeps the others in extraKeys_.
    std::vector<std::string> built;
    if (t.id >= 1) built.push_back(MakeUsedSongIdKey(t));
    if (HasArtistOrTitle(t)) built.push_back(MakeUsedSongNormKey(t));
    std::string fileKey = MakeUsedSongFileKey(t);
    if (!fileKey.empty()) built.push_back(std::move(fileKey));
    return built;
}

} // namespace

std::vector<std::string> UsedSongsStore::KeysMarkWouldAdd(const std::vector<AudioTrack>& tracks) const
{
    std::vector<std::string> entryKeys;
    // Stands in for the keys Mark would insert as it goes, leaving the store untouched. Songs with
    // ids 7 and 9 but the same artist and title share a norm key, so only "id:7" is returned. The
    // skipping rule must stay the same as in Mark.
    std::unordered_set<std::string> taken;
    const auto isTaken = [&](const std::string& k) { return keys_.count(k) != 0 || taken.count(k) != 0; };
    for (const AudioTrack& t : tracks) {
        std::vector<std::string> built = KeysOfSong(t);
        if (built.empty() || std::any_of(built.begin(), built.end(), isTaken)) continue;
        taken.insert(built.begin(), built.end());
        entryKeys.push_back(built.front());
    }
    return entryKeys;
}

std::uint64_t UsedSongsStore::NextRevision()
{
    // One counter serves all stores, so a copy that is changed later gets a number no other record
    // has had.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void UsedSongsStore::Changed()
{
    revision_ = NextRevision();
}

int UsedSongsStore::RemoveKeys(const std::vector<std::string>& entryKeys)
{
    // Returns before RemoveEntries, so an empty request leaves the revision as it was. A request
    // that matches nothing still advances it.
    if (entryKeys.empty()) return 0;
    const std::unordered_set<std::string> wanted(entryKeys.begin(), entryKeys.end());
    std::vector<int> positions;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (wanted.count(entries_[i].key)) positions.push_back(static_cast<int>(i));
    RemoveEntries(positions);
    return static_cast<int>(positions.size());
}

int UsedSongsStore::Mark(const std::vector<AudioTrack>& tracks)
{
    // Advanced even if no song turns out to be new: a needless change costs a recomputation, a
    // missed one would leave outdated answers in use.
    Changed();
    int added = 0;
    for (const AudioTrack& t : tracks) {
        std::vector<std::string> built = KeysOfSong(t);
        if (built.empty()) continue; // nothing identifies the song
        // One shared key is enough to count as used, so a song with a new id but a recorded file
        // name is skipped. Keys inserted for earlier tracks of this call count as well.
        if (std::any_of(built.begin(), built.end(),
                        [&](const std::string& k) { return keys_.count(k) != 0; }))
            continue;
        for (const auto& k : built) keys_.insert(k);
        // Copied out before the erase shifts the vector. A song with id 7, artist Band, title Sky
        // and file sky.mp3 gets the entry key "id:7", while "norm:band|sky" and "file:sky.mp3" go
        // to extraKeys_.
        const std::string primary = built.front();
        built.erase(built.begin());
        if (!built.empty()) extraKeys_[primary] = std::move(built);
        entries_.push_back({primary, FormatUsedSongDisplay(t)});
        ++added;
    }
    return added;
}

void UsedSongsStore::RemoveEntries(const std::vector<int>& positions)
{
    Changed();
    // One flag per old position makes order and repeats irrelevant: {2, 0, 2} on four entries
    // keeps those at 1 and 3.
    std::vector<bool> drop(entries_.size(), false);
    for (int p : positions)
        if (p >= 0 && static_cast<size_t>(p) < entries_.size()) drop[static_cast<size_t>(p)] = true;
    std::vector<UsedSongEntry> kept;
    kept.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!drop[i]) {
            kept.push_back(std::move(entries_[i]));
            continue;
        }
        // Only kept entries were moved from, so this key is still intact. Every key of the song
        // has to go, or IsUsed would still report it and Mark would refuse it.
        keys_.erase(entries_[i].key);
        auto extra = extraKeys_.find(entries_[i].key);
        // Loaded, resumed and reconciled entries have no extra keys, so finding none is normal.
        if (extra != extraKeys_.end()) {
            for (const auto& k : extra->second) keys_.erase(k);
            extraKeys_.erase(extra);
        }
    }
    entries_ = std::move(kept);
}

void UsedSongsStore::Clear()
{
    // The hold flags and heldIdentities_ are left alone, so clearing during a hold does not let
    // Save write.
    Changed();
    entries_.clear();
    keys_.clear();
    extraKeys_.clear();
}

bool UsedSongsStore::Load(const std::string& path, std::string* keptAsideAs)
{
    // Emptied before reading, which is why a missing file gives an empty record. Clear keeps
    // root_, so that is reset separately.
    Clear();
    root_.clear();
    if (keptAsideAs) keptAsideAs->clear();
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    try {
        const json doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        if (doc.contains("audio_source_root")) root_ = doc.at("audio_source_root").get<std::string>();
        // An object without a song array is valid and gives an empty record that still has its
        // music folder.
        if (!doc.contains("songs") || !doc.at("songs").is_array()) return true;
        for (const json& item : doc.at("songs")) {
            if (!item.is_object()) continue;
            // A missing key gives an empty text and the item is skipped below, but a key that is
            // not a string throws and ends the reading.
            const std::string key = item.contains("key") ? item.at("key").get<std::string>() : std::string();
            const std::string display =
                item.contains("display") ? item.at("display").get<std::string>() : std::string();
            if (key.empty() || keys_.count(key)) continue; // the first entry of a key wins
            // The file holds just the entry's own key, so a song saved as "id:7" is found by its
            // id after loading, not by its artist, title or file name.
            keys_.insert(key);
            entries_.push_back({key, display});
        }
        return true;
    } catch (const std::exception&) {
        // A damaged file keeps what was read before the damage; the file itself is kept
        // aside, since the next save would write only that part.
        const std::string aside = KeepUnreadableFileAside(path, "used_songs.json");
        if (keptAsideAs) *keptAsideAs = aside;
        // False therefore covers both a missing file and one damaged before its first usable
        // entry.
        return !entries_.empty();
    }
}

std::string UsedSongsStore::ToJson(const std::string& sourceFolder) const
{
    json songs = json::array();
    for (const auto& e : entries_) songs.push_back({{"display", e.display}, {"key", e.key}});
    const json doc = {{"audio_source_root", sourceFolder}, {"songs", songs}};
    // The replace handler writes a substitute character for bytes that are not valid UTF-8; the
    // default one would throw, and one badly encoded tag would stop the save.
    return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

UsedSongsStore::SaveResult UsedSongsStore::Save(const std::string& path, const std::string& sourceFolder)
{
    // Tested before the folders are compared, so a held record is not emptied by a save for
    // another folder.
    if (saveFrozen_) return SaveResult::Frozen;
    // A record kept for another music folder means nothing for this one.
    if (!root_.empty() && !sourceFolder.empty() && MusicFolderKey(root_) != MusicFolderKey(sourceFolder))
        Clear();
    try {
        if (!WriteFileAtomically(path, ToJson(sourceFolder))) return SaveResult::Failed;
    } catch (const std::exception&) {
        return SaveResult::Failed;
    }
    // Set only after the write succeeded, so a failed save leaves root_ naming the earlier folder.
    root_ = sourceFolder;
    return SaveResult::Saved;
}

void UsedSongsStore::Hold(const std::vector<AudioTrack>& songsBeforeDelete)
{
    // Set before the early return, so an empty record also waits for Reconcile.
    reconcilePending_ = true;
    saveFrozen_ = true;
    heldIdentities_.clear();
    if (entries_.empty()) return;
    // Every key form of every song, first song of a key wins, so each entry finds its song.
    std::unordered_map<std::string, const AudioTrack*> byKey;
    // Three key forms per song at most, so the table never has to grow. Its pointers lead into
    // songsBeforeDelete and are used only within this call; the identities copy the texts they
    // need.
    byKey.reserve(songsBeforeDelete.size() * 3);
    for (const AudioTrack& t : songsBeforeDelete) {
        if (t.id >= 1) byKey.emplace(MakeUsedSongIdKey(t), &t);
        if (HasArtistOrTitle(t)) byKey.emplace(MakeUsedSongNormKey(t), &t);
        const std::string fileKey = MakeUsedSongFileKey(t);
        if (!fileKey.empty()) byKey.emplace(fileKey, &t);
    }
    for (const auto& e : entries_) {
        auto found = byKey.find(e.key);
        // An entry without a matching song gets no identity, and Reconcile falls back on its key
        // or display text.
        if (found == byKey.end()) continue;
        heldIdentities_[e.key] = {MusicFolderKey(found->second->filePath), ArtistTitleKey(*found->second)};
    }
}

bool UsedSongsStore::SaveHold(const std::string& path) const
{
    if (!reconcilePending_) return false;
    // Keyed by entry key, so ResumeHold can join each identity to its entry again. Keys in
    // extraKeys_ are not written.
    json identities = json::object();
    for (const auto& [key, id] : heldIdentities_)
        identities[key] = {{"artist_title", id.artistTitleKey}, {"path", id.pathKey}};
    json songs = json::array();
    for (const auto& e : entries_) songs.push_back({{"display", e.display}, {"key", e.key}});
    const json doc = {
        {"audio_source_root", root_}, {"identities", identities}, {"songs", songs}, {"version", 1}};
    try {
        return WriteFileAtomically(path, doc.dump(2, ' ', false, json::error_handler_t::replace));
    } catch (const std::exception&) {
        return false;
    }
}

bool UsedSongsStore::ResumeHold(const std::string& path)
{
    Changed();
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    // Everything is read into locals and moved into the store only once the whole file has parsed.
    // Load, by contrast, keeps the part read before the damage.
    std::vector<UsedSongEntry> entries;
    std::unordered_set<std::string> keys;
    std::unordered_map<std::string, Identity> identities;
    std::string root;
    try {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("songs") || !doc.at("songs").is_array())
            throw std::runtime_error("not a held record");
        root = doc.value("audio_source_root", std::string());
        for (const json& item : doc.at("songs")) {
            // at() throws when the key is absent, so one such item rejects the whole held record.
            const std::string key = item.at("key").get<std::string>();
            // The insert both tests and records the key, so the first entry of a repeated key is
            // the one kept.
            if (key.empty() || !keys.insert(key).second) continue;
            entries.push_back({key, item.value("display", std::string())});
        }
        if (doc.contains("identities"))
            for (const auto& [key, id] : doc.at("identities").items())
                identities[key] = {id.value("path", std::string()), id.value("artist_title", std::string())};
    } catch (const std::exception&) {
        KeepUnreadableFileAside(path, "used_songs.hold.json");
        return false;
    }
    // The held record is what the reconcile must start from: used_songs.json was not
    // written while the hold lasted, and the identities belong to these entries' keys.
    entries_ = std::move(entries);
    keys_ = std::move(keys);
    // These belonged to the entries just replaced; left in place, they could free keys of the
    // resumed ones on removal.
    extraKeys_.clear();
    heldIdentities_ = std::move(identities);
    root_ = std::move(root);
    reconcilePending_ = true;
    saveFrozen_ = true;
    return true;
}

int UsedSongsStore::Reconcile(const std::vector<AudioTrack>& rebuiltLibrary)
{
    Changed();
    // The maps point into rebuiltLibrary and live only for this call. emplace keeps the first song
    // when several share a path, an artist and title, or a display text.
    std::unordered_map<std::string, const AudioTrack*> byPath, byArtistTitle, byDisplay;
    byPath.reserve(rebuiltLibrary.size());
    byArtistTitle.reserve(rebuiltLibrary.size());
    for (const AudioTrack& t : rebuiltLibrary) {
        if (!t.filePath.empty()) byPath.emplace(MusicFolderKey(t.filePath), &t);
        const std::string at = ArtistTitleKey(t);
        if (!at.empty()) byArtistTitle.emplace(at, &t);
    }
    // Only id entries without an identity are matched by display text, so formatting it for the
    // whole library is skipped when there are none.
    const bool needDisplay = std::any_of(entries_.begin(), entries_.end(), [&](const UsedSongEntry& e) {
        return StartsWith(e.key, "id:") && !heldIdentities_.count(e.key);
    });
    if (needDisplay)
        for (const AudioTrack& t : rebuiltLibrary) byDisplay.emplace(FormatUsedSongDisplay(t), &t);

    auto lookup = [](const std::unordered_map<std::string, const AudioTrack*>& map,
                     const std::string& key) -> const AudioTrack* {
        if (key.empty()) return nullptr;
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    };

    std::vector<UsedSongEntry> kept;
    std::unordered_set<std::string> keptKeys;
    for (auto& e : entries_) {
        const AudioTrack* song = nullptr;
        auto held = heldIdentities_.find(e.key);
        if (held != heldIdentities_.end()) {
            // The path is tried first because it names one file; artist and title then catch a
            // song whose file was moved or renamed.
            song = lookup(byPath, held->second.pathKey);
            if (!song) song = lookup(byArtistTitle, held->second.artistTitleKey);
        } else if (StartsWith(e.key, "norm:")) {
            // Five is the length of "norm:", so "norm:band|sky" is looked up as "band|sky". A lone
            // "|" has neither artist nor title and names no song.
            const std::string at = e.key.substr(5);
            if (at != "|") song = lookup(byArtistTitle, at);
        } else if (StartsWith(e.key, "id:")) {
            // Entries read from the file before this session carry no path: their display
            // text (title, artist and length) names the song.
            song = lookup(byDisplay, e.display);
        }
        if (!song) continue;
        // Built from the rebuilt song, so "id:7" may turn into "id:31". Two entries that lead to
        // the same song collapse into the first, and the old display text is carried over.
        std::string key = MakeUsedSongKey(*song);
        if (key.empty() || !keptKeys.insert(key).second) continue;
        kept.push_back({std::move(key), std::move(e.display)});
    }
    entries_ = std::move(kept);
    // Holds one key per kept entry, matching the cleared extraKeys_. Other keys of these songs are
    // not in the set after this.
    keys_ = std::move(keptKeys);
    extraKeys_.clear();
    heldIdentities_.clear();
    reconcilePending_ = false;
    // The one place that ends the freeze, reached even when no entry was kept.
    saveFrozen_ = false;
    return static_cast<int>(entries_.size());
}
