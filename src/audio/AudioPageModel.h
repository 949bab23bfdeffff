#pragma once
// The state of the audio page that its features share: the song lists and views, the
// genre filter and editor, the used-song record, the playback queue and the output
// device choice. Free of any toolkit; the window holds one and fills its controls from it.
//
// Everything here belongs to the user-interface thread. What the playback worker shares
// with the window (whether it plays or is paused) stays atomic in the window.

#include "audio/AudioTrack.h"
#include "audio/UsedSongs.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

/// One row of the artist or album views of the available audio list.
struct AudioGroupRow {
    std::string artist;
    std::string album;
    double totalSeconds = 0.0; ///< sum of the row's song durations
    double usedSeconds = 0.0;  ///< sum over the row's used songs; 0 unless unique songs are on
};

struct AudioPageModel {
    // ---- songs and the available list's views
    std::mutex audioFilterMutex;
    int audioViewMode = 0; // 0 songs, 1 artists, 2 albums
    std::vector<AudioTrack> audioLibrary;
    std::vector<AudioTrack> audioView;
    std::vector<AudioTrack> generatedTracks;
    std::optional<std::string> artistFilter;
    std::optional<std::string> albumFilter;
    std::vector<AudioGroupRow> audioGroupRows;

    // ---- genres
    bool noGenreMode = false;
    std::vector<int> genreComboIds;
    int selectedGenreId = -1;
    std::string selectedGenreName;
    std::vector<std::string> genreMenuNames;
    std::vector<std::string> genreEditorBuiltIns;
    std::vector<std::string> userGenres;

    // ---- used songs (keys, the ordered list, the folder it belongs to, the rebuild hold)
    UsedSongsStore usedSongStore;

    // ---- playback and the output device
    std::vector<AudioTrack> playbackQueue;
    int queueIndex = -1;
    /// The output devices found, as (device type, device name).
    std::vector<std::pair<std::string, std::string>> audioDevices;
    std::string audioDeviceType;
    std::string audioDeviceName;
    double audioVolume = 0.8;
};
