#pragma once
// The two kinds of scan batch and how each finished scan moves them on.
//
// A first-scan batch scans newly added libraries one after another (Start Scan's
// offer); a queued-scan batch runs saved or prepared scan_queue.json entries one
// after another (Resume All, Batch Update Libraries). The scanning handlers prepare
// a batch by filling the state below; the completion receiver advances it through
// the functions of this file, which never touch a window: the window hands them a
// starter that tries to start the next scan and says whether it did.
//
// Everything here belongs to the user-interface thread.

#include "core/ScanQueue.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The batch-scan state of the process.
struct ScanBatchState {
    // ---- first-scan batch
    bool firstScanBatchActive = false;
    /// Pending first scans (scan_queue.json entry objects); the front is the running one.
    std::vector<nlohmann::json> firstScanQueue;
    int firstScanBatchTotal = 0;
    int firstScanBatchDone = 0;
    std::chrono::steady_clock::time_point firstScanBatchStartTime{};
    std::map<std::string, int> firstScanAddedByLibrary;
    int firstScanAddedTotal = 0;
    /// The two totals above were cleared at the batch's first completion.
    bool firstScanTotalsReset = false;

    // ---- queued-scan batch
    bool batchScansActive = false;
    /// The queued scans; the front is the running one.
    std::vector<ScanQueueEntry> batchEntries;
    /// Finished scans are counted and a summary ends the batch; single-scan boxes are suppressed.
    bool batchSummaryEnabled = false;
    /// The user asked to drop the rest of the batch (Cancel Scan).
    bool batchCancelAll = false;
    int batchTotal = 0;
    int batchDone = 0;
    std::chrono::steady_clock::time_point batchStartTime{};
    /// Images added per library by scans outside a first-scan batch.
    std::map<std::string, int> batchAddedByLibrary;
    int batchAddedTotal = 0;
};

/// The one batch-scan state of the program.
extern ScanBatchState g_scanBatchState;

// The names the scanning handlers and the completion receiver use for its fields.
inline bool& g_firstScanBatchActive = g_scanBatchState.firstScanBatchActive;
inline std::vector<nlohmann::json>& g_firstScanQueue = g_scanBatchState.firstScanQueue;
inline int& g_firstScanBatchTotal = g_scanBatchState.firstScanBatchTotal;
inline int& g_firstScanBatchDone = g_scanBatchState.firstScanBatchDone;
inline std::chrono::steady_clock::time_point& g_firstScanBatchStartTime =
    g_scanBatchState.firstScanBatchStartTime;
inline std::map<std::string, int>& g_firstScanAddedByLibrary = g_scanBatchState.firstScanAddedByLibrary;
inline int& g_firstScanAddedTotal = g_scanBatchState.firstScanAddedTotal;
inline bool& g_firstScanTotalsReset = g_scanBatchState.firstScanTotalsReset;
inline bool& g_batchScansActive = g_scanBatchState.batchScansActive;
inline std::vector<ScanQueueEntry>& g_batchEntries = g_scanBatchState.batchEntries;
inline bool& g_batchSummaryEnabled = g_scanBatchState.batchSummaryEnabled;
inline bool& g_batchCancelAll = g_scanBatchState.batchCancelAll;
inline int& g_batchTotal = g_scanBatchState.batchTotal;
inline int& g_batchDone = g_scanBatchState.batchDone;
inline std::chrono::steady_clock::time_point& g_batchStartTime = g_scanBatchState.batchStartTime;
inline std::map<std::string, int>& g_batchAddedByLibrary = g_scanBatchState.batchAddedByLibrary;
inline int& g_batchAddedTotal = g_scanBatchState.batchAddedTotal;

/// Whole seconds between two instants as "%02lld:%02lld:%02lld" (negative counts 0).
std::string FormatBatchElapsed(std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::time_point now);

/// "" for an empty map; otherwise "\n\nImages added per library:\n", one " - name: count\n"
/// line per library in ascending byte order, then "Total images added: <total>".
std::string AddedImagesListing(const std::map<std::string, int>& byLibrary, int total);

/// Reads a scan completion's JSON payload ("added", "db", else "lib") and adds its count to
/// the first-scan totals (firstBatch) or the queued-scan totals. Bad JSON adds nothing.
void AccumulateScanAddedCount(ScanBatchState& state, const std::string& payloadJson, bool firstBatch);

/// The bookkeeping of a finished image scan before its box: counts it for a running
/// first-scan batch (clearing that batch's totals at its first completion) and adds its images.
void NoteImageScanFinished(ScanBatchState& state, const std::string& payloadJson);
/// The bookkeeping of a finished update scan: adds its images to the queued-scan totals.
void NoteUpdateScanFinished(ScanBatchState& state, const std::string& payloadJson);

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
using FirstScanStarter = std::function<bool(const nlohmann::json& entry)>;
/// Tries to start (resume) a queued scan; true when a scan now runs.
using QueuedScanStarter = std::function<bool(const ScanQueueEntry& entry)>;

/// After an image scan of currentLibrary ended: removes it from the front of the first-scan
/// queue, starts the next pending library unless the scan was cancelled, and ends the batch
/// with its summary when nothing more runs. An entry that cannot start is dropped and the
/// next one tried. Does nothing when no first-scan batch runs.
BatchStep AdvanceFirstScanBatch(ScanBatchState& state, const std::string& currentLibrary,
                                bool cancelScanOnExit, std::chrono::steady_clock::time_point now,
                                const FirstScanStarter& start);

/// Counts a finished image-side scan for a summarised queued-scan batch (before the advance).
void CountQueuedBatchScan(ScanBatchState& state);

/// After an image-side scan ended: drops the finished front entry (all entries when the
/// user cancelled the batch), starts the next one, and ends the batch with its summary when
/// nothing more runs. An entry that cannot start is dropped and the next one tried. Does
/// nothing when no queued-scan batch runs.
BatchStep AdvanceQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                 const QueuedScanStarter& start);
