#pragma once
// The one gate every feature passes before it empties a work folder. The work folders
// are scratch space, but they are plain settings: a user can point one at the music
// folder, a picture library or the home folder, and emptying it then deletes what the
// user keeps. The guard compares resolved paths (links followed, "." and ".." gone) so
// no spelling of a protected folder slips through.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// The folders a work folder (and the export folder) must keep clear of.
struct ProtectedFolders {
    /// Must not equal, contain or lie inside a work folder's path: emptying would reach them.
    std::string musicSourceFolder;
    std::vector<std::string> librarySourceFolders;
    std::string exportFolder;
    std::string databaseFolder;
    std::string appDataFolder;
    /// Must not equal or lie inside a work folder (a work folder below them is fine).
    std::string documentsFolder;
    std::string homeFolder;
    /// The audio and image work folders: emptied before every build, so the export folder
    /// keeps clear of them (a work folder is never checked against itself).
    std::vector<std::string> workFolders;
};

struct Settings;
/// The protected folders of the running program: the folder settings, every image library's
/// source folder in databases.json, the two work folders and the user's documents and home
/// folders.
ProtectedFolders CurrentProtectedFolders(const Settings& settings);

/// Empty when workFolder may be emptied; otherwise the message that says why not. An empty
/// setting, a file-system root, and any overlap with a protected folder are refused.
std::string WorkFolderRefusal(const std::string& workFolder, const ProtectedFolders& guard);

/// Empty when exportFolder may hold projects; otherwise the message that says why not.
/// Projects under it are replaced and work folders are moved into it, so it must not equal,
/// contain or lie inside the music folder, an image library's source, the database folder,
/// the settings folder or a work folder, and must not be (or contain) the home or documents
/// folder or a file-system root. An empty setting is refused too.
std::string ExportFolderRefusal(const std::string& exportFolder, const ProtectedFolders& guard);

/// Empty when a timeline (with its EDL and summary) may be written into assetsFolder, the
/// folder Generate XML describes; otherwise the message that says why not. The export
/// folder's rules, but a work folder is no reason to refuse: the folder must not be (or
/// contain) a file-system root, the home or documents folder, and must not overlap the music
/// folder, an image library's source, the database folder or the settings folder.
std::string AssetsFolderRefusal(const std::string& assetsFolder, const ProtectedFolders& guard);

/// What emptying a folder did.
struct ClearOutcome {
    bool ok = false;
    /// The refusal or the listing error when !ok.
    std::string message;
    std::size_t removed = 0;
    /// Entries that would not go; they are passed over (the folder still counts as emptied).
    std::size_t failed = 0;
    /// The first entry that would not go and the system's reason, when failed > 0.
    std::string failedEntry;
    std::string failedReason;
};

/// What ClearFolderContents does with an entry that will not go.
enum class ClearFailure {
    PassOver,   ///< go on with the next entry
    StopAtFirst ///< stop there; the entries deleted so far stay deleted
};

/// Empties folder, keeping the folder itself, after the guard agreed. A folder that does not
/// exist counts as emptied. Each entry goes on its own, in listing order, with everything
/// below it (a link is removed, never followed). A refusal deletes nothing. Never throws.
/// afterEach, when set, runs after every entry: a caller on the window's thread lets its
/// progress dialog answer while a folder of thousands of files goes.
ClearOutcome ClearFolderContents(const std::string& folder, const ProtectedFolders& guard,
                                 ClearFailure onFailure = ClearFailure::PassOver,
                                 const std::function<void()>& afterEach = nullptr);

/// Whether folder holds any entry (asked before the user is asked to empty it); false for a
/// folder that is not there, with error set when it cannot be read.
bool FolderHasEntries(const std::string& folder, std::string& error);

/// The resolved form the guard compares: absolute, links followed as far as the path exists,
/// lexically normal, without a trailing separator. "" for "" or when it cannot be formed.
std::string ResolvedFolderPath(const std::string& folder);

/// Whether inner is outer itself or lies below it, both given in resolved form.
bool IsSameOrInside(const std::string& inner, const std::string& outer);
