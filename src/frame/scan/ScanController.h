#pragma once
// The image-side scans of the window: Start Scan with its counting pass, Update Library,
// Batch Update, Cancel Scan, resuming what scan_queue.json remembers, the batches that run
// scans in a row, the scan log's viewer, and what a scan's end shows. The scan session it
// owns holds the state; the rules live in scan/ (ScanSession, ScanBatch, ScanResume,
// UpdateLibrary, ScanOutcome).
#include "frame/PageController.h"
#include "scan/ScanSession.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseFrame;
class DatabaseManager;
class WindowParts;
class WorkerDoneEvent;
class WorkerSet;
class wxCommandEvent;
class wxProgressDialog;
struct BatchUpdateLibrary;
struct BatchUpdatePlan;
struct ImageScanResult;
struct ImageScanVerdict;
struct NewImageCount;
struct ScanQueueEntry;
struct ScanSourceCount;
struct UpdateLibraryCheck;

/// What the scans reach of the image page, which shows the libraries and their tree.
struct ScanLinks {
    /// Makes a library the active one and shows it (selector and folder).
    std::function<void(const std::string& library)> followLibrary;
    /// Replaces the tree by the placeholder of a library being scanned.
    std::function<void(const std::string& library)> showScanningTree;
    /// A completion the scans no longer follow: ended like any background task's.
    std::function<void(WorkerDoneEvent& event)> finishUnknownTask;
};

