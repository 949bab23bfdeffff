// Update check of the Settings page: the button starts one check on a worker behind a
// pulsing progress dialog; the completion shows what the check found.
#include "frame/PictavoBaseFrame.h"

#include "platform/Shell.h"
#include "threads/UpdateCheckWorkerThread.h"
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

void PictavoBaseFrame::OnCheckForUpdateClick(wxCommandEvent& WXUNUSED(event))
{
    // One check at a time; the modal dialog normally prevents a second click anyway.
    if (workers.updateCheckThread || updateCheckProgress) return;

    EnsureActiveEventLoop();
    updateCheckProgress =
        new wxProgressDialog(_("Check for Update"), _("Checking for updates...\n\nPlease wait."), 100, this,
                             wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    updateCheckProgress->Pulse(_("Connecting..."));

    updateCheckTimer.Stop();
    updateCheckTimer.Start(kUpdatePulseMs, wxTIMER_CONTINUOUS);

    auto* worker = new UpdateCheckWorkerThread(this, UpdateCheckUrl(), kPictavoRunningVersion);
    workers.updateCheckThread = worker;
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        workers.updateCheckThread = nullptr;
        CloseUpdateCheckDialog();
        wxMessageBox(_("Failed to start update check thread."), _("Check for Update"), wxOK | wxICON_ERROR,
                     this);
    }
}

void PictavoBaseFrame::OnUpdateCheckPulse(wxTimerEvent& WXUNUSED(event))
{
    if (updateCheckProgress) updateCheckProgress->Pulse(_("Checking..."));
}

void PictavoBaseFrame::CloseUpdateCheckDialog()
{
    // The timer first: a pulse runs a yield of its own and must not meet a dialog
    // that is going away.
    updateCheckTimer.Stop();
    if (updateCheckProgress) {
        // Hidden at once; deleted when idle (or with the window), which also
        // enables the other windows again.
        updateCheckProgress->Hide();
        updateCheckProgress->Destroy();
        updateCheckProgress = nullptr;
    }
}

void PictavoBaseFrame::FinishUpdateCheck(WorkerDoneEvent& event)
{
    CloseUpdateCheckDialog();
    WorkerSet::Release(workers.updateCheckThread);
    // The window is closing: nobody is there to read the outcome.
    if (shuttingDown) return;

    // The fallback completion carries no result.
    const UpdateOutcomeMessage outcome =
        DescribeUpdateOutcome(event.Result<UpdateCheckPayload>(), kPictavoRunningVersion);

    const wxString caption = wxString::FromUTF8(outcome.caption);
    const wxString text = wxString::FromUTF8(outcome.text);
    if (!outcome.askToOpenLink) {
        wxMessageBox(text, caption, wxOK | IconStyle(outcome.icon), this);
        return;
    }
    if (wxMessageBox(text, caption, wxYES_NO | IconStyle(outcome.icon), this) != wxYES) return;
    // Only a checked https: link reaches the opener, as a single argument.
    if (outcome.link.empty() || !platform::OpenWithDefaultApp(outcome.link))
        wxMessageBox(wxString::FromUTF8(kFailedToOpenDownloadLinkText),
                     wxString::FromUTF8(kUpdateAvailableCaption), wxOK | wxICON_ERROR, this);
}
