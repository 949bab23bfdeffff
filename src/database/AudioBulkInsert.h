#pragma once
// Many songs into the audio library through one connection: one prepared statement re-bound
// per row and one transaction per chunk of rows, so a scan of thousands of songs commits a
// few dozen times instead of once per song. A chunk that cannot be committed is rolled back
// and its rows are reported as lost, never as stored.

#include "database/SqliteUtil.h"

#include <cstddef>
#include <string>

/// The statement that stores one song: a song already stored under the same path is updated
/// in place, keeping its id and with it its genres.
extern const char* const kAudioUpsertSql;

class AudioBulkInsert {
public:
    /// dbPath: the audio library file (already created); chunkRows: rows per commit (0: one
    /// transaction for everything).
    AudioBulkInsert(std::string dbPath, std::size_t chunkRows);
    /// Commits what is pending (as Finish does).
    ~AudioBulkInsert();
    AudioBulkInsert(const AudioBulkInsert&) = delete;
    AudioBulkInsert& operator=(const AudioBulkInsert&) = delete;

    /// Opens the connection (with the data layer's busy timeout), begins the first chunk and
    /// prepares the statement; false (err says why) when any of it fails.
    bool Open(std::string* err = nullptr);
    /// Stores one song in the open chunk; false when the row was refused. A row reported
    /// stored may later be lost by a failed commit: see TakeLostRows.
    bool Add(const std::string& filePath, const std::string& fileName, const std::string& artist,
             const std::string& album, const std::string& title, double duration);
    /// Commits the last chunk and closes; true when nothing was lost.
    bool Finish();
    /// Rows reported stored by Add that a failed commit took back since the last call.
    std::size_t TakeLostRows();

private:
    bool CommitChunk(bool last);
    void Close();

    std::string path_;
    std::size_t chunkRows_;
    dbutil::Connection db_; ///< raises the library's revision with every chunk it commits
    sqlite3_stmt* st_ = nullptr;
    std::size_t pending_ = 0; ///< rows stored in the open chunk
    std::size_t lost_ = 0;
};
