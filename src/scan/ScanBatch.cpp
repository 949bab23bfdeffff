/*
 * Keeps the books of two kinds of scan batch in one ScanBatchState and moves each on when a scan
 * ends. A finished scan is first noted, which adds its images to one of two sets of totals, and
 * then the batch is advanced: the finished entry leaves the queue and the starter is tried on the
 * next. When none starts, the ending code builds the summary from the totals and then resets them,
 * so noting and counting must come before advancing. Both kinds share the loop that starts the
 * front entry and drops those that fail.
 */
#include "scan/ScanBatch.h"

#include "core/TextUtil.h"

#include <cstdio>

std::string FormatBatchElapsed(std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::time_point now)
{
    // The cast cuts toward zero, so 59.9 seconds is written as 59, not 60.
    return FormatHms(std::chrono::duration_cast<std::chrono::seconds>(now - start).count());
}

std::string AddedImagesListing(const std::map<std::string, int>& byLibrary, int total)
{
    // With no library noted, the total line is left out too, and the summary ends at its elapsed
    // time.
    if (byLibrary.empty()) return {};
    std::string out = "\n\nImages added per library:\n";
    for (const auto& [name, count] : byLibrary) out += " - " + name + ": " + std::to_string(count) + "\n";
    out += "Total images added: " + std::to_string(total);
    return out;
}

std::string FirstScanBatchSummary(bool canceled, int done, int total, const std::string& elapsed,
                                  const std::map<std::string, int>& added, int addedTotal)
{
    const std::string text =
        canceled
            ? "Initial image scans canceled.\nCompleted: " + std::to_string(done) + " of " +
                  std::to_string(total) + "\nElapsed: " + elapsed
            : "Initial image scans complete.\n\nLibraries: " + std::to_string(done) + "\nElapsed: " + elapsed;
    return text + AddedImagesListing(added, addedTotal);
}

void AccumulateScanAddedCount(ScanBatchState& state, const std::string& library, int added, bool firstBatch)
{
    // Zero passes this check, and the += below then creates the library's entry, so a scan that
    // found nothing new is still listed as "name: 0". Repeated scans of one library add up: 3 and
    // then 4 show as 7.
    if (added < 0 || library.empty()) return;
    if (firstBatch) {
        state.firstScanAddedByLibrary[library] += added;
        state.firstScanAddedTotal += added;
    } else {
        state.batchAddedByLibrary[library] += added;
        state.batchAddedTotal += added;
    }
}

void NoteImageScanFinished(ScanBatchState& state, const std::string& library, int added)
{
    if (state.firstScanBatchActive) {
        ++state.firstScanBatchDone;
        if (!state.firstScanTotalsReset) {
            // Totals left from an earlier batch must not leak into this one's summary.
            state.firstScanTotalsReset = true;
            state.firstScanAddedByLibrary.clear();
            state.firstScanAddedTotal = 0;
        }
    }
    // Must follow the clearing above, or the first library's own images would be wiped. Outside a
    // first-scan batch the flag is false and the images go to the queued-scan totals.
    AccumulateScanAddedCount(state, library, added, state.firstScanBatchActive);
}

void NoteUpdateScanFinished(ScanBatchState& state, const std::string& library, int added)
{
    AccumulateScanAddedCount(state, library, added, false);
}

namespace {

// Starts the front entry of a batch's queue, dropping each one that cannot start (a library
// that cannot be scanned must not hold up the others); true when a scan now runs. The entry
// stays at the front while its scan runs; the starter may yield to the event loop, so
// nothing here is held across the call.
bool StartFrontEntry(std::vector<ScanQueueEntry>& queue,
                     const std::function<bool(const ScanQueueEntry&)>& start,
                     std::vector<std::string>& dropped)
{
    while (!queue.empty()) {
        // A copy, because the starter may change the live queue and leave a reference to its front
        // dangling.
        const ScanQueueEntry next = queue.front();
        // An empty starter counts as a failed start, so every entry is dropped and the batch ends.
        if (start && start(next)) return true;
        dropped.push_back(next.db);
        // The queue may have changed during the call, so the front is erased only if it is still
        // the entry just tried; otherwise the loop goes on with whatever now stands there.
        if (!queue.empty() && queue.front() == next) queue.erase(queue.begin());
    }
    return false;
}

BatchSummary EndQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                bool& hasSummary)
{
    state.batchScansActive = false;
    BatchSummary summary;
    hasSummary = state.batchSummaryEnabled;
    if (hasSummary) {
        const std::string elapsed = FormatBatchElapsed(state.batchStartTime, now);
        summary.caption = "Batch Scans";
        if (state.batchCancelAll) {
            summary.text = "Batch scans canceled.\nCompleted: " + std::to_string(state.batchDone) + " of " +
                           std::to_string(state.batchTotal) + "\nElapsed: " + elapsed;
            summary.status = "Batch scans canceled.";
        } else {
            summary.text = "All batch scans complete.\nScans: " + std::to_string(state.batchDone) +
                           "\nTotal Time: " + elapsed;
            summary.status = "All batch scans complete.";
        }
        summary.text += AddedImagesListing(state.batchAddedByLibrary, state.batchAddedTotal);
    }
    // Cleared only now, since the wording and counts above are read from these fields.
    state.batchSummaryEnabled = false;
    state.batchCancelAll = false;
    state.batchTotal = 0;
    state.batchDone = 0;
    state.batchAddedByLibrary.clear();
    state.batchAddedTotal = 0;
    return summary;
}

