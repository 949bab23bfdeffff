// Library scanning: Start Scan with its counting pass, the start of one image
// scan (also every first-scan batch step) and Cancel Scan. Resuming lives in
// FrameScanResume.cpp, Update Library and Batch Update in FrameUpdateLibrary.cpp;
// the completion receiver moves the batches on.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "scan/ImageScan.h"
#include "core/ScanLog.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "frame/ScanRefusalBox.h"
#include "library/LibraryRules.h"
#include "scan/ScanBatch.h"
#include "scan/UpdateLibrary.h"
#include "threads/ScanWorkerThread.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <memory>

/// A counting pass's outcome with the progress dialog it ran in (open until the scan starts).
struct ScanSourceCount {
    // When the pass throws, this is never assigned, so failed has to be tested before the totals
    // or the canceled flag are read.
    ScanFolderCount count;
    bool failed = false;
    // Exception text for the log; the user gets a general message instead.
    std::string what;
    // Owned here, so leaving the caller's scope closes the dialog on each return path. Where a
    // message box follows, the dialog is reset first, because it is application-modal and would
    // otherwise still be open behind the box.
    std::unique_ptr<wxProgressDialog> dialog;
};

namespace {

/// Counts folders and pictures under source inside the modal "Preparing ..." dialog,
/// pulsing and yielding once per 2048 entries.
void RunCountingPass(wxWindow* parent, const wxString& title, const std::string& source, ScanSourceCount& out)
{
    // The maximum of 100 is not used as a scale: the total is unknown while counting, so the
    // dialog is pulsed and never given a percentage.
    out.dialog = std::make_unique<wxProgressDialog>(
        title, _("Counting folders and images...\nPlease wait."), 100, parent,
        wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    out.dialog->Pulse(_("Counting folders and images...\nPlease wait."));
    try {
        // A borrowed pointer for the callback. out keeps the ownership and the dialog stays open
        // for the whole count, so it cannot dangle.
        wxProgressDialog* dlg = out.dialog.get();
        out.count = CountScanFolder(source, [dlg](int folders, int images) {
            // Pulse returns false once the user has pressed Cancel. Handing false on asks the
            // count to stop, and the callers then find out through count.canceled.
            if (!dlg->Pulse(wxString::Format("Counting...\nFolders: %d  Images: %d\n(You may cancel)",
                                             folders, images)))
                return false;
            // The count runs on the window's own thread, so without this the Cancel button and
            // repainting would not respond. The true argument makes a nested yield return quietly
            // instead of raising an assertion.
            if (wxTheApp) wxTheApp->Yield(true);
            return true;
        });
    } catch (const std::exception& e) {
        // The exception ends here and travels on as data, so the caller can close the dialog and
        // word the message for its own kind of scan.
        out.failed = true;
        out.what = e.what();
    }
}

// Needs the dialog to be open still. Both callers run it after their usable check returned true,
// and those checks reset the dialog only on paths that return false.
void PulseFinalCounts(const ScanSourceCount& counted)
{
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
        // Start Scan passes no count because it makes the file before counting; a step started
        // through TryStartImageScan has its dialog open by now.
        if (counted) counted->dialog.reset();
        wxMessageBox(text, caption, wxOK | wxICON_ERROR);
        return false;
    }
}

} // namespace

void PictavoBaseFrame::OnStartScanClick(wxCommandEvent& /*event*/)
{
    StartScanInputs in;
    in.playing = Playback().Playing();
    in.scanRunning = WorkerSet::IsAlive(workers.imageScanThread);
    in.library = Libraries().ActiveName();
    // Passed as a function, so the directory is read when CheckStartScan asks for it and not while
    // the inputs are gathered.
    in.readDirectory = [this] { return Libraries().Directory(); };
    const StartScanCheck check = CheckStartScan(in);
    if (check.refusal) {
        ShowScanRefusal(*check.refusal);
        return;
    }
    // Comes before the counting pass, so no long count is spent on a library whose file cannot be
    // made.
    if (!PrepareScanDatabaseFile(*db, check.name, _("Failed to create database."), _("Error"))) return;
    // False means either that the user aborted or that a batch has taken over the starting. In
    // both cases the single scan below must not run as well.
    if (!OfferFirstScanBatch(check.name)) return;
    CountAndStartImageScan(check.name, check.sourceFolder);
}

