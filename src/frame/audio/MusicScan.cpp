// The two buttons that fill the audio library, "Scan Music" and "Update Music": both start
// the same audio scan over the configured music folder (the worker decides between a first
// scan and an update); they differ only in their checks, texts and how they report the start.
// The scan's end reloads the genres and the song lists and reconciles the used songs.
#include "frame/audio/AudioLibraryController.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/audio/PlaybackLink.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanQueue.h"
#include "frame/FrameJobs.h"
#include "frame/StatusLine.h"
#include "gui/WorkerJobs.h"

#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <optional>
#include <stdexcept>

/// What differs between the two starters.
struct MusicScanStarter {
    const char* handler;        ///< the handler's name in log lines
    const char* runningCaption; ///< an audio scan already runs
    const char* runningText;
    const char* noFolderCaption; ///< no music folder configured
    const char* noFolderText;
    long noFolderIcon;
    bool requireFolder;     ///< refuse a folder that is missing or not a directory
    const char* dbFailText; ///< the audio library cannot be opened
    bool logDbFailure;
    const char* startFailText; ///< the worker does not run
    bool logStartFailure;
    bool announceInBox; ///< a box names the folder; else the status bar tells
};

namespace {

const MusicScanStarter kScanMusic = {
    "OnScanMusicClick",
    "Error",
    "An audio scan is already in progress.",
    "Audio Scan",
    "No Audio Source folder is configured.\n\nOpen Settings and set the Audio Source Folder first.",
    wxICON_INFORMATION,
    true,
    "Failed to initialize audio database.",
    true,
    "Failed to start audio scan thread.",
    true,
    true,
};

const MusicScanStarter kUpdateMusic = {
    "OnUpdateMusicClick",
    "Update Music",
    "Audio scan already running.",
    "Update Music",
    "Audio source folder not set.",
    wxICON_WARNING,
    false,
    "Failed to init audio DB.",
    false,
    "Failed to start audio update scan.",
    false,
    false,
};

} // namespace

void AudioLibraryController::OnScanMusicClick(wxCommandEvent& /*event*/)
{
    StartMusicScan(kScanMusic);
}

void AudioLibraryController::OnUpdateMusicClick(wxCommandEvent& /*event*/)
{
    StartMusicUpdate();
}

void AudioLibraryController::StartMusicUpdate()
{
    StartMusicScan(kUpdateMusic);
}

void AudioLibraryController::StartMusicScan(const MusicScanStarter& how)
{
    try {
        const std::string folder = settings_.Values().audioSourceFolder;
        if (RefuseMusicScan(how, folder) || !OpenAudioLibraryForScan(how)) return;
        // A renamed file whose row still names the old one would be added as a second song.
        FinishInterruptedRenames();
        const bool started = StartMusicScanWorker(folder);

        // The refresh writes the song count into the status bar; the scan's own message
        // comes after it so the user sees that the scan started.
        parts_.Audio().RefreshAudioViews();

        if (!started) {
            if (how.logStartFailure) LoggerUtils::LogError(how.startFailText);
            wxMessageBox(wxGetTranslation(how.startFailText), _("Error"), wxOK | wxICON_ERROR);
        } else if (how.announceInBox) {
            wxMessageBox(_("Audio scan started for the configured folder:\n\n") + wxString::FromUTF8(folder),
                         _("Info"), wxOK | wxICON_INFORMATION);
        } else {
            Say(_("Audio update scan started..."));
        }
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string(how.handler) + ": " + e.what());
        wxMessageBox(wxString::FromUTF8(e.what()), _("Error"), wxOK | wxICON_ERROR);
    } catch (...) {
        LoggerUtils::LogError(std::string(how.handler) + ": unknown error");
        wxMessageBox(_("The audio scan could not be started."), _("Error"), wxOK | wxICON_ERROR);
    }
}

bool AudioLibraryController::RefuseMusicScan(const MusicScanStarter& how, const std::string& folder)
{
    if (playback_.Playing()) {
        wxMessageBox(_("Stop audio playback before starting a scan."), _("Scan"), wxOK | wxICON_INFORMATION);
        return true;
    }
    // A scan whose end is still on its way counts as running until that end is shown.
    if (audioScan_.Running()) {
        wxMessageBox(wxGetTranslation(how.runningText), wxGetTranslation(how.runningCaption),
                     wxOK | wxICON_WARNING);
        return true;
    }
    if (folder.empty()) {
        wxMessageBox(wxGetTranslation(how.noFolderText), wxGetTranslation(how.noFolderCaption),
                     wxOK | how.noFolderIcon);
        return true;
    }
    if (how.requireFolder && !IsExistingDirectory(folder)) {
        wxMessageBox(_("The configured Audio Source folder does not exist or is not a directory:\n\n") +
                         wxString::FromUTF8(folder),
                     _("Audio Scan"), wxOK | wxICON_ERROR);
        return true;
    }
    return false;
}

bool AudioLibraryController::OpenAudioLibraryForScan(const MusicScanStarter& how)
{
    try {
        if (!db_) throw std::runtime_error("no data layer");
        db_->initAudioDB();
        return true;
    } catch (const std::exception& e) {
        if (how.logDbFailure)
            LoggerUtils::LogError(std::string(how.handler) + ": initAudioDB failed: " + e.what());
        wxMessageBox(wxGetTranslation(how.dbFailText), _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
}

bool AudioLibraryController::StartMusicScanWorker(const std::string& folder)
{
    const auto started = std::chrono::steady_clock::now();
    return StartAudioLibraryScan(
        audioScan_, {folder, db_},
        [this, started](std::optional<AudioScanResult> result) {
            parts_.BeforeJobDelivery(true);
            // A scan that threw told nothing the user can rely on.
            if (!result) {
                result.emplace();
                result->failure = "the scan stopped on an unexpected error";
            }
            FinishAudioScan(&*result, ElapsedHms(started));
        },
        [this](const JobProgress& progress) {
            parts_.BeforeJobDelivery(false);
            parts_.Status().ShowJobProgress(JobKind::AudioScan, progress);
        });
}

void AudioLibraryController::FinishAudioScan(const AudioScanResult* result, const std::string& elapsed)
{
    if (view_.m_audioGauge) view_.m_audioGauge->SetValue(0);

    parts_.Audio().UsedSongs().LoadUserGenres();
    const SharedLibraryRead oneRead(parts_.Audio());
    parts_.Audio().PopulateGenreChoice();
    if (view_.m_genreCombo && view_.m_genreCombo->GetSelection() != wxNOT_FOUND) parts_.Audio().RememberChosenGenre();
    parts_.Audio().RefreshAudioViews();
    parts_.Generated().UpdateSelectedAudioDuration();

    // The audio library was rebuilt after a delete: used songs that no longer exist are forgotten.
    if (parts_.Audio().UsedSongs().Store().ReconcilePending()) parts_.Audio().UsedSongs().ReconcileUsedSongsAfterRebuild();

    // An audio scan is no part of the image-side scan state: an image scan or batch that
    // runs beside it keeps its flags, its cancel request and its place in the batch. Its
    // box is its own too: an image batch's summary replaces only the image scans' boxes.
    const AudioScanReport report = DescribeAudioScanEnd(result, elapsed);
    if (report.failed) LoggerUtils::LogError(report.status);
    ShowEndBox(wxString::FromUTF8(report.text), wxString::FromUTF8(report.caption),
               wxOK | (report.failed ? wxICON_ERROR : wxICON_INFORMATION));
    Say(wxString::FromUTF8(report.status));
}
