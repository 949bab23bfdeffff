/*
 * Deletes the database files of image libraries and runs the loops that remove or reset the
 * libraries of a registry, collecting counters that are then put into words. LibraryDatabaseFiles
 * decides which files may go, RemoveLibraryFiles acts on that list and RemoveAllLibraries calls it
 * once per library, so a database file is deleted only after CheckedFile has allowed it. Trouble
 * with one library is recorded and the loops go on with the next. The deletion does not look for
 * running work; LibraryRemovalRefusal answers that separately and has to be asked first.
 */
#include "library/LibraryRemoval.h"

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/LibraryName.h"
#include "scan/ScanQueue.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The comparison is exact, so "x.DB" fails, and the size test rejects a bare ".db" with no name
// before it.
bool EndsWithDb(const std::string& fileName)
{
    return fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, ".db") == 0;
}

/// The file name fileName inside databaseFolder, checked.
LibraryDbFile CheckedFile(const std::string& databaseFolder, const std::string& fileName)
{
    LibraryDbFile file;
    file.path = fileName;
    std::string reason;
    // The name is tested before it is joined to the folder, because joining an absolute path with
    // operator/ would discard the folder altogether.
    if (!IsValidLibraryName(fileName, &reason) || !EndsWithDb(fileName)) {
        file.refusal = "'" + fileName + "' does not name a database file in the database folder";
        return file;
    }
    std::error_code ec;
    const fs::path folder = fs::u8path(databaseFolder);
    const fs::path candidate = folder / fs::u8path(fileName);
    // Both paths are resolved so that links and ".." are gone before they are compared. With the
    // folder "/data/db", an "x.db" linking to "/other/x.db" has the parent "/other" and is
    // refused. weakly_canonical accepts a path whose last part does not exist, so a missing file
    // still passes here.
    const fs::path folderReal = fs::weakly_canonical(folder, ec);
    if (ec) {
        file.refusal = "'" + fileName + "': the database folder cannot be resolved";
        return file;
    }
    const fs::path candidateReal = fs::weakly_canonical(candidate, ec);
    // A link that leads out of the folder is no file of this program's.
    if (ec || candidateReal.parent_path() != folderReal) {
        file.refusal = "'" + fileName + "' lies outside the database folder";
        return file;
    }
    // The unresolved path is kept, so for a link that stays inside the folder the delete removes
    // the link and not its target.
    file.path = candidate.u8string();
    file.allowed = true;
    return file;
}

std::string Count(std::size_t value)
{
    return std::to_string(value);
}

} // namespace

std::vector<LibraryDbFile> LibraryDatabaseFiles(const std::string& databaseFolder, const std::string& name,
                                                const nlohmann::json* entry)
{
    // The library's own file comes first, allowed or refused, so the list is never empty;
    // LibrarySession::DeleteFile relies on that when it reads the front element.
    std::vector<LibraryDbFile> files;
    const std::string own = name + ".db";
    // The data layer never made a file for a name it refuses.
    if (IsValidLibraryName(name)) {
        files.push_back(CheckedFile(databaseFolder, own));
    } else {
        LibraryDbFile refused;
        refused.path = own;
        refused.refusal = "'" + name + "' is not a library name";
        files.push_back(refused);
    }
    if (entry && entry->is_object()) {
        const auto it = entry->find("filename");
        if (it != entry->end() && it->is_string()) {
            const std::string named = it->get<std::string>();
            // An entry naming the library's own file adds nothing, or that file would be handled
            // twice: for "cats" a filename of "cats.db" is skipped, while "old.db" is checked as a
            // second file.
            if (!named.empty() && named != own) files.push_back(CheckedFile(databaseFolder, named));
        }
    }
    return files;
}

LibraryFileRemoval RemoveLibraryFiles(const std::string& databaseFolder, const std::string& name,
                                      const nlohmann::json* entry)
{
    LibraryFileRemoval removal;
    for (const LibraryDbFile& file : LibraryDatabaseFiles(databaseFolder, name, entry)) {
        if (!file.allowed) {
            removal.refused.push_back(file.refusal);
            LoggerUtils::LogError("Refused to delete database file of '" + name + "': " + file.refusal);
            continue;
        }
        const fs::path path = fs::u8path(file.path);
        std::error_code ec;
        // symlink_status examines the directory entry itself without following a link, which is
        // also what fs::remove acts on. A missing file is no failure: it is passed over at the
        // exists test and appears in none of the lists.
        const fs::file_status status = fs::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            removal.failures.push_back("'" + file.path + "': " + ec.message());
            LoggerUtils::LogError("Failed to delete database file '" + file.path + "': " + ec.message());
            continue;
        }
        if (!fs::exists(status)) continue;
        removal.anyExisted = true;
        if (!fs::remove(path, ec) || ec) {
            const std::string what = ec ? ec.message() : std::string("not removed");
            removal.failures.push_back("'" + file.path + "': " + what);
            LoggerUtils::LogError("Failed to delete database file '" + file.path + "': " + what);
            continue;
        }
        // Write-ahead logging leaves side files beside the database.
        fs::remove(fs::u8path(file.path + "-wal"), ec);
        // A side file that is absent or cannot be removed does not turn the deletion into a
        // failure.
        fs::remove(fs::u8path(file.path + "-shm"), ec);
        removal.deleted.push_back(file.path);
        LoggerUtils::LogInfo("Deleted database file: " + file.path, true);
    }
    return removal;
}

