#include "library/LibraryRules.h"

#include "scan/ScanPaths.h"
#include "scan/ScanWalk.h"
#include "core/CaseFold.h"
#include "core/ScanLog.h"
#include "core/TextUtil.h"
#include "database/LibraryName.h"

namespace fs = std::filesystem;

std::string TrimLibraryName(const std::string& text)
{
    return TrimAsciiBlanks(text);
}

LibraryRuleCheck CheckNewLibraryName(const std::string& name)
{
    if (name.empty() || name[0] == '_')
        return {false, "Database name cannot be empty or start with an underscore."};
    // The name becomes a file name in the database folder; a name the data layer would
    // refuse must be refused here, before anything is created.
    std::string reason;
    if (!IsValidLibraryName(name, &reason)) {
        std::string message = "The name \"" + name + "\" cannot be used for a library.";
        if (!reason.empty()) message += "\n\n" + reason;
        return {false, message};
    }
    return {};
}

LibraryRuleCheck CheckLibraryNotRegistered(const LibraryDirectory& registry, const std::string& name)
{
    if (registry.Find(name)) return {false, "A database with that name already exists in the mapping."};
    // Names that differ only in letter case would name one database file on a file system
    // that ignores case, and a selector matching either would show one library while the
    // data layer works on the other: such a name is refused as well.
    const std::string folded = FoldCase(name);
    for (const LibraryEntry& entry : registry.Entries()) {
        const std::string& key = entry.name;
        if (key.empty() || key[0] == '_' || FoldCase(key) != folded) continue;
        return {false, "A library named \"" + key +
                           "\" already exists.\n\nLibrary names must differ in more "
                           "than letter case."};
    }
    return {};
}

std::string NormalizePictureFolder(const std::string& folder)
{
    return WithoutTrailingSlashes(folder);
}

bool LibrarySourceFolder(const LibraryDirectory& registry, const std::string& name, std::string& out)
{
    const LibraryEntry* entry = registry.Find(name);
    const std::string* folder = entry ? entry->Folder() : nullptr;
    if (!folder) return false;
    out = *folder;
    return true;
}

ScanFolderCount CountScanFolder(const std::string& root, const std::function<bool(int, int)>& pulse)
{
    ScanFolderCount count;
    long long entries = 0;
    ScanWalkHandlers walk;
    walk.beforeEntry = [&] {
        // Pulse (and let the window breathe) once per 2048 entries, not per file.
        if (entries > 0 && entries % 2048 == 0 && pulse && !pulse(count.folders, count.images)) return false;
        ++entries;
        return true;
    };
    walk.folder = [&](const fs::path&) { ++count.folders; };
    walk.file = [&](const fs::directory_entry& entry) {
        if (ClassifyScanFile(entry.path().native()) == ScanFileKind::Picture) ++count.images;
    };
    walk.skipped = [&](const fs::path& path, ScanWalkSkip why, const std::string& reason) {
        ++count.skipped;
        AppendScanLog(ScanWalkSkipLine("counting", path, why, reason));
    };
    count.canceled = !WalkScanTree(fs::u8path(root), walk);
    return count;
}

bool ShouldOfferFirstScanBatch(bool batchActive, const std::vector<ScanQueueEntry>& pending,
                               const std::string& selected)
{
    if (batchActive || pending.size() < 2) return false;
    for (const auto& entry : pending)
        if (entry.db == selected) return true;
    return false;
}

std::vector<ScanQueueEntry> OrderFirstScanQueue(const std::vector<ScanQueueEntry>& pending,
                                                const std::string& selected)
{
    std::vector<ScanQueueEntry> queue;
    queue.reserve(pending.size());
    for (const auto& entry : pending)
        if (entry.db == selected) queue.push_back(entry);
    for (const auto& entry : pending)
        if (entry.db != selected) queue.push_back(entry);
    return queue;
}

bool RemoveFirstQueueEntryFor(std::vector<ScanQueueEntry>& queue, const std::string& db)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->db == db) {
            queue.erase(it);
            return true;
        }
    }
    return false;
}
