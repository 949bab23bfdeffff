#pragma once
// Which songs the available list holds, read from which library file at which revision of
// it (database/StoreRevision.h). A load for a genre asks first whether it can keep what is in
// memory: reading and preparing 20,000 songs takes longer than a frame, and view buttons,
// sorts and used marks ask for the same genre again and again. While one genre is shown,
// every genre's songs are put aside, so that "All Genres" chosen again takes them back
// instead of reading them.
#include "audio/AudioBrowser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LoadedSongs {
public:
    /// Whether loading genreId's songs (-1: every genre) from the library file at path, now
    /// at revision, can be left out: the browser still holds them as this object loaded them
    /// at that revision, or every genre's songs put aside at that revision went back into it.
    bool Reuse(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId);
    /// Gives the browser genreId's songs, just read from path at revision (taken before the
    /// read). Every genre's songs the browser held from there at that revision are put aside
    /// first.
    void Load(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId,
              std::vector<AudioTrack> tracks);
    /// The same for songs whose keys are prepared already (read by a worker); not counted as
    /// a read here.
    void Load(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId,
              KeyedSongs songs);
    /// How many loads brought songs just read (the first overload of Load): a statistic of the
    /// reads a caller made, never compared to tell whether songs are current.
    std::uint64_t ReadCount() const { return reads_; }

private:
    void PutAsideEveryGenre(AudioBrowser& browser, const SongSource& next);

    struct PutAside {
        SongSource source;
        KeyedSongs songs;
    };
    std::optional<PutAside> everyGenre_;
    std::uint64_t reads_ = 0;
};
