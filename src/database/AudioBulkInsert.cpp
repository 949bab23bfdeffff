/*
 * Stores songs in chunks over one connection. Open must succeed before Add, which stores a row in
 * the open transaction and lets CommitChunk end it when chunkRows_ is reached; Finish commits the
 * rest and closes. SQLite's autocommit state tells whether a transaction is really open, and
 * pending_ and lost_ keep count of the rows that still depend on a commit and those that one took
 * back.
 */
#include "database/AudioBulkInsert.h"

#include "core/LoggerUtils.h"
#include "database/SqliteUtil.h"

#include <utility>

// Setting deleted to 0 takes a song out of the trash when it is added again.
const char* const kAudioUpsertSql =
    "INSERT INTO audio_files (file_path, file_name, artist, album, title, duration) "
    "VALUES (?, ?, ?, ?, ?, ?) "
    "ON CONFLICT(file_path) DO UPDATE SET file_name=excluded.file_name, artist=excluded.artist, "
    "album=excluded.album, title=excluded.title, duration=excluded.duration, deleted=0;";

AudioBulkInsert::AudioBulkInsert(std::string dbPath, std::size_t chunkRows)
    : path_(std::move(dbPath)), chunkRows_(chunkRows)
{
}

AudioBulkInsert::~AudioBulkInsert()
{
    Finish();
}

bool AudioBulkInsert::Open(std::string* err)
{
    if (db_) return true;
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    if (!db_.open(path_)) return fail("Failed to open database: " + path_);
    std::string e;
    if (!db_.exec("BEGIN IMMEDIATE TRANSACTION;", &e)) {
        db_.close();
        return fail("BEGIN failed: " + e);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_.get(), kAudioUpsertSql, -1, &st, nullptr) != SQLITE_OK || !st) {
        const std::string why = std::string("prepare failed: ") + sqlite3_errmsg(db_.get());
        if (st) sqlite3_finalize(st);
        db_.exec("ROLLBACK;");
        db_.close();
        return fail(why);
    }
    st_ = st;
    pending_ = 0;
    return true;
}

bool AudioBulkInsert::Add(const std::string& filePath, const std::string& fileName, const std::string& artist,
                          const std::string& album, const std::string& title, double duration)
{
    if (!db_ || !st_) return false;
    if (filePath.empty() || fileName.empty()) {
        LoggerUtils::LogError("addAudio: empty filePath or fileName");
        return false;
    }
    // After a chunk boundary whose BEGIN failed, try again; else the row autocommits.
    if (sqlite3_get_autocommit(db_.get())) dbutil::execError(db_.get(), "BEGIN IMMEDIATE TRANSACTION;");
    // A statement that has been stepped must be reset before SQLite accepts new bindings.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    sqlite3_bind_text(st_, 1, filePath.data(), static_cast<int>(filePath.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st_, 2, fileName.data(), static_cast<int>(fileName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st_, 3, artist.data(), static_cast<int>(artist.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st_, 4, album.data(), static_cast<int>(album.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st_, 5, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st_, 6, duration);
    const int rc = sqlite3_step(st_);
    sqlite3_reset(st_);
    if (rc != SQLITE_DONE) {
        LoggerUtils::LogError("addAudio: sqlite3_step failed (" + std::to_string(rc) + "): " + db_.errmsg() +
                              " file=" + filePath);
        // Some errors (disk full, I/O) make SQLite roll the whole chunk back.
        if (sqlite3_get_autocommit(db_.get()) && pending_ > 0) {
            // With 40 rows pending, 40 become lost; the failing row is not among them, as Add
            // reports it by returning false.
            lost_ += pending_;
            pending_ = 0;
        }
        return false;
    }
    // No transaction is open here, so no later commit can take the row back and it is not counted
    // as pending.
    if (sqlite3_get_autocommit(db_.get())) return true; // stored on its own
    ++pending_;
    // The row still counts as stored if this commit fails; the loss shows in TakeLostRows.
    if (chunkRows_ > 0 && pending_ >= chunkRows_) CommitChunk(false);
    return true;
}

bool AudioBulkInsert::CommitChunk(bool last)
{
    bool ok = true;
    // After a rollback by SQLite or a failed BEGIN there is nothing to commit.
    if (db_.inTransaction()) {
        std::string err;
        if (!db_.commitOrRollback(&err)) {
            LoggerUtils::LogError("audio scan: chunk COMMIT failed: " + err + "; " +
                                  std::to_string(pending_) + " songs were not stored");
            lost_ += pending_;
            ok = false;
        }
    }
    pending_ = 0;
    if (!last) {
        const std::string err = dbutil::execError(db_.get(), "BEGIN IMMEDIATE TRANSACTION;");
        if (!err.empty()) LoggerUtils::LogError("audio scan: BEGIN failed after a chunk commit: " + err);
    }
    return ok;
}

// A second call finds the connection closed and returns true. Losses in earlier chunks are told by
// TakeLostRows, not by this result.
bool AudioBulkInsert::Finish()
{
    if (!db_) return true;
    const bool ok = CommitChunk(true);
    Close();
    return ok;
}

void AudioBulkInsert::Close()
{
    // The statement goes first, since SQLite does not fully close a connection that still has one.
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
    db_.close();
}

// Closing leaves the count alone, so it can be asked after Finish.
std::size_t AudioBulkInsert::TakeLostRows()
{
    const std::size_t n = lost_;
    lost_ = 0;
    return n;
}
