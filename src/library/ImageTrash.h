#pragma once
// Moving pictures to the image trash: their rows in the active library are marked deleted
// (the files on disk stay), in transactions of bounded size so that progress can be told and a
// cancel request honoured between them. A cancelled run takes the rows it marked back out of
// the trash, so the library ends exactly as it was before the run.

#include "core/JobProgress.h"
#include "core/UserFileCommand.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class DatabaseManager;

/// The chunk size the pre-flight estimate shows for count paths (1 below 50).
std::size_t TrashPreflightChunkSize(std::size_t count);
/// The number of paths marked per transaction (10 below 50).
std::size_t TrashChunkSize(std::size_t count);

/// The estimate shown before a delete starts.
struct TrashPreflight {
    std::size_t count = 0;
    std::size_t chunk = 1;
    int batches = 1;
    long long seconds = 0; ///< 25 s a batch
    std::string estimate;  ///< seconds as "HH:MM:SS"
};
TrashPreflight PlanTrashPreflight(std::size_t count);
/// The pre-flight dialog's message.
std::string TrashPreflightDialogText(const TrashPreflight& plan);
/// The status-bar text once the pre-flight is over.
std::string TrashPreflightStatusText(const TrashPreflight& plan);

/// A path made lexically normal, with "/" separators.
std::string ToGenericNormalPath(const std::string& path);
/// libraryRoot joined with relPath, lexically normal, "/" separators; relPath unchanged when
/// the root is empty.
std::string LibraryFullPath(const std::string& libraryRoot, const std::string& relPath);

/// How a delete run ended.
struct TrashOutcome {
    int markedCount = 0;                      ///< paths whose rows are now in the trash
    std::vector<std::string> deletedRelPaths; ///< those paths, as the tree holds them
    bool restoredOnCancel = false;            ///< cancelled, and every row it marked was put back
};

/// Marks the rows of relPaths (relative to libraryRoot, duplicates allowed) as deleted in the
/// data layer's active library, TrashChunkSize paths per transaction. The control is asked
/// before every chunk whether to stop (a cancel, or its holder ending); when it says yes
/// before the last chunk ran, the rows this run marked
/// are taken out of the trash again (when that fails they stay, and the outcome lists them).
/// control receives every progress step (texts beginning with "delete:"). A chunk whose call
/// fails or throws is skipped.
TrashOutcome MoveImagesToTrash(DatabaseManager& db, const std::string& libraryRoot,
                               const std::vector<std::string>& relPaths, JobControl& control);

/// What the image page's Empty Trash found in the window.
struct EmptyImageTrashInput {
    DatabaseManager* db = nullptr;
    bool scanRunning = false;
    bool deleteRunning = false;
    /// Rebuilds the tree of the active library once the rows are gone.
    std::function<void()> refreshTree;
    /// Takes the active library off the trash list and the button's reminder off.
    std::function<void()> clearReminder;
};

/// Empty Trash of the image page: removes the active library's trashed rows for good (the
/// files on disk stay) after Yes; the trash list and the button are cleared before the user
/// hears of it.
class EmptyImageTrashCommand : public UserFileCommand {
public:
    explicit EmptyImageTrashCommand(EmptyImageTrashInput input);
    std::string LogName() const override { return "OnEmptyImageTrashClick"; }
    std::string Caption() const override { return "Empty Trash"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;

private:
    EmptyImageTrashInput in_;
};