// Returns true when the caller should go on and scan just this library: no batch was worth
// offering, or the user answered No.
bool PictavoBaseFrame::OfferFirstScanBatch(const std::string& name)
{
    std::vector<ScanQueueEntry> pending;
    CollectPendingFirstScans(pending);
    if (!ShouldOfferFirstScanBatch(scanBatch.firstScanBatchActive, pending, name)) return true;
    const wxString question = wxString::Format(
        "There are %zu new libraries pending their first image scan.\n\nYes = Scan ALL pending libraries "
        "now (FIFO)\nNo  = Scan only '%s'\nCancel = Abort",
        pending.size(), wxString::FromUTF8(name));
    const int answer =
        wxMessageBox(question, _("Batch Image Scan"), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxCANCEL) return false;
    if (answer != wxYES) return true;
    // The clicked library's name goes into the ordering along with the pending list. False follows
    // although a scan may now be running, because the batch has started it and the caller must not
    // start a second one.
    StartFirstScanBatch(OrderFirstScanQueue(pending, name));
    return false;
}

void PictavoBaseFrame::StartFirstScanBatch(std::vector<ScanQueueEntry> queue)
{
    scanBatch.firstScanQueue = std::move(queue);
    // An empty queue leaves the batch inactive and returns before the clock and the counters are
    // touched.
    scanBatch.firstScanBatchActive = !scanBatch.firstScanQueue.empty();
    if (!scanBatch.firstScanBatchActive) return;
    // A steady clock, so the elapsed time in the closing summary is not upset by a change of the
    // system time.
    scanBatch.firstScanBatchStartTime = std::chrono::steady_clock::now();
    // Fixed at the start, since the queue shrinks as steps leave it: with three libraries the
    // total stays 3 while the queue goes down to 0.
    scanBatch.firstScanBatchTotal = static_cast<int>(scanBatch.firstScanQueue.size());
    scanBatch.firstScanBatchDone = 0;
    // A copy, not a reference: SkipUnstartableFirstScanSteps erases from the queue while it still
    // uses the name passed to it. The entry itself stays at the front of the queue when its scan
    // starts.
    const ScanQueueEntry front = scanBatch.firstScanQueue.front();
    // Later steps are moved on by the completion receiver; a first step that cannot start
    // produces no completion, so it is dropped here.
    if (!TryStartImageScan(front.db, front.sourceFolder, true)) SkipUnstartableFirstScanSteps(front.db);
}

