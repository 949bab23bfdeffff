/*
 * Wraps SQLite connections and statements and adds small schema and query helpers. A writable
 * connection carries a record that a commit hook marks whenever a write transaction starts to
 * commit. The connection later turns that mark into a raised store revision, either after a
 * successful commitOrRollback or when it closes. Most helpers report failure through their return
 * value, while the opening functions that can throw do so when a file cannot be opened.
 */
#include "database/SqliteUtil.h"

#include "database/StoreRevision.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

namespace dbutil {

namespace {
std::atomic<int> g_busyTimeoutMs{kBusyTimeoutMs};
// A negative cap means that this thread sets no limit of its own.
thread_local int t_busyTimeoutCapMs = -1;

// Called by SQLite as a write transaction starts to commit: the commit may still fail, so the
// revision is raised afterwards, by the connection.
int NoteCommit(void* written)
{
    static_cast<Connection::Written*>(written)->committed = true;
    return 0; // let it commit
}
} // namespace

void SetBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

void SetThreadBusyTimeoutCapMs(int ms)
{
    t_busyTimeoutCapMs = ms;
}

Connection& Connection::operator=(Connection&& o) noexcept
{
    if (this != &o) {
        close();
        db_ = o.db_;
        // The commit hook holds the address of the Written object. Moving the pointer leaves that
        // object in place, so the hook stays valid for the new owner.
        written_ = std::move(o.written_);
        o.db_ = nullptr;
    }
    return *this;
}

bool Connection::open(const std::string& path, bool readOnly, bool create)
{
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!readOnly && create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        if (db) sqlite3_close(db);
        return false;
    }
    applyBusyTimeout(db);
    db_ = db;
    if (!readOnly) {
        written_ = std::make_unique<Written>();
        written_->path = path;
        sqlite3_commit_hook(db_, NoteCommit, written_.get());
    }
    return true;
}

void Connection::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // The revision is raised after the handle is closed, and the record is released last because
    // the hook points to it.
    raiseIfWritten();
    written_.reset();
}

void Connection::raiseIfWritten() const
{
    if (!written_ || !written_->committed) return;
    // The mark is cleared first, so one commit is not announced twice. Writes outside an explicit
    // transaction set it too and are announced at the next successful commitOrRollback or at
    // close.
    written_->committed = false;
    RaiseStoreRevision(written_->path);
}

bool Connection::exec(const char* sql, std::string* err) const
{
    if (!db_) {
        if (err) *err = "no connection";
        return false;
    }
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (err) *err = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    sqlite3_free(msg);
    return true;
}

std::string execError(sqlite3* db, const char* sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return {};
    std::string e = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    // An empty text means success to the caller, so a failure must never return one.
    return e.empty() ? std::string("error") : e;
}

Connection openOrThrow(const std::string& path)
{
    Connection c;
    if (!c.open(path)) throw std::runtime_error("Failed to open database: " + path);
    return c;
}

Connection openOrCreateOrThrow(const std::string& path)
{
    Connection c;
    if (!c.open(path, false, /*create=*/true)) throw std::runtime_error("Failed to open database: " + path);
    return c;
}

// There are three outcomes: true when opened, false when the file is absent from an existing
// folder, and an exception for other failures.
bool openExisting(Connection& c, const std::string& path, bool readOnly)
{
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code ec;
    // A file missing from its folder is simply not there yet; a folder that has gone is a
    // failure the open reports.
    if (!std::filesystem::exists(file, ec) && !ec && std::filesystem::is_directory(file.parent_path(), ec))
        return false;
    if (!c.open(path, readOnly)) throw std::runtime_error("Failed to open database: " + path);
    return true;
}

void applyBusyTimeout(sqlite3* db)
{
    if (!db) return;
    int ms = g_busyTimeoutMs.load();
    // The cap can only shorten the wait: with 5000 set for all, a cap of 200 gives 200 and a cap
    // of 8000 still gives 5000.
    if (t_busyTimeoutCapMs >= 0) ms = std::min(ms, t_busyTimeoutCapMs);
    sqlite3_busy_timeout(db, ms);
}

bool Statement::prepare(sqlite3* db, const char* sql)
{
    finalize();
    if (!db) return false;
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
        if (st_) sqlite3_finalize(st_);
        st_ = nullptr;
        return false;
    }
    // SQLite accepts text holding no statement, such as a lone comment, and yields a null handle;
    // that counts as not prepared.
    return st_ != nullptr;
}

void Statement::finalize()
{
    if (st_) {
        sqlite3_finalize(st_);
        st_ = nullptr;
    }
}

void Statement::bindBlobOrNull(int i, const std::vector<unsigned char>& v)
{
    // An empty vector is stored as NULL. Otherwise SQLITE_TRANSIENT makes SQLite copy the bytes,
    // so v need not outlive the call.
    if (v.empty())
        sqlite3_bind_null(st_, i);
    else
        sqlite3_bind_blob(st_, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
}

std::string Statement::text(int col) const
{
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the converted text. Using the length keeps embedded NUL bytes.
    const unsigned char* t = sqlite3_column_text(st_, col);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), (size_t)sqlite3_column_bytes(st_, col));
}

bool hasColumn(sqlite3* db, const char* table, const char* column, bool* ok)
{
    std::string sql = std::string("PRAGMA table_info(") + table + ");";
    Statement st(db, sql);
    if (ok) *ok = st.ok();
    if (!st.ok()) return false;
    while (st.stepRow()) {
        if (st.text(1) == column) return true;
    }
    return false;
}

bool ensureColumn(sqlite3* db, const char* table, const char* column, const char* alterSql)
{
    bool ok = false;
    if (hasColumn(db, table, column, &ok)) return true;
    // If the table's columns could not be read, the column may already be there, so no ALTER is
    // tried.
    if (!ok) return false;
    return sqlite3_exec(db, alterSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t queryInt(sqlite3* db, const char* sql, std::int64_t fallback)
{
    Statement st(db, sql);
    if (st.ok() && st.stepRow()) return st.int64(0);
    return fallback;
}

std::vector<std::string> queryTexts(sqlite3* db, const char* sql)
{
    std::vector<std::string> out;
    Statement st(db, sql);
    if (!st.ok()) return out;
    while (st.stepRow()) out.push_back(st.text(0));
    return out;
}

bool Connection::commitOrRollback(std::string* err) const
{
    // A commit that fails took nothing to the file; what committed before it still counts.
    const bool committedBefore = written_ && written_->committed;
    if (exec("COMMIT;", err)) {
        raiseIfWritten();
        return true;
    }
    exec("ROLLBACK;");
    // The hook may have set the mark during the failed COMMIT. Putting the old value back keeps
    // that attempt from being announced without losing an earlier commit.
    if (written_) written_->committed = committedBefore;
    return false;
}

std::int64_t deleteMarkedRows(const Connection& db, const char* table, std::string* err)
{
    // Counting and deleting under one write lock keeps other connections from changing the flags
    // in between, so the count fits the rows removed.
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;", err)) return -1;
    const std::string where = std::string(" FROM ") + table + " WHERE COALESCE(deleted,0)=1;";
    const std::int64_t n = queryInt(db.get(), ("SELECT COUNT(1)" + where).c_str(), 0);
    if (!db.exec("DELETE" + where)) {
        db.exec("ROLLBACK;");
        return -1;
    }
    return db.commitOrRollback() ? n : -1;
}

} // namespace dbutil
