#pragma once
#include "audio/AudioTrack.h"
#include "threads/BaseWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace juce {
class AudioDeviceManager;
}

/// Plays a copy of the play queue on the window's output device and reports progress
/// every 50 ms; ends with one EVT_WORKER_DONE (task code "AUDP", elapsed "HH:MM:SS",
/// result its run number) whatever happened.
class AudioPlaybackThread : public BaseWorkerThread {
public:
    AudioPlaybackThread(wxEvtHandler* handler, juce::AudioDeviceManager* deviceManager,
                        std::vector<AudioTrack> queue, int startIndex, std::atomic<bool>* paused,
                        std::atomic<bool>* playing, std::atomic<double>* volume,
                        std::atomic<int>* playingIndex, std::uint64_t runId);

    /// Asks the playback to end; it does within one poll interval.
    void RequestStop() { stopRequested = true; }

protected:
    ExitCode Entry() override;

private:
    juce::AudioDeviceManager* deviceManager;
    // Its own copy: the window may rebuild its queue while this one plays.
    std::vector<AudioTrack> queue;
    int startIndex;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool>* paused;
    std::atomic<bool>* playing;
    std::atomic<double>* volume;
    std::atomic<int>* playingIndex;
    std::uint64_t runId;
};