// The order matters: count, publish the totals, start the worker, and mark the scan as running
// only after the thread has started. The database file must exist already; OnStartScanClick sees
// to that.
void PictavoBaseFrame::CountAndStartImageScan(const std::string& name, const std::string& source)
{
    ScanSourceCount counted;
    RunCountingPass(this, _("Preparing Image Scan"), source, counted);
    if (!StartScanCountUsable(counted)) return;
    const int images = counted.count.images;
    const int folders = counted.count.folders;
    PulseFinalCounts(counted);
    ShowScanTotals(images, folders);
    // Clears what an earlier Cancel Scan left behind before the new worker can run.
    cancelScanOnExit = false;

    // The null resume entry means the worker starts from the beginning of the folder.
    if (!StartScanWorker(name, source, ImageScan, nullptr)) {
        LoggerUtils::LogError("Failed to start scan thread.");
        counted.dialog.reset();
        wxMessageBox(_("Failed to start scan thread."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    // Reached only with a running thread, so a failed start writes no resume state and does not
    // switch the controls to busy.
    MarkImageScanRunning("ImageScan", images, "start");
    ShowScanningTree(name);
    SetStatusText(wxString::Format("Starting image scan: %s (images=%d folders=%d)",
                                   wxString::FromUTF8(source), images, folders),
                  0);
}

// Tells whether a single scan may go on. Each refusal frees the controls itself, since no worker
// will run whose completion could do it. Unlike BatchScanCountUsable, it also refuses a folder
// without images.
bool PictavoBaseFrame::StartScanCountUsable(ScanSourceCount& counted)
{
    if (counted.failed) {
        LoggerUtils::LogError("Pre-count failed: " + counted.what);
        counted.dialog.reset();
        wxMessageBox(_("Failed to enumerate source folder (pre-count)."), _("Error"), wxOK | wxICON_ERROR);
        SetControlsBusy(false);
        return false;
    }
    // No message box here, as the user asked for this. The dialog is still open and closes when
    // the caller returns and drops the count.
    if (counted.count.canceled) {
        SetStatusText(_("Scan preparation canceled."), 0);
        SetControlsBusy(false);
        return false;
    }
    if (counted.count.images > 0) return true;
    const int folders = counted.count.folders;
    counted.dialog->Pulse(_("No images found (.jpg/.jpeg/.png)."));
    counted.dialog.reset();
    wxMessageBox(
        _("The selected folder contains no supported image files (.jpg, .jpeg, .png).\nScan canceled."),
        _("Image Scan"), wxOK | wxICON_INFORMATION);
    SetControlsBusy(false);
    imageScanActive = false;
    // The totals are still published for an empty folder: 0 images in 12 folders shows "Total
    // Files: 0" and "Total Folders: 12" instead of the numbers of an earlier scan.
    g_scanTotalImages = 0;
    g_scanTotalFolders = folders;
    if (m_totalFilesLabel) m_totalFilesLabel->SetLabel("Total Files: 0");
    if (m_totalFoldersLabel) m_totalFoldersLabel->SetLabel(wxString::Format("Total Folders: %d", folders));
    SetStatusText(_("Image scan canceled: empty folder."), 0);
    return false;
}

// Both callers run this before StartScanWorker, so the shared totals are in place by the time the
// thread exists.
void PictavoBaseFrame::ShowScanTotals(int images, int folders)
{
    g_scanTotalImages = images;
    g_scanTotalFolders = folders;
    if (m_totalFilesLabel) m_totalFilesLabel->SetLabel(wxString::Format("Total Files: %d", images));
    if (m_totalFoldersLabel) m_totalFoldersLabel->SetLabel(wxString::Format("Total Folders: %d", folders));
}

// Call it after the worker has started. It records a fresh resume state, for example 0 and 250 for
// a folder with 250 images, and then switches the window to its scanning state.
void PictavoBaseFrame::MarkImageScanRunning(const std::string& scanType, int total, const std::string& reason)
{
    currentScanType = scanType;
    SaveScanResumeState(0, total, true, reason);
    if (m_percentCompletedLabel) m_percentCompletedLabel->SetLabel("Percentage Complete: 0%");
    imageScanActive = true;
    SetControlsBusy(true);
}

void PictavoBaseFrame::StartImageScan(const std::string& libraryName, const std::string& sourceFolder,
                                      bool batch)
{
    // Whether it started shows in workers.imageScanThread; the completion receiver drops a batch
    // step that did not start and goes on with the next.
    TryStartImageScan(libraryName, sourceFolder, batch);
}

// Runs one complete scan start and returns true only when the thread is running. The batch flag
// changes the dialog title, the recorded reason and the status text; the checks and their order
// are the same either way.
bool PictavoBaseFrame::TryStartImageScan(const std::string& libraryName, const std::string& sourceFolder,
                                         bool batch)
{
    // Comes before anything is changed, so a refused step leaves the active library and the
    // display as they were.
    if (RefuseImageScanStep(libraryName, sourceFolder)) return false;
    Libraries().Follow(libraryName);
    ShowActiveLibrary();

    ScanSourceCount counted;
    RunCountingPass(this, batch ? _("Preparing Batch Image Scan") : _("Preparing Image Scan"), sourceFolder,
                    counted);
    if (!BatchScanCountUsable(counted)) return false;
    const int images = counted.count.images;
    const int folders = counted.count.folders;
    PulseFinalCounts(counted);
    // The count is handed over so that its dialog is closed before the error box opens.
    if (!PrepareScanDatabaseFile(*db, libraryName, _("Failed to create database file."), _("Batch Scan"),
                                 &counted))
        return false;
    ShowScanTotals(images, folders);
    cancelScanOnExit = false;
    ShowScanningTree(libraryName);

    if (!StartScanWorker(libraryName, sourceFolder, ImageScan, nullptr)) {
        LoggerUtils::LogError("Failed to start batch scan thread.");
        counted.dialog.reset();
        wxMessageBox(_("Failed to start batch scan thread."), _("Batch Scan"), wxOK | wxICON_ERROR);
        return false;
    }
    MarkImageScanRunning("ImageScan", images, batch ? "batch-start" : "start");
    SetStatusText(wxString::Format("%s image scan: %s (images=%d folders=%d)",
                                   batch ? "Starting batch" : "Starting", wxString::FromUTF8(sourceFolder),
                                   images, folders),
                  0);
    return true;
}

// True means the step is refused and the user has been told why, so the caller just returns.
bool PictavoBaseFrame::RefuseImageScanStep(const std::string& libraryName, const std::string& sourceFolder)
{
    if (Playback().Playing()) {
        wxMessageBox(_("Stop audio playback before starting a scan."), _("Scan"), wxOK | wxICON_INFORMATION);
        return true;
    }
    // Keeps image scans to one at a time. StartScanWorker overwrites the worker pointer, so
    // starting over a live thread would lose track of it.
    if (WorkerSet::IsAlive(workers.imageScanThread)) {
        wxMessageBox(_("A scan is already in progress."), _("Scan"), wxOK | wxICON_WARNING);
        return true;
    }
    // The folder is looked at again here because a queued one can have disappeared since the queue
    // was built.
    if (libraryName.empty() || !IsExistingDirectory(sourceFolder)) {
        wxMessageBox(_("Invalid database or source folder for batch scan."), _("Batch Scan"),
                     wxOK | wxICON_ERROR);
        return true;
    }
    return false;
}

// Does not touch the busy state: during a first-scan batch more steps may follow, and
// SkipUnstartableFirstScanSteps frees the controls once nothing is left to start.
bool PictavoBaseFrame::BatchScanCountUsable(ScanSourceCount& counted)
{
    if (counted.failed) {
        LoggerUtils::LogError("Batch pre-count failed: " + counted.what);
        counted.dialog.reset();
        wxMessageBox(_("Failed to enumerate source folder (batch pre-count)."), _("Batch Scan"),
                     wxOK | wxICON_ERROR);
        return false;
    }
    // To the caller a canceled count is a step that could not start. In a first-scan batch,
    // canceling here therefore skips this library, and the next one is counted.
    if (counted.count.canceled) {
        SetStatusText(_("Batch scan preparation canceled."), 0);
        return false;
    }
    // Zero images is accepted, so an empty folder still gets its worker and, with it, a completion
    // that moves the batch on.
    return true;
}

// Creates the worker and starts it; a null resume means a scan from the beginning. Callers must
// have made sure that no image scan is alive.
bool PictavoBaseFrame::StartScanWorker(const std::string& dbName, const std::string& sourceFolder,
                                       int scanType, const ScanQueueEntry* resume)
{
    auto* worker = new ScanWorkerThread(this, sourceFolder, scanType, db, dbName);
    // Filled in before Run, because writing these fields while the thread is already reading them
    // would be a race.
    if (resume) {
        worker->resumePaths = resume->paths;
        worker->resumeNextIndex = resume->nextIndex;
        worker->resumeEnabled = true;
    }
    workers.imageScanThread = worker;
    if (worker->Run() == wxTHREAD_NO_ERROR) return true;
    // After a failed Run the thread's code never executes, so the object is freed here. The
    // pointer is cleared too, or the next IsAlive test would look at a deleted worker.
    delete worker;
    workers.imageScanThread = nullptr;
    return false;
}

// Drops steps until one starts or the queue is empty. With A, B and C queued and A failed, A is
// removed and B tried; if B starts, B and C stay queued and the completion takes over. If B and C
// fail as well, the batch is closed below.
void PictavoBaseFrame::SkipUnstartableFirstScanSteps(const std::string& failedLibrary)
{
    auto skip = [](const std::string& db) {
        const std::string line = "first-scan batch: skipped '" + db + "' (the scan could not start)";
        AppendScanLog(line);
        LoggerUtils::LogWarning(line);
    };
    skip(failedLibrary);
    auto& queue = scanBatch.firstScanQueue;
    // When no entry matches the name, the front one goes instead, so a failure still shortens the
    // queue.
    if (!RemoveFirstQueueEntryFor(queue, failedLibrary) && !queue.empty()) queue.erase(queue.begin());
    while (!queue.empty()) {
        // A copy, since the name is still needed for the log while the entry is about to be
        // erased.
        const ScanQueueEntry front = queue.front();
        if (TryStartImageScan(front.db, front.sourceFolder, true)) return;
        skip(front.db);
        queue.erase(queue.begin());
    }

    // Nothing left to start: end the batch the way its last completion would.
    scanBatch.firstScanBatchActive = false;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::steady_clock::now() - scanBatch.firstScanBatchStartTime)
                                  .count();
    // Built before the counters and sums it reads are cleared at the end.
    const std::string summary = FirstScanBatchSummary(
        false, scanBatch.firstScanBatchDone, scanBatch.firstScanBatchTotal, FormatHms(seconds),
        scanBatch.firstScanAddedByLibrary, scanBatch.firstScanAddedTotal);
    imageScanActive = false;
    cancelScanOnExit = false;
    SetControlsBusy(false);
    if (!Libraries().ActiveName().empty()) RebuildImageTreeAfterScan(Libraries().ActiveName());
    wxMessageBox(wxString::FromUTF8(summary), _("Batch Image Scans"), wxOK | wxICON_INFORMATION);
    SetStatusText(_("Initial batch image scans complete."), 0);
    // Left at zero for the next batch. StartFirstScanBatch sets the total, the done count and the
    // start time, but not the added sums, which would otherwise carry over.
    scanBatch.firstScanBatchTotal = 0;
    scanBatch.firstScanBatchDone = 0;
    scanBatch.firstScanAddedByLibrary.clear();
    scanBatch.firstScanAddedTotal = 0;
    scanBatch.firstScanTotalsReset = false;
}

void PictavoBaseFrame::OnCancelScanClick(wxCommandEvent& WXUNUSED(event))
{
    try {
        // The button is enabled for an image delete and an audio delete too; a delete leaves
        // no resume state. One press reaches every worker it can stop.
        if (RequestImageDeleteCancel()) {
            // An audio delete can run beside the image delete, so it is asked too; whether one was
            // running makes no difference to the message.
            AudioLibrary().RequestAudioDeleteCancel();
            SetStatusText(_("Delete cancellation requested."), 0);
            return;
        }
        // A resume point is recorded only for an image-side scan that really runs.
        if (!WorkerSet::IsAlive(workers.imageScanThread)) {
            SetStatusText(AudioLibrary().RequestAudioDeleteCancel() ? _("Scan cancellation requested.")
                                                                    : _("No image scan is running."),
                          0);
            return;
        }
        // Tests batchScansActive alone. A running first-scan batch has its own flag and does not
        // bring up the question by itself.
        if (scanBatch.batchScansActive) {
            CancelQueuedBatchScan();
            return;
        }
        cancelScanOnExit = true;
        RequestImageScanCancel();
        AudioLibrary().RequestAudioDeleteCancel();
        SetStatusText(_("Scan cancellation requested."), 0);
        // The worker's progress is not known here, so -1 is passed for both numbers, where the
        // start of a scan passes 0 and the real total.
        SaveScanResumeState(-1, -1, false, "cancel");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnCancelScanClick: ") + e.what());
    }
}

// Yes stops the running scan and lets the queue go on, No changes nothing, and Cancel lets the
// running scan finish but gives up the rest.
void PictavoBaseFrame::CancelQueuedBatchScan()
{
    const int answer =
        wxMessageBox(_("Cancel current scan?\n\nYes = Cancel only this scan (remaining scans will continue)\n"
                       "No  = Keep scanning\nCancel = Cancel ALL remaining scans in the batch"),
                     _("Cancel Batch Scan"), wxYES_NO | wxCANCEL | wxICON_WARNING, this);
    // Leaves before any flag is set, so answering No has no effect on the scan or on its resume
    // state.
    if (answer == wxNO) return;
    cancelScanOnExit = true;
    // batchCancelAll is left alone here, which is what lets the remaining scans continue.
    if (answer == wxYES) {
        RequestImageScanCancel();
        AudioLibrary().RequestAudioDeleteCancel();
        SetStatusText(_("Current scan cancellation requested."), 0);
        SaveScanResumeState(-1, -1, false, "cancel");
    } else {
        // The running scan ends normally; its completion then drops the rest of the batch.
        scanBatch.batchCancelAll = true;
        SetStatusText(_("Batch cancellation requested (all remaining scans)."), 0);
        SaveScanResumeState(-1, -1, false, "cancel-batch");
    }
}
