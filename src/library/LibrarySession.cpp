/*
 * Holds which image library is active and carries out selecting, adding, removing, resetting and
 * deleting libraries, returning message texts instead of showing them. Methods that need the
 * registry load it afresh, so no copy is kept between calls. The active name lives twice, in
 * active_ and in the data layer behind db_, and ApplyToDataLayer brings the second in line with
 * the first. The Check methods change no session state and belong before the matching operation,
 * since Remove, Reset, DeleteFile, RemoveAll and ResetAll do not test for running work themselves.
 */
#include "library/LibrarySession.h"

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/LibraryRules.h"
#include "scan/ScanQueue.h"

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Icon = SessionMessage::Icon;

SessionOutcome Refuse(const std::string& text, const std::string& caption, Icon icon = Icon::Error)
{
    return SessionOutcome{false, SessionMessage{text, caption, icon}, {}};
}

SessionOutcome Done(const std::string& text, const std::string& caption, Icon icon = Icon::Information)
{
    return SessionOutcome{true, SessionMessage{text, caption, icon}, {}};
}

// For callers whose main work is already done, so that a queue error cannot turn their success
// into a failure.
void PruneQuietly(const std::string& name)
{
    try {
        PruneScanQueueForDatabase(name);
    } catch (...) {
        // A stale queue entry is pruned as invalid later.
    }
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

} // namespace

LibrarySession::LibrarySession(DatabaseManager* db, const Settings& settings) : db_(db), settings_(settings)
{
}

// ---------------------------------------------------------------- the registry

std::optional<LibraryDirectory> LibrarySession::Directory() const
{
    // A registry that does not load and one that is not an object both become nullopt. Callers
    // must tell that apart from an empty directory: the first is an error, the second only means
    // that there are no libraries.
    json registry;
    if (!LoadDatabaseMap(registry, settings_.databaseFolder) || !registry.is_object()) return std::nullopt;
    return LibraryDirectory::FromRegistry(registry);
}

std::optional<std::vector<std::string>> LibrarySession::LibraryNames() const
{
    const std::optional<LibraryDirectory> registry = Directory();
    if (!registry) return std::nullopt;
    return registry->Names();
}

std::optional<std::string> LibrarySession::SourceFolder(const std::string& name) const
{
    // With no active library ActiveSourceFolder passes an empty name, which ends here before the
    // registry is read.
    if (name.empty()) return std::nullopt;
    const std::optional<LibraryDirectory> registry = Directory();
    std::string folder;
    if (!registry || !LibrarySourceFolder(*registry, name, folder)) return std::nullopt;
    return folder;
}

bool LibrarySession::RecordDatabaseFolder(const std::string& folder)
{
    json registry;
    // A registry that does not load was set aside and replaced by a fresh one that records
    // the current folder already.
    if (!LoadDatabaseMap(registry, settings_.databaseFolder)) return false;
    bool changed = false;
    try {
        changed = ReconcileDatabaseMapMeta(registry, folder);
    } catch (const std::exception&) {
        // A "_meta" that cannot be reconciled is replaced whole by a fresh one; the library
        // entries beside it stay untouched.
        registry["_meta"] = MakeFreshDatabaseMap(folder)["_meta"];
        changed = true;
    }
    // Nothing is written when the record was already right, and that counts as success.
    return !changed || SaveDatabaseMap(registry);
}

// ---------------------------------------------------------------- the active library

std::string LibrarySession::ActiveFile() const
{
    // Without this test an empty name would give the path of a file called ".db".
    if (active_.empty()) return {};
    return (fs::u8path(settings_.databaseFolder) / fs::u8path(active_ + ".db")).u8string();
}

std::optional<std::string> LibrarySession::ActiveSourceFolder() const
{
    return SourceFolder(active_);
}

SessionOutcome LibrarySession::ActiveSourceFolderFor(std::string& folder) const
{
    const std::optional<LibraryDirectory> registry = Directory();
    if (!registry) return Refuse("Failed to load database mapping (AppData).", "Error");
    // folder is written only when the lookup succeeds, so it must not be read after a refusal.
    if (!LibrarySourceFolder(*registry, active_, folder))
        return Refuse("Active database not found in mapping file.", "Error");
    return {};
}

