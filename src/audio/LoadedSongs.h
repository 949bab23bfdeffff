#pragma once
// Which songs the available list holds, read from which library file at which committed
// state of it (see dbutil::FileStamp). A load for a genre asks first whether it can keep
// what is in memory: reading and preparing 20,000 songs takes longer than a frame, and view
// buttons, sorts and used marks ask for the same genre again and again. While one genre is
// shown, every genre's songs are put aside, so that "All Genres" chosen again takes them
// back instead of reading them.
#include "audio/AudioBrowser.h"
#include "database/FileStamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LoadedSongs {
public:
    /// Whether loading genreId's songs (-1: every genre) from the library file at path, now
    /// at stamp, can be left out: the browser still holds them as this object last loaded
    /// them, or every genre's songs put aside at that stamp went back into it.
    bool Reuse(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp, int genreId);
    /// Gives the browser genreId's songs, read from path at stamp (taken before the read).
    /// Every genre's songs the browser held from there at that stamp are put aside first.
    void Load(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp, int genreId,
              std::vector<AudioTrack> tracks);
    /// The same for songs whose keys are prepared already.
    void Load(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp, int genreId,
              KeyedSongs songs);

private:
    struct Source {
        std::string path;
        dbutil::FileStamp stamp;
        int genreId = -1;
        bool operator==(const Source& o) const
        {
            return path == o.path && stamp == o.stamp && genreId == o.genreId;
        }
    };
    /// Whether the browser holds what source names, as loaded here.
    bool Holds(const AudioBrowser& browser, const Source& source) const;
    void PutAsideEveryGenre(AudioBrowser& browser, const Source& next);
    void Remember(const AudioBrowser& browser, const Source& source);

    std::optional<Source> held_;
    std::uint64_t heldGeneration_ = 0;
    struct PutAside {
        Source source;
        KeyedSongs songs;
    };
    std::optional<PutAside> everyGenre_;
};
