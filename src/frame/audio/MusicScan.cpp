// The two buttons that fill the audio library, "Scan Music" and "Update Music": both start
// the same audio scan over the configured music folder (the worker decides between a first
// scan and an update); they differ only in their checks, texts and how they report the start.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ScanQueue.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

#include <stdexcept>

namespace {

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

/// The starters' shared steps: refusals in their fixed order, the audio library, the worker,
/// the report, then the audio page refreshed whether or not the worker runs.
void StartMusicScan(PictavoBaseFrame& frame, const MusicScanStarter& how)
{
    WorkerSet& workers = frame.workers;
    try {
        if (frame.Playback().Playing()) {
            wxMessageBox(_("Stop audio playback before starting a scan."), _("Scan"),
                         wxOK | wxICON_INFORMATION);
            return;
        }
        // A worker still held has its completion on the way: until that is handled it counts
        // as running, so two scans never share the slot.
        if (workers.audioScanThread) {
            wxMessageBox(wxGetTranslation(how.runningText), wxGetTranslation(how.runningCaption),
                         wxOK | wxICON_WARNING);
            return;
        }
        const std::string folder = frame.Prefs().audioSourceFolder;
        if (folder.empty()) {
            wxMessageBox(wxGetTranslation(how.noFolderText), wxGetTranslation(how.noFolderCaption),
                         wxOK | how.noFolderIcon);
            return;
        }
        if (how.requireFolder && !IsExistingDirectory(folder)) {
            wxMessageBox(_("The configured Audio Source folder does not exist or is not a directory:\n\n") +
                             wxString::FromUTF8(folder),
                         _("Audio Scan"), wxOK | wxICON_ERROR);
            return;
        }
        try {
            if (!frame.db) throw std::runtime_error("no data layer");
            frame.db->initAudioDB();
        } catch (const std::exception& e) {
            if (how.logDbFailure)
                LoggerUtils::LogError(std::string(how.handler) + ": initAudioDB failed: " + e.what());
            wxMessageBox(wxGetTranslation(how.dbFailText), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
        // A renamed file whose row still names the old one would be added as a second song.
        frame.FinishInterruptedRenames();

        auto* worker = new ScanWorkerThread(&frame, folder, AudioScan, frame.db, std::string());
        workers.audioScanThread = worker;
        const bool started = worker->Run() == wxTHREAD_NO_ERROR;
        if (!started) {
            delete worker;
            workers.audioScanThread = nullptr;
        }

        // The refresh writes the song count into the status bar; the scan's own message
        // comes after it so the user sees that the scan started.
        frame.RefreshAudioViews();

        if (!started) {
            if (how.logStartFailure) LoggerUtils::LogError(how.startFailText);
            wxMessageBox(wxGetTranslation(how.startFailText), _("Error"), wxOK | wxICON_ERROR);
        } else if (how.announceInBox) {
            wxMessageBox(_("Audio scan started for the configured folder:\n\n") + wxString::FromUTF8(folder),
                         _("Info"), wxOK | wxICON_INFORMATION);
        } else {
            frame.SetStatusText(_("Audio update scan started..."), 0);
        }
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string(how.handler) + ": " + e.what());
        wxMessageBox(wxString::FromUTF8(e.what()), _("Error"), wxOK | wxICON_ERROR);
    } catch (...) {
        LoggerUtils::LogError(std::string(how.handler) + ": unknown error");
        wxMessageBox(_("The audio scan could not be started."), _("Error"), wxOK | wxICON_ERROR);
    }
}

} // namespace

void PictavoBaseFrame::OnScanMusicClick(wxCommandEvent& /*event*/)
{
    StartMusicScan(*this, kScanMusic);
}

void PictavoBaseFrame::OnUpdateMusicClick(wxCommandEvent& /*event*/)
{
    StartMusicUpdate();
}

void PictavoBaseFrame::StartMusicUpdate()
{
    StartMusicScan(*this, kUpdateMusic);
}
