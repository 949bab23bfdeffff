#pragma once
// The two kinds of scan batch and how each finished scan moves them on.
//
// A first-scan batch scans newly added libraries one after another (Start Scan's
// offer); a queued-scan batch runs saved or prepared scan_queue.json entries one
// after another (Resume All, Batch Update Libraries). The scanning handlers prepare
// a batch by filling the state below (the main window holds one); the completion
// receiver advances it through the functions of this file, which never touch a
// window: the window hands them a starter that tries to start the next scan and says
// whether it did.
//
// Everything here belongs to the user-interface thread.

#include "scan/ScanQueue.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The state of both kinds of batch; never saved.
struct ScanBatchState {
    // ---- first-scan batch
    /// A first-scan batch (new libraries scanned one after the other) is running.
    bool firstScanBatchActive = false;
    /// The scan_queue.json entries still to scan; the front is the library being scanned.
    std::vector<ScanQueueEntry> firstScanQueue;
    int firstScanBatchTotal = 0;
    int firstScanBatchDone = 0;
    std::chrono::steady_clock::time_point firstScanBatchStartTime{};
    /// Images added per library during the first-scan batch (ordered by name for the summary).
    std::map<std::string, int> firstScanAddedByLibrary;
    int firstScanAddedTotal = 0;
    bool firstScanTotalsReset = false; ///< the totals were cleared at the batch's first completion
    // ---- queued-scan batch
    /// A queued-scan batch (Resume All, several resumed rows, Batch Update) is running.
    bool batchScansActive = false;
    /// The scan_queue.json entries still to run; the front is the running one.
    std::vector<ScanQueueEntry> batchEntries;
    bool batchSummaryEnabled = false; ///< count finished scans, end with a summary, no single boxes
    bool batchCancelAll = false;      ///< the user asked to drop the rest of the batch
    int batchTotal = 0;
    int batchDone = 0;
    std::chrono::steady_clock::time_point batchStartTime{};
    std::map<std::string, int> batchAddedByLibrary; ///< added by scans outside a first-scan batch
    int batchAddedTotal = 0;
};

// The functions below work on the live state, so a scan started from inside them (which
// may run the event loop) sees and changes the same state.

/// The whole seconds between two instants (a fraction dropped) as FormatHms writes them.
std::string FormatBatchElapsed(std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::time_point now);

/// "" for an empty map; otherwise "\n\nImages added per library:\n", one " - name: count\n"
/// line per library in ascending byte order, then "Total images added: <total>".
std::string AddedImagesListing(const std::map<std::string, int>& byLibrary, int total);

/// The text of the box that ends a first-scan batch: done of total when canceled, the
/// elapsed time, then AddedImagesListing of the images each library added.
std::string FirstScanBatchSummary(bool canceled, int done, int total, const std::string& elapsed,
                                  const std::map<std::string, int>& added, int addedTotal);

/// Adds the images a finished scan added to library to the first-scan totals (firstBatch)
/// or the queued-scan totals. An empty name or a negative count adds nothing.
void AccumulateScanAddedCount(ScanBatchState& state, const std::string& library, int added, bool firstBatch);

/// The bookkeeping of a finished image scan before its box: counts it for a running
/// first-scan batch (clearing that batch's totals at its first completion) and adds its
/// images (library "" when the scan reported none).
void NoteImageScanFinished(ScanBatchState& state, const std::string& library, int added);
/// The bookkeeping of a finished update scan: adds its images to the queued-scan totals.
void NoteUpdateScanFinished(ScanBatchState& state, const std::string& library, int added);

/// The end of a batch as the user sees it: one box and a status text.
struct BatchSummary {
    std::string caption;
    std::string text;
    std::string status;
};

/// What advancing a batch did.
struct BatchStep {
    /// A next scan of the batch was started: the completion handling ends here.
    bool nextStarted = false;
    /// The batch ended: show this box and status.
    std::optional<BatchSummary> summary;
    /// Library names of entries that could not start and were dropped (for the log).
    std::vector<std::string> dropped;
};

/// Tries to start a first scan of a scan_queue.json entry; true when a scan now runs.
using FirstScanStarter = std::function<bool(const ScanQueueEntry& entry)>;
/// Tries to start (resume) a queued scan; true when a scan now runs.
using QueuedScanStarter = std::function<bool(const ScanQueueEntry& entry)>;

/// After an image scan of currentLibrary ended: removes it from the front of the first-scan
/// queue, starts the next pending library unless the scan was cancelled, and ends the batch
/// with its summary when nothing more runs. An entry that cannot start is dropped and the
/// next one tried. Does nothing when no first-scan batch runs.
BatchStep AdvanceFirstScanBatch(ScanBatchState& state, const std::string& currentLibrary,
                                bool cancelScanOnExit, std::chrono::steady_clock::time_point now,
                                const FirstScanStarter& start);

/// Ends the first-scan batch with its summary (cancelled: the "canceled" wording); the
/// batch's counts are reset and the entries still queued stay.
BatchSummary EndFirstScanBatch(ScanBatchState& state, bool cancelled,
                               std::chrono::steady_clock::time_point now);

/// Begins a queued-scan batch over entries (Resume All, several resumed rows, Batch Update):
/// resets the batch values, starts the front entry and, like every later step, drops each
/// entry that cannot start and tries the next. When none starts the batch ends at once with
/// its summary.
BatchStep BeginQueuedScanBatch(ScanBatchState& state, std::vector<ScanQueueEntry> entries,
                               std::chrono::steady_clock::time_point now, const QueuedScanStarter& start);

/// Counts a finished image-side scan for a summarised queued-scan batch (before the advance).
void CountQueuedBatchScan(ScanBatchState& state);

/// After an image-side scan ended: drops the finished front entry (all entries when the
/// user cancelled the batch), starts the next one, and ends the batch with its summary when
/// nothing more runs. An entry that cannot start is dropped and the next one tried. Does
/// nothing when no queued-scan batch runs.
BatchStep AdvanceQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                 const QueuedScanStarter& start);
