// Check For Update on the Settings page: the button starts one check on a worker behind a
// pulsing progress dialog; the worker's completion comes back to this controller, which
// shows what the check found.
#include "frame/settings/SettingsController.h"

#include "frame/WindowBoxes.h"
#include "gui/BaseFrame.h"
#include "platform/Shell.h"
#include "threads/UpdateCheckWorkerThread.h"
#include "threads/WorkerSet.h"
#include "update/UpdateClient.h"
#include "update/UpdateOutcome.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

namespace {

constexpr int kUpdatePulseMs = 120;

long IconStyle(UpdateOutcomeIcon icon)
{
    switch (icon) {
    case UpdateOutcomeIcon::Error: return wxICON_ERROR;
    case UpdateOutcomeIcon::Warning: return wxICON_WARNING;
    case UpdateOutcomeIcon::Information: break;
    }
    return wxICON_INFORMATION;
}

} // namespace

void SettingsController::OnCheckForUpdateClick(wxCommandEvent& WXUNUSED(event))
{
    // One check at a time; the modal dialog normally prevents a second click anyway.
    if (workers_.updateCheckThread || updateCheckProgress_) return;

    EnsureActiveEventLoop();
    updateCheckProgress_ =
        new wxProgressDialog(_("Check for Update"), _("Checking for updates...\n\nPlease wait."), 100, &view_,
                             wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    updateCheckProgress_->Pulse(_("Connecting..."));

    updateCheckTimer_.Stop();
    updateCheckTimer_.Start(kUpdatePulseMs, wxTIMER_CONTINUOUS);

    auto* worker = new UpdateCheckWorkerThread(this, UpdateCheckUrl(), kPictavoRunningVersion);
    workers_.updateCheckThread = worker;
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        workers_.updateCheckThread = nullptr;
        CloseUpdateCheckDialog();
        wxMessageBox(_("Failed to start update check thread."), _("Check for Update"), wxOK | wxICON_ERROR,
                     &view_);
    }
}

void SettingsController::OnUpdateCheckPulse(wxTimerEvent& WXUNUSED(event))
{
    if (updateCheckProgress_) updateCheckProgress_->Pulse(_("Checking..."));
}

void SettingsController::CloseUpdateCheckDialog()
{
    // The timer first: a pulse runs a yield of its own and must not meet a dialog
    // that is going away.
    updateCheckTimer_.Stop();
    if (updateCheckProgress_) {
        // Hidden at once; deleted when idle (or with the window), which also
        // enables the other windows again.
        updateCheckProgress_->Hide();
        updateCheckProgress_->Destroy();
        updateCheckProgress_ = nullptr;
    }
}

void SettingsController::OnUpdateCheckDone(WorkerDoneEvent& event)
{
    if (event.GetExtraLong() != WorkerTaskCode::UpdateCheck) {
        event.Skip();
        return;
    }
    CloseUpdateCheckDialog();
    WorkerSet::Release(workers_.updateCheckThread);
    // The window is closing: nobody is there to read the outcome.
    if (closing_) return;

    // The fallback completion carries no result.
    const UpdateOutcomeMessage outcome =
        DescribeUpdateOutcome(event.Result<UpdateCheckPayload>(), kPictavoRunningVersion);

    const wxString caption = wxString::FromUTF8(outcome.caption);
    const wxString text = wxString::FromUTF8(outcome.text);
    if (!outcome.askToOpenLink) {
        wxMessageBox(text, caption, wxOK | IconStyle(outcome.icon), &view_);
        return;
    }
    if (wxMessageBox(text, caption, wxYES_NO | IconStyle(outcome.icon), &view_) != wxYES) return;
    // Only a checked https: link reaches the opener, as a single argument.
    if (outcome.link.empty() || !platform::OpenWithDefaultApp(outcome.link))
        wxMessageBox(wxString::FromUTF8(kFailedToOpenDownloadLinkText),
                     wxString::FromUTF8(kUpdateAvailableCaption), wxOK | wxICON_ERROR, &view_);
}
