#pragma once
// The rules behind the image-library handlers, free of any window: new library names, picture
// folder texts, the counting pass before a scan and the first-scan batch.

#include "core/LibraryDirectory.h"
#include "scan/ScanQueue.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

/// The text with ASCII white space removed from both ends.
std::string TrimLibraryName(const std::string& text);

/// The outcome of a check: ok, or the message the user is shown.
struct LibraryRuleCheck {
    bool ok = true;
    std::string message;
};

/// Checks a trimmed name typed for a new library: not empty, no leading "_", and a name the
/// data layer accepts as a database file name.
LibraryRuleCheck CheckNewLibraryName(const std::string& name);

/// Checks that name is not already a member of the registry, neither exactly nor ignoring
/// letter case (FoldCase).
LibraryRuleCheck CheckLibraryNotRegistered(const LibraryDirectory& registry, const std::string& name);

/// A picture folder text without trailing separators ("/" itself stays "/").
std::string NormalizePictureFolder(const std::string& folder);

/// The "source_folder" text of a library in the registry; false when the registry has no
/// such object member or the value is not text.
bool LibrarySourceFolder(const LibraryDirectory& registry, const std::string& name, std::string& out);

/// What a counting pass found.
struct ScanFolderCount {
    int folders = 0;
    int images = 0;
    int skipped = 0; ///< entries left out (unreadable folders, links to folders, ...)
    bool canceled = false;
};

/// Counts the folders and the pictures the scan will store (ClassifyScanFile's Picture)
/// under root with the scan's own walk (WalkScanTree): links to folders are not followed,
/// and what is left out is named in scan.log. After every 2048th entry pulse(folders, images)
/// is called; it returns false to cancel. A root that cannot be opened throws
/// std::filesystem::filesystem_error.
ScanFolderCount CountScanFolder(const std::string& root,
                                const std::function<bool(int folders, int images)>& pulse);

/// Whether Start Scan offers the first-scan batch: no batch runs, at least two pending
/// entries, and one of them is the selected library.
bool ShouldOfferFirstScanBatch(bool batchActive, const std::vector<ScanQueueEntry>& pending,
                               const std::string& selected);

/// The batch's scan order: the selected library's entries first, then the others, each in
/// file order.
std::vector<ScanQueueEntry> OrderFirstScanQueue(const std::vector<ScanQueueEntry>& pending,
                                                const std::string& selected);

/// Removes the first entry of queue whose db is db; true when one was removed.
bool RemoveFirstQueueEntryFor(std::vector<ScanQueueEntry>& queue, const std::string& db);
