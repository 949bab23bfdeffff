// Check For Update on the Settings page: the button starts one check as a background job
// behind a pulsing progress dialog; the job hands the check's answer back to this controller
// on the window's thread, which shows what the check found.
#include "frame/settings/SettingsController.h"

#include "frame/WindowBoxes.h"
#include "gui/BaseFrame.h"
#include "platform/Shell.h"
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
    if (updateCheck_.Running() || updateCheckProgress_) return;

    EnsureActiveEventLoop();
    updateCheckProgress_ =
        new wxProgressDialog(_("Check for Update"), _("Checking for updates...\n\nPlease wait."), 100, &view_,
                             wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    updateCheckProgress_->Pulse(_("Connecting..."));

    updateCheckTimer_.Stop();
    updateCheckTimer_.Start(kUpdatePulseMs, wxTIMER_CONTINUOUS);

    const bool started = updateCheck_.Start(
        [url = UpdateCheckUrl()] { return UpdateClient::checkForUpdate(url, kPictavoRunningVersion); },
        [this](std::optional<UpdateCheckPayload> payload) { FinishUpdateCheck(std::move(payload)); });
    if (!started) {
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

void SettingsController::FinishUpdateCheck(std::optional<UpdateCheckPayload> payload)
{
    CloseUpdateCheckDialog();
    // The window is closing: nobody is there to read the outcome.
    if (closing_) return;

    // A check that failed in itself hands over nothing.
    const UpdateOutcomeMessage outcome =
        DescribeUpdateOutcome(payload ? &*payload : nullptr, kPictavoRunningVersion);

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