class ScanController : public PageController {
public:
    ScanController(WindowParts& parts, BaseFrame& view, DatabaseManager& db, WorkerSet& workers,
                   ScanLinks links);
    ScanController(const ScanController&) = delete;
    ScanController& operator=(const ScanController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;
    /// A running scan asks "A scan is currently in progress..." first; yes records the cancel.
    bool AllowClose() override;

    /// The scan state: on, kind, stop request and batches.
    const ScanSession& Session() const { return session_; }
    ScanSession& Session() { return session_; }
    /// Whether an image or update scan computes now (its end may still be on its way after).
    bool ScanWorkerRunning() const;
    /// The library a running image or update scan writes into ("" when none runs).
    std::string RunningScanLibrary() const;

    /// Offers the unfinished scans of scan_queue.json for resumption (queued after construction).
    void CheckScanResumeOnStartup();
    /// Offers to resume an unfinished scan of the library just selected.
    void PromptResumeForDatabase();
    /// Starts an image scan of a library's source folder on a worker.
    void StartImageScan(const std::string& libraryName, const std::string& sourceFolder, bool batch);
    /// Starts an update scan of a library without counting first (a queued Batch Update step).
    void StartUpdateScan(const std::string& libraryName, const std::string& sourceFolder);
    /// Selects an entry's library and starts its image or update scan where it stopped.
    void ResumeScanEntry(const ScanQueueEntry& entry);
    /// Runs entries one after another as a queued-scan batch that ends with its summary.
    void StartQueuedScanBatch(const std::vector<ScanQueueEntry>& entries);
    /// Records the running scan's resume entry in scan_queue.json (-1 = the known values).
    void SaveScanResumeState(int nextIndex, int total, bool pendingDiscovery, const std::string& reason);
    /// Asks the running image or update scan (and no other worker) to stop: queues
    /// EVT_WORKER_CANCEL carrying that scan's task code. Cancel Scan calls this.
    void RequestImageScanCancel();
    /// An image or update scan's end; without a scan held or active, an unknown task's.
    void FinishImageSideScan(WorkerDoneEvent& event);

private:
    // ---- the buttons (ScanRoutes.cpp binds them)
    void OnStartScanClick(wxCommandEvent& event);
    void OnUpdateLibraryClick(wxCommandEvent& event);
    void OnBatchUpdateLibrariesClick(wxCommandEvent& event);
    void OnCancelScanClick(wxCommandEvent& event);
    /// Shows scan.log in the scan-log viewer (ScanLogViewer.cpp).
    void OnViewScanLogButtonClick(wxCommandEvent& event);

    // ---- Start Scan's steps, after its checks (scan/UpdateLibrary's CheckStartScan)
    /// Offers the first-scan batch when it applies; false when the answer ended the click
    /// (cancelled, or the batch took over).
    bool OfferFirstScanBatch(const std::string& name);
    /// Runs queue (in scan order) as the first-scan batch from its first step.
    void StartFirstScanBatch(std::vector<ScanQueueEntry> queue);
    /// Counts the pictures under source and starts the scan of library name.
    void CountAndStartImageScan(const std::string& name, const std::string& source);
    /// Start Scan's counting pass: false (the user told) when it failed, was cancelled or
    /// found no picture.
    bool StartScanCountUsable(ScanSourceCount& counted);
    /// The counted totals in the scan counters and on the page.
    void ShowScanTotals(int images, int folders);
    /// A started image-side scan: its kind and resume point recorded, the page busy.
    void MarkImageScanRunning(ScanKind kind, int total, const std::string& reason);
    /// Counts and starts one image scan; false when it did not start (refused, failed, cancelled).
    bool TryStartImageScan(const std::string& libraryName, const std::string& sourceFolder, bool batch);
    /// Why one image scan (a batch step, a resume) cannot start; true when a box said so.
    bool RefuseImageScanStep(const std::string& libraryName, const std::string& sourceFolder);
    /// A batch step's counting pass: false (the user told) when it failed or was cancelled.
    bool BatchScanCountUsable(ScanSourceCount& counted);
    /// Creates the scan worker that writes into library dbName (resuming an entry's key list
    /// when resume is given), holds it as workers.imageScanThread and starts it. False, with
    /// nothing held, when the thread could not start; the caller tells the user.
    bool StartScanWorker(const std::string& dbName, const std::string& sourceFolder, int scanType,
                         const ScanQueueEntry* resume);
    /// The first step of a new first-scan batch could not start: drops it and starts the
    /// next, or ends the batch with its summary.
    void SkipUnstartableFirstScanSteps(const std::string& failedLibrary);
    /// Ends a first-scan batch of which no step is left to start, the way its last
    /// completion would.
    void EndFirstScanBatchUnstarted();
    /// Cancel Scan inside a queued-scan batch: asks whether to cancel this scan, keep it, or
    /// drop the rest of the batch.
    void CancelQueuedBatchScan();

    // ---- resuming (ScanResume.cpp)
    /// Starts the scan an entry describes; false when none started.
    bool TryResumeScanEntry(const ScanQueueEntry& entry);
    /// Starts the rest of an entry's key list where it stopped; false when it did not start.
    bool ResumeEntryKeys(const ScanQueueEntry& entry);

    // ---- Update Library and Batch Update (UpdateLibrary.cpp)
    /// Starts an update scan of a library; false when it did not start (refused or failed).
    bool TryStartUpdateScan(const std::string& libraryName, const std::string& sourceFolder);
    /// Creates a library's missing database file (telling the user when that fails).
    bool EnsureLibraryDatabaseFile(const std::string& name);
    /// Update Library's count of new pictures: false (the user told, dialog closed when it
    /// should be) when it was cancelled, failed or found nothing new.
    bool UpdateCountUsable(const NewImageCount& count, std::unique_ptr<wxProgressDialog>& dialog);
    /// Starts the update scan of the checked library over the counted new pictures.
    void StartCountedUpdateScan(const UpdateLibraryCheck& check, const NewImageCount& count);
    /// Batch Update's pre-flight inside its progress dialog; the active library is applied
    /// again afterwards and a cancel is shown in the status bar.
    BatchUpdatePlan PreflightBatchUpdate(const std::vector<BatchUpdateLibrary>& libraries);
    /// A started image-side scan's page: percentage at 0, busy, the session on.
    void ShowScanStarted(ScanKind kind);

    // ---- a scan's end (ScanCompletion.cpp)
    /// The library a scan started from the window writes into: the active one.
    std::string CurrentScanLibraryName() const;
    /// The tree after a scan: rebuilt for the active library unless the window is closing.
    void ShowTreeAfterScan();
    /// The box (unless a batch summary replaces it) and the status of a scan's end; returns
    /// the status a canceled or failed scan keeps, "" otherwise.
    std::string ShowScanEnd(bool update, const ImageScanVerdict& verdict, const std::string& elapsed,
                            bool singleBox);
    /// Moves a first-scan batch on after one of its scans ended; true when its next scan
    /// started (the scan state then stays set). canceledStatus is cleared when the batch's
    /// summary has the last word.
    bool MoveFirstScanBatchOn(const std::string& library, std::string& canceledStatus);
    /// What every image-side scan completion ends with: scan state cleared, queued batch moved
    /// on. canceledStatus: the status of a canceled scan, kept instead of "Scan complete.".
    void FinishScanCommon(const std::string& canceledStatus = std::string());

    /// The other pages and the shared plumbing: the active library and its directory,
    /// playback, the settings, the busy state, the deletes' cancel, the tree after a scan,
    /// whether the window is closing.
    WindowParts& parts_;
    BaseFrame& view_;
    DatabaseManager& db_;
    WorkerSet& workers_;
    ScanLinks links_;
    ScanSession session_;
};