/// Starts the next scan of a running queued batch, or ends the batch when none will start.
BatchStep StartNextOrEndQueuedBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                    const QueuedScanStarter& start)
{
    BatchStep step;
    if (StartFrontEntry(state.batchEntries, start, step.dropped)) {
        step.nextStarted = true;
        return step;
    }
    bool hasSummary = false;
    BatchSummary summary = EndQueuedScanBatch(state, now, hasSummary);
    // With summaries disabled the batch still ends and is reset, but the step carries no box; the
    // dropped names are returned either way.
    if (hasSummary) step.summary = std::move(summary);
    return step;
}

} // namespace

BatchSummary EndFirstScanBatch(ScanBatchState& state, bool cancelled,
                               std::chrono::steady_clock::time_point now)
{
    state.firstScanBatchActive = false;
    const std::string elapsed = FormatBatchElapsed(state.firstScanBatchStartTime, now);
    BatchSummary summary;
    summary.caption = "Batch Image Scans";
    summary.text = FirstScanBatchSummary(cancelled, state.firstScanBatchDone, state.firstScanBatchTotal,
                                         elapsed, state.firstScanAddedByLibrary, state.firstScanAddedTotal);
    summary.status =
        cancelled ? "Initial batch image scans canceled." : "Initial batch image scans complete.";
    // The entries still queued stay: a cancelled batch keeps what it did not reach.
    state.firstScanBatchTotal = 0;
    state.firstScanBatchDone = 0;
    state.firstScanAddedByLibrary.clear();
    state.firstScanAddedTotal = 0;
    state.firstScanTotalsReset = false;
    return summary;
}

BatchStep AdvanceFirstScanBatch(ScanBatchState& state, const std::string& currentLibrary,
                                bool cancelScanOnExit, std::chrono::steady_clock::time_point now,
                                const FirstScanStarter& start)
{
    BatchStep step;
    if (!state.firstScanBatchActive) return step;
    auto& queue = state.firstScanQueue;
    // Compared by name, so a scan of a library that is not at the front removes nothing. With A,
    // B, C queued and A finished, A goes and B is tried; if B cannot start, C is next.
    if (!queue.empty() && queue.front().db == currentLibrary) queue.erase(queue.begin());

    // On cancel the starter is never called, which leaves the remaining entries queued.
    if (!cancelScanOnExit && StartFrontEntry(queue, start, step.dropped)) {
        step.nextStarted = true;
        return step;
    }
    step.summary = EndFirstScanBatch(state, cancelScanOnExit, now);
    return step;
}

BatchStep BeginQueuedScanBatch(ScanBatchState& state, std::vector<ScanQueueEntry> entries,
                               std::chrono::steady_clock::time_point now, const QueuedScanStarter& start)
{
    state.batchEntries = std::move(entries);
    state.batchScansActive = true;
    state.batchStartTime = now;
    state.batchSummaryEnabled = true;
    state.batchCancelAll = false;
    // Taken before any entry is dropped: of three entries with one unable to start, a canceled
    // batch can still read "1 of 3".
    state.batchTotal = static_cast<int>(state.batchEntries.size());
    state.batchDone = 0;
    state.batchAddedByLibrary.clear();
    state.batchAddedTotal = 0;
    return StartNextOrEndQueuedBatch(state, now, start);
}

void CountQueuedBatchScan(ScanBatchState& state)
{
    if (state.batchSummaryEnabled) ++state.batchDone;
}

BatchStep AdvanceQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                 const QueuedScanStarter& start)
{
    if (!state.batchScansActive) return {};
    auto& entries = state.batchEntries;
    if (!entries.empty()) entries.erase(entries.begin());
    // Emptying the queue makes the call below find nothing to start and end the batch; the flag
    // stays set until then to select the canceled wording.
    if (state.batchCancelAll) entries.clear();
    return StartNextOrEndQueuedBatch(state, now, start);
}