std::string LibraryRemovalRefusal(const std::string& name, const std::string& scanLibrary,
                                  const std::string& deleteLibrary)
{
    // A running scan keeps its own connection open; it would go on writing into a file that
    // is no longer in the folder.
    if (!scanLibrary.empty() && scanLibrary == name)
        return "Cannot remove the database while a scan is in progress.";
    // Without the empty test an empty name would match the "" that stands for no running delete.
    if (!deleteLibrary.empty() && deleteLibrary == name)
        return "Cannot remove the database while a delete is in progress.";
    return {};
}

RemoveAllSummary RemoveAllLibraries(nlohmann::json& registry, const std::string& databaseFolder,
                                    const LibraryLoopStep& step)
{
    RemoveAllSummary summary;
    // The names are copied into their own list, so the entries can be erased by name after the
    // loop while each one is still there for RemoveLibraryFiles during it.
    const std::vector<std::string> names = LibraryDirectory::FromRegistry(registry).Names();
    summary.removed = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (step) step(i, names.size(), name);
        try {
            // Each library raises one of failures, deleted and missing, counted by library and not
            // by file. Three libraries, one with two deleted files, one without files and one with
            // a deleted and a refused file, give deleted 1, missing 1 and failures 1.
            const LibraryFileRemoval removal = RemoveLibraryFiles(databaseFolder, name, &registry[name]);
            if (!removal.ok()) {
                ++summary.failures;
                for (const auto* list : {&removal.refused, &removal.failures})
                    for (const std::string& failure : *list)
                        summary.failureTexts.push_back(name + ": " + failure);
            } else if (!removal.deleted.empty()) {
                ++summary.deleted;
            } else {
                ++summary.missing;
            }
        } catch (const std::exception& e) {
            ++summary.failures;
            summary.failureTexts.push_back(name + ": " + e.what());
        }
        try {
            PruneScanQueueForDatabase(name);
        } catch (...) {
            // A queue entry left behind is pruned as invalid later.
        }
    }
    // Entries are erased even for libraries whose files failed or were refused, which is why
    // removed equals the number of names; failureTexts is what still tells about those files.
    for (const std::string& name : names) registry.erase(name);
    summary.registrySaved = SaveDatabaseMap(registry);
    return summary;
}

std::string RemoveAllSummaryText(const RemoveAllSummary& summary)
{
    std::string text = "Remove All complete.\n\nDatabases removed: " + Count(summary.removed) +
                       "\nFiles deleted: " + Count(summary.deleted) +
                       "\nFiles missing: " + Count(summary.missing) +
                       "\nDelete failures: " + Count(summary.failures);
    if (!summary.failureTexts.empty()) {
        text += "\n\nNot deleted:";
        for (const std::string& failure : summary.failureTexts) text += "\n" + failure;
    }
    return text;
}

std::string RemoveAllStatusText(const RemoveAllSummary& summary)
{
    return "Removed " + Count(summary.removed) + " databases. Files deleted=" + Count(summary.deleted) +
           ", missing=" + Count(summary.missing) + ", failures=" + Count(summary.failures);
}

ResetAllSummary ResetAllLibraries(DatabaseManager& db, const LibraryDirectory& registry,
                                  const LibraryLoopStep& step)
{
    ResetAllSummary summary;
    const std::vector<std::string> names = registry.Names();
    const std::string previous = db.getActiveDbName();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (step) step(i, names.size(), name);
        try {
            // clearImageDatabase takes no name and works on the active library, so each one is
            // made active first.
            db.setActiveDatabase(name);
            if (!db.clearImageDatabase()) {
                ++summary.failures;
                continue;
            }
            ++summary.reset;
            PruneScanQueueForDatabase(name);
            // The name comes from this same registry, so the result of Find is used without a null
            // test. A library without a folder text is still reset, but counts under queueFailures
            // because there is nothing to scan.
            const std::string* source = registry.Find(name)->Folder();
            if (source && !source->empty()) {
                UpsertScanQueueEntry(name, *source, "ImageScan", 0, 0, true);
                ++summary.queued;
            } else {
                ++summary.queueFailures;
            }
        } catch (const std::exception& e) {
            LoggerUtils::LogError("Reset of image library '" + name + "' failed: " + e.what());
            ++summary.failures;
        }
    }
    // The loop has changed the active library, so the one noted at the start is set again.
    if (!previous.empty()) {
        try {
            db.setActiveDatabase(previous);
        } catch (...) {
            // The selector still names it; the next selection sets it again.
        }
    }
    return summary;
}

std::string ResetAllSummaryText(const ResetAllSummary& summary)
{
    return "Reset All complete.\n\nDatabases reset: " + Count(summary.reset) +
           "\nFailures: " + Count(summary.failures) + "\nQueued for scan: " + Count(summary.queued) +
           "\nQueue failures: " + Count(summary.queueFailures);
}

std::string ResetAllStatusText(const ResetAllSummary& summary)
{
    return "Reset image DBs. ok=" + Count(summary.reset) + ", failed=" + Count(summary.failures) +
           ", queued=" + Count(summary.queued) + ", queueFailed=" + Count(summary.queueFailures);
}
