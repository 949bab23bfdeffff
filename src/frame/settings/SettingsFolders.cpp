// The Settings page's two folder moves: the database folder (with the libraries, the audio
// library and the scan queue that live in it) and the trivia folder. The checks, the moves
// and the switch of the data layer are operations of the settings session; the handlers
// here gather what runs, ask the question, run the move under a progress dialog and show.
#include "frame/settings/SettingsController.h"

#include "frame/WindowBoxes.h"
#include "gui/BaseFrame.h"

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

void SettingsController::OnDatabaseFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString picked = event.GetPath();
    const auto showStored = [this] {
        if (view_.m_databaseFolderPicker)
            view_.m_databaseFolderPicker->SetPath(wxString::FromUTF8(Current().databaseFolder));
    };
    const DatabaseFolderCheck check =
        session_->CheckDatabaseFolderChange(picked.utf8_string(), links_.databaseFolderActivity());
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
                                                       &view_, wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_AUTO_HIDE);
    const SettingsOutcome moved =
        session_->MoveDatabaseFolder(check.plan, db_, [&](int percent, const std::string& message) {
            progress->Update(percent, wxString::FromUTF8(message));
        });
    // Whichever folder is in use now, what reads from it reads again.
    links_.databaseFolderMoved(moved.ok);
    if (!moved.ok) {
        progress.reset();
        ShowSessionOutcome(moved);
        showStored();
        return;
    }
    if (view_.m_databaseFolderPicker) view_.m_databaseFolderPicker->SetPath(picked);
    progress.reset();
    ShowSessionOutcome(moved);
    view_.SetStatusText(wxString::FromUTF8(moved.status), 0);
}

// ---------------------------------------------------------------- trivia folder

void SettingsController::OnTriviaFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString picked = event.GetPath();
    const auto showStored = [this] {
        if (view_.m_triviaFolderPicker)
            view_.m_triviaFolderPicker->SetPath(wxString::FromUTF8(Current().triviaBaseFolder));
    };
    const TriviaFolderCheck check = session_->CheckTriviaFolderChange(picked.utf8_string());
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
        std::make_unique<wxProgressDialog>(_("Moving Trivia Folder"), _("Preparing..."), 100, &view_,
                                           wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    const SettingsOutcome moved =
        session_->MoveTriviaFolder(check, [&](int percent, const std::string& message) {
            progress->Update(percent, wxString::FromUTF8(message));
        });
    if (view_.m_triviaFolderPicker) view_.m_triviaFolderPicker->SetPath(picked);
    progress.reset();
    ShowSessionOutcome(moved);
    view_.SetStatusText(wxString::FromUTF8(moved.status), 0);
}
