/*
 * Carries the generated songs into the audio work folder in three stages. Plan collects refusals
 * and the question about clearing, and notes whether the folder holds anything; Act relies on that
 * note, so Plan has to run first. Act then prepares the folder and hands the planned items to
 * startCopy. CopyAudioFiles is the copying loop, and its outcome goes to
 * DescribeAudioCopyCompletion for the closing text.
 */
#include "audio/AudioCopy.h"

#include "core/TextUtil.h"
#include "export/TrackManifest.h"
#include "show/SlideList.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

// Relies on the manifest entries coming back one per song in the same order, since entries[i] is
// paired with songs[i].
std::vector<AudioCopyItem> PlanAudioCopies(const std::vector<AudioTrack>& songs,
                                           const std::string& musicSourceFolder)
{
    std::vector<AudioCopyItem> items;
    // The manifest itself is written by the copy, as the songs arrive.
    const std::vector<TrackManifestEntry> entries = MakeTrackManifestEntries(songs, musicSourceFolder);
    items.reserve(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::string source = ResolveTrackFilePath(songs[i], musicSourceFolder);
        // When no file is found the recorded path is kept, so the item stays in the list, fails
        // later in CopyAudioFiles and is counted there. Dropping it would shift the numbers of the
        // songs after it.
        if (source.empty()) source = songs[i].filePath;
        // Numbers count from 1 by list position, so a song listed twice gets two numbers.
        items.push_back({source, SongCopyName(i + 1, songs[i], source), entries[i]});
    }
    return items;
}

AudioCopyCommand::AudioCopyCommand(AudioCopyCommandInput input) : in_(std::move(input)) {}

// Fills in each finding that applies and does not stop at the first; nothing is created or deleted
// at this stage.
CommandPlan AudioCopyCommand::Plan()
{
    const std::string caption = Caption();
    CommandPlan plan;
    if (in_.copyRunning)
        plan.blocked = {"An audio copy operation is already running.", caption, CommandIcon::Information};
    plan.guardCaption = caption;
    plan.guarded = {{GuardedFolder::Role::WorkFolder, in_.workFolder}};
    // An empty list deletes nothing: the folder is emptied only for songs about to arrive.
    if (in_.songs.empty())
        plan.nothingToDo = {"No audio files to copy. The generated list is empty.", caption,
                            CommandIcon::Information};
    std::string listError;
    // The answer is kept for Act. A folder that cannot be listed becomes a conflict, while one
    // found empty raises no question.
    holdsEntries_ = FolderHasEntries(in_.workFolder, listError);
    if (!listError.empty())
        plan.conflict = {"Failed to prepare audio destination:\n" + listError, caption, CommandIcon::Error};
    if (holdsEntries_)
        plan.question =
            CommandQuestion{"The audio work folder is not empty.\n\nAll files inside will be deleted "
                            "before the generated songs are copied.\n\nContinue?",
                            "Clear Destination Folder", CommandButtons::YesNo, CommandIcon::Warning};
    return plan;
}

CommandResult AudioCopyCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& guard)
{
    const std::string caption = Caption();
    CommandResult result;
    // Starts as Failed so that the early returns below need to set only their message; Done is set
    // once the copy has started.
    result.end = CommandEnd::Failed;
    std::error_code ec;
    // A folder that already exists is no error here, and the error code form reports a failure
    // without throwing.
    fs::create_directories(fs::u8path(in_.workFolder), ec);
    if (ec) {
        result.message = {"Failed to prepare audio destination:\n" + ec.message(), caption,
                          CommandIcon::Error};
        return result;
    }
    // Goes by what Plan found: a folder that was empty then is not cleared here, because the user
    // was never asked.
    if (holdsEntries_) {
        // Stopped at the first entry that will not go: the later ones stay as they were.
        const ClearOutcome cleared = ClearFolderContents(in_.workFolder, guard, ClearFailure::StopAtFirst);
        // Two kinds of failure are told apart: clearing that was not ok brings its own message,
        // while an entry that would not go is described by DeleteFailureText.
        if (!cleared.ok) {
            result.message = {"Failed to prepare audio destination:\n" + cleared.message, caption,
                              CommandIcon::Error};
            return result;
        }
        if (cleared.failed > 0) {
            result.message = {DeleteFailureText(cleared), caption, CommandIcon::Error};
            return result;
        }
    }
    std::vector<AudioCopyItem> items = PlanAudioCopies(in_.songs, in_.musicSourceFolder);
    // Counted before the items are moved into startCopy, because the status text below still needs
    // the number.
    const std::size_t count = items.size();
    // The callback is tested first, as calling an empty std::function throws.
    if (!in_.startCopy || !in_.startCopy(std::move(items))) {
        result.message = {"Failed to start audio copy thread.", caption, CommandIcon::Error};
        return result;
    }
    // Done means that the copy has started; how many songs arrive is known only from the
    // AudioCopyOutcome.
    result.end = CommandEnd::Done;
    result.status = "Audio copy started: " + std::to_string(count) + " file(s)...";
    return result;
}

