/*
 * Keeps genres and their song assignments in the audio library, and carries them across a rebuild
 * of that library through a separate cache file. The cache identifies songs by normalized path and
 * genres by name, because row ids do not survive a rebuild. Deleting the library first backs the
 * pairs up, then records a pending mark in the cache, then removes the file; a later restore
 * matches the pairs to the new rows and clears the mark after its commit. While the mark stands,
 * further backups merge into the cache instead of replacing it.
 */
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/LoggerUtils.h"
#include "database/AudioLibraryFile.h"
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"
#include "database/StoreRevision.h"

namespace fs = std::filesystem;
using dbutil::Connection;
using dbutil::Statement;

namespace {

/// Runs one statement per track id inside one transaction.
bool forEachTrack(const std::string& dbPath, const char* sql, const std::vector<int>& trackIds, int genreId)
{
    // An empty list or a genre id below 1 is reported as failure before the file is opened. The
    // SQL passed in must take the track id as its first parameter and the genre id as its second.
    if (trackIds.empty() || genreId <= 0) return false;
    Connection db;
    if (!dbutil::openExisting(db, dbPath)) return false;
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
    {
        // The inner block ends the statement's life before the commit, so no statement is still in
        // use on the connection at that point.
        Statement st(db.get(), sql);
        if (!st.ok()) {
            db.exec("ROLLBACK;");
            return false;
        }
        for (int id : trackIds) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset has to come before both binds.
            st.reset();
            st.bind(1, id);
            st.bind(2, genreId);
            if (!st.stepDone()) {
                // One failing track undoes the whole batch: if the third of five ids fails, the
                // first two changes are rolled back as well.
                st.finalize();
                db.exec("ROLLBACK;");
                return false;
            }
        }
    }
    if (!db.commitOrRollback()) return false;
    return true;
}

// The key covers both columns, so a song with three genres has three rows, while a repeated pair
// collides with its own row.
const char* kCreateCache =
    "CREATE TABLE IF NOT EXISTS track_genre_cache (file_path TEXT NOT NULL, genre_name TEXT NOT NULL, "
    "PRIMARY KEY (file_path, genre_name));";

// One row while the cached genres still wait to be given back to a rebuilt audio library.
// It lives in the cache file itself, so it survives a kill and moves with the cache.
const char* kCreatePending =
    "CREATE TABLE IF NOT EXISTS genre_restore_pending (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "since TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);";

bool PendingRowIn(const Connection& cache)
{
    Statement q(cache.get(), "SELECT 1 FROM genre_restore_pending WHERE id = 1;");
    return q.ok() && q.stepRow(); // no table: nothing pending
}

} // namespace

// Tries the insert first and treats a constraint failure as a sign that the name exists, then
// looks up its id. If inserting "rock" collides with a stored "Rock" of id 3, the lookup ignores
// case and returns 3.
bool DatabaseManager::getOrCreateGenreId(const std::string& name, int& id)
{
    id = -1;
    if (name.empty()) return false;
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath())) return false;
    Statement ins(db.get(), "INSERT INTO genres(name) VALUES(?)");
    if (!ins.ok()) return false;
    ins.bind(1, name);
    const int rc = ins.step();
    if (rc == SQLITE_DONE) {
        id = static_cast<int>(sqlite3_last_insert_rowid(db.get()));
        return id > 0;
    }
    // Read before the statement is finalized and the connection is used again, since later SQLite
    // calls can replace the stored error code.
    const int ext = sqlite3_extended_errcode(db.get());
    // Two codes are checked because step returns the extended code itself when extended result
    // codes are switched on. Other errors, such as a busy database, end here with id still -1.
    if (rc != SQLITE_CONSTRAINT && ext != SQLITE_CONSTRAINT_UNIQUE) return false;
    ins.finalize();
    Statement sel(db.get(), "SELECT id FROM genres WHERE name = ? COLLATE NOCASE");
    if (!sel.ok()) return false;
    sel.bind(1, name);
    if (sel.stepRow()) id = sel.integer(0);
    return id > 0;
}

std::vector<std::pair<int, std::string>> DatabaseManager::getAllGenres()
{
    return audiolibrary::ReadGenres(getAudioDbPath());
}

// Works from a path alone, without the manager's state. An empty result can mean either no genres
// or a library that could not be opened or queried.
std::vector<std::pair<int, std::string>> audiolibrary::ReadGenres(const std::string& audioDbPath)
{
    std::vector<std::pair<int, std::string>> out;
    Connection db;
    if (!dbutil::openExisting(db, audioDbPath, /*readOnly=*/true)) return out;
    Statement st(db.get(), "SELECT id, name FROM genres ORDER BY name COLLATE NOCASE");
    if (!st.ok()) return out;
    while (st.stepRow()) out.emplace_back(st.integer(0), st.text(1));
    return out;
}

