#pragma once
// The audio page's transport and the output device: the play queue, the playback worker
// and what it shares with the window (playing, paused, volume, the song it reached), the
// device manager and the device choice on the Settings page. The rules live in
// audio/PlaybackQueue and media/AudioOutput; a machine without a sound card keeps a usable
// window and playback says why it cannot start.
#include "audio/AudioTrack.h"
#include "audio/PlaybackQueue.h"
#include "frame/PageController.h"
#include "frame/audio/PlaybackLink.h"
#include "gui/BackgroundResult.h"
#include "media/AudioPlayback.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BaseFrame;
class SettingsSession;
class wxKeyEvent;
class wxScrollEvent;

namespace juce {
class AudioDeviceManager;
}

/// What the window hands the playback controller.
struct PlaybackHost {
    /// The controls and the status bar.
    BaseFrame& view;
    /// The music folder, the output device and the volume.
    SettingsSession& settings;
    /// The songs "Play" takes from the lists' selections, in order (the audio page's rule).
    std::function<std::vector<AudioTrack>()> selectedSongs;
    /// Whether a scan or an audio copy runs: playback is refused meanwhile.
    std::function<bool()> libraryWorkRunning;
    /// Shows a playback's report where the window shows background progress.
    std::function<void(const JobProgress&)> showProgress;
    /// Readies the window for what a playback's end writes (reports still waiting land first).
    std::function<void()> beforeFinish;
};

class PlaybackController final : public PageController, public PlaybackLink {
public:
    explicit PlaybackController(PlaybackHost host);
    /// Stops the playback (it shares this object's state) and releases the device manager.
    ~PlaybackController() override;
    PlaybackController(const PlaybackController&) = delete;
    PlaybackController& operator=(const PlaybackController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;
    /// The Settings page's part: creates the device manager and opens the saved device.
    void AddLateParts(ViewPage page, std::vector<std::function<void()>>& parts) override;
    void StopForClose() override;

    bool Playing() const override { return isPlaying_.load(); }
    void Stop(bool announce) override;
    void Play(std::vector<AudioTrack> queue, int start) override;
    void SetQueue(std::vector<AudioTrack> queue, int index) override;

    /// What "Play" and Space in a list do: resume a paused playback, or play the selection
    /// (refused while a scan or copy runs or when nothing is selected).
    void PlayOrResume();

    // ---- read by tests
    bool Paused() const { return isPaused_.load(); }
    /// Queue index of the song the playback plays now (-1 before the first).
    int PlayingIndex() const { return playingIndex_.load(); }
    /// Where next and previous count from when nothing plays: where the last run started.
    int QueueIndex() const { return queueIndex_; }
    const std::vector<AudioTrack>& Queue() const { return queue_; }
    /// The gain the playback applies, 0..1.
    double Volume() const { return volume_.load(); }
    /// The number of the latest run (a resumed pause is the same run).
    std::uint64_t CurrentRun() const { return runs_.Current(); }
    /// Whether a playback is held (playing, or ended and its end not yet handed over).
    bool HoldsWorker() const { return job_.Running(); }
    /// Whether the held playback's thread still runs.
    bool WorkerRunning() const { return job_.WorkerAlive(); }
    /// Null until the Settings page is built.
    juce::AudioDeviceManager* DeviceManager() const { return deviceManager_.get(); }
    /// The output devices found, as (device type, device name).
    const std::vector<std::pair<std::string, std::string>>& Devices() const { return devices_; }

private:
    void OnPlayClick(wxCommandEvent& event);
    void OnPauseClick(wxCommandEvent& event);
    void OnStopClick(wxCommandEvent& event);
    void OnVolumeScroll(wxScrollEvent& event);
    void OnPlayNextClick(wxCommandEvent& event);
    void OnPlayPrevClick(wxCommandEvent& event);
    void OnAudioDeviceChanged(wxCommandEvent& event);
    /// Space in either list: stops a playback, else plays as "Play" does.
    void OnAudioListKeyDown(wxKeyEvent& event);

    /// Stops the playback, if any, and drops its end.
    void StopPlayback(bool announce);
    /// The end of a playback run as its job hands it over (nothing when the run failed).
    void FinishPlayback(std::optional<audio_playback::PlaybackEnd> end);
    /// Replaces the play queue from the list selections and resolves moved songs.
    void BuildPlaybackQueue();
    /// Starts a playback of the play queue at start (stopping any running one).
    void PlayFromIndex(int start);
    /// The song next and previous count from: the playing one, else where the last run started.
    int CurrentPlaybackIndex() const;
    /// Creates the device manager and opens the saved, else the first output device.
    void InitAudioDevices();
    /// Refills the device combo box from the devices found ("type | device" per entry).
    void FillAudioDeviceChoice();
    /// Opens an output device; on success remembers it (in the settings when persist is set).
    /// Reports the outcome in the status bar and returns "" on success, else the error text.
    std::string SetAudioDevice(const std::string& type, const std::string& device, bool persist);
    /// Writes the status bar's first field.
    void Say(const wxString& text);

    PlaybackHost host_;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager_;
    std::vector<std::pair<std::string, std::string>> devices_;
    std::vector<AudioTrack> queue_;
    int queueIndex_ = -1;
    // Shared with the playback, which reads and clears them on its own thread.
    std::atomic<bool> isPlaying_{false};
    std::atomic<bool> isPaused_{false};
    /// Gain the playback applies, 0..1; follows the volume slider at once.
    std::atomic<double> volume_{0.8};
    /// Queue index of the song the playback plays now (it moves on by itself).
    std::atomic<int> playingIndex_{-1};
    /// The runs' numbers: a stopped run's end is told only while no other run has begun.
    PlaybackRuns runs_;
    std::chrono::steady_clock::time_point runStarted_;
    /// The running playback, or the ended one until its end is handed over; a new run or a
    /// stop drops the end of the one before, so only the current run's end is ever shown.
    /// Declared after the state it shares, so that it goes first.
    BackgroundResult<audio_playback::PlaybackEnd> job_;
};
