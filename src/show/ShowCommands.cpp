/*
 * Implements the commands that create a slide show or a project, or move the work folders into
 * one. A command's Plan gathers refusals, guarded folders and questions without changing the disk,
 * and its Act does the work with the guard it is handed. Where a name must be typed, the first
 * Plan asks for it, Take stores the checked folder, and a further Plan judges that folder.
 * Answered records the user's choice, which Act passes on. Plan and Act share what was decided
 * through members, so Act relies on the earlier steps having run.
 */
#include "show/ShowCommands.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "show/SlideList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr CommandIcon kInfo = CommandIcon::Information;
constexpr CommandIcon kWarning = CommandIcon::Warning;
constexpr CommandIcon kError = CommandIcon::Error;

CommandResult Result(CommandEnd end, CommandMessage message = {}, std::string status = {})
{
    CommandResult r;
    r.end = end;
    r.message = std::move(message);
    r.status = std::move(status);
    return r;
}

/// A build that did not end with a project: what the user is told.
CommandResult Unbuilt(const ShowBuildResult& built, const std::string& caption)
{
    const CommandIcon icon = built.warning ? kWarning : kError;
    const std::string shownCaption = built.caption.empty() ? caption : built.caption;
    // A status other than Cancelled and Refused ends as Failed, Built included, so callers must
    // handle Built before coming here.
    switch (built.status) {
    case ShowBuildStatus::Cancelled: return Result(CommandEnd::Cancelled);
    case ShowBuildStatus::Refused: return Result(CommandEnd::Refused, {built.message, shownCaption, icon});
    default: return Result(CommandEnd::Failed, {built.message, shownCaption, icon});
    }
}

void LogWarnings(const std::string& who, const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings) LoggerUtils::LogWarning(who + ": " + warning);
}

/// The refusals every command that makes a project under the export folder shares.
void GuardProjectFolders(CommandPlan& plan, const std::string& caption, const std::string& exportFolder,
                         const std::string& audioWork, const std::string& imageWork)
{
    // Work folders are listed here even when unset, whereas MoveToExportCommand::Plan leaves unset
    // ones out.
    plan.guardCaption = caption;
    plan.guarded = {{GuardedFolder::Role::ExportFolder, exportFolder},
                    {GuardedFolder::Role::WorkFolder, audioWork},
                    {GuardedFolder::Role::WorkFolder, imageWork}};
}

/// The project folder a typed name gives: refused when unusable or when a folder of the user's
/// stands there; the overwrite question when a project Pictavo built does.
void PlanProjectFolder(CommandPlan& plan, const ProjectFolderCheck& where, const std::string& caption)
{
    // A failed check comes first because its folder and exists fields may not be filled in. A
    // usable name with nothing at its path sets neither conflict nor question.
    if (!where.ok) {
        plan.conflict = {where.message, caption, kError};
    } else if (where.exists && !IsPictavoProjectFolder(where.folder)) {
        plan.conflict = {NotAProjectMessage(where.folder), caption, kWarning};
    } else if (where.exists) {
        plan.question = CommandQuestion{"The folder '" + where.name + "' already exists. Overwrite?", caption,
                                        CommandButtons::YesNo, kWarning};
    }
}

} // namespace

// ---- Random Slide Show

RandomShowCommand::RandomShowCommand(RandomShowCommandInput input, std::mt19937::result_type seed)
    : in_(std::move(input)), generator_(seed)
{
}

