#pragma once
// Plays a list of songs one after the other on the device manager's open output,
// following the shared pause, stop and volume controls. The playback worker runs it;
// it never touches a window and reports only through the progress callback.

#include "audio/AudioTrack.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace juce {
class AudioDeviceManager;
}

namespace audio_playback {

/// State shared with the user-interface thread, polled every pass of the play loop.
struct PlaybackControls {
    std::atomic<bool>* stopRequested = nullptr;
    std::atomic<bool>* paused = nullptr;
    std::atomic<bool>* playing = nullptr;
    std::atomic<double>* volume = nullptr;
    /// The queue index of the song being played, published for "Play Next"/"Play Prev".
    std::atomic<int>* playingIndex = nullptr;
};

using ProgressFn = std::function<void(int percent, const std::string& message)>;

/// Time between two passes of the play loop, and so between two progress reports.
inline constexpr int kPollMilliseconds = 50;

/// Plays queue from startIndex to its end or until a stop is requested. Songs whose file
/// is missing, is a folder or cannot be read are skipped silently. Sets the playing flag
/// at the start and clears both flags before it returns; never throws.
void PlayQueue(juce::AudioDeviceManager& deviceManager, const std::vector<AudioTrack>& queue, int startIndex,
               const PlaybackControls& controls, const ProgressFn& progress);

} // namespace audio_playback