std::unordered_set<int> DatabaseManager::getAssignedGenreIds()
{
    return audiolibrary::ReadAssignedGenreIds(getAudioDbPath());
}

std::unordered_set<int> audiolibrary::ReadAssignedGenreIds(const std::string& audioDbPath)
{
    std::unordered_set<int> out;
    Connection db;
    if (!dbutil::openExisting(db, audioDbPath, /*readOnly=*/true)) return out;
    // The join leaves out assignments whose song row no longer exists, so a genre held only by
    // such leftovers does not count as assigned.
    Statement st(db.get(), "SELECT DISTINCT tg.genre_id FROM track_genres AS tg "
                           "JOIN audio_files AS a ON a.id = tg.track_id WHERE tg.genre_id >= 1");
    if (!st.ok()) return out;
    while (st.stepRow()) out.insert(st.integer(0));
    return out;
}

bool DatabaseManager::addGenreToTracks(const std::vector<int>& trackIds, int genreId)
{
    // OR IGNORE lets a pair that is already stored pass as done, so a batch mixing new and already
    // assigned songs still succeeds.
    return forEachTrack(getAudioDbPath(),
                        "INSERT OR IGNORE INTO track_genres(track_id, genre_id) VALUES(?, ?)", trackIds,
                        genreId);
}

bool DatabaseManager::removeGenreFromTracks(const std::vector<int>& trackIds, int genreId)
{
    // A song without this genre matches no row, which still steps to done and does not fail the
    // batch.
    return forEachTrack(getAudioDbPath(), "DELETE FROM track_genres WHERE track_id = ? AND genre_id = ?",
                        trackIds, genreId);
}

bool DatabaseManager::renameGenre(int genreId, const std::string& newName)
{
    if (genreId < 1 || newName.empty()) return false;
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath())) return false;
    {
        // The genre's own id is excluded so that a change of case alone is allowed: genre 4 can go
        // from "rock" to "Rock", but not if genre 7 is called "ROCK".
        Statement other(db.get(), "SELECT id FROM genres WHERE name = ? COLLATE NOCASE AND id <> ?");
        if (!other.ok()) return false;
        other.bind(1, newName);
        other.bind(2, genreId);
        if (other.stepRow()) return false;
    }
    Statement up(db.get(), "UPDATE genres SET name = ? WHERE id = ?");
    if (!up.ok()) return false;
    up.bind(1, newName);
    up.bind(2, genreId);
    // An unknown id makes the update succeed without touching a row, so the change count is what
    // tells the caller that nothing was renamed.
    return up.stepDone() && sqlite3_changes(db.get()) > 0;
}

bool DatabaseManager::deleteGenre(int genreId)
{
    if (genreId < 1) return false;
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath())) return false;
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
    // Assignments go before the genre they refer to, and both deletes share one transaction, so a
    // failure leaves neither half done. An id that matches nothing still returns true.
    for (const char* sql :
         {"DELETE FROM track_genres WHERE genre_id = ?", "DELETE FROM genres WHERE id = ?"}) {
        Statement st(db.get(), sql);
        bool ok = st.ok();
        if (ok) {
            st.bind(1, genreId);
            ok = st.stepDone();
        }
        if (!ok) {
            st.finalize();
            db.exec("ROLLBACK;");
            return false;
        }
    }
    if (!db.commitOrRollback()) return false;
    return true;
}