// Each chain of checks keeps the first reason that applies, so the order decides what the user
// reads. The guarded folders are listed even when the plan is already blocked. Until Take has set
// where_, the plan asks for a name; after that it carries the conflict or overwrite question of
// the chosen folder instead.
CommandPlan RandomShowCommand::Plan()
{
    const std::string caption = Caption();
    const ShowBuildRequest& build = in_.request.build;
    CommandPlan plan;
    if (!in_.busyReason.empty())
        plan.blocked = {in_.busyReason, caption, kInfo};
    else if (in_.playing)
        plan.blocked = {"Stop audio playback before starting the Random Slide Show.", caption, kInfo};
    else if (build.exportFolder.empty())
        plan.blocked = {"Export (assets) base folder is not set. Set it in Settings.", caption, kError};
    else if (!in_.treeAvailable)
        plan.blocked = {"Image tree is not available.", caption, kError};
    GuardProjectFolders(plan, caption, build.exportFolder, build.audioWorkFolder, build.imageWorkFolder);
    // What would leave nothing to build is refused before the name is asked.
    if (!in_.anythingSelected)
        plan.nothingToDo = {"Select at least one image or folder in the tree.", caption, kWarning};
    else if (!in_.sourceFolderProblem.empty())
        plan.nothingToDo = {in_.sourceFolderProblem, caption, kError};
    else if (in_.request.selection.empty())
        plan.nothingToDo = {"No images found in the current selection.", caption, kError};
    else if (in_.request.pool.empty())
        plan.nothingToDo = {"No audio tracks found for the selected genre: " + in_.request.genreLabel +
                                ".\nScan or change the genre and try again.",
                            caption, kError};
    else if (in_.request.targetSeconds <= 0)
        plan.nothingToDo = {"Video duration is zero. Set a video duration first.", caption, kWarning};
    if (!where_)
        plan.input = CommandInput{CommandInput::Kind::Text,
                                  "Enter a name for the slide show (assets subfolder):", caption, ""};
    else
        PlanProjectFolder(plan, *where_, caption);
    return plan;
}

// A refused name is stored too; the next Plan shows its message as a conflict.
void RandomShowCommand::Take(const std::string& input)
{
    where_ = CheckProjectFolder(in_.request.build.exportFolder, input);
}

// Only Yes sets the replace flag, and any other answer clears it and returns false. When no
// question was asked, the flag keeps the value it came with.
bool RandomShowCommand::Answered(CommandAnswer answer)
{
    in_.request.build.replaceExisting = answer == CommandAnswer::Yes;
    return answer == CommandAnswer::Yes;
}

// Needs a successful Take first, as where_ is dereferenced without a test.
CommandResult RandomShowCommand::Act(CommandPrompt& prompt, const ProtectedFolders& guard)
{
    if (in_.beforeAct) in_.beforeAct();
    ShowBuildRequest& build = in_.request.build;
    // The cleaned name is used, not the typed text: "a\b" arrives here as "a/b".
    build.projectName = where_->name;
    build.guard = guard;
    prompt.BeginProgress(Caption(), "Preparing...", true);
    build.progress = [&prompt](int percent, const std::string& message) {
        return prompt.Progress(percent, message);
    };
    // The request is moved out, so Act can run once per command object, and build, which refers
    // into that request, must be completely filled in before this line and not read after it.
    const RandomShowResult result = RunRandomSlideShow(std::move(in_.request), generator_);
    const ShowBuildResult& built = result.build;
    LogWarnings("Random Slide Show", built.warnings);
    // The warnings are logged above this test so that they reach the log for an unfinished build
    // as well.
    if (built.status != ShowBuildStatus::Built) return Unbuilt(built, Caption());
    if (!built.edlStatus.empty()) prompt.Status(built.edlStatus);
    return Result(CommandEnd::Done,
                  {"Random Slide Show created in:\n" + built.projectFolder, Caption(), kInfo},
                  "Random Slide Show complete.");
}

// ---- Random Single Song

CommandPlan SingleSongBatchPlan(const std::string& busyReason, bool playing, const std::string& exportFolder,
                                const std::string& audioWorkFolder, const std::string& imageWorkFolder)
{
    // These conditions concern the whole batch. SingleSongCommand::Plan does not test for a busy
    // program, playback or an unset export folder itself, so a caller has to go through this plan
    // first.
    const std::string caption = "Random Single Song";
    CommandPlan plan;
    if (!busyReason.empty())
        plan.blocked = {busyReason, caption, kInfo};
    else if (playing)
        plan.blocked = {"Stop audio playback before starting Random Single Song export.", caption, kInfo};
    else if (exportFolder.empty())
        plan.blocked = {"Export (assets) base folder is not set. Set it in Settings.", caption, kError};
    GuardProjectFolders(plan, caption, exportFolder, audioWorkFolder, imageWorkFolder);
    return plan;
}

SingleSongCommand::SingleSongCommand(SingleSongCommandInput input, std::mt19937::result_type seed)
    : in_(std::move(input)), generator_(seed)
{
}

