// Library scanning: Start Scan with its counting pass, the start of one image
// scan (also every first-scan batch step) and Cancel Scan. Resuming lives in
// ResumeScans.cpp, Update Library and Batch Update in UpdateScans.cpp, a scan's end
// in ScanCompletion.cpp, which moves the batches on.
#include "frame/scan/ScanController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "scan/ImageScan.h"
#include "core/ScanLog.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "frame/scan/ScanRefusalBox.h"
#include "library/LibraryRules.h"
#include "scan/ScanBatch.h"
#include "scan/UpdateLibrary.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <memory>

/// A counting pass's outcome with the progress dialog it ran in (open until the scan starts).
struct ScanSourceCount {
    // Stays at its defaults when the count throws, so failed has to be tested before these numbers
    // are read.
    ScanFolderCount count;
    // An error while counting, kept apart from count.canceled because a user's abort gets a status
    // line and not an error box.
    bool failed = false;
    std::string what;
    // Owned here so that it outlives the counting pass. Callers reset it before they show a
    // message box; otherwise it goes when the caller's ScanSourceCount leaves scope.
    std::unique_ptr<wxProgressDialog> dialog;
};

namespace {

/// Counts folders and pictures under source inside the modal "Preparing ..." dialog,
/// pulsing and yielding once per 2048 entries.
void RunCountingPass(wxWindow* parent, const wxString& title, const std::string& source, ScanSourceCount& out)
{
    out.dialog = std::make_unique<wxProgressDialog>(
        title, _("Counting folders and images...\nPlease wait."), 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    out.dialog->Pulse(_("Counting folders and images...\nPlease wait."));
    try {
        // The callback borrows the dialog; out keeps ownership, and nothing resets it while the
        // count runs.
        wxProgressDialog* dlg = out.dialog.get();
        out.count = CountScanFolder(source, [dlg](int folders, int images) {
            // Pulse returns false once the user has pressed Cancel, and handing that false back
            // asks the count to stop. The caller then tells an abort from a result by
            // count.canceled.
            if (!dlg->Pulse(wxString::Format("Counting...\nFolders: %d  Images: %d\n(You may cancel)",
                                             folders, images)))
                return false;
            // The count runs on the window's thread, so without this yield neither the dialog nor
            // its Cancel button would respond. The true argument makes a nested yield return
            // quietly instead of raising an error.
            if (wxTheApp) wxTheApp->Yield(true);
            return true;
        });
    } catch (const std::exception& e) {
        // The error is only stored here because the two kinds of caller word it differently:
        // StartScanCountUsable for Start Scan, BatchScanCountUsable for a batch or resumed step.
        out.failed = true;
        out.what = e.what();
    }
}

void PulseFinalCounts(const ScanSourceCount& counted)
{
    // Needs an open dialog, so it may run only after one of the usable checks returned true;
    // neither of them resets the dialog on that path.
    counted.dialog->Pulse(wxString::Format("Finalizing counts...\nFolders: %d  Images: %d",
                                           counted.count.folders, counted.count.images));
}

/// Makes the library's database file before its scan; false (the user told, after the
/// counting dialog closed) when it cannot.
bool PrepareScanDatabaseFile(DatabaseManager& db, const std::string& name, const wxString& text,
                             const wxString& caption, ScanSourceCount* counted = nullptr)
{
    try {
        db.prepareImageDBFile(name);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to create database: ") + e.what());
        // Start Scan passes no counted because it makes the file before it counts; a batch step
        // counts first and has a modal dialog to close.
        if (counted) counted->dialog.reset();
        wxMessageBox(text, caption, wxOK | wxICON_ERROR);
        return false;
    }
}

} // namespace

ScanController::ScanController(WindowParts& parts, BaseFrame& view, DatabaseManager& db,
                               WorkerSet& workers, ScanLinks links)
    : parts_(parts), view_(view), db_(db), workers_(workers), links_(std::move(links))
{
}

// Returns true when the window may close. Without a live worker nothing is asked; with one, only
// Yes allows the close, while No and Cancel both keep the window and the scan.
bool ScanController::AllowClose()
{
    if (!ScanWorkerRunning()) return true;
    wxMessageDialog ask(&view_, _("A scan is currently in progress. Do you want to cancel it and exit?"),
                        _("Exit Confirmation"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES) return false;
    session_.RequestCancel();
    LoggerUtils::LogInfo("Scan cancellation requested on exit.");
    // Here and in the cancel paths -1 goes in for both index and total, since this side does not
    // know how far the worker got. A start passes 0 and its real count instead.
    SaveScanResumeState(-1, -1, false, "close-exit");
    return true;
}

// Asks the thread itself, not session_.Active(): the session can still be active after the worker
// ended, until the completion has been handled.
bool ScanController::ScanWorkerRunning() const
{
    return WorkerSet::IsAlive(workers_.imageScanThread);
}

std::string ScanController::RunningScanLibrary() const
{
    // The worker's own library name comes first, as the active library may differ from the one
    // being scanned. The cast gives null for an empty slot as well as for another worker type, and
    // both fall through to the session.
    if (const auto* scan = dynamic_cast<const ScanWorkerThread*>(workers_.imageScanThread))
        if (WorkerSet::IsAlive(scan)) return scan->GetDbName();
    // Covers the time when the session is active but no live scan worker can be asked. An empty
    // string means that no scan is on.
    return session_.Active() ? CurrentScanLibraryName() : std::string();
}

void ScanController::OnStartScanClick(wxCommandEvent& /*event*/)
{
    StartScanInputs in;
    in.playing = parts_.Playback().Playing();
    in.scanRunning = ScanWorkerRunning();
    in.library = parts_.Image().ActiveLibrary();
    // Handed over as a call instead of a value, so the directory need not be read when an earlier
    // check already refuses.
    in.readDirectory = [this] { return parts_.Image().Directory(); };
    const StartScanCheck check = CheckStartScan(in);
    if (check.refusal) {
        ShowScanRefusal(*check.refusal);
        return;
    }
    // Comes before the batch question, so the file exists even if the user then answers Cancel. If
    // a batch is chosen, TryStartImageScan prepares the file of each step again, this library's
    // included.
    if (!PrepareScanDatabaseFile(db_, check.name, _("Failed to create database."), _("Error"))) return;
    // False means there is no single scan left to start: the user canceled, or the batch has taken
    // over.
    if (!OfferFirstScanBatch(check.name)) return;
    CountAndStartImageScan(check.name, check.sourceFolder);
}

// Returns true when the caller should go on with the one library, either because no batch is
// offered or because the user answered No. Cancel and Yes both return false, Yes after the batch
// has been started from here.
bool ScanController::OfferFirstScanBatch(const std::string& name)
{
    std::vector<ScanQueueEntry> pending;
    CollectPendingFirstScans(pending);
    if (!ShouldOfferFirstScanBatch(session_.Batch().firstScanBatchActive, pending, name)) return true;
    const wxString question = wxString::Format(
        "There are %zu new libraries pending their first image scan.\n\nYes = Scan ALL pending libraries "
        "now (FIFO)\nNo  = Scan only '%s'\nCancel = Abort",
        pending.size(), wxString::FromUTF8(name));
    const int answer =
        wxMessageBox(question, _("Batch Image Scan"), wxYES_NO | wxCANCEL | wxICON_QUESTION, &view_);
    if (answer == wxCANCEL) return false;
    if (answer != wxYES) return true;
    StartFirstScanBatch(OrderFirstScanQueue(pending, name));
    return false;
}

// Sets up the batch state before the first step, because the completion reads firstScanBatchActive
// to decide whether another step follows. With A, B and C queued the total is 3 and done is 0; A
// stays at the front while it is scanned, and if it cannot start, B is tried next.
void ScanController::StartFirstScanBatch(std::vector<ScanQueueEntry> queue)
{
    session_.Batch().firstScanQueue = std::move(queue);
    session_.Batch().firstScanBatchActive = !session_.Batch().firstScanQueue.empty();
    if (!session_.Batch().firstScanBatchActive) return;
    session_.Batch().firstScanBatchStartTime = std::chrono::steady_clock::now();
    session_.Batch().firstScanBatchTotal = static_cast<int>(session_.Batch().firstScanQueue.size());
    session_.Batch().firstScanBatchDone = 0;
    // A copy, not a reference: SkipUnstartableFirstScanSteps takes the name by reference and
    // erases the very entry it came from.
    const ScanQueueEntry front = session_.Batch().firstScanQueue.front();
    // Later steps are moved on by the completion receiver; a first step that cannot start
    // produces no completion, so it is dropped here.
    if (!TryStartImageScan(front.db, front.sourceFolder, true)) SkipUnstartableFirstScanSteps(front.db);
}

// The Start Scan path for a single library. It repeats none of the checks in RefuseImageScanStep,
// because CheckStartScan has already passed, and unlike a batch step it stops at a folder without
// pictures.
void ScanController::CountAndStartImageScan(const std::string& name, const std::string& source)
{
    ScanSourceCount counted;
    RunCountingPass(&view_, _("Preparing Image Scan"), source, counted);
    if (!StartScanCountUsable(counted)) return;
    const int images = counted.count.images;
    const int folders = counted.count.folders;
    PulseFinalCounts(counted);
    ShowScanTotals(images, folders);
    session_.Prepare();

    if (!StartScanWorker(name, source, ImageScan, nullptr)) {
        LoggerUtils::LogError("Failed to start scan thread.");
        counted.dialog.reset();
        wxMessageBox(_("Failed to start scan thread."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    // Comes after the worker has started, so a failed start writes no resume record and leaves the
    // controls free.
    MarkImageScanRunning(ScanKind::Image, images, "start");
    links_.showScanningTree(name);
    view_.SetStatusText(wxString::Format("Starting image scan: %s (images=%d folders=%d)",
                                         wxString::FromUTF8(source), images, folders),
                        0);
}

// The order of the tests matters: a failed or aborted count can also hold zero images, and would
// be reported as an empty folder if that test came first. Each refusal tells the user and frees
// the controls.
bool ScanController::StartScanCountUsable(ScanSourceCount& counted)
{
    if (counted.failed) {
        LoggerUtils::LogError("Pre-count failed: " + counted.what);
        counted.dialog.reset();
        wxMessageBox(_("Failed to enumerate source folder (pre-count)."), _("Error"), wxOK | wxICON_ERROR);
        parts_.SetControlsBusy(false);
        return false;
    }
    if (counted.count.canceled) {
        // The dialog is not reset here because no box follows; it closes when the caller returns
        // and counted is destroyed.
        view_.SetStatusText(_("Scan preparation canceled."), 0);
        parts_.SetControlsBusy(false);
        return false;
    }
    if (counted.count.images > 0) return true;
    const int folders = counted.count.folders;
    counted.dialog->Pulse(_("No images found (.jpg/.jpeg/.png)."));
    counted.dialog.reset();
    wxMessageBox(
        _("The selected folder contains no supported image files (.jpg, .jpeg, .png).\nScan canceled."),
        _("Image Scan"), wxOK | wxICON_INFORMATION);
    parts_.SetControlsBusy(false);
    session_.SetActive(false);
    // Clears the total of an earlier scan, which SaveScanResumeState would otherwise pass on. The
    // folder count is still shown: 12 folders without pictures give "Total Files: 0" and "Total
    // Folders: 12".
    g_scanTotalImages = 0;
    g_scanTotalFolders = folders;
    if (view_.m_totalFilesLabel) view_.m_totalFilesLabel->SetLabel("Total Files: 0");
    if (view_.m_totalFoldersLabel)
        view_.m_totalFoldersLabel->SetLabel(wxString::Format("Total Folders: %d", folders));
    view_.SetStatusText(_("Image scan canceled: empty folder."), 0);
    return false;
}

void ScanController::ShowScanStarted(ScanKind kind)
{
    if (view_.m_percentCompletedLabel) view_.m_percentCompletedLabel->SetLabel("Percentage Complete: 0%");
    session_.Start(kind);
    // Stays busy until FinishImageSideScan frees the controls, so this must be called only for a
    // worker that has really started and will report its end.
    parts_.SetControlsBusy(true);
}

void ScanController::ShowScanTotals(int images, int folders)
{
    // Stored globally as well as shown, because a later cancel or close passes -1 as its total and
    // SaveScanResumeState adds this count to the request.
    g_scanTotalImages = images;
    g_scanTotalFolders = folders;
    if (view_.m_totalFilesLabel)
        view_.m_totalFilesLabel->SetLabel(wxString::Format("Total Files: %d", images));
    if (view_.m_totalFoldersLabel)
        view_.m_totalFoldersLabel->SetLabel(wxString::Format("Total Folders: %d", folders));
}

// Call it only once the worker runs. The kind is set first because the resume request is built
// from the session. That request names the active library and not a parameter, so the scanned
// library has to be the active one by now.
void ScanController::MarkImageScanRunning(ScanKind kind, int total, const std::string& reason)
{
    session_.SetKind(kind);
    // A fresh scan is recorded at index 0 of total, for example 0 of 250, with pendingDiscovery
    // true; the cancel and close records pass false.
    SaveScanResumeState(0, total, true, reason);
    ShowScanStarted(kind);
}

void ScanController::StartImageScan(const std::string& libraryName, const std::string& sourceFolder,
                                    bool batch)
{
    // Whether it started shows in workers_.imageScanThread; the completion receiver drops a batch
    // step that did not start and goes on with the next.
    TryStartImageScan(libraryName, sourceFolder, batch);
}

// Starts a first-scan batch step, or a resumed image scan that has no saved paths to continue
// from. Returns true only when the worker runs; on every false the user has been told and no
// completion will come, so the caller must move the batch on itself.
bool ScanController::TryStartImageScan(const std::string& libraryName, const std::string& sourceFolder,
                                       bool batch)
{
    if (RefuseImageScanStep(libraryName, sourceFolder)) return false;
    // Has to precede the resume record and the completion, since both take the library's name from
    // the active library.
    links_.followLibrary(libraryName);

    ScanSourceCount counted;
    RunCountingPass(&view_, batch ? _("Preparing Batch Image Scan") : _("Preparing Image Scan"), sourceFolder,
                    counted);
    if (!BatchScanCountUsable(counted)) return false;
    const int images = counted.count.images;
    const int folders = counted.count.folders;
    PulseFinalCounts(counted);
    // Done after the count, so that an aborted or failed count creates no database file. Passing
    // counted lets the helper close the dialog before its error box.
    if (!PrepareScanDatabaseFile(db_, libraryName, _("Failed to create database file."), _("Batch Scan"),
                                 &counted))
        return false;
    ShowScanTotals(images, folders);
    session_.Prepare();
    links_.showScanningTree(libraryName);

    if (!StartScanWorker(libraryName, sourceFolder, ImageScan, nullptr)) {
        LoggerUtils::LogError("Failed to start batch scan thread.");
        counted.dialog.reset();
        wxMessageBox(_("Failed to start batch scan thread."), _("Batch Scan"), wxOK | wxICON_ERROR);
        return false;
    }
    MarkImageScanRunning(ScanKind::Image, images, batch ? "batch-start" : "start");
    view_.SetStatusText(wxString::Format("%s image scan: %s (images=%d folders=%d)",
                                         batch ? "Starting batch" : "Starting",
                                         wxString::FromUTF8(sourceFolder), images, folders),
                        0);
    return true;
}

// Returns true when the step is refused. The checks are made for each step and not once for the
// batch, because a later step may start long after it was queued: playback may have begun or the
// source folder may be gone.
bool ScanController::RefuseImageScanStep(const std::string& libraryName, const std::string& sourceFolder)
{
    if (parts_.Playback().Playing()) {
        wxMessageBox(_("Stop audio playback before starting a scan."), _("Scan"), wxOK | wxICON_INFORMATION);
        return true;
    }
    if (ScanWorkerRunning()) {
        wxMessageBox(_("A scan is already in progress."), _("Scan"), wxOK | wxICON_WARNING);
        return true;
    }
    if (libraryName.empty() || !IsExistingDirectory(sourceFolder)) {
        wxMessageBox(_("Invalid database or source folder for batch scan."), _("Batch Scan"),
                     wxOK | wxICON_ERROR);
        return true;
    }
    return false;
}

// Differs from StartScanCountUsable in two ways. Zero images is accepted, so an empty folder still
// gets a worker and a normal completion that moves the batch on; and the controls are left alone,
// as the batch may go on with another step.
bool ScanController::BatchScanCountUsable(ScanSourceCount& counted)
{
    if (counted.failed) {
        LoggerUtils::LogError("Batch pre-count failed: " + counted.what);
        counted.dialog.reset();
        wxMessageBox(_("Failed to enumerate source folder (batch pre-count)."), _("Batch Scan"),
                     wxOK | wxICON_ERROR);
        return false;
    }
    if (counted.count.canceled) {
        view_.SetStatusText(_("Batch scan preparation canceled."), 0);
        return false;
    }
    return true;
}

// Puts a new worker in workers_.imageScanThread and runs it. The slot must hold no live scan,
// because its pointer is overwritten without a check; callers test ScanWorkerRunning or an
// equivalent first.
bool ScanController::StartScanWorker(const std::string& dbName, const std::string& sourceFolder, int scanType,
                                     const ScanQueueEntry* resume)
{
    auto* worker = new ScanWorkerThread(&view_, sourceFolder, scanType, &db_, dbName);
    // The resume data is set before Run, since the worker may read it from its own thread as soon
    // as it starts. A null resume means a scan from the beginning.
    if (resume) {
        worker->resumePaths = resume->paths;
        worker->resumeNextIndex = resume->nextIndex;
        worker->resumeEnabled = true;
    }
    workers_.imageScanThread = worker;
    if (worker->Run() == wxTHREAD_NO_ERROR) return true;
    // The thread never ran, so nothing else will free it. The slot goes back to null because the
    // batch steps read null as "did not start".
    delete worker;
    workers_.imageScanThread = nullptr;
    return false;
}

// Drops the failed step and tries the following ones until one starts. With A, B and C queued and
// A failed, A is removed; if B fails too it is erased, and if C starts the method returns with C
// still at the front for its completion to handle.
void ScanController::SkipUnstartableFirstScanSteps(const std::string& failedLibrary)
{
    auto skip = [](const std::string& db) {
        const std::string line = "first-scan batch: skipped '" + db + "' (the scan could not start)";
        AppendScanLog(line);
        LoggerUtils::LogWarning(line);
    };
    skip(failedLibrary);
    auto& queue = session_.Batch().firstScanQueue;
    // If no entry carries that name, the front one is dropped instead, so the step that just
    // failed is not tried again at once.
    if (!RemoveFirstQueueEntryFor(queue, failedLibrary) && !queue.empty()) queue.erase(queue.begin());
    while (!queue.empty()) {
        // Copied because the entry is erased below while its name is still in use. Each round
        // either returns or shortens the queue, so the loop comes to an end.
        const ScanQueueEntry front = queue.front();
        if (TryStartImageScan(front.db, front.sourceFolder, true)) return;
        skip(front.db);
        queue.erase(queue.begin());
    }

    EndFirstScanBatchUnstarted();
}

// Does the clean-up a completion would otherwise do: as no worker started, no done event will
// arrive to end the session and free the controls.
void ScanController::EndFirstScanBatchUnstarted()
{
    const BatchSummary summary = EndFirstScanBatch(session_.Batch(), false, std::chrono::steady_clock::now());
    session_.End();
    parts_.SetControlsBusy(false);
    // A step that failed only when its worker was started had already put up the scanning tree, so
    // the real tree has to be brought back.
    if (!parts_.Image().ActiveLibrary().empty())
        parts_.Image().RebuildImageTreeAfterScan(parts_.Image().ActiveLibrary());
    wxMessageBox(wxString::FromUTF8(summary.text), wxString::FromUTF8(summary.caption),
                 wxOK | wxICON_INFORMATION);
    view_.SetStatusText(wxString::FromUTF8(summary.status), 0);
}

void ScanController::OnCancelScanClick(wxCommandEvent& WXUNUSED(event))
{
    try {
        // The button is enabled for an image delete and an audio delete too; a delete leaves
        // no resume state. One press reaches every worker it can stop.
        if (parts_.Image().RequestImageDeleteCancel()) {
            parts_.AudioLibrary().RequestAudioDeleteCancel();
            view_.SetStatusText(_("Delete cancellation requested."), 0);
            return;
        }
        // A resume point is recorded only for an image-side scan that really runs.
        if (!ScanWorkerRunning()) {
            // Here the result of the audio request picks the message; in the image delete branch
            // above it is ignored, since a cancellation is certain there.
            view_.SetStatusText(parts_.AudioLibrary().RequestAudioDeleteCancel() ? _("Scan cancellation requested.")
                                                                  : _("No image scan is running."),
                                0);
            return;
        }
        // True only for batches of queued scans. A first-scan batch takes the plain path below,
        // without a question.
        if (session_.Batch().batchScansActive) {
            CancelQueuedBatchScan();
            return;
        }
        session_.RequestCancel();
        // Only queues a request and returns. The worker is still running when the resume point is
        // saved below, and its actual end arrives later in FinishImageSideScan.
        RequestImageScanCancel();
        parts_.AudioLibrary().RequestAudioDeleteCancel();
        view_.SetStatusText(_("Scan cancellation requested."), 0);
        SaveScanResumeState(-1, -1, false, "cancel");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnCancelScanClick: ") + e.what());
    }
}

void ScanController::CancelQueuedBatchScan()
{
    const int answer =
        wxMessageBox(_("Cancel current scan?\n\nYes = Cancel only this scan (remaining scans will continue)\n"
                       "No  = Keep scanning\nCancel = Cancel ALL remaining scans in the batch"),
                     _("Cancel Batch Scan"), wxYES_NO | wxCANCEL | wxICON_WARNING, &view_);
    // No is the only answer that changes nothing. Closing the box with Escape counts as Cancel and
    // so takes the branch for the whole batch.
    if (answer == wxNO) return;
    session_.RequestCancel();
    if (answer == wxYES) {
        RequestImageScanCancel();
        parts_.AudioLibrary().RequestAudioDeleteCancel();
        view_.SetStatusText(_("Current scan cancellation requested."), 0);
        SaveScanResumeState(-1, -1, false, "cancel");
    } else {
        // The running scan ends normally; its completion then drops the rest of the batch.
        session_.Batch().batchCancelAll = true;
        view_.SetStatusText(_("Batch cancellation requested (all remaining scans)."), 0);
        // Saves the running scan's resume point as a single cancel does; only the reason differs.
        SaveScanResumeState(-1, -1, false, "cancel-batch");
    }
}

void ScanController::RequestImageScanCancel()
{
    // The request names the scan's own task code, so an audio delete bound on the same
    // window lets it pass and never takes it for itself.
    int code = session_.CancelTaskCode();
    if (auto* scan = dynamic_cast<ScanWorkerThread*>(workers_.imageScanThread)) code = scan->GetScanType();
    QueueWorkerCancel(&view_, code);
}