// Collects all pairs in memory and closes the audio library before touching the cache, so a failed
// read leaves the cached pairs as they were.
bool DatabaseManager::backupGenresToCache(int& count)
{
    count = 0;
    try {
        // Only read here: a missing audio library is a failure, not a new empty file.
        Connection audio;
        if (!audio.open(getAudioDbPath(), false, /*create=*/false)) return false;
        std::vector<std::pair<std::string, std::string>> pairs;
        {
            // Inner joins yield one row per song and genre; songs without a genre do not appear.
            Statement q(audio.get(), "SELECT af.file_path, g.name FROM audio_files af "
                                     "JOIN track_genres tg ON tg.track_id = af.id "
                                     "JOIN genres g ON g.id = tg.genre_id ORDER BY af.file_path, g.name");
            if (!q.ok()) return false;
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) pairs.emplace_back(q.text(0), q.text(1));
            // The loop also ends on a read error. Without this check a partly read list would pass
            // as complete and could replace a fuller cache.
            if (rc != SQLITE_DONE) return false;
        }
        audio.close();

        Connection cache;
        if (!cache.open(getGenreCachePath(), false, /*create=*/true)) return false;
        if (!cache.exec(kCreateCache)) return false;
        // Genres still waiting for a rebuilt library are not in that library yet: its pairs
        // are added to the cache instead of replacing it.
        const bool merge = PendingRowIn(cache);
        if (pairs.empty()) {
            // A library that lost its assignments must not wipe the copy that could bring them back.
            const auto held = dbutil::queryInt(cache.get(), "SELECT COUNT(1) FROM track_genre_cache;", 0);
            if (held > 0) {
                LoggerUtils::LogWarning("backupGenresToCache: the audio library has no genre assignments; "
                                        "keeping the existing genre cache (" +
                                        std::to_string(held) + " pairs).");
                return true;
            }
        }
        if (!cache.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
        // The delete and the inserts share one transaction, so a failure brings the old pairs
        // back. With 5 cached pairs and 2 different ones in the library, the cache ends with 7
        // while a restore is pending, otherwise with 2.
        if (!merge && !cache.exec("DELETE FROM track_genre_cache;")) {
            cache.exec("ROLLBACK;");
            return false;
        }
        {
            Statement ins(cache.get(),
                          "INSERT OR REPLACE INTO track_genre_cache(file_path, genre_name) VALUES(?, ?)");
            if (!ins.ok()) {
                cache.exec("ROLLBACK;");
                return false;
            }
            for (const auto& p : pairs) {
                ins.reset();
                // The restore applies the same normalization to its song paths; a change to the
                // key on one side alone would stop the pairs from matching. Two stored paths that
                // share a key and genre end as one row, yet count rises for both.
                ins.bind(1, normalizeCachePathKey(p.first));
                ins.bind(2, p.second);
                if (!ins.stepDone()) {
                    ins.finalize();
                    cache.exec("ROLLBACK;");
                    count = 0;
                    return false;
                }
                ++count;
            }
        }
        if (!cache.commitOrRollback()) {
            count = 0;
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Indexes the library's songs by path key, then walks the cached pairs and writes assignments in
// one transaction on the audio library. The cached pairs themselves are left in place, so the same
// cache can be restored again.
bool DatabaseManager::restoreGenresFromCache(int& count, bool keepExisting)
{
    count = 0;
    try {
        // Must run before the library is opened, because a freshly deleted library has neither a
        // file nor the tables used below.
        initAudioDB();
        Connection audio = dbutil::openOrThrow(getAudioDbPath());
        const std::string cachePath = getGenreCachePath();
        std::error_code ec;
        const bool exists = fs::exists(cachePath, ec);
        if (ec) return false;
        // No cache counts as success with count 0, and it returns before the delete below, so
        // existing assignments stay even when keepExisting is false.
        if (!exists) return true;
        Connection cache;
        if (!cache.open(cachePath, false, /*create=*/false)) return false;

        std::unordered_map<std::string, int> trackByKey;
        {
            Statement q(audio.get(), "SELECT id, file_path FROM audio_files");
            while (q.ok() && q.stepRow()) {
                if (q.isNull(1)) continue;
                const int id = q.integer(0);
                // If two songs normalize to the same key, emplace keeps the one read first, and
                // that song receives the cached genres.
                if (id > 0) trackByKey.emplace(normalizeCachePathKey(q.text(1)), id);
            }
        }
        Statement rows(cache.get(),
                       "SELECT file_path, genre_name FROM track_genre_cache ORDER BY file_path, genre_name");
        if (!rows.ok()) return false;
        if (!audio.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
        // Runs inside the transaction, so a later rollback also brings back the assignments
        // removed here.
        if (!keepExisting && !audio.exec("DELETE FROM track_genres;")) {
            audio.exec("ROLLBACK;");
            return false;
        }
        Statement find(audio.get(), "SELECT id FROM genres WHERE name = ? COLLATE NOCASE");
        Statement addGenre(audio.get(), "INSERT OR IGNORE INTO genres(name) VALUES(?)");
        Statement assign(audio.get(), "INSERT OR IGNORE INTO track_genres(track_id, genre_id) VALUES(?, ?)");
        if (!find.ok() || !addGenre.ok() || !assign.ok()) {
            audio.exec("ROLLBACK;");
            return false;
        }
        // The second reset ends the read once the id is copied out, so the cursor on genres is
        // closed before addGenre writes to that table.
        auto lookup = [&](const std::string& name) {
            find.reset();
            find.bind(1, name);
            const int id = find.stepRow() ? find.integer(0) : -1;
            find.reset();
            return id;
        };
        // Saves a lookup for each repeated name. Keys are exact spellings, so "Rock" and "rock"
        // are looked up separately, but the lookup ignores case and can give both the same id.
        std::unordered_map<std::string, int> genreByName;
        while (rows.stepRow()) {
            if (rows.isNull(0) || rows.isNull(1)) continue;
            const auto t = trackByKey.find(normalizeCachePathKey(rows.text(0)));
            // A cached song that the library does not hold yet is skipped; its pair stays in the
            // cache for a later restore.
            if (t == trackByKey.end()) continue;
            const std::string name = rows.text(1);
            int gid;
            const auto g = genreByName.find(name);
            if (g != genreByName.end()) {
                gid = g->second;
            } else {
                gid = lookup(name);
                if (gid < 1) {
                    addGenre.reset();
                    addGenre.bind(1, name);
                    addGenre.step();
                    addGenre.reset();
                    // The id is looked up again rather than taken from the last inserted row,
                    // because OR IGNORE may have inserted nothing and that value would then belong
                    // to an earlier insert.
                    gid = lookup(name);
                }
                if (gid < 1) continue;
                genreByName.emplace(name, gid);
            }
            assign.reset();
            assign.bind(1, t->second);
            assign.bind(2, gid);
            // An ignored duplicate also steps to done, so count includes it: with keepExisting, 3
            // matching pairs of which 2 were already assigned give 3.
            if (assign.stepDone()) ++count;
        }
        find.finalize();
        addGenre.finalize();
        assign.finalize();
        if (!audio.commitOrRollback()) {
            count = 0;
            return false;
        }
        // Ends the read on the cache connection before the same connection deletes the pending
        // row.
        rows.finalize();
        // Only now that the genres are in the library is the pending mark taken away: a
        // kill before this line restores once more, which changes nothing.
        if (!cache.exec("DELETE FROM genre_restore_pending;") && PendingRowIn(cache))
            LoggerUtils::LogWarning(
                "restoreGenresFromCache: the pending genre restore could not be cleared.");
        return true;
    } catch (const std::exception&) {
        count = 0;
        return false;
    }
}

bool DatabaseManager::markGenreRestorePending()
{
    try {
        Connection cache;
        if (!cache.open(getGenreCachePath(), false, /*create=*/true)) return false;
        // The steps stop at the first failure. Calling this again is harmless: OR IGNORE keeps the
        // existing row with id 1 and its original time.
        return cache.exec(kCreateCache) && cache.exec(kCreatePending) &&
               cache.exec("INSERT OR IGNORE INTO genre_restore_pending(id) VALUES(1);");
    } catch (const std::exception&) {
        return false;
    }
}

bool DatabaseManager::isGenreRestorePending()
{
    try {
        const std::string path = getGenreCachePath();
        std::error_code ec;
        if (!fs::exists(fs::u8path(path), ec)) return false;
        Connection cache;
        // Opened read-only and without creation, so asking the question cannot leave an empty
        // cache file behind. A cache that cannot be opened reads as not pending.
        if (!cache.open(path, true, /*create=*/false)) return false;
        return PendingRowIn(cache);
    } catch (const std::exception&) {
        return false;
    }
}

bool DatabaseManager::removeGenreCacheFile()
{
    const std::string path = getGenreCachePath();
    // Declared before the file is touched and held until the function returns, so its lifetime
    // spans the whole removal.
    const dbutil::StoreRemoval removal(path);
    try {
        if (fs::exists(path))
            fs::remove(path);
        else
            LoggerUtils::LogInfo("Genre cache not found (nothing to delete): " + path);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("removeGenreCacheFile failed: ") + e.what());
        return false;
    }
}

bool DatabaseManager::deleteAudioDatabase()
{
    const std::string path = getAudioDbPath();
    int count = 0;
    // A failed backup or mark is logged and the deletion goes on. The mark is attempted only after
    // a successful backup, so a failed one adds no new pending restore.
    if (!backupGenresToCache(count))
        LoggerUtils::LogWarning("Failed to backup track genres to cache before delete.");
    // Recorded before the file goes, so a rebuild interrupted at any point still gets the
    // genres back at its next scan.
    else if (!markGenreRestorePending())
        LoggerUtils::LogWarning("The pending genre restore could not be recorded.");
    const dbutil::StoreRemoval removal(path);
    try {
        if (!fs::exists(path)) {
            LoggerUtils::LogError("Audio database file does not exist: " + path);
            return false;
        }
        fs::remove(path);
        std::error_code ec;
        // SQLite could take a leftover rollback journal for one belonging to a new database of the
        // same name and play it back. The error code is ignored because usually no journal exists.
        fs::remove(path + "-journal", ec);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError("Error deleting audio database " + path + ": " + e.what());
        return false;
    }
}