// Can throw when the data layer refuses the name, so each caller either catches that or lets it
// through. active_ must already hold the wanted name, as it is the only input; an empty one clears
// the data layer's choice.
void LibrarySession::ApplyToDataLayer()
{
    if (!db_) return;
    if (active_.empty())
        db_->clearActiveDatabase();
    else
        db_->setActiveDatabase(active_);
}

SessionOutcome LibrarySession::Select(const std::string& name)
{
    if (name.empty()) return Refuse("No database selected. Please select a database.", "Error");
    if (name[0] == '_')
        return Refuse("This entry is a system/meta entry and cannot be selected.", "Info", Icon::Information);
    try {
        // The data layer goes first: when it refuses the name, the assignment to active_ is not
        // reached and the session keeps its earlier library. Follow works the other way round and
        // keeps the new name even then.
        if (db_) db_->setActiveDatabase(name);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to set active database: ") + e.what());
        return Refuse("Failed to set active database.", "Error");
    }
    active_ = name;
    return {};
}

void LibrarySession::Follow(const std::string& name)
{
    if (name.empty()) return;
    active_ = name;
    try {
        ApplyToDataLayer();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to set active database: ") + e.what());
    }
}

void LibrarySession::ClearActive()
{
    // The name is emptied before the data layer is told, so the session has no active library even
    // if that call throws.
    active_.clear();
    ApplyToDataLayer();
}

void LibrarySession::Reapply()
{
    try {
        ApplyToDataLayer();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to set active database: ") + e.what());
    }
}

std::string LibrarySession::ChooseAtStartup()
{
    // An empty result means that the registry could not be loaded or lists no library; active_ is
    // then left as it was.
    const std::optional<std::vector<std::string>> names = LibraryNames();
    if (!names || names->empty()) return {};
    const std::string& first = names->front();
    if (db_) db_->setActiveDatabase(first); // a refused name reaches the caller
    active_ = first;
    return active_;
}

void LibrarySession::UseDefaultLibrary()
{
    const std::string name = "default";
    if (db_) {
        // The library is set up before it is made active. active_ changes last, so an exception
        // from either step leaves it as it was and goes on to the caller.
        db_->initImageDB(name);
        db_->setActiveDatabase(name);
    }
    active_ = name;
}

// ---------------------------------------------------------------- adding

SessionOutcome LibrarySession::CheckNewName(const std::string& typed, std::string& name) const
{
    // name is set even when the check fails, so the caller gets the trimmed text back either way:
    // " cats " becomes "cats".
    name = TrimLibraryName(typed);
    const LibraryRuleCheck check = CheckNewLibraryName(name);
    if (!check.ok) return Refuse(check.message, "Error");
    return {};
}

SessionOutcome LibrarySession::Add(const std::string& name, const std::string& typedFolder)
{
    // Every check runs before anything changes: a refused or cancelled creation leaves the
    // active library, the registry and the queue as they were.
    const LibraryRuleCheck nameCheck = CheckNewLibraryName(name);
    if (!nameCheck.ok) return Refuse(nameCheck.message, "Error");
    // A trailing separator would give the library an empty folder name downstream.
    const std::string folder = NormalizePictureFolder(typedFolder);
    if (folder.empty()) return Refuse("No folder selected. Database creation canceled.", "Error");
    if (!fs::is_directory(fs::u8path(settings_.databaseFolder)))
        return Refuse("Database folder does not exist. Please check your settings.", "Error");

    json registry;
    // Without a usable registry the library is added to a fresh map, which is written only by the
    // save further down.
    if (!LoadDatabaseMap(registry, settings_.databaseFolder) || !registry.is_object())
        registry = MakeFreshDatabaseMap(settings_.databaseFolder);
    const LibraryRuleCheck duplicate =
        CheckLibraryNotRegistered(LibraryDirectory::FromRegistry(registry), name);
    if (!duplicate.ok) return Refuse(duplicate.message, "Error");

    // Creating the file makes it the data layer's active library; a later failure puts the
    // session's library back there.
    const auto restore = [this] {
        try {
            ApplyToDataLayer();
        } catch (...) {
        }
    };
    try {
        if (db_) db_->initImageDB(name);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to create database: ") + e.what());
        restore();
        return Refuse("Failed to create database.", "Error");
    }
    // The filename is the same name + ".db" that LibraryDatabaseFiles derives by itself, so an
    // entry written here leads to one file and not two.
    registry[name] = json{{"filename", name + ".db"}, {"source_folder", folder}};
    if (!SaveDatabaseMap(registry)) {
        restore();
        return Refuse("Failed to update the database mapping file.", "Error");
    }
    // The place of this assignment matters to restore: before it, restore returns the data layer
    // to the old library, and after it, restore selects the new one. Adding "b" while "a" is
    // active goes back to "a" if the save fails and ends on "b" if it succeeds.
    active_ = name;
    restore();
    try {
        AddNewLibraryScanQueueEntry(name, folder);
    } catch (...) {
        // Queueing the first scan is a convenience; the library exists either way.
    }
    return Done("Database created successfully!", "Success");
}

