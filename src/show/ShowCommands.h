#pragma once
// The show builders and the export move as commands of the one order (core/UserFileCommand):
// each gathers the window's state into its input, and the runner refuses, asks, acts,
// records and tells. What only the window can do (start a worker, show the chosen songs in
// its spins, mark songs through its record) comes in as callbacks.

#include "core/UserFileCommand.h"
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "show/SlideList.h"

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

/// What the Random Slide Show button found in the window.
struct RandomShowCommandInput {
    std::string busyReason; ///< a worker writes a work folder ("" = none)
    bool playing = false;
    bool treeAvailable = true;
    bool anythingSelected = false;
    /// The active library's source folder could not be read; the text to show.
    std::string sourceFolderProblem;
    /// build: the export and work folders, timeline, journal and marking (projectName and
    /// replaceExisting are filled from the user's answers); the selection, the genre's songs
    /// and the target.
    RandomShowRequest request;
    /// Runs once the command acts, before anything else (the clean-up of killed builds).
    std::function<void()> beforeAct;
};

/// Random Slide Show: refuses a busy window, an unset or guarded export or work folder, an
/// empty selection, a genre without songs and a zero duration before the name is asked; an
/// existing project only Pictavo built is replaced, after Yes.
class RandomShowCommand : public UserFileCommand {
public:
    RandomShowCommand(RandomShowCommandInput input, std::mt19937::result_type seed);
    std::string LogName() const override { return "OnRandomSlideShowClick"; }
    std::string Caption() const override { return "Random Slide Show"; }
    CommandPlan Plan() override;
    void Take(const std::string& input) override;
    bool Answered(CommandAnswer answer) override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;

private:
    RandomShowCommandInput in_;
    std::mt19937 generator_;
    std::optional<ProjectFolderCheck> where_;
};

/// The refusals of a Random Single Song click before a batch starts or goes on: a busy window,
/// playback, an unset or guarded export folder or work folder.
CommandPlan SingleSongBatchPlan(const std::string& busyReason, bool playing, const std::string& exportFolder,
                                const std::string& audioWorkFolder, const std::string& imageWorkFolder);

/// One song's export of a Random Single Song batch.
struct SingleSongCommandInput {
    AudioTrack song;
    std::string librarySourceFolder;
    bool treeAvailable = true;
    bool treeHasRoot = true;
    /// Relative picture paths of the tree's selection (the root's whole subtree when nothing is selected).
    std::vector<std::string> selection;
    /// export and work folders, timeline, journal, marking (projectName and replaceExisting come
    /// from the plan and the answer).
    ShowBuildRequest build;
    /// The batch's uses of each folder name (the second song of a name gets name_2).
    std::map<std::string, int>* folderNameUses = nullptr;
    bool showCompletionBox = true;
    /// Shows the song's length as the video duration and the slides that cover it, before the
    /// export opens its progress.
    std::function<void(long long seconds, int slideCount)> showDuration;
    std::function<void()> beforeAct;
};

class SingleSongCommand : public UserFileCommand {
public:
    SingleSongCommand(SingleSongCommandInput input, std::mt19937::result_type seed);
    std::string LogName() const override { return "onRandomSingleSongButtonClick"; }
    std::string Caption() const override { return "Random Single Song"; }
    CommandPlan Plan() override;
    bool Answered(CommandAnswer answer) override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;

private:
    SingleSongCommandInput in_;
    std::mt19937 generator_;
    std::optional<SingleSongFolder> folder_;
    bool replace_ = false;
    bool noFreeName_ = false;
};

/// What the Create a Slide Show button found in the window.
struct SlideShowCommandInput {
    std::string busyReason;
    int imagesNeeded = 0;
    std::string imageWorkFolder;
    /// Relative picture paths of the tree's selection, repeats kept.
    std::vector<std::string> candidates;
    /// The active library's source folder; unset when it could not be read.
    std::optional<std::string> sourceFolder;
    /// Starts the slide copy of these files on a worker; false when it could not start.
    std::function<bool(const std::vector<std::string>& slides, int limit)> startCopy;
};

/// Create a Slide Show: the slides are chosen before anything is asked, so a selection that
/// gives none is refused with the image work folder untouched; the folder is emptied after Yes,
/// stopping at an entry that will not go.
class SlideShowCommand : public UserFileCommand {
public:
    SlideShowCommand(SlideShowCommandInput input, std::mt19937::result_type seed);
    std::string LogName() const override { return "OnCreateSlideShowClick"; }
    std::string Caption() const override { return "Error"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;

private:
    SlideShowCommandInput in_;
    std::mt19937 generator_;
    std::optional<SlideCopyPlan> slides_;
    bool holdsEntries_ = false;
};

/// What the Move to Export Folder button found in the window.
struct MoveToExportCommandInput {
    std::string busyReason;
    /// export and work folders, journal, marking and library (typedName and replaceExisting
    /// come from the user's answers).
    ProjectMoveRequest request;
    std::function<void()> beforeAct;
    /// Told what the move did once the project is in place (before the completion box).
    std::function<void(const ProjectMoveResult&)> onMoved;
};

/// Move to Export Folder: refuses before the name is asked when there is nothing to move; the
/// project's songs are marked used before the project goes into place.
class MoveToExportCommand : public UserFileCommand {
public:
    explicit MoveToExportCommand(MoveToExportCommandInput input);
    std::string LogName() const override { return "OnMoveToExportFolderClick"; }
    std::string Caption() const override { return "Move to Resolve"; }
    CommandPlan Plan() override;
    CommandMessage PrepareInput() override;
    void Take(const std::string& input) override;
    bool Answered(CommandAnswer answer) override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;

private:
    MoveToExportCommandInput in_;
    std::optional<ProjectFolderCheck> where_;
    ProjectMoveResult moved_;
};
