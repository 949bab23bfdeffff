// Update Library (count the selected library's new pictures, then scan only those) and
// Batch Update Libraries (a pre-flight over every registered library, then one update scan
// per library with new pictures as a queued-scan batch). The checks and counts are
// scan/UpdateLibrary's; the handlers gather, show the progress and start the workers_.
#include "frame/scan/ScanController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/scan/ScanRefusalBox.h"
#include "scan/ImageScan.h"
#include "scan/ScanBatch.h"
#include "scan/ScanQueue.h"
#include "scan/UpdateLibrary.h"
#include "threads/ScanWorkerThread.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <memory>

namespace {

// The counts run inside a UI handler, so pending events, among them a click on the progress
// dialog's Cancel, are handled here between two progress reports.
void YieldOnce()
{
    if (wxTheApp) wxTheApp->Yield(true); // skipped when a yield is already running
}

/// Counts the pictures of the checked library's folder that it does not hold yet, inside the
/// modal "Preparing Update Scan" dialog (left open in dialog).
NewImageCount CountNewImagesShown(DatabaseManager& db, const std::string& databaseFolder,
                                  const UpdateLibraryCheck& check, wxWindow* parent,
                                  std::unique_ptr<wxProgressDialog>& dialog)
{
    // The dialog goes to the caller's pointer because it has to outlive the count:
    // UpdateCountUsable still pulses it and closes it before a message box. The total is unknown
    // while counting, so the bar pulses and the range of 100 is not used.
    dialog = std::make_unique<wxProgressDialog>(
        _("Preparing Update Scan"), _("Counting new images...\nPlease wait."), 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    dialog->Pulse(_("Looking for new images...\nPlease wait."));
    std::string warning;
    // A warning from this read is logged and the count goes on with the paths that were returned;
    // a picture absent from them has no key to be recognised by.
    const std::vector<std::string> stored = ReadStoredImagePaths(db, databaseFolder, check.name, &warning);
    if (!warning.empty())
        LoggerUtils::LogWarning("OnUpdateLibraryClick: failed to fetch existing image paths: " + warning);
    // A plain pointer is enough for the callback: the caller's unique_ptr keeps the dialog alive
    // throughout the count.
    wxProgressDialog* dlg = dialog.get();
    return CountNewImages(
        check.sourceFolder, StoredImageKeys(check.sourceFolder, stored), [dlg](int files, int folders) {
            // Pulse returns false once the user has pressed Cancel, and passing that false on is
            // how the count learns that it should stop.
            if (!dlg->Pulse(wxString::Format("Counting new images...\nNew Files: %d  New Folders: %d\n(You "
                                             "may cancel)",
                                             files, folders)))
                return false;
            YieldOnce();
            return true;
        });
}

} // namespace

// Runs in three stages: the check, the modal count, then the start of the worker. A stage that
// ends the click has already told the user why, so the handler just returns.
void ScanController::OnUpdateLibraryClick(wxCommandEvent& WXUNUSED(event))
{
    try {
        UpdateLibraryInputs in;
        in.playing = parts_.Playback().Playing();
        // The worker's state alone is not enough: it may have finished computing while its
        // completion event is still on its way, so the session judges both.
        in.scanRunning = session_.Running(ScanWorkerRunning());
        in.selection = parts_.Image().ActiveLibrary();
        // The inputs hold a pointer into this local copy, so it must stay alive until the check
        // has run. Without a directory the pointer is null.
        const std::optional<LibraryDirectory> map = parts_.Image().Directory();
        in.databaseMap = map ? &*map : nullptr;
        const UpdateLibraryCheck check = CheckUpdateLibrary(in);
        if (check.refusal) {
            ShowScanRefusal(*check.refusal);
            return;
        }
        // Every check has passed; from here on only the count runs until the worker starts.
        std::unique_ptr<wxProgressDialog> dialog;
        const NewImageCount count =
            CountNewImagesShown(db_, parts_.Prefs().databaseFolder, check, &view_, dialog);
        // After a cancel the dialog is still open here and closes as the pointer leaves scope.
        if (!UpdateCountUsable(count, dialog)) return;
        // The application-modal dialog has to be gone before the start, which may show an error
        // box and hands the window back to the user.
        dialog.reset();
        StartCountedUpdateScan(check, count);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnUpdateLibraryClick: ") + e.what());
        wxMessageBox(wxString::FromUTF8(std::string("Update Library failed: ") + e.what()), _("Error"),
                     wxOK | wxICON_ERROR);
    }
}

bool ScanController::UpdateCountUsable(const NewImageCount& count, std::unique_ptr<wxProgressDialog>& dialog)
{
    // Cancel is tested before failure, so a count that carries both flags ends with the status
    // text and no error box.
    if (count.canceled) {
        view_.SetStatusText(_("Update scan preparation canceled."), 0);
        return false;
    }
    if (count.failed) {
        LoggerUtils::LogError("Update pre-count failed: " + count.what);
        // Closed first, so that the error box does not compete with an application-modal dialog.
        dialog.reset();
        wxMessageBox(_("Failed to enumerate source folder (update pre-count)."), _("Error"),
                     wxOK | wxICON_ERROR);
        return false;
    }
    dialog->Pulse(wxString::Format("Finalizing update preparation...\nNew Files: %d  New Folders: %d",
                                   count.newImages, count.newFolders));
    // On success the dialog stays open and the caller closes it.
    if (count.newImages > 0) return true;
    dialog.reset();
    view_.SetStatusText(_("No new image files found. Library is up to date."), 0);
    if (view_.m_totalFilesLabel) view_.m_totalFilesLabel->SetLabel("New Files: 0");
    if (view_.m_totalFoldersLabel) view_.m_totalFoldersLabel->SetLabel("New Folders: 0");
    return false;
}

void ScanController::StartCountedUpdateScan(const UpdateLibraryCheck& check, const NewImageCount& count)
{
    // The file must exist before the worker starts writing into it; a failure has already been
    // shown.
    if (!EnsureLibraryDatabaseFile(check.name)) return;
    session_.Prepare();
    // The null entry means a fresh scan rather than the rest of a remembered key list. On failure
    // no worker is held, so nothing has to be undone before returning.
    if (!StartScanWorker(check.name, check.sourceFolder, UpdateScan, nullptr)) {
        LoggerUtils::LogError("Failed to start update scan thread.");
        wxMessageBox(_("Failed to start update scan thread."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    g_scanTotalImages = count.newImages;
    if (view_.m_totalFilesLabel)
        view_.m_totalFilesLabel->SetLabel(wxString::Format("New Files: %d", count.newImages));
    if (view_.m_totalFoldersLabel)
        view_.m_totalFoldersLabel->SetLabel(wxString::Format("New Folders: %d", count.newFolders));
    session_.Start(ScanKind::Update);
    // The entry describes the running scan, so it is saved after the worker has started and the
    // kind is set. With 12 new pictures it records index 0 of 12, with discovery still pending
    // because the count passes on totals and not a list of files.
    SaveScanResumeState(0, count.newImages, true, "start");
    ShowScanStarted(ScanKind::Update);
    view_.SetStatusText(wxString::Format("Starting update scan: %s (pre-count new files=%d new folders=%d)",
                                         wxString::FromUTF8(check.sourceFolder), count.newImages,
                                         count.newFolders),
                        0);
}

bool ScanController::EnsureLibraryDatabaseFile(const std::string& name)
{
    // The update scan writes into the library's file: a deleted one is made again first.
    try {
        // An exception stops here and becomes false, so the click handlers' own catch does not
        // show a second box for the same failure.
        db_.prepareImageDBFile(name);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to create database: ") + e.what());
        wxMessageBox(_("Failed to create database file."), _("Update Scan"), wxOK | wxICON_ERROR);
        return false;
    }
}

void ScanController::StartUpdateScan(const std::string& libraryName, const std::string& sourceFolder)
{
    // The result can be dropped: apart from empty arguments, each refusal in the called method
    // shows its own box.
    TryStartUpdateScan(libraryName, sourceFolder);
}

// Starts without a count or a progress dialog. It repeats the playback and worker checks itself,
// since a batch step or a resume does not pass through the button's check.
bool ScanController::TryStartUpdateScan(const std::string& libraryName, const std::string& sourceFolder)
{
    if (libraryName.empty() || sourceFolder.empty()) return false;
    if (parts_.Playback().Playing()) {
        wxMessageBox(_("Stop audio playback before starting a scan."), _("Scan"), wxOK | wxICON_INFORMATION);
        return false;
    }
    if (ScanWorkerRunning()) {
        wxMessageBox(_("A scan is already in progress."), _("Scan"), wxOK | wxICON_WARNING);
        return false;
    }
    // Follows the library only after the checks above, so a refusal there leaves the selection
    // alone. A bad source folder is reported with its library already shown.
    links_.followLibrary(libraryName);
    if (!IsExistingDirectory(sourceFolder)) {
        wxMessageBox(_("Source folder for update scan is invalid."), _("Update Scan"), wxOK | wxICON_ERROR);
        return false;
    }
    if (!EnsureLibraryDatabaseFile(libraryName)) return false;
    session_.Prepare();
    if (!StartScanWorker(libraryName, sourceFolder, UpdateScan, nullptr)) {
        wxMessageBox(_("Failed to start update scan thread."), _("Update Scan"), wxOK | wxICON_ERROR);
        return false;
    }
    session_.SetKind(ScanKind::Update);
    // Nothing was counted, so the total is saved as 0 and discovery as pending.
    SaveScanResumeState(0, 0, true, "start");
    ShowScanStarted(ScanKind::Update);
    view_.SetStatusText(
        wxString::Format("Starting update scan (resume): %s", wxString::FromUTF8(libraryName)), 0);
    return true;
}

void ScanController::OnBatchUpdateLibrariesClick(wxCommandEvent& WXUNUSED(event))
{
    try {
        BatchUpdateInputs in;
        in.playing = parts_.Playback().Playing();
        in.scanRunning = session_.Running(ScanWorkerRunning());
        // Either kind of batch blocks a new one, even at a moment when no scan is running.
        in.batchRunning = session_.Batch().batchScansActive || session_.Batch().firstScanBatchActive;
        const std::optional<LibraryDirectory> map = parts_.Image().Directory();
        in.databaseMap = map ? &*map : nullptr;
        const BatchUpdateCheck check = CheckBatchUpdate(in);
        if (check.refusal) {
            ShowScanRefusal(*check.refusal);
            return;
        }
        const BatchUpdatePlan plan = PreflightBatchUpdate(check.libraries);
        // The pre-flight has already put the cancel in the status bar.
        if (plan.canceled) return;
        if (plan.entries.empty()) {
            wxMessageBox(_("All libraries are up to date.\nNo new images were found."), _("Batch Update"),
                         wxOK | wxICON_INFORMATION);
            view_.SetStatusText(_("Batch update: nothing to do."), 0);
            return;
        }
        const int total = static_cast<int>(plan.entries.size());
        // May return with no batch active, for instance when no step could be started; the flag is
        // therefore read again before the status claims a start.
        StartQueuedScanBatch(plan.entries);
        // The first step's own status ("Starting update scan (resume): ...") is replaced by the batch's.
        if (session_.Batch().batchScansActive)
            view_.SetStatusText(wxString::Format("Batch update started: %d library(ies).", total), 0);
    } catch (const std::exception& e) {
        // The pre-flight switches the data layer from library to library; afterwards it
        // follows the active library again, whatever happens.
        parts_.Image().ReapplyActiveLibrary();
        LoggerUtils::LogError(std::string("OnBatchUpdateLibrariesClick: ") + e.what());
        wxMessageBox(wxString::FromUTF8(std::string("Batch Update failed: ") + e.what()), _("Batch Update"),
                     wxOK | wxICON_ERROR);
    }
}

// Runs on the UI thread and returns one entry per library to be scanned. If it throws, the click
// handler's catch points the data layer back at the active library.
BatchUpdatePlan ScanController::PreflightBatchUpdate(const std::vector<BatchUpdateLibrary>& libraries)
{
    auto dialog = std::make_unique<wxProgressDialog>(
        _("Batch Update (Pre-flight)"), _("Scanning libraries for new images...\nPlease wait."), 100, &view_,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    wxProgressDialog* dlg = dialog.get();
    const BatchUpdatePlan plan = RunBatchUpdatePreflight(
        db_, parts_.Prefs().databaseFolder, libraries,
        [dlg](std::size_t i, std::size_t n, const std::string& name) {
            // Index i counts from 0: the third of three libraries gives 2 * 100 / 3 = 66 while the
            // text says 3 of 3. The cap of 99 keeps the auto-hiding dialog from closing early at
            // its maximum, and the lower bound of 1 prevents a division by zero.
            const int value =
                static_cast<int>(std::min<std::size_t>(99, i * 100 / std::max<std::size_t>(n, 1)));
            if (!dlg->Update(
                    value, wxString::Format("Analyzing %zu of %zu:\n%s", i + 1, n, wxString::FromUTF8(name))))
                return false;
            YieldOnce();
            return true;
        });
    // The pre-flight switched the data layer from library to library.
    parts_.Image().ReapplyActiveLibrary();
    // The canceled plan goes back as it is, and the caller must test its flag before reading an
    // empty entry list as up to date.
    if (plan.canceled) {
        view_.SetStatusText(_("Batch update pre-flight canceled."), 0);
        return plan;
    }
    // Reaching the maximum lets the auto-hide style close the dialog, which is destroyed on
    // return, before the caller shows a box or starts the batch.
    dialog->Update(100, wxString::Format("Found %zu library(ies) with updates.", plan.entries.size()));
    return plan;
}
