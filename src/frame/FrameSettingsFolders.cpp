// The Settings page's two folder moves: the database folder (with the libraries, the audio
// library and the scan queue that live in it) and the trivia folder. The checks, the moves
// and the switch of the data layer are operations of the settings session; the handlers
// here gather what runs, ask the question, run the move under a progress dialog and show.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "threads/BaseWorkerThread.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <memory>

namespace {

/// Asks a folder change's question (Yes/No, No the default); true for Yes.
bool Confirm(const SessionMessage& question)
{
    return wxMessageBox(wxString::FromUTF8(question.text), wxString::FromUTF8(question.caption),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

} // namespace

// ---------------------------------------------------------------- database folder

void PictavoBaseFrame::OnDatabaseFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString picked = event.GetPath();
    const auto showStored = [this] {
        if (m_databaseFolderPicker)
            m_databaseFolderPicker->SetPath(wxString::FromUTF8(Prefs().databaseFolder));
    };
    DatabaseFolderActivity activity;
    activity.playing = Playback().Playing();
    activity.scanRunning = imageScanActive || WorkerSet::IsAlive(workers.imageScanThread) ||
                           WorkerSet::IsAlive(workers.audioScanThread);
    activity.otherWorkRunning =
        WorkerSet::IsAlive(workers.audioCopyThread) || WorkerSet::IsAlive(workers.updateCheckThread) ||
        Playback().WorkerRunning() || workers.TrackedWorkerCount() > 0;
    const DatabaseFolderCheck check =
        PrefsSession().CheckDatabaseFolderChange(picked.utf8_string(), activity);
    if (!check.outcome.ok) {
        ShowSessionOutcome(check.outcome);
        if (check.outcome.restoreField) showStored();
        return;
    }
    if (!Confirm(check.outcome.message)) {
        showStored();
        return;
    }

    auto progress = std::make_unique<wxProgressDialog>(_("Moving Database Files"), _("Preparing..."), 100,
                                                       this, wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_AUTO_HIDE);
    const SettingsOutcome moved =
        PrefsSession().MoveDatabaseFolder(check.plan, *db, [&](int percent, const std::string& message) {
            progress->Update(percent, wxString::FromUTF8(message));
        });
    // Whichever folder is in use now, the songs are read from it again.
    audio.browser.SetLibrary({});
    if (!moved.ok) {
        progress.reset();
        ShowSessionOutcome(moved);
        showStored();
        return;
    }
    audio.browser.ResetView(lastAudioViewMode);
    ShowAvailableList(true);

    // The registry records the new folder; the active library stays active when it still
    // lists it, and the selector and the tree follow.
    const bool stillActive = Libraries().ReconcileAfterFolderMove(Prefs().databaseFolder);
    try {
        InitializeDatabaseSelection();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to refill the library selector: ") + e.what());
    }
    SyncLibrarySelector();
    if (stillActive) {
        try {
            PopulateImageTree(Libraries().ActiveName());
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
        }
    }
    if (m_databaseFolderPicker) m_databaseFolderPicker->SetPath(picked);
    progress.reset();
    ShowSessionOutcome(moved);
    SetStatusText(wxString::FromUTF8(moved.status), 0);
}

// ---------------------------------------------------------------- trivia folder

void PictavoBaseFrame::OnTriviaFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString picked = event.GetPath();
    const auto showStored = [this] {
        if (m_triviaFolderPicker) m_triviaFolderPicker->SetPath(wxString::FromUTF8(Prefs().triviaBaseFolder));
    };
    const TriviaFolderCheck check = PrefsSession().CheckTriviaFolderChange(picked.utf8_string());
    if (!check.outcome.ok) {
        ShowSessionOutcome(check.outcome);
        if (check.outcome.restoreField) showStored();
        return;
    }
    if (!Confirm(check.outcome.message)) {
        showStored();
        return;
    }

    auto progress =
        std::make_unique<wxProgressDialog>(_("Moving Trivia Folder"), _("Preparing..."), 100, this,
                                           wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    const SettingsOutcome moved =
        PrefsSession().MoveTriviaFolder(check, [&](int percent, const std::string& message) {
            progress->Update(percent, wxString::FromUTF8(message));
        });
    if (m_triviaFolderPicker) m_triviaFolderPicker->SetPath(picked);
    progress.reset();
    ShowSessionOutcome(moved);
    SetStatusText(wxString::FromUTF8(moved.status), 0);
}
