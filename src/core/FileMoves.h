#pragma once
// Moving files between folders without ever replacing a file that is already
// there: the single-file move, the database-folder move with its rollback, and
// the move of a whole folder tree.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The program's single-file move: creates the target's parent folders, renames, and
/// across volumes copies and then removes the source. An existing target (file, folder or
/// link) is never replaced. True when the file is at `to` and gone from `from`; otherwise
/// false with error saying why (a partial copy is removed again).
bool MoveFileWithFallback(const std::string& from, const std::string& to, std::string& error);

/// How a single-file move ended.
enum class FileMoveOutcome {
    Moved,              ///< at the target, gone from the source
    CopiedOriginalKept, ///< at the target, but the source could not be removed: it is in both places
    Failed,             ///< not at the target (a partial copy is removed again); the source stays
};

/// MoveFileWithFallback, telling apart a copy whose original could not be removed.
FileMoveOutcome MoveFileReporting(const std::string& from, const std::string& to, std::string& error);

/// ".0003_Intro.mp3.copying": where a file is copied into a work folder before it takes its
/// name, so a copy cut short (a kill, a full disk) never carries the final name.
std::string UnfinishedCopyName(const std::string& name);
/// Whether a work-folder file is such an unfinished copy (never moved into a project).
bool IsUnfinishedCopyName(const std::string& name);

enum class WorkCopyOutcome { Copied, Failed, Stopped };

/// Copies from into folder under name: first under UnfinishedCopyName(name), then renamed,
/// replacing a file of that name only once the copy is complete. Failed leaves neither name
/// behind (error says why). beforeRename, when set, runs between the complete copy and its
/// rename; returning true stops there (Stopped), leaving the unfinished copy as a killed
/// process would.
WorkCopyOutcome CopyThroughUnfinishedName(
    const std::string& from, const std::string& folder, const std::string& name, std::string& error,
    const std::function<bool(const std::string& unfinishedPath)>& beforeRename = nullptr);

/// Moves a state file that could not be read out of the way, keeping it for the user:
/// to path + ".corrupt", or ".corrupt.2", ".corrupt.3" ... when earlier copies are there,
/// so no earlier copy is ever replaced. The new path, or "" when the file could not be moved.
std::string KeepCorruptFileAside(const std::string& path);

/// KeepCorruptFileAside with a line in the application log: a warning naming the kept copy,
/// or an error when the file could not be moved. what names the file in the line
/// ("user_genres.json"). The new path, or "".
std::string KeepUnreadableFileAside(const std::string& path, const std::string& what);

/// One file of a move: where it is and where it goes.
struct FileMovePair {
    std::string source;
    std::string target;
};

/// The database files directly in folder: regular files (links followed) whose extension,
/// lower-cased, is ".db", in listing order. A folder that does not exist gives an empty list;
/// any other failure to list it returns false with error set.
bool ListDatabaseFiles(const std::string& folder, std::vector<std::string>& files, std::string& error);

/// Every database with the SQLite companions that exist beside it ("-wal", "-shm", "-journal"),
/// each companion right after its database, paired with the same name in newFolder.
std::vector<FileMovePair> BuildDatabaseMovePlan(const std::vector<std::string>& databases,
                                                const std::string& newFolder);

/// File names of the plan's targets that already exist (any kind of entry), in plan order.
std::vector<std::string> FindMoveClashes(const std::vector<FileMovePair>& plan);

/// The text that asks to confirm a database-folder change (or, with clashes, explains why
/// it is refused): both folders, up to eight database names and the question or the clashes.
std::string DatabaseMoveConfirmationText(const std::string& oldFolder, const std::string& newFolder,
                                         const std::vector<std::string>& databases,
                                         const std::vector<std::string>& clashes);

/// Progress of a running move: percent (0..100) and the line to show.
using MoveProgress = std::function<void(int percent, const std::string& message)>;

/// What a database-folder move did.
struct DatabaseMoveOutcome {
    bool ok = false;
    /// "<name> -> <reason>" for the file that failed (the move stops at the first failure).
    std::vector<std::string> failures;
    /// Files that could not be put back after a failure: "<where it is now> (<reason>)".
    std::vector<std::string> stranded;
};

/// Moves every pair of the plan in order. On the first failure the files already moved are
/// moved back to where they were; what cannot be moved back is listed in `stranded`.
DatabaseMoveOutcome MoveDatabaseFiles(const std::vector<FileMovePair>& plan, const MoveProgress& progress);

/// Moves the files of a completed plan back to their sources (used when the switch to the
/// new folder fails after the files moved). Returns the files that stay in the new folder.
std::vector<std::string> MoveFilesBack(const std::vector<FileMovePair>& plan, std::size_t count);

/// The message for a failed database move: the failures, and where the files now are.
std::string DatabaseMoveFailureText(const DatabaseMoveOutcome& outcome, const std::string& oldFolder);

/// Counts of a folder-tree move.
struct FolderMoveResult {
    std::size_t failed = 0;
    std::size_t moved = 0;
    /// Set when the walk of the old tree stopped on an error (files found until then still moved).
    std::string walkError;
};

/// Moves every regular file under fromRoot to the same relative place under toRoot. The file
/// list is complete before the first move; a target that already exists is left alone and
/// its file counts as failed. progress (optional) is called after each file.
FolderMoveResult MoveFolderContents(const std::string& fromRoot, const std::string& toRoot,
                                    const MoveProgress& progress);

/// base with one more directory level "Trivia", shown as a directory path ending in "/".
std::string TriviaRootOf(const std::string& base);

/// The text that asks to confirm a trivia-folder change.
std::string TriviaMoveConfirmationText(const std::string& oldBase, const std::string& newBase);
