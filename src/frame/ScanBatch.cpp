/*
 * Keeps the books of two separate scan batches as their scans end, and words the box that closes
 * each. A completion is noted first, which adds its images and raises the done count; then the
 * matching advance function takes the finished entry off the front and offers the next one to the
 * starter. When nothing starts, the batch's end function builds the summary from the counters and
 * then clears them, so counting has to come before advancing. All of it works on the state passed
 * in, and the time is passed in too.
 */
#include "frame/ScanBatch.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::string FormatBatchElapsed(std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::time_point now)
{
    // Part seconds are cut off: 3725.9 s gives 01:02:05. Hours are not wrapped into days, so 100
    // hours print as 100:00:00.
    long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
    if (seconds < 0) seconds = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return buffer;
}

std::string AddedImagesListing(const std::map<std::string, int>& byLibrary, int total)
{
    // The total is left out as well when no library was counted.
    if (byLibrary.empty()) return {};
    std::string out = "\n\nImages added per library:\n";
    for (const auto& [name, count] : byLibrary) out += " - " + name + ": " + std::to_string(count) + "\n";
    out += "Total images added: " + std::to_string(total);
    return out;
}

void AccumulateScanAddedCount(ScanBatchState& state, const std::string& payloadJson, bool firstBatch)
{
    // -1 stands for a missing count, which keeps it apart from a real 0.
    int added = -1;
    std::string name;
    try {
        const nlohmann::json doc = nlohmann::json::parse(payloadJson);
        if (!doc.is_object()) return;
        // A value of the wrong type throws here and ends in the catch below; the state is touched
        // only after the try, so no half-read payload is counted.
        if (auto it = doc.find("added"); it != doc.end()) added = it->get<int>();
        if (auto it = doc.find("db"); it != doc.end()) name = it->get<std::string>();
        if (name.empty())
            if (auto it = doc.find("lib"); it != doc.end()) name = it->get<std::string>();
    } catch (const std::exception&) {
        return;  // not the expected JSON: adds nothing
    }
    // A count of 0 passes and still creates the library's entry, so the summary lists it with 0.
    if (added < 0 || name.empty()) return;
    if (firstBatch) {
        state.firstScanAddedByLibrary[name] += added;
        state.firstScanAddedTotal += added;
    } else {
        state.batchAddedByLibrary[name] += added;
        state.batchAddedTotal += added;
    }
}

void NoteImageScanFinished(ScanBatchState& state, const std::string& payloadJson)
{
    if (state.firstScanBatchActive) {
        // Counts the completion even when its payload turns out unreadable.
        ++state.firstScanBatchDone;
        if (!state.firstScanTotalsReset) {
            // Totals left from an earlier batch must not leak into this one's summary.
            state.firstScanTotalsReset = true;
            state.firstScanAddedByLibrary.clear();
            state.firstScanAddedTotal = 0;
        }
    }
    // Has to follow the clearing above, or the first completion's own images would be wiped.
    AccumulateScanAddedCount(state, payloadJson, state.firstScanBatchActive);
}

void NoteUpdateScanFinished(ScanBatchState& state, const std::string& payloadJson)
{
    AccumulateScanAddedCount(state, payloadJson, false);
}

