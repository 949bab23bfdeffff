#pragma once
// The record of songs already used in a show, so that "Unique Songs" can keep them out
// of the next one. A set of identity keys answers "is this song used?" for every row of
// the audio lists; an ordered list of (key, display text) pairs is what the user reviews
// and what used_songs.json holds, together with the music folder the record belongs to.
//
// Toolkit-free and single-threaded: the window owns one store on its user-interface thread.

#include "audio/AudioTrack.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

/// One used song: its stored key ("id:", "norm:" or "file:" form) and its display text.
struct UsedSongEntry {
    std::string key;
    std::string display;
};

/// used_songs.json in the per-user folder (the folder is made to exist).
std::string UsedSongsFilePath();
/// used_songs.hold.json in the per-user folder: the record as it stood when the audio
/// library was deleted, kept until the rebuilt library has been reconciled.
std::string UsedSongsHoldFilePath();

/// "title - artist (MM:SS)": the title, else the file name without folder and extension.
std::string FormatUsedSongDisplay(const AudioTrack& track);

/// A music folder reduced for comparison: ASCII lower case, "\" as "/", trailing
/// separators dropped, so "D:\Music" and "d:/music/" give the same text.
std::string MusicFolderKey(const std::string& folder);

/// The keys a song can be found under, built once (for example per library load) so that
/// testing a list row is at most three hash lookups. An absent key is empty: the id key
/// without an id, the norm key when artist and title are both empty (never "norm:|"),
/// the file key without a name.
struct UsedSongProbe {
    std::string idKey;
    std::string normKey;
    std::string fileKey;
};

/// Builds the probe of a song.
UsedSongProbe MakeUsedSongProbe(const AudioTrack& track);

/// The used-songs record and its file.
class UsedSongsStore {
public:
    // ---- the record
    const std::vector<UsedSongEntry>& Entries() const { return entries_; }
    const std::unordered_set<std::string>& Keys() const { return keys_; }
    /// The music folder the stored record belongs to ("" when unknown).
    const std::string& Root() const { return root_; }

    /// A number that changes whenever the record's keys may have changed, never coming back
    /// for other keys (a copy of the record keeps it): answers of IsUsed kept under it stay
    /// right while it stays.
    std::uint64_t Revision() const { return revision_; }

    /// Whether the song is recorded as used: by its id key, else its norm key (only when
    /// the artist or the title is set), else its file key. False at once when empty. The
    /// keys are written into a reused buffer, so a row costs no allocation.
    bool IsUsed(const AudioTrack& track) const;
    /// Same test over a probe built beforehand.
    bool IsUsed(const UsedSongProbe& probe) const;

    /// Records the songs not yet used (a song given twice is recorded once) under their
    /// id, norm and file keys; the entry's key is the one MakeUsedSongKey gives. Returns
    /// how many entries were appended.
    int Mark(const std::vector<AudioTrack>& tracks);
    /// The entry keys Mark would append for these songs now, in its order (a journal of
    /// marks that may have to be taken back).
    std::vector<std::string> KeysMarkWouldAdd(const std::vector<AudioTrack>& tracks) const;
    /// Drops the entries recorded under these entry keys with all their keys; how many went.
    int RemoveKeys(const std::vector<std::string>& entryKeys);
    /// Drops the entries at these positions (out-of-range ones ignored) with their keys.
    void RemoveEntries(const std::vector<int>& positions);
    /// Forgets every used song (the root stays).
    void Clear();

    // ---- used_songs.json
    /// Replaces the record with the file's content. A missing file gives an empty record.
    /// A damaged file (not JSON, not an object, a value of the wrong kind) gives what was
    /// read before the damage and is kept aside as path.corrupt (numbered, never replacing
    /// an earlier copy) so the next save cannot lose it; keptAsideAs (when given) receives
    /// where, "" otherwise. False when nothing could be read.
    bool Load(const std::string& path, std::string* keptAsideAs = nullptr);
    enum class SaveResult { Saved, Frozen, Failed };
    /// Writes the record for the music folder sourceFolder, atomically. When the stored
    /// record belongs to another folder, it is emptied first. Nothing is written while held.
    SaveResult Save(const std::string& path, const std::string& sourceFolder);
    /// The file's text for the record as it stands, stored for sourceFolder.
    std::string ToJson(const std::string& sourceFolder) const;

    // ---- hold across an audio-library rebuild
    /// The audio library is about to be deleted: saving stops until the rebuild is
    /// reconciled, and every entry remembers which song it meant (its path and its
    /// artist and title) from songsBeforeDelete, so the rebuilt library can be matched by
    /// what the songs are, not by their new row ids.
    void Hold(const std::vector<AudioTrack>& songsBeforeDelete);
    /// Writes the held record (entries, the songs they meant, the music folder) to path,
    /// atomically, so a restart before the reconcile resumes the hold. False when not held
    /// or not written.
    bool SaveHold(const std::string& path) const;
    /// Resumes a hold written by SaveHold: the record becomes the held one and saving stays
    /// frozen until Reconcile. False (the record unchanged) when there is no such file; an
    /// unreadable one is kept aside like a damaged used_songs.json.
    bool ResumeHold(const std::string& path);
    bool ReconcilePending() const { return reconcilePending_; }
    bool SaveFrozen() const { return saveFrozen_; }
    /// After the rebuild: keeps, in order, the entries whose song is in the rebuilt
    /// library (same normalised path, or same artist and title), re-keyed to the rebuilt
    /// song's key; drops the others and ends the hold. Returns how many were kept.
    int Reconcile(const std::vector<AudioTrack>& rebuiltLibrary);

private:
    struct Identity {
        std::string pathKey;        ///< normalised file path, "" when unknown
        std::string artistTitleKey; ///< "artist|title" normalised, "" when both are empty
    };

    static std::uint64_t NextRevision();
    void Changed();

    std::vector<UsedSongEntry> entries_;
    std::unordered_set<std::string> keys_;
    std::uint64_t revision_ = NextRevision();
    std::string root_;
    bool reconcilePending_ = false;
    bool saveFrozen_ = false;
    mutable std::string scratch_; // the key IsUsed builds; the store belongs to one thread
    std::unordered_map<std::string, Identity> heldIdentities_; // entry key -> song it meant
    // The norm and file keys a song marked in this session was recorded under besides its
    // entry key, so removing the entry frees them too (each key belongs to one entry).
    std::unordered_map<std::string, std::vector<std::string>> extraKeys_;
};
