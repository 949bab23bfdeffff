#pragma once
// The state of the audio page that its features share: the generated list, the playback
// queue and the output device choice. Free of any toolkit; the window holds one and fills
// its controls from it. (The song browser's state is its controller's.)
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

    // ---- playback and the output device
    std::vector<AudioTrack> playbackQueue;
    int queueIndex = -1;
    /// The output devices found, as (device type, device name); the one chosen and the volume
    /// are settings.
    std::vector<std::pair<std::string, std::string>> audioDevices;
};
