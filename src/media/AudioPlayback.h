#pragma once
// Plays a list of songs one after the other on the device manager's open output,
// following the shared pause and volume controls. It is the body of the playback job: it
// never touches a window, stops when its job is cancelled or its holder goes, and reports
// only through the job's control.

#include "audio/AudioTrack.h"
#include "core/JobProgress.h"

#include <atomic>
#include <vector>

namespace juce {
class AudioDeviceManager;
}

namespace audio_playback {

/// State shared with the user-interface thread, polled every pass of the play loop.
struct PlaybackControls {
    std::atomic<bool>* paused = nullptr;
    std::atomic<bool>* playing = nullptr;
    std::atomic<double>* volume = nullptr;
    /// The queue index of the song being played, published for "Play Next"/"Play Prev".
    std::atomic<int>* playingIndex = nullptr;
};

/// How a playback run ended.
struct PlaybackEnd {
    /// Seconds from the start of the run to its end.
    long long elapsedSeconds = 0;
};

/// Time between two passes of the play loop, and so between two progress reports.
inline constexpr int kPollMilliseconds = 50;

/// Plays queue from startIndex to its end, or until control is cancelled or its holder goes.
/// Songs whose file is missing, is a folder or cannot be read are skipped silently. Every
/// pass reports the song's percent and its line ("audio playback: name (i/n)") to control.
/// Sets the playing flag at the start and clears both flags before it returns; never throws.
PlaybackEnd PlayQueue(juce::AudioDeviceManager& deviceManager, const std::vector<AudioTrack>& queue,
                      int startIndex, const PlaybackControls& controls, JobControl& control);

} // namespace audio_playback