CommandPlan SingleSongCommand::Plan()
{
    const std::string caption = Caption();
    const ShowBuildRequest& build = in_.build;
    CommandPlan plan;
    if (!in_.treeAvailable) plan.blocked = {"Image tree is not available.", caption, kError};
    GuardProjectFolders(plan, caption, build.exportFolder, build.audioWorkFolder, build.imageWorkFolder);
    // A negative duration counts as 0, and the test is on the rounded value, so a positive length
    // that rounds to 0 seconds is refused too.
    if (RoundedSeconds(std::max(in_.song.duration, 0.0)) <= 0)
        plan.nothingToDo = {"Selected song duration is zero. Cannot export.", caption, kWarning};
    else if (!in_.treeHasRoot)
        plan.nothingToDo = {"Select a folder (or the root) in the image tree.", caption, kWarning};
    // Leaving here keeps a refused song from using up a number in the batch's count, which the
    // folder planning below would advance.
    if (!PlanRefusal(plan, build.guard).empty()) return plan;

    // Numbered once: the batch counts each song that asks for a name.
    if (!folder_) {
        // Without a shared map the song is numbered on its own, starting from an empty count. The
        // result stays in folder_, so a repeated Plan does not count the song twice.
        std::map<std::string, int> ownUses;
        folder_ = PlanSingleSongFolder(build.exportFolder, in_.song,
                                       in_.folderNameUses ? *in_.folderNameUses : ownUses);
    }
    // Unlike PlanProjectFolder, which refuses such a folder outright, this offers a way on. The
    // buttons leave out Yes, so replace_ cannot be set for a folder that is not a project.
    if (folder_->exists && !IsPictavoProjectFolder(folder_->folder)) {
        // Not a project of ours: never replaced; the song may still get a folder of its own.
        plan.question = CommandQuestion{NotAProjectMessage(folder_->folder) +
                                            "\n\nOK = Create a new unique folder\nCancel = Stop",
                                        caption, CommandButtons::OkCancel, kWarning};
    } else if (folder_->exists) {
        plan.question = CommandQuestion{"The folder '" + folder_->name +
                                            "' already exists.\n\nYes = Overwrite\nNo = Create a new unique "
                                            "folder\nCancel = Stop",
                                        caption, CommandButtons::YesNoCancel, kWarning};
    }
    return plan;
}

// No and Ok both mean a new folder, since the two questions of Plan use different buttons for it.
// The suffix is added to the name as it stands: a taken "Song" can become "Song_2", and a taken
// "Song_2" can become "Song_2_2". Only the name is updated, folder_->folder and folder_->exists
// still describe the old path, so later steps must go by the name.
bool SingleSongCommand::Answered(CommandAnswer answer)
{
    switch (answer) {
    case CommandAnswer::Yes: replace_ = true; return true;
    case CommandAnswer::No:
    case CommandAnswer::Ok:
        folder_->name = FirstFreeFolderName(in_.build.exportFolder, folder_->name);
        // Running out of names still returns true; Act then reports it as a failure.
        noFreeName_ = folder_->name.empty();
        return true;
    case CommandAnswer::Cancel: return false;
    }
    return false;
}

CommandResult SingleSongCommand::Act(CommandPrompt& prompt, const ProtectedFolders& guard)
{
    // Tested before beforeAct and the export, so this failure leaves everything as it was.
    if (noFreeName_)
        return Result(CommandEnd::Failed, {"Unable to find a unique folder name.", Caption(), kError});
    if (in_.beforeAct) in_.beforeAct();
    ShowBuildRequest build = in_.build;
    build.projectName = folder_->name;
    build.replaceExisting = replace_;
    build.guard = guard;
    // The video lasts the song; the slides cover it.
    const double length = std::max(in_.song.duration, 0.0);
    // Uses the same clamped length and rounding as the zero test in Plan, so the seconds shown
    // here are above 0.
    if (in_.showDuration)
        in_.showDuration(RoundedSeconds(length), SlidesToCover(length, ComputeShowTiming(build.timeline)));
    prompt.BeginProgress(Caption(), "Exporting: " + folder_->name, true);
    build.progress = [&prompt](int percent, const std::string& message) {
        return prompt.Progress(percent, message);
    };
    const RandomShowResult result = ExportSingleSongProject(
        std::move(build), in_.song, in_.librarySourceFolder, in_.selection, generator_);
    const ShowBuildResult& built = result.build;
    LogWarnings("Random Single Song", built.warnings);
    if (built.status != ShowBuildStatus::Built) return Unbuilt(built, Caption());
    // With the completion box turned off the message stays empty, and the result is told by the
    // status text alone.
    CommandMessage done;
    if (in_.showCompletionBox) done = {"Export created in:\n" + built.projectFolder, Caption(), kInfo};
    return Result(CommandEnd::Done, done, "Random Single Song export complete: " + built.folderName);
}

