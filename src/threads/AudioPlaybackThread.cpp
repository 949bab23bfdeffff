/*
 * Plays a queue through audio_playback::PlayQueue on the worker thread. The window steers it
 * through shared atomics instead of events, while progress and the final completion go back as
 * queued events. The run number returns with the completion, so the receiver can tell which run
 * ended.
 */
#include "threads/AudioPlaybackThread.h"

#include "media/AudioPlayback.h"

#include <chrono>

AudioPlaybackThread::AudioPlaybackThread(wxEvtHandler* handler, juce::AudioDeviceManager* deviceManager_,
                                         std::vector<AudioTrack> queue_, int startIndex_,
                                         std::atomic<bool>* paused_, std::atomic<bool>* playing_,
                                         std::atomic<double>* volume_, std::atomic<int>* playingIndex_,
                                         std::uint64_t runId_)
    : BaseWorkerThread(handler), deviceManager(deviceManager_), queue(std::move(queue_)),
      startIndex(startIndex_), paused(paused_), playing(playing_), volume(volume_),
      playingIndex(playingIndex_), runId(runId_)
{
}

wxThread::ExitCode AudioPlaybackThread::Entry()
{
    const auto start = std::chrono::steady_clock::now();
    if (deviceManager) {
        audio_playback::PlaybackControls controls;
        // Only the stop flag belongs to this object; the other four point to the caller's atomics,
        // which must outlive the thread.
        controls.stopRequested = &stopRequested;
        controls.paused = paused;
        controls.playing = playing;
        controls.volume = volume;
        controls.playingIndex = playingIndex;
        audio_playback::PlayQueue(
            *deviceManager, queue, startIndex, controls, [&](int percent, const std::string& message) {
                JobProgress progress;
                progress.phase = JobPhase::Playing;
                progress.percent = percent;
                // The times stay at zero here; percent and text carry the report.
                progress.elapsed = progress.estimatedTotal = progress.remaining = "00:00:00";
                progress.text = message;
                PostProgress(JobKind::Playback, std::move(progress));
            });
    } else {
        // PlayQueue does not run without a device, so the shared flags are cleared here. Either
        // pointer may be null.
        if (playing) playing->store(false);
        if (paused) paused->store(false);
    }
    const long long s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // 3725 s is sent as 01:02:05. The result is stored as std::uint64_t, and Result must be asked
    // for exactly that type.
    PostDone(100, WorkerTaskCode::PlaybackFinished,
             wxString::Format("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60), runId);
    return nullptr;
}
