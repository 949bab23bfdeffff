// The audio page's transport: building the play queue from the lists, starting and
// stopping the playback worker, pause, volume, next and previous, the Space toggle,
// and the generated list's reordering menu. The rules live in audio/PlaybackQueue.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "audio/PlaybackQueue.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "media/AudioOutput.h"
#include "threads/AudioPlaybackThread.h"

#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/utils.h>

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

bool PictavoBaseFrame::IsAnyWorkerRunning() const
{
    return WorkerSet::IsAlive(workers.imageScanThread) || WorkerSet::IsAlive(workers.audioScanThread) ||
           jobs.audioCopy.Running();
}

void PictavoBaseFrame::BuildPlaybackQueue()
{
    const bool generatedShown = m_generatedAudioList && m_generatedAudioList->GetCount() > 0;
    const std::vector<AudioTrack> picked = audio.browser.SongsAt(SelectedListRows(m_availableAudioList));
    audio.playbackQueue = SelectPlaybackSongs(
        generatedShown ? audio.generatedTracks : std::vector<AudioTrack>(),
        SelectedListRows(m_generatedAudioList), audio.browser.ModeNumber(), picked, EveryRow(picked.size()));
    const std::string& music = Prefs().audioSourceFolder;
    const QueuePathReport report =
        ResolveQueuePaths(audio.playbackQueue, IsExistingFile,
                          [&](const AudioTrack& t) { return ResolveAudioTrackPathIn(t, music); });
    if (report.fixed > 0 || report.missing > 0)
        SetStatusText(wxString::Format(_("Playback path resolution: fixed %d, missing %d"), report.fixed,
                                       report.missing),
                      0);
    audio.queueIndex = audio.playbackQueue.empty() ? -1 : 0;
}

void PictavoBaseFrame::PlayFromIndex(int start)
{
    if (!audioDeviceManager || start < 0 || start >= static_cast<int>(audio.playbackQueue.size())) return;
    if (IsAnyWorkerRunning()) {
        ShowAudioBox(_("Cannot play audio during scans or copy processes."));
        return;
    }
    StopPlayback(false);
    if (!audio_output::HasOpenDevice(*audioDeviceManager)) {
        const std::string error = audio_output::OpenDefaultOutputDevice(*audioDeviceManager);
        if (!error.empty()) {
            SetStatusText(wxString::Format(_("Audio init error: %s"), wxString::FromUTF8(error)), 0);
            return;
        }
    }
    const std::uint64_t run = playbackRuns.Begin();
    sharedVolume = ClampVolume(Prefs().audioVolume);
    isPaused = false;
    isPlaying = true;
    audio.queueIndex = start;
    playingIndex = start;

    auto* worker = new AudioPlaybackThread(this, audioDeviceManager, audio.playbackQueue, start, &isPaused,
                                           &isPlaying, &sharedVolume, &playingIndex, run);
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        isPlaying = false;
        SetStatusText(_("Failed to start audio playback thread."), 0);
        return;
    }
    workers.playbackThread = worker;
    SetStatusText(wxString::Format(_("Playing %d track(s)..."), static_cast<int>(audio.playbackQueue.size())),
                  0);
}

void PictavoBaseFrame::StopPlayback(bool announce)
{
    BaseWorkerThread*& playback = workers.playbackThread;
    if (!playback) return;
    if (auto* player = dynamic_cast<AudioPlaybackThread*>(playback)) player->RequestStop();
    playback->Wait();
    delete playback;
    playback = nullptr;
    isPaused = false;
    isPlaying = false;
    if (m_audioGauge) m_audioGauge->SetValue(0);
    if (announce) SetStatusText(_("Audio stopped."), 0);
}

int PictavoBaseFrame::CurrentPlaybackIndex() const
{
    // While a playback runs, next and previous count from the song it has reached.
    if (workers.playbackThread && isPlaying) return playingIndex.load();
    return audio.queueIndex;
}

void PictavoBaseFrame::OnPlayClick(wxCommandEvent&)
{
    PlayOrResume();
}

void PictavoBaseFrame::PlayOrResume()
{
    if (IsAnyWorkerRunning()) {
        ShowAudioBox(_("Cannot play audio during scans or copy processes."));
        return;
    }
    if (workers.playbackThread && isPlaying && isPaused) {
        isPaused = false;
        SetStatusText(_("Audio resumed."), 0);
        return;
    }
    if (isPlaying && !isPaused) return;
    BuildPlaybackQueue();
    if (audio.playbackQueue.empty()) {
        ShowAudioBox(_("No audio selected to play."));
        return;
    }
    PlayFromIndex(std::max(audio.queueIndex, 0));
}

void PictavoBaseFrame::OnPauseClick(wxCommandEvent&)
{
    if (!isPlaying || !workers.playbackThread) return;
    isPaused = !isPaused;
    SetStatusText(isPaused ? _("Audio paused.") : _("Audio resumed."), 0);
}