// ---- Create a Slide Show

SlideShowCommand::SlideShowCommand(SlideShowCommandInput input, std::mt19937::result_type seed)
    : in_(std::move(input)), generator_(seed)
{
}

CommandPlan SlideShowCommand::Plan()
{
    const std::string caption = Caption();
    CommandPlan plan;
    // An error while examining the folder makes is_directory return false, so it is treated like a
    // folder that is not there.
    std::error_code ec;
    if (!in_.busyReason.empty())
        plan.blocked = {in_.busyReason, "Slide Show", kInfo};
    else if (in_.imagesNeeded < 1)
        plan.blocked = {"Total images needed is zero. Set a video duration or image count first.", caption,
                        kError};
    else if (in_.imageWorkFolder.empty() || !fs::is_directory(fs::u8path(in_.imageWorkFolder), ec))
        plan.blocked = {"Please specify a valid destination folder for the slideshow.", caption, kError};
    plan.guardCaption = caption;
    plan.guarded = {{GuardedFolder::Role::WorkFolder, in_.imageWorkFolder}};
    // Past this point the image work folder is read, which needs it to be set and to exist.
    if (!plan.blocked.empty()) return plan;

    std::string listError;
    // Act clears the folder according to this value, so the deletion matches the question the user
    // was asked.
    holdsEntries_ = FolderHasEntries(in_.imageWorkFolder, listError);
    if (!listError.empty())
        plan.conflict = {"Failed to prepare destination folder:\n" + listError, caption, kError};

    // The slides are chosen first: a selection that gives none is refused before the question,
    // with the folder as it was.
    if (in_.candidates.empty()) {
        plan.nothingToDo = {"No images selected in the treeview. Please select images to create a slideshow.",
                            caption, kError};
    } else if (!in_.sourceFolder) {
        plan.nothingToDo = {"Could not resolve selected images to disk paths.\nCheck your library mapping.",
                            caption, kError};
    } else {
        // Chosen once and kept: another draw would advance generator_ and could give different
        // slides from the ones this plan was judged by. Act hands over this same list.
        if (!slides_) {
            const std::string source = *in_.sourceFolder;
            const auto resolve = [&source](const std::string& relative) -> std::string {
                // Joining a path that starts with a separator would discard the source folder, so
                // "/a/b.jpg" is cut to "a/b.jpg" first.
                std::string rel = relative;
                while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.erase(0, 1);
                // Nothing left means no picture; joining it would name the source folder itself.
                if (rel.empty()) return {};
                return (fs::u8path(source) / fs::u8path(rel)).u8string();
            };
            slides_ = PlanSlideCopies(in_.candidates, resolve, in_.imagesNeeded, generator_);
        }
        if (!slides_->ok) plan.nothingToDo = {slides_->message, caption, kError};
    }
    if (holdsEntries_)
        plan.question =
            CommandQuestion{"The slideshow destination folder is not empty.\n\nAll files inside will be "
                            "deleted before creating the new slideshow.\n\nContinue?",
                            "Clear Destination Folder", CommandButtons::YesNo, kWarning};
    return plan;
}

// Needs a Plan that got as far as choosing slides, because slides_ is dereferenced. Clearing comes
// before the copy is started, as the other way round it would delete new slides.
CommandResult SlideShowCommand::Act(CommandPrompt& prompt, const ProtectedFolders& guard)
{
    const std::string caption = Caption();
    if (holdsEntries_) {
        // An entry left behind would travel into the next project with the new slides.
        const ClearOutcome cleared =
            ClearFolderContents(in_.imageWorkFolder, guard, ClearFailure::StopAtFirst);
        if (!cleared.ok)
            return Result(CommandEnd::Failed,
                          {"Failed to prepare destination folder:\n" + cleared.message, caption, kError});
        // Separate from the test above: the clearing as a whole was accepted, but an entry could
        // not be deleted. Either case ends the command before a slide is copied.
        if (cleared.failed > 0)
            return Result(CommandEnd::Failed, {DeleteFailureText(cleared), "Delete Error", kError});
    }
    if (slides_->skipped > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "Skipped %d missing/unresolved image(s).", slides_->skipped);
        prompt.Status(line);
    }
    // Done means here that the copy was started, not that it has finished; a missing startCopy
    // counts as a failed start.
    if (!in_.startCopy || !in_.startCopy(slides_->slides, in_.imagesNeeded))
        return Result(CommandEnd::Failed, {"Failed to start slideshow creation thread.", caption, kError});
    char line[96];
    std::snprintf(line, sizeof line, "Slideshow creation started with %d image(s)...",
                  static_cast<int>(slides_->slides.size()));
    return Result(CommandEnd::Done, {}, line);
}

