/*
 * Marks the database rows of chosen pictures as deleted, chunk by chunk, and purges such rows when
 * the trash is emptied. The pre-flight functions derive batches and a duration from the count
 * alone. MoveImagesToTrash joins the relative paths with the library root, hands slices of them to
 * MarkChunk, and translates the paths that come back into the relative ones the caller knows. It
 * also gathers row ids, the means of undoing the run after a cancel. EmptyImageTrashCommand is
 * separate: its Act relies on its Plan having refused a missing database.
 */
#include "library/ImageTrash.h"

#include "core/TextUtil.h"
#include "database/DatabaseManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Arguments are consumed in the order a, b, c, so a format may hold up to two %zu and then one %d;
// surplus ones are ignored. Text beyond 127 characters is cut off.
std::string Printf(const char* format, std::size_t a, std::size_t b, int c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

/// Marks one chunk: the fast form first, the retry form when the fast one failed outright.
/// A call that throws counts as a failure.
bool MarkChunk(DatabaseManager& db, const std::vector<std::string>& fullPaths, ImageMarkResult& result)
{
    try {
        // The retry is for a fast call that returned false with nothing committed. Once committed
        // is set the rows are already marked, so the chunk is not sent again.
        if (db.markImagesForDeletionFast(fullPaths, result) || result.committed) return result.committed;
    } catch (const std::exception&) {
        result = ImageMarkResult();
    }
    try {
        db.markImagesForDeletion(fullPaths, result);
    } catch (const std::exception&) {
        result = ImageMarkResult();
    }
    return result.committed;
}

} // namespace

// Tested from the largest limit down, so the first match decides: 500 paths give 500, 499 give
// 200, 49 give 1. The result must stay above 0, since callers divide by it.
std::size_t TrashPreflightChunkSize(std::size_t count)
{
    if (count >= 50000) return 5000;
    if (count >= 10000) return 2000;
    if (count >= 5000) return 1000;
    if (count >= 500) return 500;
    if (count >= 200) return 200;
    if (count >= 50) return 50;
    return 1;
}

// Below 50 the two tables part: 30 paths are marked in 3 transactions of 10, while the estimate
// counts 30 batches of 1.
std::size_t TrashChunkSize(std::size_t count)
{
    // The same table as the estimate, except that tiny selections still go in one transaction.
    return count < 50 ? 10 : TrashPreflightChunkSize(count);
}

TrashPreflight PlanTrashPreflight(std::size_t count)
{
    TrashPreflight plan;
    plan.count = count;
    plan.chunk = TrashPreflightChunkSize(count);
    // Rounds up so that a partial last chunk counts: 1200 paths in chunks of 500 give (1200 + 499)
    // / 500 = 3 batches, hence 75 seconds. A count of 0 still gives one batch.
    plan.batches = static_cast<int>(std::max<std::size_t>(1, (count + plan.chunk - 1) / plan.chunk));
    plan.seconds = static_cast<long long>(plan.batches) * 25;
    plan.estimate = FormatHms(plan.seconds);
    return plan;
}

std::string TrashPreflightDialogText(const TrashPreflight& plan)
{
    return "Preparing to delete " + std::to_string(plan.count) +
           " record(s).\nChunk Size: " + std::to_string(plan.chunk) +
           "\nBatches: " + std::to_string(plan.batches) + "\nEstimated Duration: " + plan.estimate +
           "\n\nPress Cancel to abort now.";
}

std::string TrashPreflightStatusText(const TrashPreflight& plan)
{
    return "Delete pre-flight: records=" + std::to_string(plan.count) +
           ", chunk=" + std::to_string(plan.chunk) + ", batches=" + std::to_string(plan.batches) +
           ", est=" + plan.estimate;
}

std::string ToGenericNormalPath(const std::string& path)
{
    try {
        return fs::u8path(path).lexically_normal().generic_u8string();
    } catch (const std::exception&) {
        return path;
    }
}

// Works on the text alone, without reading the disk: "/pics" and "a/../b.jpg" give "/pics/b.jpg".
// An absolute relPath replaces the root, as the path operator defines it.
std::string LibraryFullPath(const std::string& libraryRoot, const std::string& relPath)
{
    if (libraryRoot.empty()) return relPath;
    try {
        return (fs::u8path(libraryRoot) / fs::u8path(relPath)).lexically_normal().generic_u8string();
    } catch (const std::exception&) {
        return relPath;
    }
}