// ---------------------------------------------------------------- removing, resetting, deleting

SessionOutcome LibrarySession::CheckRemove(const std::string& name, const std::string& scanLibrary,
                                           const std::string& deleteLibrary) const
{
    if (name.empty()) return Refuse("No database selected. Please select a database to remove.", "Error");
    if (name[0] == '_') return Refuse("System/meta entries cannot be removed.", "Info", Icon::Information);
    const std::string refusal = LibraryRemovalRefusal(name, scanLibrary, deleteLibrary);
    if (!refusal.empty()) return Refuse(refusal, "Error");
    return {};
}

SessionOutcome LibrarySession::Remove(const std::string& name)
{
    try {
        json registry;
        const bool loaded = LoadDatabaseMap(registry, settings_.databaseFolder) && registry.is_object();
        // contains is asked first because operator[] on a mutable json object would insert a
        // missing name as null. A null entry limits the deletion to the library's own file.
        const json* entry = loaded && registry.contains(name) ? &registry[name] : nullptr;
        const LibraryFileRemoval removal = RemoveLibraryFiles(settings_.databaseFolder, name, entry);
        // A file that could not be deleted ends the removal here, with the registry, the active
        // library and the queue unchanged, so it can be tried again. Refused files do not stop it:
        // the entry is dropped and the closing message lists them.
        if (!removal.failures.empty()) return Refuse("Failed to delete database file.", "Error");

        if (loaded) {
            registry.erase(name);
            if (!SaveDatabaseMap(registry))
                LoggerUtils::LogWarning("OnRemoveDatabaseClick: failed to persist updated mapping.");
        } else {
            LoggerUtils::LogWarning("OnRemoveDatabaseClick: could not load mapping to remove entry.");
        }
        // The library is gone: nothing may go on working on it.
        if (active_ == name) ClearActive();
        PruneQuietly(name);
        if (removal.refused.empty()) return Done("Database deleted successfully.", "Success");
        return Done("Database removed, but a file named in the registry was not deleted:" +
                        JoinLines(removal.refused),
                    "Remove Database", Icon::Warning);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnRemoveDatabaseClick: ") + e.what());
        return Refuse("Failed to delete database file.", "Error");
    }
}

SessionOutcome LibrarySession::CheckReset(const std::string& name, bool scanRunning,
                                          const std::string& deleteLibrary) const
{
    if (scanRunning) return Refuse("Cannot reset the database while a scan is in progress.", "Error");
    if (name.empty()) return Refuse("No database selected. Please select a database to reset.", "Error");
    if (name[0] == '_') return Refuse("System/meta entries cannot be reset.", "Info", Icon::Information);
    // An empty name has already been refused above, so an empty deleteLibrary cannot match here.
    if (deleteLibrary == name)
        return Refuse("Cannot reset the database while a delete is in progress.", "Error");
    return {};
}

SessionOutcome LibrarySession::Reset(const std::string& name)
{
    bool cleared = false;
    try {
        if (db_) {
            // A reset also makes the library the active one, in the session too, and that holds
            // even when the clearing then fails. With no data layer, cleared stays false and the
            // reset is reported as failed.
            db_->setActiveDatabase(name);
            active_ = name;
            cleared = db_->clearImageDatabase();
        }
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("resetImageDB threw exception: ") + e.what());
    }
    if (!cleared) {
        SessionOutcome failed = Refuse("Failed to reset the database.", "Error");
        failed.status = "Failed to reset the database.";
        return failed;
    }
    // The queue is pruned only after the clearing worked. Unlike ResetAll, this queues no new
    // scan.
    PruneQuietly(name);
    SessionOutcome done =
        Done("Database reset complete. The entry remains and can be scanned again.", "Reset Database");
    done.status = "Database reset complete.";
    return done;
}

