#pragma once
// The state of the audio page that its features share: the song lists and views, the
// genre filter and editor, the used-song record, the playback queue and the output
// device choice. Free of any toolkit; the window holds one and fills its controls from it.
//
// Everything here belongs to the user-interface thread. What the playback worker shares
// with the window (whether it plays or is paused) stays atomic in the window.

#include "audio/AudioBrowser.h"
#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"
#include "audio/LoadedSongs.h"
#include "audio/UsedSongs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct AudioPageModel {
    // ---- songs and the available list
    /// The loaded library and the available list's whole state (view, drill-down, genre
    /// mode, search, sort) with what stands behind each shown row.
    AudioBrowser browser;
    /// One read of every song with its genres, kept while a shared read is open so a genre
    /// refill and the library load that follows it query the library once, and only while
    /// the library file it was read from keeps the store revision it had then.
    std::shared_ptr<const std::vector<AudioTrackRow>> sharedLibraryRows;
    std::string sharedLibraryStore;
    std::uint64_t sharedLibraryRevision = 0;
    int sharedLibraryReadDepth = 0;
    /// What the browser was given from which revision of the library file, and every genre's
    /// songs put aside while a genre is shown.
    LoadedSongs loadedSongs;

    // ---- genres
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
    /// The output devices found, as (device type, device name); the one chosen and the volume
    /// are settings.
    std::vector<std::pair<std::string, std::string>> audioDevices;
};
