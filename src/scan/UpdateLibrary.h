#pragma once
// The rules of Start Scan, Update Library and Batch Update: the checks that may refuse each
// button (all of them run before anything changes), the count of the pictures a library does not
// hold yet, and the pre-flight that finds which registered libraries have any. No window.

#include "core/LibraryDirectory.h"
#include "scan/ScanQueue.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class DatabaseManager;

/// A refusal of a scan button: one message box.
struct ScanRefusal {
    enum class Icon { Information, Warning, Error };
    std::string caption;
    std::string text;
    Icon icon = Icon::Error;
};

/// What Start Scan knows when it is pressed.
struct StartScanInputs {
    bool playing = false;
    bool scanRunning = false; ///< the image-side scan worker is alive
    std::string library;      ///< the active library ("" when none)
    /// Reads the registry (nullopt when it cannot be read); called only once the checks
    /// before it have passed, as reading may set an unreadable file aside.
    std::function<std::optional<LibraryDirectory>()> readDirectory;
};

/// Every check of Start Scan, in order; the library and its source folder when none refuses.
struct StartScanCheck {
    std::optional<ScanRefusal> refusal;
    std::string name;
    std::string sourceFolder;
};
StartScanCheck CheckStartScan(const StartScanInputs& in);

/// What Update Library knows when it is pressed.
struct UpdateLibraryInputs {
    bool playing = false;
    bool scanRunning = false;                    ///< an image or update scan is active or its worker alive
    std::optional<std::string> selection;        ///< the selector's text; none when nothing is selected
    const LibraryDirectory* databaseMap = nullptr; ///< null when databases.json could not be read
};

/// Every check of Update Library, in order; the source folder when none refuses.
struct UpdateLibraryCheck {
    std::optional<ScanRefusal> refusal;
    std::string name;
    std::string sourceFolder;
};
UpdateLibraryCheck CheckUpdateLibrary(const UpdateLibraryInputs& in);

/// The comparison keys of a library's stored paths (trashed rows included), made relative to
/// root without a file-system call per path (a path outside the root's lexical or canonical
/// form needs one; fileSystemLookups, when given, receives how many did).
std::unordered_set<std::string> StoredImageKeys(const std::string& root,
                                                const std::vector<std::string>& stored,
                                                std::size_t* fileSystemLookups = nullptr);

/// How many pictures under a root the library does not hold, and in how many folders.
struct NewImageCount {
    int newImages = 0;
    int newFolders = 0; ///< distinct parent folders of the new pictures (the root is ".")
    bool canceled = false;
    bool failed = false; ///< the walk stopped on an error (what says which)
    std::string what;
};
/// pulse(newImages, newFolders) after every 2048th walked entry; false cancels.
using NewImageCountPulse = std::function<bool(int newImages, int newFolders)>;
/// Walks root with the scan's own walk (WalkScanTree) and counts the pictures
/// whose key is not in known. A walk error ends the count with failed set; the pictures
/// counted until then stay counted.
NewImageCount CountNewImages(const std::string& root, const std::unordered_set<std::string>& known,
                             const NewImageCountPulse& pulse);

/// The stored paths of library name; an unreadable or missing database gives none (every
/// picture then counts as new) and never creates a file. warning receives the failure text.
std::vector<std::string> ReadStoredImagePaths(DatabaseManager& db, const std::string& databaseFolder,
                                              const std::string& name, std::string* warning = nullptr);

/// What Batch Update knows when it is pressed.
struct BatchUpdateInputs {
    bool playing = false;
    bool scanRunning = false;
    bool batchRunning = false; ///< a queued-scan or first-scan batch runs
    const LibraryDirectory* databaseMap = nullptr; ///< null when databases.json could not be read
};
/// One registered library the pre-flight analyses.
struct BatchUpdateLibrary {
    std::string name;
    std::string sourceFolder;
};
/// Every check of Batch Update, in order, and the libraries to analyse when none refuses:
/// the library entries of the registry in name order whose name is valid and whose source
/// folder is an existing directory.
struct BatchUpdateCheck {
    std::optional<ScanRefusal> refusal;
    std::vector<BatchUpdateLibrary> libraries;
};
BatchUpdateCheck CheckBatchUpdate(const BatchUpdateInputs& in);

/// The in-memory queue entry of one library with new pictures.
ScanQueueEntry MakeBatchUpdateEntry(const BatchUpdateLibrary& library, int newImages);

/// The pre-flight's outcome.
struct BatchUpdatePlan {
    bool canceled = false;
    std::vector<ScanQueueEntry> entries; ///< libraries with new pictures, in analysis order
};
/// before(i, n, name) runs before library i is analysed and may cancel (false). Each library's
/// new pictures are counted against its stored paths; failures only end that library's count.
/// The data layer's active library is not changed and no database file is created.
BatchUpdatePlan
RunBatchUpdatePreflight(DatabaseManager& db, const std::string& databaseFolder,
                        const std::vector<BatchUpdateLibrary>& libraries,
                        const std::function<bool(std::size_t, std::size_t, const std::string&)>& before);
