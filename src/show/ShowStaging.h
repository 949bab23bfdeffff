#pragma once
// What a killed show build leaves behind, and how the next start puts it right.
//
// A build works in a hidden folder beside its project (".<name>.building-<8 hex>") and,
// when it replaces an earlier project, first renames that one aside
// (".<name>.replaced-<8 hex>") before renaming the new one in. A kill leaves the staging
// folder (often large), and a kill between the two renames leaves the earlier project only
// under its hidden name. A small journal in the per-user folder records each build in
// flight: its project, its staging folder and the used-song marks it made just before the
// swap. The clean-up at start-up (and before each build) removes staging folders, puts an
// earlier project back when the new one never arrived, and hands back the marks of every
// build whose project never appeared, so used songs and projects always agree.
//
// Move to Export Folder stages the same way, but its staging folder holds the user's own
// files, moved out of the work folders: the clean-up never removes it. It moves those files
// back where they came from, and what cannot go back stays in a visible
// "<name> (not moved in)" folder beside the project.

#include "audio/UsedSongs.h"
#include "core/WorkFolderGuard.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// What a staging folder holds, and so what the clean-up may do with it.
enum class StagingKind {
    /// A show build's: copies Pictavo made, removed after a kill.
    ShowBuild,
    /// Move to Export Folder's: the user's files from the work folders, moved back after a kill.
    WorkFolderMove,
    /// Journalled without saying (by an earlier version): treated like a folder the journal
    /// does not name.
    Unknown,
};

/// One build in flight.
struct PendingShowBuild {
    std::string projectFolder;
    std::string stagingFolder;
    /// Used-songs entries (their keys) the build marked for its project.
    std::vector<std::string> usedKeys;
    StagingKind kind = StagingKind::ShowBuild;
    /// For a move: where the files of staging/audio (and the manifests at its top) and of
    /// staging/image came from; "" when that work folder was not set.
    std::string audioWorkFolder{};
    std::string imageWorkFolder{};
};

/// show_builds.json in the per-user folder.
std::string ShowBuildJournalPath();

/// Adds the build to the journal (replacing one of the same staging folder), written
/// atomically. False when the journal could not be written.
bool RecordPendingShowBuild(const std::string& journalPath, const PendingShowBuild& build);

/// Drops the build of that staging folder from the journal (the file goes with the last one).
bool ForgetPendingShowBuild(const std::string& journalPath, const std::string& stagingFolder);

// The operations that rewrite the journal (recording, forgetting, the clean-up) first keep a
// damaged journal aside as show_builds.json.corrupt (logged in app.log), then go on with the
// builds that could be read from it.

/// The builds the journal holds; none when it is missing or cannot be read. damaged (when
/// given) is set when the file is there but holds anything its writer never writes.
std::vector<PendingShowBuild> ReadPendingShowBuilds(const std::string& journalPath, bool* damaged = nullptr);

/// The builds a journal's text holds (only those naming a staging folder); none when the
/// text is no journal. damaged as above. Never throws.
std::vector<PendingShowBuild> ParsePendingShowBuilds(const std::string& text, bool* damaged = nullptr);

/// Whether entryName is a staging name: ".<project>.building-<8 hex>" or
/// ".<project>.replaced-<8 hex>". Sets project and whether it is a replaced project.
bool ParseStagingName(const std::string& entryName, std::string& project, bool& replaced);

/// Takes back (and saves) the used-song marks of builds whose project never appeared.
using TakeBackMarks = std::function<void(const std::vector<std::string>& keys)>;

/// What a clean-up did.
struct StagingCleanup {
    std::size_t buildingRemoved = 0;
    std::size_t replacedRestored = 0;
    std::size_t replacedRemoved = 0;
    /// Files of killed moves put back into their work folders.
    std::size_t filesMovedBack = 0;
    /// Visible folders that now hold what a killed move could not put back.
    std::vector<std::string> keptVisible;
    /// Marks of builds whose project never appeared (handed to takeBack).
    std::vector<std::string> usedKeysToTakeBack;
    /// What could not be done (logged by the caller).
    std::vector<std::string> problems;
};

/// Renames a staging folder to the first free "<project> (not moved in)",
/// "<project> (not moved in 2)" ... beside the project, so the user sees what it holds.
/// The new path, or "" when it could not be renamed.
std::string KeepStagingVisible(const std::string& stagingFolder, const std::string& projectFolder);

/// Cleans up after killed builds: first the journal's builds (a mark is kept only when its
/// staging folder is gone and its project exists; the others go to takeBack, before any
/// folder is touched, so a kill during the clean-up repeats it the same way), then the
/// journal's moves (their files go back into their work folders, never over a file there;
/// what stays is kept visible with KeepStagingVisible), then every staging folder directly
/// in the export folder (when the guard accepts it) and in the folders the journal named,
/// and last the journal itself (keeping only a move that could not be settled). A
/// "building" folder is removed when the journal names it as a show build's, or when it
/// shows it is one: nothing in it but folders, or a timeline at its top (a move never puts
/// one there). Any other may hold moved files and is left alone. A "replaced" folder is
/// renamed back when its project is missing and removed otherwise. Only real folders (not
/// links) with these exact names are touched. Never throws.
StagingCleanup CleanUpShowStaging(const std::string& exportFolder, const ProtectedFolders& guard,
                                  const std::string& journalPath, const TakeBackMarks& takeBack);
