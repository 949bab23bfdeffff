/*
 * Flags image rows as deleted, clears the flag, removes flagged rows for good and deletes a whole
 * library file. Marking turns the requested paths into lower-case keys, joins them in bulk with
 * the same keys of the stored rows and flags the hits inside one transaction. Its result lists the
 * rowids that were not flagged before, which is what a restore needs to undo just that marking. A
 * purge takes every row still flagged, so a restore has to come before it.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "database/ImageSchema.h"
#include "database/SqliteUtil.h"
#include "database/StoreRevision.h"

namespace fs = std::filesystem;
using dbutil::Connection;
using dbutil::Statement;
using imageschema::keyExpr;

namespace {

// These texts are compared for equality with LOWER(REPLACE(...)) keys in SQL, so they need the
// same form: forward slashes and ASCII lower case, which is also as far as SQLite's built-in LOWER
// goes.
struct DeleteKeys {
    std::string absKey;
    std::string relKey; // "" = none (bound as NULL)
    std::string folderKey;
    std::string fileKey;
};

/// The comparison keys of one requested path. The retry form first joins a relative path to
/// the library's source folder.
DeleteKeys keysFor(const std::string& path, const std::string& source, bool joinSource)
{
    DeleteKeys k;
    const std::string g = toGenericSlashPath(path);
    std::string a = g;
    // With source "/Pics" and path "A/B.jpg", the joined form gives the absolute key
    // "/pics/a/b.jpg" and the relative key "a/b.jpg". Unjoined, the first key is "a/b.jpg" itself,
    // which suits rows stored with relative paths.
    if (joinSource && !source.empty() && !isAbsolutePathText(g)) a = toGenericSlashPath(source + "/" + g);
    k.absKey = AsciiLower(a);
    k.relKey = AsciiLower(relativePathUnder(source, a));
    // The folder and file keys come from the path as given, not from the joined one, so joining
    // changes only the first two keys.
    const auto parts = splitFolderFilename(g);
    k.folderKey = AsciiLower(parts.first);
    k.fileKey = AsciiLower(parts.second);
    return k;
}

/// When a call marks nothing, a few stored rows beside the first requested keys show why.
void logNoMatchSample(sqlite3* db, const std::string& col, const std::string& who, const DeleteKeys& first)
{
    std::string msg = who + ": nothing matched. First keys: abs=" + first.absKey + " rel=" + first.relKey +
                      " folder=" + first.folderKey + " file=" + first.fileKey + ". Stored rows:";
    Statement st(db, "SELECT " + col + ", folder, filename FROM images LIMIT 3;");
    while (st.ok() && st.stepRow()) msg += " [" + st.text(0) + " | " + st.text(1) + " | " + st.text(2) + "]";
    LoggerUtils::LogInfo(msg, true);
}

/// Opens the active library's file for a change; false, with the reason logged under who,
/// when no library is active or its file cannot be opened.
bool openActiveLibrary(const DatabaseManager& dm, Connection& db, const std::string& who)
{
    if (dm.activeDbName.empty()) {
        LoggerUtils::LogError(who + ": no active database.");
        return false;
    }
    std::string path;
    // The path lookup may throw; catching it here lets the callers deal with a plain false.
    try {
        path = dm.getImageDbPath();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(who + ": " + e.what());
        return false;
    }
    if (!db.open(path)) {
        LoggerUtils::LogError(who + ": failed to open DB at " + path);
        return false;
    }
    return true;
}

} // namespace

bool DatabaseManager::markImagesForDeletionFast(const std::vector<std::string>& paths)
{
    ImageMarkResult r;
    // False selects the fast form: relative paths stay unjoined, the library is switched to
    // write-ahead logging, and one failed key insert ends the call.
    return markImagesImpl(paths, false, r);
}

bool DatabaseManager::markImagesForDeletionFast(const std::vector<std::string>& paths,
                                                ImageMarkResult& result)
{
    return markImagesImpl(paths, false, result);
}

bool DatabaseManager::markImagesForDeletion(const std::vector<std::string>& paths)
{
    ImageMarkResult r;
    // True selects the retry form: relative paths are joined to the source folder and the journal
    // settings are left alone.
    return markImagesImpl(paths, true, r);
}

bool DatabaseManager::markImagesForDeletion(const std::vector<std::string>& paths, ImageMarkResult& result)
{
    return markImagesImpl(paths, true, result);
}

// Every requested path goes into a temporary key table in one transaction; three set-based
// statements collect the matching rows through the key indexes, one UPDATE marks them. The
// result is true when any row was marked, whichever key reached it.
bool DatabaseManager::markImagesImpl(const std::vector<std::string>& paths, bool twin,
                                     ImageMarkResult& result)
{
    // The caller's result is cleared first, so an early return cannot leave values from a previous
    // call, and committed stays false until the commit has succeeded.
    result = ImageMarkResult();
    // An empty request is a success that never opens the library.
    if (paths.empty()) {
        result.committed = true;
        return true;
    }
    const std::string who = twin ? "markImagesForDeletion" : "markImagesForDeletionFast";
    if (activeDbName.empty()) {
        LoggerUtils::LogError(who + ": no active database.");
        return false;
    }
    std::string dbPath;
    try {
        dbPath = getImageDbPathFor(activeDbName);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(who + ": " + e.what());
        return false;
    }
    const std::string source = sourceFolderOf(activeDbName);
    Connection db;
    if (!db.open(dbPath)) {
        LoggerUtils::LogError(who + ": failed to open DB at " + dbPath);
        return false;
    }
    const std::string col = imageschema::detectPathColumn(db.get());
    imageschema::ensurePathIndex(db.get(), col);
    imageschema::ensureKeyIndexes(db.get(), col);
    // This step must succeed, unlike the indexes before it, because the statements below name the
    // deleted column.
    if (!imageschema::ensureDeletedColumn(db.get())) {
        LoggerUtils::LogError(who + ": failed to ensure 'deleted' column.");
        return false;
    }
    // SQLite does not change these settings inside a transaction, so they come before BEGIN.
    // Write-ahead logging stays with the file, while the synchronous level lasts only for this
    // connection. If either is refused, marking goes on with the old setting.
    if (!twin) {
        db.exec("PRAGMA journal_mode=WAL;");
        db.exec("PRAGMA synchronous=NORMAL;");
    }
    std::string err;
    // IMMEDIATE takes the write lock at once, so a library busy elsewhere fails here, before any
    // work, and not at the first write to images.
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;", &err)) {
        LoggerUtils::LogError(who + ": BEGIN failed. " + err);
        return false;
    }
    // The message is read before the rollback, which would replace it with its own outcome.
    auto fail = [&](const std::string& what) {
        LoggerUtils::LogError(who + ": " + what + ": " + db.errmsg());
        db.exec("ROLLBACK;");
        return false;
    };
    const std::string tmp = twin ? "tmp_del_paths2" : "tmp_del_paths";
    // The key columns carry no type: a TEXT affinity on them would keep SQLite from using the
    // expression indexes on the stored keys, and every probe would scan the table.
    if (!db.exec("CREATE TEMP TABLE IF NOT EXISTS " + tmp +
                 "( abs_lower, rel_lower, folder_lower, filename_lower, req INTEGER);") ||
        !db.exec("DELETE FROM " + tmp + ";") ||
        !db.exec("CREATE TEMP TABLE IF NOT EXISTS tmp_del_hits(rid INTEGER PRIMARY KEY);") ||
        !db.exec("DELETE FROM tmp_del_hits;"))
        return fail("temporary tables");

    DeleteKeys firstKeys;
    {
        Statement ins(db.get(), "INSERT INTO " + tmp +
                                    "(abs_lower, rel_lower, folder_lower, filename_lower, req) "
                                    "VALUES(?1, ?2, ?3, ?4, ?5);");
        if (!ins.ok()) return fail("prepare key insert");
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const DeleteKeys k = keysFor(paths[i], source, twin);
            // The first keys are kept only for the log entry written when nothing matches.
            if (i == 0) firstKeys = k;
            ins.reset();
            ins.bind(1, k.absKey);
            // NULL equals nothing in SQL, whereas an empty text would match a row whose stored
            // path is empty.
            if (k.relKey.empty())
                ins.bindNull(2);
            else
                ins.bind(2, k.relKey);
            ins.bind(3, k.folderKey);
            ins.bind(4, k.fileKey);
            // The position in paths is stored with the keys, so a match can be given back in the
            // caller's own spelling.
            ins.bind(5, static_cast<std::int64_t>(i));
            if (!ins.stepDone()) {
                if (!twin) return fail("key insert");
                // The retry form passes over a path whose keys cannot be stored.
            }
        }
    }

    // Driven from the key table so each key is one probe of a key index on images.
    const std::string pathKey = keyExpr(col, "i");
    // A row may be reached by more than one key or request. The primary key on rid together with
    // OR IGNORE keeps it once.
    const std::string collect[3] = {
        "INSERT OR IGNORE INTO tmp_del_hits(rid) SELECT i.rowid FROM " + tmp + " AS t JOIN images AS i ON " +
            pathKey + " = t.abs_lower;",
        "INSERT OR IGNORE INTO tmp_del_hits(rid) SELECT i.rowid FROM " + tmp + " AS t JOIN images AS i ON " +
            pathKey + " = t.rel_lower WHERE t.rel_lower IS NOT NULL;",
        "INSERT OR IGNORE INTO tmp_del_hits(rid) SELECT i.rowid FROM " + tmp + " AS t JOIN images AS i ON " +
            keyExpr("folder", "i") + " = t.folder_lower AND LOWER(i.filename) = t.filename_lower;"};
    for (const auto& sql : collect)
        if (!db.exec(sql)) return fail("match");
    {
        // This must run before the UPDATE, after which every hit would read as deleted. A NULL
        // flag counts as not deleted. If rows 4 and 7 are hit and 7 was already flagged, only 4 is
        // listed.
        Statement fresh(db.get(), "SELECT h.rid FROM tmp_del_hits AS h JOIN images AS i ON i.rowid = h.rid "
                                  "WHERE COALESCE(i.deleted, 0) = 0 ORDER BY h.rid;");
        if (!fresh.ok()) return fail("collect fresh rows");
        while (fresh.stepRow()) result.newlyMarkedRowIds.push_back(fresh.int64(0));
    }
    if (!db.exec("UPDATE images SET deleted=1 WHERE rowid IN (SELECT rid FROM tmp_del_hits);"))
        return fail("update");
    // The count covers all hits, including rows flagged earlier, so in that example it is 2. It
    // has to be read before another write statement replaces it.
    result.rowsMarked = static_cast<std::size_t>(sqlite3_changes(db.get()));

    if (result.rowsMarked > 0) {
        // Which requested paths reached a row: every probe is an index lookup on a key.
        const std::string sql = "SELECT t.req FROM " + tmp +
                                " AS t WHERE "
                                "EXISTS (SELECT 1 FROM images AS i WHERE " +
                                keyExpr(col, "i") +
                                " = t.abs_lower) OR "
                                "(t.rel_lower IS NOT NULL AND EXISTS (SELECT 1 FROM images AS i WHERE " +
                                keyExpr(col, "i") +
                                " = t.rel_lower)) OR "
                                "EXISTS (SELECT 1 FROM images AS i WHERE " +
                                keyExpr("folder", "i") +
                                " = t.folder_lower AND LOWER(i.filename) = t.filename_lower) ORDER BY t.req;";
        Statement st(db.get(), sql);
        // EXISTS yields a request once however many rows it reached, while a path given twice has
        // two positions and is listed twice. If this query cannot be prepared, the list stays
        // empty but the marks are still committed.
        while (st.ok() && st.stepRow()) {
            const auto idx = static_cast<std::size_t>(st.int64(0));
            if (idx < paths.size()) result.markedPaths.push_back(paths[idx]);
        }
    }

    // Marks that did not reach the file must not be reported, so the count and both lists are
    // emptied when the commit fails.
    if (!db.commitOrRollback(&err)) {
        LoggerUtils::LogError(who + ": COMMIT failed: " + err);
        result.rowsMarked = 0;
        result.markedPaths.clear();
        result.newlyMarkedRowIds.clear();
        return false;
    }
    result.committed = true;
    // A call that matched nothing returns false with committed true, which lets the caller tell it
    // from a failure, where committed is false.
    if (result.rowsMarked == 0) logNoMatchSample(db.get(), col, who, firstKeys);
    return result.rowsMarked > 0;
}

// Clears the flag on all the given rows or on none: a failing step rolls back the ones before it.
// An id that matches no row changes nothing and is no error.
bool DatabaseManager::restoreImagesFromTrash(const std::vector<std::int64_t>& rowIds)
{
    if (rowIds.empty()) return true;
    Connection db;
    if (!openActiveLibrary(*this, db, "restoreImagesFromTrash")) return false;
    std::string err;
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;", &err)) {
        LoggerUtils::LogError("restoreImagesFromTrash: BEGIN failed. " + err);
        return false;
    }
    {
        Statement st(db.get(), "UPDATE images SET deleted=0 WHERE rowid=?1;");
        // A library without the deleted column ends here, because this method does not add it.
        if (!st.ok()) {
            LoggerUtils::LogError("restoreImagesFromTrash: prepare failed: " + db.errmsg());
            db.exec("ROLLBACK;");
            return false;
        }
        for (const std::int64_t id : rowIds) {
            st.reset();
            st.bind(1, id);
            if (!st.stepDone()) {
                LoggerUtils::LogError("restoreImagesFromTrash: update failed: " + db.errmsg());
                db.exec("ROLLBACK;");
                return false;
            }
        }
    }
    if (!db.commitOrRollback()) {
        LoggerUtils::LogError("restoreImagesFromTrash: COMMIT failed: " + db.errmsg());
        return false;
    }
    return true;
}

int DatabaseManager::purgeDeletedImages()
{
    int removed = 0;
    // Zero stands for both a failure and nothing to remove; the overload with the reference
    // argument tells them apart.
    return purgeDeletedImages(removed) ? removed : 0;
}

bool DatabaseManager::purgeDeletedImages(int& removed)
{
    removed = 0;
    Connection db;
    if (!openActiveLibrary(*this, db, "purgeDeletedImages")) return false;
    if (!imageschema::ensureDeletedColumn(db.get())) {
        LoggerUtils::LogError("purgeDeletedImages: 'deleted' column missing and could not be created.");
        return false;
    }
    std::string err;
    const auto n = dbutil::deleteMarkedRows(db, "images", &err);
    // The error text is filled only when BEGIN fails, so an empty one means that the delete or the
    // commit failed.
    if (n < 0) {
        LoggerUtils::LogError(err.empty() ? std::string("purgeDeletedImages: delete failed.")
                                          : "purgeDeletedImages: BEGIN failed: " + err);
        return false;
    }
    removed = static_cast<int>(n);
    return true;
}

bool DatabaseManager::deleteImageDatabase()
{
    // The name is checked before it becomes a path, so a name holding separators cannot lead the
    // removal out of the database folder. A refused name gives an empty path, which is handled
    // below. An exception from the lookup passes to the caller, since the try block starts later.
    const std::string path = [&] {
        if (activeDbName.empty()) return getImageDbPath(); // throws "Active database name is not set."
        std::string reason;
        if (!IsValidLibraryName(activeDbName, &reason)) return std::string();
        return getImageDbPath();
    }();
    if (path.empty()) {
        LoggerUtils::LogError("Error deleting image database: refused library name \"" + activeDbName + "\"");
        return false;
    }
    // This object is built before the file is touched and lives until the method returns, on the
    // failing ways out too.
    const dbutil::StoreRemoval removal(path);
    try {
        if (!fs::exists(path)) {
            LoggerUtils::LogError("Image database file does not exist: " + path);
            return false;
        }
        fs::remove(path);
        // A library the fast delete switched to write-ahead logging may leave its side files.
        std::error_code ec;
        // The error_code form does not throw, so a side file that is absent or cannot be removed
        // does not turn a finished deletion into a failure.
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
        LoggerUtils::LogInfo("Deleted image database: " + path);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError("Error deleting image database " + path + ": " + e.what());
        return false;
    }
}
