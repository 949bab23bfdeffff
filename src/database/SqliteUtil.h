#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Small RAII wrappers over the SQLite C API used throughout the data layer.

namespace dbutil {

/// How long a connection waits for another connection's lock before a statement fails.
constexpr int kBusyTimeoutMs = 5000;
/// Changes the wait for connections opened from now on (tests shorten it).
void SetBusyTimeoutMs(int ms);
/// The longest wait the window's thread accepts: a worker's open transaction may hold the
/// lock for seconds, and the window must answer the user meanwhile.
constexpr int kWindowThreadBusyTimeoutMs = 200;
/// Caps the wait of the connections the calling thread opens from now on (a negative value
/// removes the cap). The window's thread sets kWindowThreadBusyTimeoutMs; workers keep the
/// full wait.
void SetThreadBusyTimeoutCapMs(int ms);

/// One open connection, closed when the object goes. A connection that may write raises its
/// store's revision (StoreRevision.h) after a commit that wrote: at commitOrRollback, and at
/// close for what committed on its own (a statement outside a transaction, a COMMIT run by
/// exec).
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : db_(o.db_), written_(std::move(o.written_)) { o.db_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept;
    ~Connection() { close(); }

    /// Opens and sets the busy timeout; false on failure. A missing file is created only when
    /// create is set (and not readOnly): reading or changing a library must never leave an
    /// empty file behind that later passes for the library.
    bool open(const std::string& path, bool readOnly = false, bool create = false);
    void close();
    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    /// Runs SQL without results; on failure err gets SQLite's message.
    bool exec(const char* sql, std::string* err = nullptr) const;
    bool exec(const std::string& sql, std::string* err = nullptr) const { return exec(sql.c_str(), err); }
    std::string errmsg() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }
    /// Commits the open transaction; when the commit fails, rolls it back and returns false
    /// (err, when given, gets the commit's error).
    bool commitOrRollback(std::string* err = nullptr) const;
    /// Whether an explicit transaction is open on this connection.
    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

    /// What a connection that may write knows of its store: the file, and whether a write
    /// committed since the store's revision was last raised (set by SQLite's commit hook).
    struct Written {
        std::string path;
        bool committed = false;
    };

private:
    /// Raises the store's revision when a write committed since the last raise.
    void raiseIfWritten() const;

    sqlite3* db_ = nullptr;
    std::unique_ptr<Written> written_;
};

/// Opens an existing file or throws std::runtime_error "Failed to open database: " + path.
Connection openOrThrow(const std::string& path);
/// The same, creating the file when it is missing (for the calls that create a schema).
Connection openOrCreateOrThrow(const std::string& path);
/// Opens path into c when the file exists: false when its folder does not hold it (nothing
/// is created), and std::runtime_error "Failed to open database: " + path when it cannot be
/// opened (its folder has gone, it is no database, ...).
bool openExisting(Connection& c, const std::string& path, bool readOnly = false);

/// Sets the busy timeout on a connection opened elsewhere.
void applyBusyTimeout(sqlite3* db);

/// Runs SQL without results on a connection held as a raw handle (the bulk inserts keep
/// theirs open across calls): "" when it ran, else SQLite's message (never empty).
std::string execError(sqlite3* db, const char* sql);

/// One prepared statement, finalized when the object goes.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { prepare(db, sql); }
    Statement(sqlite3* db, const std::string& sql) { prepare(db, sql.c_str()); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { finalize(); }

    bool prepare(sqlite3* db, const char* sql);
    void finalize();
    bool ok() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }
    /// Reset and clear bindings for the next use.
    void reset()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

    void bind(int i, const std::string& v)
    {
        sqlite3_bind_text(st_, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
    }
    void bind(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_TRANSIENT); }
    void bind(int i, int v) { sqlite3_bind_int(st_, i, v); }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void bindNull(int i) { sqlite3_bind_null(st_, i); }
    /// Binds bytes as a blob, or NULL when empty.
    void bindBlobOrNull(int i, const std::vector<unsigned char>& v);

    /// One step; returns SQLite's result code.
    int step() { return sqlite3_step(st_); }
    bool stepRow() { return step() == SQLITE_ROW; }
    bool stepDone() { return step() == SQLITE_DONE; }

    std::string text(int col) const;
    int integer(int col) const { return sqlite3_column_int(st_, col); }
    std::int64_t int64(int col) const { return sqlite3_column_int64(st_, col); }
    double real(int col) const { return sqlite3_column_double(st_, col); }
    bool isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

private:
    sqlite3_stmt* st_ = nullptr;
};

/// Whether table `table` has a column named exactly `column`; false also when the pragma fails.
/// ok (when given) tells whether the table information could be read.
bool hasColumn(sqlite3* db, const char* table, const char* column, bool* ok = nullptr);

/// Adds a column when missing; true when it exists afterwards.
bool ensureColumn(sqlite3* db, const char* table, const char* column, const char* alterSql);

/// The single integer of a query ("SELECT COUNT(1) ..."), fallback when unreadable.
std::int64_t queryInt(sqlite3* db, const char* sql, std::int64_t fallback = 0);

/// The first column of every row of a query as text (NULL reads as ""); empty when the query
/// cannot be prepared.
std::vector<std::string> queryTexts(sqlite3* db, const char* sql);

/// Removes every row of `table` marked deleted, in one transaction; the number removed,
/// or -1 when nothing could be removed (err, when given, says why the transaction did not start).
std::int64_t deleteMarkedRows(const Connection& db, const char* table, std::string* err = nullptr);

} // namespace dbutil
