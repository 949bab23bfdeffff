/*
 * Moves songs to the audio trash in batches and later empties that trash. RunAudioDelete cuts the
 * list chosen by the request's mode into index ranges, passes each range to the database through
 * MarkSlice and reports through the job control; DescribeAudioDeleteCompletion turns the outcome
 * it returns into text. EmptyAudioTrashCommand is a separate step: Plan blocks it when there is no
 * database or the library is busy, Act purges the rows and redraws the views, and Record clears
 * the reminder. Act relies on Plan's check of the database pointer, so it must run only after a
 * plan that was not blocked.
 */
#include "audio/AudioDelete.h"

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <chrono>
#include <thread>

std::size_t AudioDeleteRequest::Total() const
{
    switch (mode) {
    case AudioDeleteMode::ByTrackIds: return trackIds.size();
    case AudioDeleteMode::ByArtists: return artists.size();
    case AudioDeleteMode::ByArtistAlbums: return artistAlbums.size();
    case AudioDeleteMode::ByPaths: return paths.size();
    }
    // Reached only by a value outside the enum; a total of 0 makes RunAudioDelete skip its loop.
    return 0;
}

// The tiers are tested from the largest down and the first match decides: 1000 entries go in 5
// batches of 200, 999 in 20 batches of 50 (the last holds 49), and 49 one at a time. The result is
// at least 1, which the loop in RunAudioDelete needs to move forward.
std::size_t AudioDeleteBatchSize(std::size_t total)
{
    if (total >= 1000) return 200;
    if (total >= 200) return 50;
    if (total >= 50) return 25;
    return 1;
}

namespace {

// Copies the half-open range [from, to). It needs from <= to <= items.size(), which RunAudioDelete
// keeps by capping the end at the total.
template <typename T>
std::vector<T> Slice(const std::vector<T>& items, std::size_t from, std::size_t to)
{
    return std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(from),
                          items.begin() + static_cast<std::ptrdiff_t>(to));
}

// The range counts positions in the list the mode selects. Exceptions become false here, so one
// bad batch does not keep the later ones from being tried.
bool MarkSlice(DatabaseManager& db, const AudioDeleteRequest& r, std::size_t from, std::size_t to)
{
    try {
        switch (r.mode) {
        case AudioDeleteMode::ByTrackIds: return db.markAudioDeletedByIds(Slice(r.trackIds, from, to));
        case AudioDeleteMode::ByArtists: return db.markAudioDeletedByArtists(Slice(r.artists, from, to));
        case AudioDeleteMode::ByArtistAlbums:
            return db.markAudioDeletedByArtistAlbums(Slice(r.artistAlbums, from, to));
        case AudioDeleteMode::ByPaths: return db.markAudioDeletedByPaths(Slice(r.paths, from, to));
        }
    } catch (...) {
        // A library that cannot be opened fails this batch like a refused one.
    }
    return false;
}

} // namespace