AudioCopyOutcome CopyAudioFiles(const std::vector<AudioCopyItem>& items, const std::string& folder,
                                JobControl& control,
                                const std::function<void(const std::string& unfinishedPath)>& beforeRename)
{
    AudioCopyOutcome outcome;
    const std::size_t count = items.size();
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, TrackManifestEntry>> arrived;
    for (std::size_t i = 0; i < count; ++i) {
        // Checked between songs only, so a song already being copied is finished or fails first.
        // Songs not reached count as neither copied nor failed.
        if (control.Cancelled() || control.Ending()) {
            outcome.stopped = true;
            break;
        }
        std::error_code ec;
        std::string error;
        // A source that is missing or not a regular file fails here before any copy begins, and
        // the loop goes on with the next song.
        const bool copied = fs::is_regular_file(fs::u8path(items[i].source), ec) &&
                            CopyThroughUnfinishedName(items[i].source, folder, items[i].targetName, error,
                                                      [&](const std::string& unfinished) {
                                                          if (beforeRename) beforeRename(unfinished);
                                                          return false;
                                                      }) == WorkCopyOutcome::Copied;
        if (!copied) {
            ++outcome.failed;
        } else {
            ++outcome.copied;
            // Added only after the song has its final name, and the manifest is written at once,
            // so an abrupt end leaves it listing songs that are in place.
            arrived.emplace_back(items[i].targetName, items[i].manifest);
            WriteTrackManifestNamedEntries(folder, arrived);
        }
        const std::size_t done = i + 1;
        // Failed songs count as done too, so a run that is not stopped reaches 100. The division
        // rounds down: 1 of 3 gives 33, 1 of 200 gives 0.
        const int percent = static_cast<int>(done * 100 / count);
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count();
        // Projects the whole time from the share done: 30 seconds at 25 percent give 120 in total
        // and 90 left. Below 1 percent the total is 0, which avoids dividing by zero, and the time
        // left is then 0 as well.
        const long long total = percent < 1 ? 0 : elapsed * 100 / percent;
        control.Report(CountedProgress(JobPhase::Copying, percent, static_cast<long long>(done),
                                       static_cast<long long>(count),
                                       "Audio copy: " + std::to_string(done) + "/" + std::to_string(count) +
                                           " (" + std::to_string(percent) + "%)",
                                       true, {elapsed, total, elapsed < total ? total - elapsed : 0}));
    }
    // Also reached with an empty item list or a stop before the first song, where the loop wrote
    // no manifest.
    if (arrived.empty()) WriteTrackManifestNamedEntries(folder, arrived); // nothing arrived: says so
    return outcome;
}

AudioCopyReport DescribeAudioCopyCompletion(const AudioCopyOutcome& outcome, const std::string& elapsed)
{
    const std::size_t copied = outcome.copied, failed = outcome.failed;
    const bool stopped = outcome.stopped;
    // A stop counts as incomplete even without failures. For 10 songs stopped after 4 with 1
    // failed, the box says Copied: 3 and Failed: 1 and adds the line about stopping; the other 6
    // appear in no count.
    if (failed == 0 && !stopped)
        return {"Audio copy complete!\n\nElapsed Time: " + elapsed, "Audio copy complete.", true};
    std::string box =
        "Audio copy finished, but not every song arrived.\n\nCopied: " + std::to_string(copied) +
        "\nFailed: " + std::to_string(failed);
    if (stopped) box += "\nStopped before the last song.";
    box += "\n\nThe generated list is kept so you can try again.\n\nElapsed Time: " + elapsed;
    return {box,
            "Audio copy incomplete: " + std::to_string(copied) + " copied, " + std::to_string(failed) +
                " failed.",
            false};
}