namespace {

BatchSummary EndFirstScanBatch(ScanBatchState& state, bool cancelled,
                               std::chrono::steady_clock::time_point now)
{
    // The start time is not reset with the rest, so a new batch has to set its own.
    state.firstScanBatchActive = false;
    const std::string elapsed = FormatBatchElapsed(state.firstScanBatchStartTime, now);
    BatchSummary summary;
    summary.caption = "Batch Image Scans";
    if (cancelled) {
        summary.text = "Initial image scans canceled.\nCompleted: " + std::to_string(state.firstScanBatchDone) +
                       " of " + std::to_string(state.firstScanBatchTotal) + "\nElapsed: " + elapsed;
        summary.status = "Initial batch image scans canceled.";
    } else {
        // Dropped entries never complete and so are not counted: five libraries with one that
        // could not start give "Libraries: 4".
        summary.text = "Initial image scans complete.\n\nLibraries: " + std::to_string(state.firstScanBatchDone) +
                       "\nElapsed: " + elapsed;
        summary.status = "Initial batch image scans complete.";
    }
    summary.text += AddedImagesListing(state.firstScanAddedByLibrary, state.firstScanAddedTotal);
    // The entries still queued stay: a cancelled batch keeps what it did not reach.
    state.firstScanBatchTotal = 0;
    state.firstScanBatchDone = 0;
    state.firstScanAddedByLibrary.clear();
    state.firstScanAddedTotal = 0;
    state.firstScanTotalsReset = false;
    return summary;
}

BatchSummary EndQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                bool& hasSummary)
{
    state.batchScansActive = false;
    BatchSummary summary;
    // Read before the flag is cleared below; when false, the returned summary is blank, yet the
    // totals are still cleared.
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
    state.batchSummaryEnabled = false;
    // Left set, this would empty the next batch at its first advance.
    state.batchCancelAll = false;
    state.batchTotal = 0;
    state.batchDone = 0;
    state.batchAddedByLibrary.clear();
    state.batchAddedTotal = 0;
    return summary;
}

} // namespace

BatchStep AdvanceFirstScanBatch(ScanBatchState& state, const std::string& currentLibrary,
                                bool cancelScanOnExit, std::chrono::steady_clock::time_point now,
                                const FirstScanStarter& start)
{
    BatchStep step;
    if (!state.firstScanBatchActive) return step;
    auto& queue = state.firstScanQueue;
    // The name is compared because the scan that ended may not be the batch's own; the front entry
    // then stays and is tried below.
    if (!queue.empty() && queue.front().db == currentLibrary) queue.erase(queue.begin());

    if (!cancelScanOnExit) {
        while (!queue.empty()) {
            // The entry stays at the front while its scan runs; the starter may yield to
            // the event loop, so nothing here is held across the call.
            const ScanQueueEntry next = queue.front();
            // With A, B, C queued, A finished and B refusing, B is dropped and C starts, staying
            // at the front until its own completion. An empty starter drops every entry.
            if (start && start(next)) {
                step.nextStarted = true;
                return step;
            }
            // A library that cannot be scanned must not hold up the others.
            step.dropped.push_back(next.db);
            // Checked again because the queue may have changed during the call; a blind erase
            // could remove an entry that was never tried.
            if (!queue.empty() && queue.front() == next) queue.erase(queue.begin());
        }
    }
    step.summary = EndFirstScanBatch(state, cancelScanOnExit, now);
    return step;
}

void CountQueuedBatchScan(ScanBatchState& state)
{
    // Counted after the last advance, the final scan would be missing from the summary.
    if (state.batchSummaryEnabled) ++state.batchDone;
}

BatchStep AdvanceQueuedScanBatch(ScanBatchState& state, std::chrono::steady_clock::time_point now,
                                 const QueuedScanStarter& start)
{
    BatchStep step;
    if (!state.batchScansActive) return step;
    auto& entries = state.batchEntries;
    // No name is compared here, so this must run once per ended scan of the batch; an extra call
    // would discard an entry that has not finished.
    if (!entries.empty()) entries.erase(entries.begin());
    if (state.batchCancelAll) entries.clear();

    while (!entries.empty()) {
        // A copy, since a reference would dangle if the starter changed the vector.
        const ScanQueueEntry next = entries.front();
        if (start && start(next)) {
            step.nextStarted = true;
            return step;
        }
        step.dropped.push_back(next.db);
        if (!entries.empty() && entries.front() == next) entries.erase(entries.begin());
    }
    bool hasSummary = false;
    BatchSummary summary = EndQueuedScanBatch(state, now, hasSummary);
    // Without a summary the batch ends silently, and the step looks the same as when no batch was
    // running, apart from any dropped names.
    if (hasSummary) step.summary = std::move(summary);
    return step;
}
