// The transport: building the play queue from the lists, starting and stopping the playback
// job, pause, volume, next and previous, the Space toggle; and the output device: opening
// the saved device (or the first one) once the Settings page exists, the device choice's
// entries and switching to another device. Its routes are in PlaybackRoutes.cpp.
#include "frame/audio/PlaybackController.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "core/TextUtil.h"
#include "gui/BaseFrame.h"
#include "media/AudioOutput.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
}

void ShowAudioBox(const wxString& text)
{
    wxMessageBox(text, _("Audio"), wxOK | wxICON_INFORMATION);
}

} // namespace

PlaybackController::PlaybackController(PlaybackHost host) : host_(std::move(host)) {}

PlaybackController::~PlaybackController()
{
    StopPlayback(false);
}

void PlaybackController::StopForClose()
{
    StopPlayback(false);
}

void PlaybackController::Say(const wxString& text)
{
    host_.view.SetStatusText(text, 0);
}

// ---------------------------------------------------------------- the link

void PlaybackController::Stop(bool announce)
{
    StopPlayback(announce);
}

void PlaybackController::Play(std::vector<AudioTrack> queue, int start)
{
    SetQueue(std::move(queue), 0);
    PlayFromIndex(start);
}

void PlaybackController::SetQueue(std::vector<AudioTrack> queue, int index)
{
    queue_ = std::move(queue);
    queueIndex_ = queue_.empty() ? -1 : index;
}

// ---------------------------------------------------------------- transport

void PlaybackController::BuildPlaybackQueue()
{
    queue_ = host_.selectedSongs();
    const std::string& music = host_.settings.Values().audioSourceFolder;
    const QueuePathReport report = ResolveQueuePaths(
        queue_, IsExistingFile, [&](const AudioTrack& t) { return ResolveAudioTrackPathIn(t, music); });
    if (report.fixed > 0 || report.missing > 0)
        Say(wxString::Format(_("Playback path resolution: fixed %d, missing %d"), report.fixed,
                             report.missing));
    queueIndex_ = queue_.empty() ? -1 : 0;
}

void PlaybackController::PlayFromIndex(int start)
{
    if (!deviceManager_ || start < 0 || start >= static_cast<int>(queue_.size())) return;
    if (host_.libraryWorkRunning()) {
        ShowAudioBox(_("Cannot play audio during scans or copy processes."));
        return;
    }
    StopPlayback(false);
    if (!audio_output::HasOpenDevice(*deviceManager_)) {
        const std::string error = audio_output::OpenDefaultOutputDevice(*deviceManager_);
        if (!error.empty()) {
            Say(wxString::Format(_("Audio init error: %s"), wxString::FromUTF8(error)));
            return;
        }
    }
    runs_.Begin();
    runStarted_ = std::chrono::steady_clock::now();
    volume_ = ClampVolume(host_.settings.Values().audioVolume);
    isPaused_ = false;
    isPlaying_ = true;
    queueIndex_ = start;
    playingIndex_ = start;

    const audio_playback::PlaybackControls shared{&isPaused_, &isPlaying_, &volume_, &playingIndex_};
    // The job plays its own copy: the window may rebuild its queue while this one plays.
    const bool started = job_.Start(
        [device = deviceManager_.get(), queue = queue_, start, shared](JobControl& control) {
            return audio_playback::PlayQueue(*device, queue, start, shared, control);
        },
        [this](std::optional<audio_playback::PlaybackEnd> end) { FinishPlayback(end); },
        [this](const JobProgress& progress) { host_.showProgress(progress); });
    if (!started) {
        isPlaying_ = false;
        Say(_("Failed to start audio playback thread."));
        return;
    }
    Say(wxString::Format(_("Playing %d track(s)..."), static_cast<int>(queue_.size())));
}

void PlaybackController::StopPlayback(bool announce)
{
    if (!job_.Running()) return;
    job_.Cancel(); // the play loop ends within one pass; the job's own end is dropped
    isPaused_ = false;
    isPlaying_ = false;
    if (host_.view.m_audioGauge) host_.view.m_audioGauge->SetValue(0);
    if (announce) Say(_("Audio stopped."));
    // A stopped run still tells its end, as one that ends by itself does, once the window is
    // idle again; by then another run may have begun, and then it tells nothing.
    const std::uint64_t run = runs_.Current();
    audio_playback::PlaybackEnd end;
    end.elapsedSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - runStarted_).count();
    CallAfter([this, run, end] {
        if (runs_.IsCurrent(run) && !job_.Running()) FinishPlayback(end);
    });
}

void PlaybackController::FinishPlayback(std::optional<audio_playback::PlaybackEnd> end)
{
    host_.beforeFinish();
    if (host_.view.m_audioGauge) host_.view.m_audioGauge->SetValue(0);
    isPlaying_ = false;
    isPaused_ = false;
    const std::string elapsed = FormatHms(end ? end->elapsedSeconds : 0);
    Say(wxString::Format(_("Audio playback complete. Elapsed: %s"), wxString::FromUTF8(elapsed)));
}

int PlaybackController::CurrentPlaybackIndex() const
{
    // While a playback runs, next and previous count from the song it has reached.
    if (job_.Running() && isPlaying_) return playingIndex_.load();
    return queueIndex_;
}

void PlaybackController::PlayOrResume()
{
    if (host_.libraryWorkRunning()) {
        ShowAudioBox(_("Cannot play audio during scans or copy processes."));
        return;
    }
    if (job_.Running() && isPlaying_ && isPaused_) {
        isPaused_ = false;
        Say(_("Audio resumed."));
        return;
    }
    if (isPlaying_ && !isPaused_) return;
    BuildPlaybackQueue();
    if (queue_.empty()) {
        ShowAudioBox(_("No audio selected to play."));
        return;
    }
    PlayFromIndex(std::max(queueIndex_, 0));
}

