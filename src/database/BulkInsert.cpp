/*
 * Stores image rows in one library file through a single kept connection and prepared statement,
 * inside explicit transactions, instead of opening the file for every row. A begin call takes the
 * write lock and fills the shared bulk members, bulkInsert adds rows and closes a chunk whenever
 * the row count reaches a multiple of the chunk size, and commitImageBulkInsert or rollbackBulk
 * ends the run through closeBulk. While no run is open, or when a row names another library, the
 * row goes to insertImage instead. Paths of rows lost in a rollback gather in bulkDiscarded until
 * takeBulkDiscardedPaths hands them over.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"

namespace {

// Parameters 1 to 7 follow the column order. Columns not named here, such as deleted and
// orientation, take their defaults, also when the row replaces an older one.
const char* kBulkInsertSql =
    "INSERT OR REPLACE INTO images (library_name, file_path, category, folder, filename, thumbnail, format)"
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

// Asks SQLite each time instead of keeping a flag, because an error can end a transaction without
// any ROLLBACK being issued here. A null handle counts as no transaction.
bool inTransaction(sqlite3* db)
{
    return db && !sqlite3_get_autocommit(db);
}

} // namespace

// Bigger imports get bigger chunks, so commits stay few: 12000 expected rows give chunks of 2000,
// hence six commits. Below 50 the result is 0, which beginBulkForCount takes as "no bulk insert".
std::size_t DatabaseManager::chunkSizeForCount(std::size_t expected)
{
    if (expected >= 50000) return 5000;
    if (expected >= 10000) return 2000;
    if (expected >= 5000) return 1000;
    if (expected >= 500) return 500;
    if (expected >= 200) return 200;
    if (expected >= 50) return 50;
    return 0;
}

bool DatabaseManager::beginImageBulkInsert()
{
    return beginBulk(nullptr);
}

bool DatabaseManager::beginImageBulkInsert(const std::string& dbName)
{
    return beginBulk(&dbName);
}

// A null dbName means the active library. A second call while a run is open returns true and keeps
// the library, row count and pending rows of that run. A refused library name or an unset folder
// throws instead of returning false.
bool DatabaseManager::beginBulk(const std::string* dbName)
{
    if (bulkActive) return true;
    const std::string path = imageDbPathOf(dbName);
    dbutil::Connection conn = dbutil::openOrThrow(path);
    std::string err;
    // IMMEDIATE takes the write lock now, so a file locked by another writer is noticed here and
    // not at the first row.
    if (!conn.exec("BEGIN IMMEDIATE TRANSACTION;", &err)) {
        LoggerUtils::LogError("beginImageBulkInsert: BEGIN failed: " + err + " db=" + path);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn.get(), kBulkInsertSql, -1, &st, nullptr) != SQLITE_OK || !st) {
        LoggerUtils::LogError(std::string("beginImageBulkInsert: prepare failed: ") +
                              sqlite3_errmsg(conn.get()));
        if (st) sqlite3_finalize(st);
        // The transaction is already open at this point and has to be ended before giving up, or
        // the write lock would last as long as the connection.
        conn.exec("ROLLBACK;");
        return false;
    }
    // Members change only once both BEGIN and prepare have succeeded, so a failed start leaves
    // them as they were. The raw handle is taken from the connection after it has moved to its
    // final owner.
    bulkConn = std::make_unique<dbutil::Connection>(std::move(conn));
    bulkDb = bulkConn->get();
    bulkStmt = st;
    bulkDbName = dbName ? *dbName : activeDbName;
    bulkActive = true;
    bulkRowCount = 0;
    bulkChunkCommits = 0;
    bulkPending.clear();
    return true;
}

bool DatabaseManager::beginImageBulkInsertForCount(std::size_t expected)
{
    return beginBulkForCount(nullptr, expected);
}

bool DatabaseManager::beginImageBulkInsertForCount(const std::string& dbName, std::size_t expected)
{
    return beginBulkForCount(&dbName, expected);
}

bool DatabaseManager::beginBulkForCount(const std::string* dbName, std::size_t expected)
{
    const std::size_t chunk = chunkSizeForCount(expected);
    if (chunk == 0) {
        // False here is not an error: no run is opened, and the caller's rows are then stored one
        // by one through insertImage.
        bulkChunkSize = 0;
        bulkRowCount = 0;
        return false;
    }
    if (!beginBulk(dbName)) return false;
    // beginBulk leaves the chunk size alone. At 0, as after closeBulk, the whole run is one
    // transaction that lasts until the final commit.
    bulkChunkSize = chunk;
    bulkRowCount = 0;
    return true;
}

bool DatabaseManager::bulkInsertImage(const std::string& libraryName, const std::string& filePath,
                                      const std::string& category, const std::string& folder,
                                      const std::string& filename,
                                      const std::vector<unsigned char>& thumbnail)
{
    return bulkInsert(nullptr, libraryName, filePath, category, folder, filename, thumbnail);
}

bool DatabaseManager::bulkInsertImageInto(const std::string& dbName, const std::string& libraryName,
                                          const std::string& filePath, const std::string& category,
                                          const std::string& folder, const std::string& filename,
                                          const std::vector<unsigned char>& thumbnail)
{
    return bulkInsert(&dbName, libraryName, filePath, category, folder, filename, thumbnail);
}

bool DatabaseManager::bulkInsert(const std::string* dbName, const std::string& libraryName,
                                 const std::string& filePath, const std::string& category,
                                 const std::string& folder, const std::string& filename,
                                 const std::vector<unsigned char>& thumbnail)
{
    // A row for another library than the open bulk insert's goes in on its own.
    if (!bulkActive || !bulkDb || !bulkStmt || (dbName && *dbName != bulkDbName))
        return insertImage(dbName, libraryName, filePath, category, folder, filename, thumbnail);
    const std::string ext = lowerExtension(filename);
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".png") {
        LoggerUtils::LogError("bulkInsertImage: unsupported image format: " + filename);
        return false;
    }
    // After a chunk boundary whose BEGIN failed, try again before falling back to autocommit.
    if (!inTransaction(bulkDb)) dbutil::execError(bulkDb, "BEGIN IMMEDIATE TRANSACTION;");

    // The caller's buffers outlive the step, and the statement is reset and its bindings
    // cleared before this returns, so nothing is copied (a thumbnail is tens of KB) and no
    // pointer outlives its row. Every parameter is bound on every row.
    sqlite3_bind_text(bulkStmt, 1, libraryName.data(), (int)libraryName.size(), SQLITE_STATIC);
    sqlite3_bind_text(bulkStmt, 2, filePath.data(), (int)filePath.size(), SQLITE_STATIC);
    sqlite3_bind_text(bulkStmt, 3, category.data(), (int)category.size(), SQLITE_STATIC);
    sqlite3_bind_text(bulkStmt, 4, folder.data(), (int)folder.size(), SQLITE_STATIC);
    sqlite3_bind_text(bulkStmt, 5, filename.data(), (int)filename.size(), SQLITE_STATIC);
    if (thumbnail.empty())
        sqlite3_bind_null(bulkStmt, 6);
    else
        sqlite3_bind_blob(bulkStmt, 6, thumbnail.data(), (int)thumbnail.size(), SQLITE_STATIC);
    // Both .jpg and .jpeg are stored as "jpg". The literals live for the whole program, so binding
    // them without a copy is fine.
    const char* format = ext == ".png" ? "png" : "jpg";
    sqlite3_bind_text(bulkStmt, 7, format, -1, SQLITE_STATIC);

    const int rc = sqlite3_step(bulkStmt);
    // The reset is needed after a failed step too, since SQLite refuses new bindings on a
    // statement that is still running. rc already holds the outcome of the step.
    sqlite3_reset(bulkStmt);
    sqlite3_clear_bindings(bulkStmt);
    if (rc != SQLITE_DONE) {
        LoggerUtils::LogError("bulkInsertImage: step failed (" + std::to_string(rc) + ") " +
                              sqlite3_errmsg(bulkDb) + " file=" + filePath);
        // Some errors (disk full, I/O) make SQLite roll the whole transaction back.
        if (!inTransaction(bulkDb) && !bulkPending.empty()) {
            LoggerUtils::LogError("bulkInsertImage: the open chunk was rolled back; " +
                                  std::to_string(bulkPending.size()) + " rows were not stored");
            bulkDiscarded.insert(bulkDiscarded.end(), bulkPending.begin(), bulkPending.end());
            bulkPending.clear();
        }
        return false;
    }
    // Outside a transaction the row was committed on its own and no later rollback can take it
    // away, so it isn't listed as pending.
    if (inTransaction(bulkDb)) bulkPending.push_back(filePath);
    if (bulkChunkSize == 0) return true;
    // Only stored rows count. With a chunk size of 50 and 120 good rows, commits fall at rows 50
    // and 100, and commitImageBulkInsert stores the last 20.
    ++bulkRowCount;
    if (bulkRowCount % bulkChunkSize != 0) return true;
    return commitBulkChunk(false);
}

// Commits the open chunk. A chunk that cannot be committed (even after the busy timeout) is
// rolled back explicitly and its rows are listed as discarded, so the scan never counts as
// added a row that is not stored. The row that reached the boundary is reported through the
// caller's false result instead of the list.
bool DatabaseManager::commitBulkChunk(bool finalCommit)
{
    const char* who = finalCommit ? "commitImageBulkInsert" : "bulkInsertImage";
    bool ok = true;
    // With no open transaction there is nothing to commit and the result stays true, because such
    // rows were stored singly.
    if (inTransaction(bulkDb)) {
        std::string err;
        if (!bulkConn->commitOrRollback(&err)) {
            LoggerUtils::LogError(std::string(who) +
                                  (finalCommit ? ": COMMIT failed: " : ": chunk COMMIT failed: ") + err);
            // Example: if the commit at row 50 fails, 49 paths are listed and the 50th is reported
            // by false. In a final commit no row is waiting for a result, so all pending paths are
            // listed.
            std::size_t keep = bulkPending.size();
            if (!finalCommit && keep > 0) --keep; // the current row: reported by the false result
            bulkDiscarded.insert(bulkDiscarded.end(), bulkPending.begin(), bulkPending.begin() + keep);
            LoggerUtils::LogError(std::string(who) + ": rolled back " + std::to_string(bulkPending.size()) +
                                  " rows that were not stored");
            ok = false;
        }
    }
    bulkPending.clear();
    if (!finalCommit && ok) ++bulkChunkCommits;
    if (!finalCommit) {
        // The next chunk is opened even after a failed commit. If this BEGIN fails, it is only
        // logged, as bulkInsert tries again before its next row.
        const std::string err = dbutil::execError(bulkDb, "BEGIN IMMEDIATE TRANSACTION;");
        if (!err.empty())
            LoggerUtils::LogError("bulkInsertImage: re-BEGIN failed after chunk commit: " + err);
    }
    return ok;
}

// Returns true when no run is open, so it can be called even if begin returned false. The run is
// closed whether or not the commit succeeds.
bool DatabaseManager::commitImageBulkInsert()
{
    if (!bulkActive) return true;
    const bool ok = bulkDb ? commitBulkChunk(true) : true;
    closeBulk();
    return ok;
}

// Undoes only the open chunk; chunks committed earlier stay in the file. The undone paths are
// listed as discarded.
void DatabaseManager::rollbackBulk()
{
    if (!bulkActive) return;
    if (inTransaction(bulkDb)) dbutil::execError(bulkDb, "ROLLBACK;");
    bulkDiscarded.insert(bulkDiscarded.end(), bulkPending.begin(), bulkPending.end());
    closeBulk();
}

void DatabaseManager::closeBulk()
{
    // The statement goes before its connection, since SQLite can't fully close a connection that
    // still has live statements. bulkDiscarded is left alone so that it can be read after the run.
    if (bulkStmt) sqlite3_finalize(bulkStmt);
    bulkConn.reset();
    bulkStmt = nullptr;
    bulkDb = nullptr;
    bulkActive = false;
    bulkDbName.clear();
    bulkRowCount = 0;
    bulkChunkSize = 0;
    bulkPending.clear();
}

// Swapping empties the list in the same step, so each path is handed over once. Neither begin nor
// close clears it, so paths add up over several runs until taken.
std::vector<std::string> DatabaseManager::takeBulkDiscardedPaths()
{
    std::vector<std::string> out;
    out.swap(bulkDiscarded);
    return out;
}