TrashOutcome MoveImagesToTrash(DatabaseManager& db, const std::string& libraryRoot,
                               const std::vector<std::string>& relPaths, JobControl& control)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t n = relPaths.size();
    const auto report = [&](int percent, std::size_t done, std::string message, bool textHasPercent,
                            long long elapsed, long long total, long long remaining) {
        control.Report(CountedProgress(JobPhase::Deleting, percent, static_cast<long long>(done),
                                       static_cast<long long>(n), std::move(message), textHasPercent,
                                       {elapsed, total, remaining}));
    };
    // Closing the window stops a delete as a cancel does.
    const auto isCancelled = [&] { return control.Cancelled() || control.Ending(); };

    TrashOutcome outcome;
    if (n == 0) {
        report(0, 0, "delete: nothing to delete (0 items)", false, 0, 0, 0);
        return outcome;
    }

    std::vector<std::string> fullPaths;
    fullPaths.reserve(n);
    for (const std::string& rel : relPaths) fullPaths.push_back(LibraryFullPath(libraryRoot, rel));

    // Until a chunk has been timed, half a second per path is assumed, but at least 5 seconds: 100
    // paths give 50, 4 paths give 5.
    const long long firstGuess = std::max<long long>(5, static_cast<long long>(n / 2));
    report(0, 0, Printf("delete: 0/%zu (0%%)", n, 0), true, 0, firstGuess, firstGuess);

    const Clock::time_point t0 = Clock::now();
    Clock::time_point lastTick = t0;
    const std::size_t chunk = TrashChunkSize(n);
    std::vector<std::int64_t> newlyMarked;
    std::size_t i = 0;
    std::size_t lastEnd = 0;
    bool stoppedEarly = false;
    while (i < n) {
        // Asked between chunks, so a running transaction is not interrupted. A cancel that arrives
        // during the last chunk comes too late, and the run counts as complete.
        if (isCancelled()) {
            stoppedEarly = true;
            break;
        }
        const std::size_t end = std::min(i + chunk, n);
        const std::vector<std::string> part(fullPaths.begin() + static_cast<std::ptrdiff_t>(i),
                                            fullPaths.begin() + static_cast<std::ptrdiff_t>(end));
        ImageMarkResult result;
        // A chunk that was not committed adds nothing to the outcome, yet the run moves past it
        // and its paths count as done in the progress.
        if (MarkChunk(db, part, result)) {
            // markedPaths keeps the request order, so one walk pairs it with the chunk's paths
            // (a path listed twice is reported twice).
            std::size_t m = 0;
            for (std::size_t k = i; k < end && m < result.markedPaths.size(); ++k) {
                // A path that was not marked is passed over while m waits: with a, b, c in the
                // chunk and a, c reported back, b is left out. The texts must match exactly.
                if (fullPaths[k] != result.markedPaths[m]) continue;
                outcome.deletedRelPaths.push_back(relPaths[k]);
                ++m;
            }
            newlyMarked.insert(newlyMarked.end(), result.newlyMarkedRowIds.begin(),
                               result.newlyMarkedRowIds.end());
        }
        const Clock::time_point returned = Clock::now();
        const int pct = static_cast<int>(end * 100 / n);
        const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(returned - t0).count();
        // Extrapolates from the share done: 50 of 120 paths is 41 percent, so after 10 seconds 59
        // * 10 / 41 leaves 14. With more than 500000 paths the first chunk still gives 0 percent,
        // which must not become the divisor.
        const long long remaining = pct > 0 ? (100 - pct) * elapsed / pct : elapsed + 5;
        report(pct, end, Printf("delete: %zu/%zu (%d%%)", end, n, pct), true, elapsed, elapsed + remaining,
               remaining);
        std::this_thread::yield(); // the window's thread keeps up with the queued reports
        if (returned - lastTick >= std::chrono::milliseconds(500)) {
            report(pct, end, Printf("delete: processing... %zu/%zu", end, n), false, elapsed,
                   elapsed + remaining, remaining);
            lastTick = returned;
        }
        lastEnd = end;
        i = end;
    }

    const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - t0).count();
    if (stoppedEarly) {
        // After a successful restore nothing this run marked is left in the trash, so the path
        // list is emptied and markedCount keeps its 0.
        if (db.restoreImagesFromTrash(newlyMarked)) {
            outcome.deletedRelPaths.clear();
            outcome.restoredOnCancel = true;
            report(100, lastEnd,
                   Printf("delete: canceled at %zu/%zu, nothing moved to the trash", lastEnd, n), false,
                   elapsed, elapsed, 0);
            return outcome;
        }
        // The rows stay marked; the outcome says which, so the window shows the truth.
    }
    // Reached after a full run and after a restore that failed. The count follows the list, so a
    // path listed twice counts twice.
    outcome.markedCount = static_cast<int>(outcome.deletedRelPaths.size());
    report(100, lastEnd, Printf("delete: %zu/%zu (100%%)", lastEnd, n), true, elapsed, elapsed, 0);
    return outcome;
}

EmptyImageTrashCommand::EmptyImageTrashCommand(EmptyImageTrashInput input) : in_(std::move(input)) {}

// The first check that applies gives the refusal. Act uses the database pointer without testing
// it, so a blocked plan must not be acted on, even though its question is filled in too.
CommandPlan EmptyImageTrashCommand::Plan()
{
    const std::string caption = Caption();
    CommandPlan plan;
    if (!in_.db)
        plan.blocked = {"Database manager not available.", caption, CommandIcon::Error};
    else if (in_.scanRunning)
        plan.blocked = {"Cannot empty Trash while a scan is in progress.", caption, CommandIcon::Warning};
    else if (in_.deleteRunning)
        plan.blocked = {"Cannot empty Trash while a delete is in progress.", caption, CommandIcon::Warning};
    plan.question =
        CommandQuestion{"This will permanently delete all items currently in Trash (soft-deleted) from "
                        "the database.\n\nFiles on disk will NOT be deleted.\n\nContinue?",
                        caption, CommandButtons::YesNo, CommandIcon::Warning};
    return plan;
}

CommandResult EmptyImageTrashCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& /*guard*/)
{
    CommandResult r;
    int count = 0;
    // The trash list and the button are only cleared when the records are really gone.
    if (!in_.db->purgeDeletedImages(count)) {
        r.end = CommandEnd::Failed;
        r.message = {"Failed to purge deleted records.", Caption(), CommandIcon::Error};
        r.status = "Failed to purge deleted records.";
        return r;
    }
    if (in_.refreshTree) in_.refreshTree();
    r.end = CommandEnd::Done;
    r.message = {"Empty Trash complete. Deleted " + std::to_string(count) + " record(s).", Caption(),
                 CommandIcon::Information};
    r.status = "Trash emptied: " + std::to_string(count) + " record(s) removed.";
    return r;
}

void EmptyImageTrashCommand::Record(CommandResult& /*result*/)
{
    if (in_.clearReminder) in_.clearReminder();
}
