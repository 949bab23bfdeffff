/*
 * Decides whether a scan, a library update or a batch update may start, and counts the pictures
 * such an update would add. The three Check functions test their conditions in order and return at
 * the first refusal, or hand back the names and folders to scan. The counting compares two sets of
 * keys: StoredImageKeys makes them from stored paths, and CountNewImages makes them from files on
 * disk. RunBatchUpdatePreflight joins these steps for each library and turns those with new
 * pictures into queue entries.
 */
#include "scan/UpdateLibrary.h"

#include "core/PathHelpers.h"
#include "database/DatabaseManager.h"
#include "database/LibraryName.h"
#include "scan/ScanPaths.h"
#include "scan/ScanWalk.h"
#include "core/ScanLog.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

ScanRefusal Refuse(const char* caption, const char* text, ScanRefusal::Icon icon)
{
    return ScanRefusal{caption, text, icon};
}

} // namespace

// A refused check returns with name and sourceFolder unfilled, so callers must look at refusal
// first. The order matters: the state and name tests come before readDirectory, which is therefore
// not called for a request they already turn away.
StartScanCheck CheckStartScan(const StartScanInputs& in)
{
    using Icon = ScanRefusal::Icon;
    StartScanCheck out;
    if (in.playing) {
        out.refusal = Refuse("Scan", "Stop audio playback before starting a scan.", Icon::Information);
        return out;
    }
    if (in.scanRunning) {
        out.refusal = Refuse("Error", "A scan is already in progress.", Icon::Warning);
        return out;
    }
    const std::string& name = in.library;
    if (name.empty()) {
        out.refusal = Refuse("Error", "No database selected. Please select a database to scan.", Icon::Error);
        return out;
    }
    // Indexing the first character relies on the empty name having returned above.
    if (name[0] == '_') {
        out.refusal = Refuse("Error", "Invalid database selection.", Icon::Error);
        return out;
    }
    const std::optional<LibraryDirectory> directory =
        in.readDirectory ? in.readDirectory() : std::optional<LibraryDirectory>();
    if (!directory) {
        out.refusal = Refuse("Error", "Failed to load database mapping file.", Icon::Error);
        return out;
    }
    const LibraryEntry* entry = directory->Find(name);
    // Folder() may give null, so an unknown name and an entry without a folder end in the same
    // refusal.
    const std::string* folder = entry ? entry->Folder() : nullptr;
    if (!folder) {
        out.refusal = Refuse("Error", "Selected database not found in mapping file.", Icon::Error);
        return out;
    }
    if (!IsExistingDirectory(*folder)) {
        out.refusal =
            Refuse("Error", "The source folder for the selected database is invalid or does not exist.",
                   Icon::Error);
        return out;
    }
    out.name = name;
    // Copied, because folder points at data reached through the local directory, which is gone
    // once this returns.
    out.sourceFolder = *folder;
    return out;
}

// Unlike CheckStartScan, this takes a mapping that is already loaded, with null meaning it could
// not be read, and also runs the name through IsValidLibraryName.
UpdateLibraryCheck CheckUpdateLibrary(const UpdateLibraryInputs& in)
{
    using Icon = ScanRefusal::Icon;
    UpdateLibraryCheck out;
    if (in.playing) {
        out.refusal = Refuse("Scan", "Stop audio playback before starting a scan.", Icon::Information);
        return out;
    }
    if (in.scanRunning) {
        out.refusal = Refuse("Error", "An update or scan is already in progress.", Icon::Error);
        return out;
    }
    if (!in.selection) {
        out.refusal =
            Refuse("Error", "No database selected. Please select a database to update.", Icon::Error);
        return out;
    }
    const std::string& name = *in.selection;
    // A name the data layer would refuse to open is no library either.
    if (name.empty() || name[0] == '_' || !IsValidLibraryName(name)) {
        out.refusal = Refuse("Error", "Invalid database selection.", Icon::Error);
        return out;
    }
    if (!in.databaseMap) {
        out.refusal = Refuse("Error", "Failed to load database mapping file (AppData).", Icon::Error);
        return out;
    }
    const LibraryEntry* entry = in.databaseMap->Find(name);
    const std::string* folder = entry ? entry->Folder() : nullptr;
    if (!folder) {
        out.refusal = Refuse("Error", "Selected database not found in the mapping file.", Icon::Error);
        return out;
    }
    const std::string source = *folder;
    if (!IsExistingDirectory(source)) {
        out.refusal =
            Refuse("Error", "The source folder for the selected database is invalid or does not exist.",
                   Icon::Error);
        return out;
    }
    out.name = name;
    out.sourceFolder = source;
    return out;
}