AudioDeleteOutcome RunAudioDelete(DatabaseManager& db, const AudioDeleteRequest& request, JobControl& control)
{
    AudioDeleteOutcome outcome;
    outcome.mode = request.mode;
    outcome.total = request.Total();
    const std::size_t total = outcome.total;
    const auto report = [&](int percent, std::size_t done, std::string text, bool textHasPercent,
                            long long elapsed, long long estimatedTotal, long long remaining) {
        control.Report(CountedProgress(JobPhase::Deleting, percent, static_cast<long long>(done),
                                       static_cast<long long>(total), std::move(text), textHasPercent,
                                       {elapsed, estimatedTotal, remaining}));
    };
    report(0, 0, "audio-delete: 0/" + std::to_string(total) + " (0%)", true, 0, 0, 0);

    const std::size_t batch = AudioDeleteBatchSize(total);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t from = 0; from < total; from += batch) {
        // Asked between batches only: a batch already started runs to its end, and done keeps the
        // end of the last batch handled.
        if (control.Cancelled()) {
            outcome.canceled = true;
            break;
        }
        // The last batch may be shorter: 60 entries in batches of 25 end at 25, 50 and 60.
        const std::size_t to = std::min(from + batch, total);
        const bool ok = MarkSlice(db, request, from, to);
        if (!ok) ++outcome.failedBatches;
        // Moves on after a failed batch as well, so the percentage still reaches 100; failures
        // show in failedBatches.
        outcome.done = to;

        // Multiplied before dividing because this is whole-number arithmetic: 50 of 60 gives 83,
        // where dividing first would give 0.
        const int percent = static_cast<int>(to * 100 / std::max<std::size_t>(total, 1));
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                .count();
        // Assumes a steady pace: 40% after 20 seconds leaves 60 * 20 / 40 = 30 seconds. The test
        // for 0 prevents a division by zero, as when the first 200 of 30000 entries round down to
        // 0%.
        const long long remaining = percent <= 0 ? 0 : (100 - percent) * elapsed / percent;
        report(std::clamp(percent, 0, 100), to,
               "audio-delete: " + std::to_string(to) + "/" + std::to_string(total) + " (" +
                   std::to_string(percent) + "%)" + (ok ? "" : " [errors]"),
               true, elapsed, elapsed + remaining, remaining);
        std::this_thread::yield();
    }
    // Also reached after a cancel, so the two endings are told apart by outcome.canceled and not
    // by the percentage.
    report(100, outcome.done, "audio-delete: complete", false, 0, 0, 0);
    return outcome;
}

AudioDeleteReport DescribeAudioDeleteCompletion(const AudioDeleteOutcome& outcome, const std::string& elapsed)
{
    // Tested before the failures, so a run that was cancelled and also had failed batches is
    // described as cancelled.
    if (outcome.canceled)
        return {"Audio delete cancelled.\n\nSongs moved to the trash before the cancel: " +
                    std::to_string(outcome.done) + "\n\nElapsed Time: " + elapsed,
                "Audio delete cancelled."};
    if (outcome.failedBatches > 0)
        return {"Audio delete finished with errors: " + std::to_string(outcome.failedBatches) +
                    " batch(es) could not be moved to the trash.\n\nElapsed Time: " + elapsed,
                "Audio delete finished with errors."};
    return {"Audio delete operation complete.\n\nElapsed Time: " + elapsed, "Audio delete complete."};
}

EmptyAudioTrashCommand::EmptyAudioTrashCommand(EmptyAudioTrashInput input) : in_(std::move(input)) {}

CommandPlan EmptyAudioTrashCommand::Plan()
{
    CommandPlan plan;
    if (!in_.db)
        plan.blocked = {"No database manager available.", Caption(), CommandIcon::Warning};
    else if (!in_.busyReason.empty())
        plan.blocked = {"Cannot empty the audio trash while " + in_.busyReason +
                            ". Please wait for it to finish.",
                        Caption(), CommandIcon::Information};
    return plan;
}

CommandResult EmptyAudioTrashCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& /*guard*/)
{
    CommandResult r;
    int removed = 0;
    bool purged = true;
    try {
        removed = in_.db->purgeDeletedAudio();
    } catch (const std::exception& e) {
        purged = false;
        LoggerUtils::LogError(std::string("OnEmptyAudioTrashClick: ") + e.what());
    }
    if (in_.refreshViews) in_.refreshViews();
    // Tested after the refresh, so the lists are redrawn whichever way the purge ended.
    if (!purged) {
        r.end = CommandEnd::Failed;
        r.message = {"The audio trash could not be emptied. See the application log for the reason.",
                     Caption(), CommandIcon::Error};
        return r;
    }
    r.end = CommandEnd::Done;
    r.message = {"Audio trash emptied.\nRemoved " + std::to_string(removed) + " item(s).", Caption(),
                 CommandIcon::Information};
    r.status = "Audio trash emptied. Removed " + std::to_string(removed) + " item(s).";
    return r;
}

void EmptyAudioTrashCommand::Record(CommandResult& /*result*/)
{
    if (in_.clearReminder) in_.clearReminder();
}