void PlaybackController::OnPlayClick(wxCommandEvent&)
{
    PlayOrResume();
}

void PlaybackController::OnPauseClick(wxCommandEvent&)
{
    if (!isPlaying_ || !job_.Running()) return;
    isPaused_ = !isPaused_;
    Say(isPaused_ ? _("Audio paused.") : _("Audio resumed."));
}

void PlaybackController::OnStopClick(wxCommandEvent&)
{
    StopPlayback(true);
    Say(_("Audio stopped."));
}

void PlaybackController::OnVolumeScroll(wxScrollEvent& event)
{
    const double volume = ClampVolume(event.GetPosition() * 0.01);
    volume_ = volume;
    // The gain follows every movement; the settings file is written once the thumb is
    // let go (or a key or click moved it), not for each step of a drag.
    host_.settings.SetAudioVolume(volume, event.GetEventType() != wxEVT_SCROLL_THUMBTRACK);
}

void PlaybackController::OnPlayNextClick(wxCommandEvent&)
{
    if (queue_.empty()) BuildPlaybackQueue();
    if (queue_.empty()) return;
    const auto next = NextPlaybackIndex(CurrentPlaybackIndex(), static_cast<int>(queue_.size()));
    if (!next) return;
    StopPlayback(false);
    PlayFromIndex(*next);
}

void PlaybackController::OnPlayPrevClick(wxCommandEvent&)
{
    if (queue_.empty()) BuildPlaybackQueue();
    if (queue_.empty()) return;
    const auto prev = PrevPlaybackIndex(CurrentPlaybackIndex(), static_cast<int>(queue_.size()));
    if (!prev) return;
    StopPlayback(false);
    PlayFromIndex(*prev);
}

void PlaybackController::OnAudioListKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    if (host_.libraryWorkRunning()) {
        wxBell();
        return;
    }
    if (isPlaying_) {
        StopPlayback(true);
        return;
    }
    PlayOrResume();
}

// ---------------------------------------------------------------- output device

void PlaybackController::AddLateParts(ViewPage page, std::vector<std::function<void()>>& parts)
{
    if (page == ViewPage::Settings) parts.push_back([this] { InitAudioDevices(); });
}

void PlaybackController::InitAudioDevices()
{
    if (!deviceManager_) deviceManager_ = audio_output::CreateDeviceManager();
    devices_ = audio_output::ListOutputDevices(*deviceManager_);
    FillAudioDeviceChoice();

    const Settings& prefs = host_.settings.Values();
    wxComboBox* const combo = host_.view.m_audioDeviceCombo;
    std::string failure;
    if (!prefs.audioDeviceType.empty() && !prefs.audioDeviceName.empty()) {
        const std::string& type = prefs.audioDeviceType;
        const std::string& name = prefs.audioDeviceName;
        failure = SetAudioDevice(type, name, false);
        // The saved entry is shown even when it could not be opened; the status bar says why.
        if (combo) {
            std::vector<std::string> entries;
            for (const auto& [t, device] : devices_)
                entries.push_back(audio_output::DeviceEntryText(t, device));
            const int index =
                audio_output::FindDeviceEntry(entries, audio_output::DeviceEntryText(type, name));
            if (index >= 0 && static_cast<unsigned>(index) < combo->GetCount()) combo->SetSelection(index);
        }
    } else if (devices_.empty()) {
        failure = audio_output::OpenDefaultOutputDevice(*deviceManager_);
    } else {
        failure = SetAudioDevice(devices_.front().first, devices_.front().second, true);
        if (combo && combo->GetCount() > 0) combo->SetSelection(0);
    }

    // Machines without a sound card are normal: the window stays usable without
    // playback, and the reason goes to app.log only.
    if (!audio_output::HasOpenDevice(*deviceManager_)) {
        if (failure.empty()) failure = "no output device found";
        LoggerUtils::LogWarning("No audio output device opened; playback is unavailable: " + failure);
    }
}

void PlaybackController::FillAudioDeviceChoice()
{
    wxComboBox* const combo = host_.view.m_audioDeviceCombo;
    if (!combo) return;
    combo->Clear();
    for (const auto& [type, device] : devices_)
        combo->Append(wxString::FromUTF8(audio_output::DeviceEntryText(type, device)));
}

std::string PlaybackController::SetAudioDevice(const std::string& type, const std::string& device,
                                               bool persist)
{
    if (!deviceManager_) return "no audio device manager";
    StopPlayback(false);
    const std::string error = audio_output::OpenOutputDevice(*deviceManager_, type, device);
    if (!error.empty()) {
        Say(wxString::Format(_("Audio device error: %s"), wxString::FromUTF8(error)));
        return error;
    }
    // The device opened at start is the one stored already.
    if (persist) host_.settings.SetAudioDevice(type, device);
    Say(wxString::Format(_("Audio device: %s | %s"), wxString::FromUTF8(type), wxString::FromUTF8(device)));
    return std::string();
}

void PlaybackController::OnAudioDeviceChanged(wxCommandEvent&)
{
    wxComboBox* const combo = host_.view.m_audioDeviceCombo;
    if (!combo) return;
    const int selection = combo->GetSelection();
    if (selection < 0 || static_cast<std::size_t>(selection) >= devices_.size()) return;
    const auto [type, device] = devices_[static_cast<std::size_t>(selection)];
    SetAudioDevice(type, device, true);
}