// ---- Move to Export Folder

MoveToExportCommand::MoveToExportCommand(MoveToExportCommandInput input) : in_(std::move(input)) {}

CommandPlan MoveToExportCommand::Plan()
{
    const std::string caption = Caption();
    const ProjectMoveRequest& rq = in_.request;
    CommandPlan plan;
    if (!in_.busyReason.empty())
        plan.blocked = {in_.busyReason, caption, kInfo};
    else if (rq.exportFolder.empty())
        plan.blocked = {"Export (assets) base folder is not set.", caption, kError};
    plan.guardCaption = caption;
    plan.guarded = {{GuardedFolder::Role::ExportFolder, rq.exportFolder}};
    // Every file directly in a work folder is moved; an unset one moves nothing.
    for (const std::string* work : {&rq.audioWorkFolder, &rq.imageWorkFolder})
        if (!work->empty()) plan.guarded.push_back({GuardedFolder::Role::WorkFolder, *work});
    // One work folder with files is enough to go on; the plan has nothing to do only when both
    // have none.
    if (!WorkFolderHoldsFilesToMove(rq.audioWorkFolder) && !WorkFolderHoldsFilesToMove(rq.imageWorkFolder))
        plan.nothingToDo = {kNothingToMoveMessage, caption, kInfo};
    if (!where_)
        plan.input = CommandInput{
            CommandInput::Kind::Text,
            "Enter a name for the assets subfolder (will contain 'image' and 'audio'):", caption, ""};
    else
        PlanProjectFolder(plan, *where_, caption);
    return plan;
}

// Creates a missing export folder, with its parents, ahead of the name question. An empty message
// means the folder is there; on failure the system's reason goes to the log and the user gets the
// short text.
CommandMessage MoveToExportCommand::PrepareInput()
{
    std::error_code ec;
    const fs::path folder = fs::u8path(in_.request.exportFolder);
    if (fs::exists(folder, ec)) return {};
    fs::create_directories(folder, ec);
    if (!ec) return {};
    LoggerUtils::LogError("Failed to create export base folder: " + ec.message());
    return {"Failed to create export base folder.", Caption(), kError};
}

void MoveToExportCommand::Take(const std::string& input)
{
    where_ = CheckProjectFolder(in_.request.exportFolder, input);
}

bool MoveToExportCommand::Answered(CommandAnswer answer)
{
    in_.request.replaceExisting = answer == CommandAnswer::Yes;
    return answer == CommandAnswer::Yes;
}

CommandResult MoveToExportCommand::Act(CommandPrompt& prompt, const ProtectedFolders& guard)
{
    if (in_.beforeAct) in_.beforeAct();
    // Works on a copy, so in_.request keeps its values; the replace flag set by Answered comes
    // along with it.
    ProjectMoveRequest rq = in_.request;
    rq.typedName = where_->name;
    rq.guard = guard;
    // Kept in a member because Record passes the outcome on after Act has returned.
    moved_ = MoveWorkFoldersToProject(rq);
    LogWarnings(LogName(), moved_.warnings);
    if (!moved_.ok) return Result(CommandEnd::Failed, {moved_.message, Caption(), kError});
    prompt.Status(moved_.statusText);
    return Result(CommandEnd::Done,
                  {"Resolve Assets move complete!\n\nElapsed Time: " + FormatHms(moved_.elapsedSeconds),
                   "Resolve Assets", kInfo},
                  "Resolve Assets move complete.");
}

void MoveToExportCommand::Record(CommandResult& /*result*/)
{
    // The songs were marked used before the project went into place.
    if (in_.onMoved) in_.onMoved(moved_);
}