std::unordered_set<std::string> StoredImageKeys(const std::string& root,
                                                const std::vector<std::string>& stored,
                                                std::size_t* fileSystemLookups)
{
    std::unordered_set<std::string> keys;
    // Room for twice the number of paths plus a little avoids rehashing while filling: 1000 stored
    // paths reserve space for 2016 keys.
    keys.reserve(stored.size() * 2 + 16);
    // CountNewImages builds its maker from root in the same way. Both sides must use the same
    // root, or the keys of one picture may not match.
    const ScanKeyMaker maker{fs::u8path(root)};
    for (const std::string& path : stored) {
        std::string key = maker.Key(path);
        // A path without a key is left out, and paths that share a key become one element.
        if (!key.empty()) keys.insert(std::move(key));
    }
    // Read after the loop so that the number covers every path.
    if (fileSystemLookups) *fileSystemLookups = maker.FallbackCount();
    return keys;
}

// Counts pictures whose key is not in known, and the distinct folders that directly hold them:
// three new pictures in one folder and one in another give newImages 4 and newFolders 2. A
// canceled or failed count keeps what it found until then.
NewImageCount CountNewImages(const std::string& root, const std::unordered_set<std::string>& known,
                             const NewImageCountPulse& pulse)
{
    NewImageCount count;
    const ScanKeyMaker maker{fs::u8path(root)};
    std::unordered_set<std::string> folders;
    long long walked = 0;
    ScanWalkHandlers walk;
    walk.beforeEntry = [&] {
        // Pulse (and let the window breathe) once per 2048 entries, not per file.
        if (walked > 0 && walked % 2048 == 0 && pulse &&
            !pulse(count.newImages, static_cast<int>(folders.size())))
            return false;
        ++walked;
        return true;
    };
    walk.file = [&](const fs::directory_entry& entry) {
        const std::string& full = entry.path().native();
        // The file type test comes first, so no key is made for files that are not pictures.
        if (ClassifyScanFile(full) != ScanFileKind::Picture) return;
        const std::string key = maker.Key(full);
        if (key.empty() || known.count(key)) return;
        ++count.newImages;
        const std::string parent = maker.Key(entry.path().parent_path().native());
        // The set keeps one key per folder however many new pictures it holds. A parent without a
        // key adds no folder, though its picture has been counted.
        if (!parent.empty()) folders.insert(parent);
    };
    walk.skipped = [](const fs::path& path, ScanWalkSkip why, const std::string& reason) {
        AppendScanLog(ScanWalkSkipLine("counting", path, why, reason));
    };
    try {
        // WalkScanTree returns false only when beforeEntry stopped it, which here means that pulse
        // answered false.
        count.canceled = !WalkScanTree(fs::u8path(root), walk);
    } catch (const std::exception& e) {
        // A root that cannot be opened arrives here as an exception; folders below it that cannot
        // be opened go to walk.skipped instead.
        count.failed = true;
        count.what = e.what();
    }
    // Set after the try block so that canceled and failed counts report their folders as well.
    count.newFolders = static_cast<int>(folders.size());
    return count;
}