void PictavoBaseFrame::OnStopClick(wxCommandEvent&)
{
    StopPlayback(true);
    SetStatusText(_("Audio stopped."), 0);
}

void PictavoBaseFrame::OnVolumeScroll(wxScrollEvent& event)
{
    const double volume = ClampVolume(event.GetPosition() * 0.01);
    sharedVolume = volume;
    // The gain follows every movement; the settings file is written once the thumb is
    // let go (or a key or click moved it), not for each step of a drag.
    PrefsSession().SetAudioVolume(volume, event.GetEventType() != wxEVT_SCROLL_THUMBTRACK);
}

void PictavoBaseFrame::OnPlayNextClick(wxCommandEvent&)
{
    if (audio.playbackQueue.empty()) BuildPlaybackQueue();
    if (audio.playbackQueue.empty()) return;
    const auto next = NextPlaybackIndex(CurrentPlaybackIndex(), static_cast<int>(audio.playbackQueue.size()));
    if (!next) return;
    StopPlayback(false);
    PlayFromIndex(*next);
}

void PictavoBaseFrame::OnPlayPrevClick(wxCommandEvent&)
{
    if (audio.playbackQueue.empty()) BuildPlaybackQueue();
    if (audio.playbackQueue.empty()) return;
    const auto prev = PrevPlaybackIndex(CurrentPlaybackIndex(), static_cast<int>(audio.playbackQueue.size()));
    if (!prev) return;
    StopPlayback(false);
    PlayFromIndex(*prev);
}

void PictavoBaseFrame::OnUniqueSongsChanged(wxCommandEvent&)
{
    const SessionOutcome outcome =
        PrefsSession().SetUniqueSongs(m_uniqueSongsCheck && m_uniqueSongsCheck->GetValue());
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void PictavoBaseFrame::OnAudioDeviceChanged(wxCommandEvent&)
{
    if (!m_audioDeviceCombo) return;
    const int selection = m_audioDeviceCombo->GetSelection();
    if (selection < 0 || static_cast<std::size_t>(selection) >= audio.audioDevices.size()) return;
    const auto& [type, device] = audio.audioDevices[static_cast<std::size_t>(selection)];
    SetAudioDevice(type, device, true);
}

void PictavoBaseFrame::OnAudioListKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    if (IsAnyWorkerRunning()) {
        wxBell();
        return;
    }
    if (isPlaying) {
        StopPlayback(true);
        return;
    }
    PlayOrResume();
}

// ---------------------------------------------------------------- generated list menu

namespace {
enum GeneratedMenuId {
    MoveTopId = 9199,
    MoveBottomId = 9200,
    MoveUpId = 9201,
    MoveDownId = 9202,
    SelectAllId = 9203,
    DeselectAllId = 9204
};
}

void PictavoBaseFrame::ShowGeneratedListMenu(wxContextMenuEvent&)
{
    if (!m_generatedAudioList) return;
    const bool anySelected = !SelectedListRows(m_generatedAudioList).empty();
    wxMenu menu;
    menu.Append(MoveTopId, _("Move to Top"), wxString());
    menu.Append(MoveUpId, _("Move Up"), wxString());
    menu.Append(MoveDownId, _("Move Down"), wxString());
    menu.AppendSeparator();
    menu.Append(MoveBottomId, _("Move to Bottom"), wxString());
    menu.AppendSeparator();
    menu.Append(SelectAllId, _("Select All"), wxString());
    menu.Append(DeselectAllId, _("Deselect All"), wxString());
    for (int id : {MoveTopId, MoveUpId, MoveDownId, MoveBottomId}) menu.Enable(id, anySelected);
    PopupMenu(&menu);
}

void PictavoBaseFrame::MoveGeneratedItems(int mode)
{
    if (!m_generatedAudioList || audio.generatedTracks.empty() || mode < 0 || mode > 3) return;
    audio.generatedTracks = MoveGeneratedSongs(audio.generatedTracks, SelectedListRows(m_generatedAudioList),
                                               static_cast<GeneratedMove>(mode));
}

void PictavoBaseFrame::OnGeneratedListMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case MoveTopId:
    case MoveBottomId:
    case MoveUpId:
    case MoveDownId: {
        const int mode = event.GetId() == MoveTopId      ? 0
                         : event.GetId() == MoveBottomId ? 1
                         : event.GetId() == MoveUpId     ? 2
                                                         : 3;
        MoveGeneratedItems(mode);
        RefreshGeneratedList();
        UpdateSelectedAudioDuration();
        UpdateRemainingTimeLabel();
        break;
    }
    case SelectAllId:
        if (m_generatedAudioList)
            for (unsigned i = 0; i < m_generatedAudioList->GetCount(); ++i)
                m_generatedAudioList->SetSelection(static_cast<int>(i), true);
        if (m_generatedAudioList) m_generatedAudioList->Refresh();
        break;
    case DeselectAllId:
        if (m_generatedAudioList) {
            m_generatedAudioList->DeselectAll();
            m_generatedAudioList->Refresh();
        }
        break;
    default: event.Skip();
    }
}