SessionOutcome LibrarySession::CheckDeleteFile(const std::string& name, bool scanRunning,
                                               const std::string& deleteLibrary) const
{
    if (scanRunning) return Refuse("Cannot delete the database while a scan is in progress.", "Error");
    if (name.empty()) return Refuse("No database selected. Please select a database to delete.", "Error");
    if (deleteLibrary == name)
        return Refuse("Cannot delete the database while a delete is in progress.", "Error");
    return {};
}

SessionOutcome LibrarySession::DeleteFile(const std::string& name)
{
    try {
        // Only the library's own file, and only inside the database folder.
        const LibraryFileRemoval removal = RemoveLibraryFiles(settings_.databaseFolder, name, nullptr);
        if (!removal.ok()) {
            for (const std::string& refused : removal.refused)
                LoggerUtils::LogError("Failed to delete database file " + refused);
            return Refuse("Failed to delete database file.", "Error");
        }
        // No refusal, no failure and nothing deleted together mean that the file was not there.
        if (removal.deleted.empty()) {
            LoggerUtils::LogError("Database file does not exist: " +
                                  LibraryDatabaseFiles(settings_.databaseFolder, name, nullptr).front().path);
            return Refuse("Database file does not exist.", "Error");
        }
        return Done("Database file deleted successfully. The database remains in the selector.", "Success");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("DeleteSelectedLibraryFile: ") + e.what());
        return Refuse("Failed to delete database file.", "Error");
    }
}

AllLibrariesCheck LibrarySession::CheckAll(bool busy, bool reset) const
{
    const std::string caption = reset ? "Reset All Databases" : "Remove All Databases";
    AllLibrariesCheck check;
    if (busy) {
        check.message = {"An operation is in progress. Please wait until it completes.", caption,
                         Icon::Warning};
        return check;
    }
    const std::optional<std::vector<std::string>> names = LibraryNames();
    if (!names) {
        check.message = {"Failed to load the database mapping file.", caption, Icon::Error};
        return check;
    }
    check.count = names->size();
    // An empty registry is reported as information, not as an error as a registry that does not
    // load is.
    if (check.count == 0)
        check.message = {reset ? "No image databases to reset." : "No image databases to remove.", caption,
                         Icon::Information};
    return check;
}

RemoveAllSummary LibrarySession::RemoveAll(const LibraryLoopStep& step)
{
    json registry;
    if (!LoadDatabaseMap(registry, settings_.databaseFolder) || !registry.is_object()) {
        RemoveAllSummary none;
        // The counters stay 0, so registrySaved is the one sign that the registry could not be
        // used.
        none.registrySaved = false;
        return none;
    }
    // Taken before the call, because RemoveAllLibraries erases these names from the registry.
    const std::vector<std::string> names = LibraryDirectory::FromRegistry(registry).Names();
    RemoveAllSummary summary = RemoveAllLibraries(registry, settings_.databaseFolder, step);
    // Only names the registry listed are compared, so an active library it did not hold stays
    // active.
    for (const std::string& name : names)
        if (name == active_) ClearActive();
    return summary;
}

ResetAllSummary LibrarySession::ResetAll(const LibraryLoopStep& step)
{
    const std::optional<LibraryDirectory> registry = Directory();
    if (!registry || !db_) return {};
    ResetAllSummary summary = ResetAllLibraries(*db_, *registry, step);
    // The loop made each library active in turn; the session's stays the active one.
    try {
        // ResetAllLibraries puts back the name the data layer had before, whereas this applies
        // active_, which also clears the choice when the session has no library.
        ApplyToDataLayer();
    } catch (...) {
    }
    return summary;
}

// ---------------------------------------------------------------- the database folder moved

bool LibrarySession::ReconcileAfterFolderMove(const std::string& newFolder)
{
    try {
        RecordDatabaseFolder(newFolder);
    } catch (const std::exception&) {
        // The registry keeps its old record; the switch itself is complete.
    }
    // The result is true only when the active library is listed in the registry and the data layer
    // accepted it again; otherwise the session is left without an active library.
    if (active_.empty()) return false;
    const std::optional<std::vector<std::string>> names = LibraryNames();
    bool listed = false;
    if (names)
        for (const std::string& name : *names) listed = listed || name == active_;
    try {
        if (listed) {
            ApplyToDataLayer();
            return true;
        }
        ClearActive();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
        // Also reached when applying a listed name throws, so the session does not keep a library
        // that the data layer refused.
        active_.clear();
    }
    return false;
}