std::vector<std::string> ReadStoredImagePaths(DatabaseManager& db, const std::string& databaseFolder,
                                              const std::string& name, std::string* warning)
{
    try {
        std::error_code ec;
        // Opening a missing file would create an empty one; a library without a file simply
        // holds nothing yet.
        if (!fs::exists(fs::u8path(databaseFolder) / fs::u8path(name + ".db"), ec)) return {};
        return db.getAllImagePathsOf(name);
    } catch (const std::exception& e) {
        // Written only on an exception, so the caller's string keeps its earlier value otherwise.
        if (warning) *warning = e.what();
        return {};
    }
}

BatchUpdateCheck CheckBatchUpdate(const BatchUpdateInputs& in)
{
    using Icon = ScanRefusal::Icon;
    BatchUpdateCheck out;
    if (in.playing) {
        out.refusal =
            Refuse("Batch Update", "Stop audio playback before starting a batch update.", Icon::Information);
        return out;
    }
    if (in.scanRunning) {
        out.refusal = Refuse("Batch Update", "A scan is already in progress.", Icon::Warning);
        return out;
    }
    if (in.batchRunning) {
        out.refusal = Refuse("Batch Update", "Another batch scan is already in progress.", Icon::Warning);
        return out;
    }
    if (!in.databaseMap) {
        out.refusal =
            Refuse("Batch Update", "Failed to load the database mapping file (AppData).", Icon::Error);
        return out;
    }
    for (const LibraryEntry& entry : in.databaseMap->Entries()) {
        // The try sits inside the loop so that one failing library does not end the search for the
        // others.
        try {
            if (!entry.IsLibrary() || !IsValidLibraryName(entry.name)) continue;
            const std::string* source = entry.Folder();
            if (!source || source->empty() || !IsExistingDirectory(*source)) continue;
            out.libraries.push_back(BatchUpdateLibrary{entry.name, *source});
        } catch (const std::exception&) {
            // A member whose folder cannot be looked at is skipped.
        }
    }
    // Libraries that fail a test are passed over silently; the check refuses only when none is
    // left.
    if (out.libraries.empty())
        out.refusal = Refuse("Batch Update", "No valid libraries found to update.", Icon::Information);
    return out;
}

// The entry starts at index 0 with its pictures still to be discovered, and total is only the
// preflight's count. For a library "Trips" with 12 new images, ResumeRowText's format gives "Trips
// | UpdateScan [pending] (0/12) *".
ScanQueueEntry MakeBatchUpdateEntry(const BatchUpdateLibrary& library, int newImages)
{
    ScanQueueEntry entry;
    entry.db = library.name;
    entry.sourceFolder = library.sourceFolder;
    // Must match the text ScanKindText gives for Update, which OfferableResumeEntries also
    // compares against.
    entry.scanType = "UpdateScan";
    entry.hasPaths = true;
    entry.nextIndex = 0;
    entry.total = newImages;
    entry.pendingDiscovery = true;
    return entry;
}

BatchUpdatePlan
RunBatchUpdatePreflight(DatabaseManager& db, const std::string& databaseFolder,
                        const std::vector<BatchUpdateLibrary>& libraries,
                        const std::function<bool(std::size_t, std::size_t, const std::string&)>& before)
{
    BatchUpdatePlan plan;
    const std::size_t n = libraries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const BatchUpdateLibrary& library = libraries[i];
        // Called with a zero-based index before each library. Returning false discards the entries
        // already planned, so a canceled plan is empty.
        if (before && !before(i, n, library.name)) {
            plan.canceled = true;
            plan.entries.clear();
            return plan;
        }
        // A library without a database file has no stored paths, so known is empty and each
        // picture with a key counts as new.
        const std::unordered_set<std::string> known =
            StoredImageKeys(library.sourceFolder, ReadStoredImagePaths(db, databaseFolder, library.name));
        // A walk error only ends this library's count; what it found until then counts.
        const NewImageCount count = CountNewImages(library.sourceFolder, known, nullptr);
        // Libraries with nothing new get no entry, so a plan can be empty without being canceled.
        if (count.newImages > 0) plan.entries.push_back(MakeBatchUpdateEntry(library, count.newImages));
    }
    return plan;
}
