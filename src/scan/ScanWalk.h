#pragma once
// The one walk of a picture or music folder that the counting passes before a scan and the
// scans themselves share, so that the count the user is shown is what the scan visits.
// Links to folders are never followed (a link back up the tree would never end), a folder
// reached twice is walked once, and a folder that cannot be opened is left out and named
// instead of ending the walk. No window and no database here.

#include <filesystem>
#include <functional>
#include <string>

/// Why the walk left something out.
enum class ScanWalkSkip {
    UnreadableFolder, ///< a folder that could not be opened or listed to its end
    FolderLink,       ///< a link to a folder: links to folders are not followed
    BrokenLink,       ///< a link whose target cannot be read (dangling, or a loop of links)
    RepeatedFolder,   ///< a folder already walked (reached again through a mount)
    UnreadableEntry,  ///< an entry whose kind cannot be read
};

/// What the walk hands its caller, in the walk's order (depth first, a folder's own entry
/// before its contents). Every member may be empty.
struct ScanWalkHandlers {
    /// Before each directory entry; false stops the walk at once.
    std::function<bool()> beforeEntry;
    /// A folder below the root that the walk enters (the root itself is not reported).
    std::function<void(const std::filesystem::path& folder)> folder;
    /// A regular file, or a link to one.
    std::function<void(const std::filesystem::directory_entry& file)> file;
    /// Something left out, with the system's reason.
    std::function<void(const std::filesystem::path& path, ScanWalkSkip why, const std::string& reason)>
        skipped;
};

/// Walks the tree under root. Returns false when beforeEntry stopped it, true when it went
/// through. Throws std::filesystem::filesystem_error when the root itself cannot be opened.
bool WalkScanTree(const std::filesystem::path& root, const ScanWalkHandlers& handlers);

/// The scan.log line for something the walk left out:
/// "<phase>: skipped <what>: <path> | reason=<reason>" (bytes of the path that are not UTF-8
/// escaped).
std::string ScanWalkSkipLine(const std::string& phase, const std::filesystem::path& path, ScanWalkSkip why,
                             const std::string& reason);
