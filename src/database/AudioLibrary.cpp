/*
 * Creates, reads and changes the audio library, an SQLite file with songs, genres and the
 * assignments between them. initAudioDB builds the schema and brings older files up to it; the
 * other methods each work through a connection of their own and keep no state between calls.
 * Deleting has two stages: the markAudioDeleted methods set a flag through markAudio, and
 * purgeDeletedAudio removes the flagged rows. Renames go through UpdateRenamedRow, and
 * settleRenamedAudioFile wraps it in checks and the removal of duplicate rows.
 */
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/LoggerUtils.h"
#include "database/AudioBulkInsert.h"
#include "database/AudioLibraryFile.h"
#include "database/DatabaseManager.h"
#include "database/PathKeys.h"
#include "database/SqliteUtil.h"

namespace fs = std::filesystem;
using dbutil::Connection;
using dbutil::Statement;

namespace {

// The UNIQUE on file_path is what the ON CONFLICT clause of kAudioUpsertSql needs to be accepted.
// AUTOINCREMENT keeps SQLite from giving a purged song's id to a new one. An existing table is
// left as it is, so columns missing from an older file are added separately in initAudioDB.
const char* kCreateAudioFiles = "CREATE TABLE IF NOT EXISTS audio_files ("
                                "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "file_path TEXT UNIQUE NOT NULL, "
                                "file_name TEXT NOT NULL, "
                                "artist TEXT, "
                                "album TEXT, "
                                "title TEXT, "
                                "duration REAL, "
                                "album_art BLOB, "
                                "added_date TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                                "deleted INTEGER NOT NULL DEFAULT 0);";

// SQLite adds a NOT NULL column only with a default that is not null; the 0 also puts the existing
// songs outside the trash.
bool ensureAudioDeletedColumn(sqlite3* db)
{
    return dbutil::ensureColumn(db, "audio_files", "deleted",
                                "ALTER TABLE audio_files ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0;");
}

/// One transaction, one statement re-bound per item; items that match nothing are passed over.
template <typename Items, typename Binder>
bool markAudio(const std::string& dbPath, const char* sql, const Items& items, Binder bindItem)
{
    // Nothing to mark is a success, even when the library file does not exist.
    if (items.empty()) return true;
    Connection db;
    if (!dbutil::openExisting(db, dbPath)) return false;
    // An audio library made before the trash existed gains the column here too.
    ensureAudioDeletedColumn(db.get());
    // Takes the write lock at once, so a busy database shows here and not halfway through the
    // items. All marks then share one commit.
    if (!db.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
    {
        // The enclosing block ends the statement's life before the commit below.
        Statement st(db.get(), sql);
        if (!st.ok()) {
            db.exec("ROLLBACK;");
            return false;
        }
        for (const auto& item : items) {
            st.reset();
            bindItem(st, item);
            st.step();
        }
    }
    if (!db.commitOrRollback()) return false;
    return true;
}

// The song list reads the songs in title order and, in a second pass, every assignment in
// key order, and joins the two in memory: one scan of each table instead of a grouped join
// with a DISTINCT pass per song.
// The trash mark is read where the column exists; a library from before the audio trash has
// none, and its songs are all outside the trash.
const char* kSongsAll =
    "SELECT id, file_path, file_name, artist, album, title, duration, COALESCE(deleted, 0) "
    "FROM audio_files ORDER BY LOWER(title) ASC;";
// The constant 0 fills the place of the deleted column, so the reader finds the same eight columns
// in each variant.
const char* kSongsAllNoTrash = "SELECT id, file_path, file_name, artist, album, title, duration, 0 "
                               "FROM audio_files ORDER BY LOWER(title) ASC;";
// The genre only selects songs here; their other genres still come from kAssignments.
const char* kSongsOfGenre =
    "SELECT id, file_path, file_name, artist, album, title, duration, COALESCE(deleted, 0) FROM audio_files "
    "WHERE id IN (SELECT track_id FROM track_genres WHERE genre_id = ?) ORDER BY LOWER(title) ASC;";
const char* kSongsOfGenreNoTrash =
    "SELECT id, file_path, file_name, artist, album, title, duration, 0 FROM audio_files "
    "WHERE id IN (SELECT track_id FROM track_genres WHERE genre_id = ?) ORDER BY LOWER(title) ASC;";
// The LEFT JOIN keeps an assignment whose genre row is gone, with a NULL name. The order by track
// id is a precondition of the merge in ReadSongsWithGenres.
const char* kAssignments = "SELECT tg.track_id, tg.genre_id, g.name FROM track_genres AS tg LEFT JOIN genres "
                           "AS g ON g.id = tg.genre_id "
                           "ORDER BY tg.track_id, tg.genre_id;";

/// Points song id at its new file, name and title; true when exactly that row changed.
bool UpdateRenamedRow(Connection& db, int id, const std::string& newPath, const std::string& newName,
                      const std::string& newTitle)
{
    Statement st(db.get(), "UPDATE audio_files SET file_path=?1, file_name=?2, title=?3 WHERE id=?4;");
    if (!st.ok()) return false;
    st.bind(1, newPath);
    st.bind(2, newName);
    st.bind(3, newTitle);
    st.bind(4, id);
    // The step fails when another row already holds newPath, because file_path is unique; an
    // unknown id runs through but changes 0 rows. Both give false.
    return st.step() == SQLITE_DONE && sqlite3_changes(db.get()) == 1;
}

} // namespace

// Can be run on every start, since each step passes over what is already there. A table or genre
// index that cannot be created throws, while a column that cannot be added is only logged.
void DatabaseManager::initAudioDB()
{
    const std::string path = getAudioDbPath();
    // Must be asked before the next line, which creates a missing file.
    const bool existed = fs::exists(path);
    Connection db = dbutil::openOrCreateOrThrow(path);
    std::string err;
    if (!db.exec(kCreateAudioFiles, &err)) throw std::runtime_error("Error creating audio table: " + err);
    if (!dbutil::ensureColumn(db.get(), "audio_files", "album_art",
                              "ALTER TABLE audio_files ADD COLUMN album_art BLOB;"))
        LoggerUtils::LogWarning(
            "Failed to ensure 'album_art' column on audio_files; continuing without album art column.");
    // Older audio libraries lack the trash flag; without it trash and purge could not work.
    if (!ensureAudioDeletedColumn(db.get()))
        LoggerUtils::LogWarning(
            "Failed to ensure 'deleted' column on audio_files; the audio trash will not work.");
    struct Step {
        const char* sql;
        const char* what;
    };
    // NOCASE makes "Rock" and "rock" the same genre name, and the double key of track_genres keeps
    // a song from having one genre twice.
    const Step steps[] = {
        {"CREATE TABLE IF NOT EXISTS genres (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "name TEXT NOT NULL UNIQUE COLLATE NOCASE);",
         "Error creating genres table: "},
        {"CREATE TABLE IF NOT EXISTS track_genres (track_id INTEGER NOT NULL, genre_id INTEGER NOT NULL, "
         "PRIMARY KEY (track_id, genre_id));",
         "Error creating track_genres table: "},
        {"CREATE INDEX IF NOT EXISTS idx_track_genres_track ON track_genres(track_id);",
         "Error creating idx_track_genres_track index: "},
        {"CREATE INDEX IF NOT EXISTS idx_track_genres_genre ON track_genres(genre_id);",
         "Error creating idx_track_genres_genre index: "},
    };
    for (const auto& s : steps)
        if (!db.exec(s.sql, &err)) throw std::runtime_error(s.what + err);
    // Keys of the case-insensitive trash lookups, so marking thousands of songs stays an index probe each.
    db.exec("CREATE INDEX IF NOT EXISTS idx_audio_files_path_lower ON audio_files(LOWER(file_path));");
    // LOWER(artist) leads this index, so lookups by artist alone can use it too. The expressions
    // must stay the same as in the WHERE clauses of the mark methods, or SQLite will not use the
    // index. A missing index costs only speed, so the result is not checked.
    db.exec("CREATE INDEX IF NOT EXISTS idx_audio_files_artist_album_lower ON audio_files(LOWER(artist), "
            "LOWER(album));");
    if (existed) {
        Statement probe(db.get(), "SELECT 1 FROM audio_files LIMIT 1");
        if (!probe.ok())
            LoggerUtils::LogWarning("Audio DB probe failed after move; table recreated (path=" + path + ")");
    }
}

// Stores one song over a connection of its own and commits it at once; AudioBulkInsert does the
// same with one connection for many songs. Failures, exceptions included, are logged and returned
// as false.
bool DatabaseManager::addAudio(const std::string& filePath, const std::string& fileName,
                               const std::string& artist, const std::string& album, const std::string& title,
                               double duration)
{
    // NOT NULL in the table would still let an empty string through, so it is refused here.
    if (filePath.empty() || fileName.empty()) {
        LoggerUtils::LogError("addAudio: empty filePath or fileName");
        return false;
    }
    try {
        Connection db = dbutil::openOrThrow(getAudioDbPath());
        // An upsert on the path: a re-added song keeps its id, and with it its genres.
        Statement st(db.get(), kAudioUpsertSql);
        if (!st.ok()) {
            LoggerUtils::LogError("addAudio: sqlite3_prepare_v2 failed: " + db.errmsg() +
                                  " path=" + filePath);
            return false;
        }
        // The numbers follow the column order in kAudioUpsertSql, which AudioBulkInsert::Add binds
        // in the same way.
        st.bind(1, filePath);
        st.bind(2, fileName);
        st.bind(3, artist);
        st.bind(4, album);
        st.bind(5, title);
        st.bind(6, duration);
        const int rc = st.step();
        if (rc != SQLITE_DONE) {
            LoggerUtils::LogError("addAudio: sqlite3_step failed (" + std::to_string(rc) +
                                  "): " + db.errmsg() + " file=" + filePath);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("addAudio exception: ") + e.what() + " file=" + filePath);
        return false;
    }
}

// Songs in the trash are included, because the query does not look at the mark, and no order is
// promised. A library that cannot be opened gives an empty list, just like one without songs.
std::vector<AudioFileRow> DatabaseManager::getAllAudio()
{
    std::vector<AudioFileRow> out;
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath(), /*readOnly=*/true)) return out;
    Statement st(db.get(), "SELECT file_path, file_name, artist, album, title, duration FROM audio_files");
    if (!st.ok()) return out;
    while (st.stepRow())
        out.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.real(5)});
    return out;
}

// Like getAllAudio this includes songs in the trash, but the paths come sorted.
std::vector<std::string> DatabaseManager::getAllAudioPaths()
{
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath(), /*readOnly=*/true)) return {};
    return dbutil::queryTexts(db.get(), "SELECT file_path FROM audio_files ORDER BY file_path");
}

std::vector<AudioTrackRow> DatabaseManager::getAllAudioWithGenres(int genreId)
{
    return audiolibrary::ReadSongsWithGenres(getAudioDbPath(), genreId);
}

// Fills the rows in title order first, then adds the genres in a single walk over the assignments.
// A song with genres 2 and 5 ends up with "2,5" in directGenreIdsCSV. When either query cannot be
// prepared, the list comes back empty.
std::vector<AudioTrackRow> audiolibrary::ReadSongsWithGenres(const std::string& audioDbPath, int genreId)
{
    std::vector<AudioTrackRow> out;
    Connection db;
    if (!dbutil::openExisting(db, audioDbPath, /*readOnly=*/true)) return out;
    // The connection is read-only, so a missing column cannot be added here; the query is chosen
    // to suit the file.
    const bool hasTrash = dbutil::hasColumn(db.get(), "audio_files", "deleted");
    Statement songs(db.get(), genreId < 0 ? (hasTrash ? kSongsAll : kSongsAllNoTrash)
                                          : (hasTrash ? kSongsOfGenre : kSongsOfGenreNoTrash));
    Statement genres(db.get(), kAssignments);
    if (!songs.ok() || !genres.ok()) return out;
    // Any negative genreId means all songs, and those queries have no parameter to bind.
    if (genreId >= 0) songs.bind(1, genreId);
    // One allocation for the whole list: regrowing a list of 20,000 rows costs more than the query.
    out.reserve(static_cast<std::size_t>(dbutil::queryInt(db.get(), "SELECT COUNT(*) FROM audio_files;", 0)));
    while (songs.stepRow()) {
        out.emplace_back();
        AudioTrackRow& r = out.back();
        r.id = songs.integer(0);
        r.filePath = songs.text(1);
        r.fileName = songs.text(2);
        r.artist = songs.text(3);
        r.album = songs.text(4);
        r.title = songs.text(5);
        r.duration = songs.real(6);
        r.deleted = songs.integer(7) != 0;
    }
    // Assignments arrive ordered by track id: walk them against the rows ordered by id.
    std::vector<std::pair<int, std::size_t>> byId(out.size());
    // Pairs each id with its position, so that sorting by id leaves the title order of out
    // untouched.
    for (std::size_t i = 0; i < out.size(); ++i) byId[i] = {out[i].id, i};
    std::sort(byId.begin(), byId.end());
    std::size_t k = 0;
    // With song ids 3, 7 and 9, an assignment for track 5 moves k on to 7 and is skipped; one for
    // track 7 then matches. As both sides ascend, k never has to go back.
    while (genres.stepRow() && k < byId.size()) {
        const int track = genres.integer(0);
        while (k < byId.size() && byId[k].first < track) ++k;
        // Assignments of songs outside the list, such as those left out by the genre filter, are
        // passed over. After a match k stays put, so the song's next assignment finds it again.
        if (k == byId.size() || byId[k].first != track) continue;
        AudioTrackRow& r = out[byId[k].second];
        if (!r.directGenreIdsCSV.empty()) r.directGenreIdsCSV += ',';
        r.directGenreIdsCSV += std::to_string(genres.integer(1));
        // An assignment without a genre name adds its id but no name, so the two lists can differ
        // in length and must not be paired by position.
        if (!genres.isNull(2)) {
            if (!r.allGenreNamesCSV.empty()) r.allGenreNamesCSV += ',';
            r.allGenreNamesCSV += genres.text(2);
        }
    }
    return out;
}

// The one mark method that names exact rows; the others match text and can mark several songs per
// item.
bool DatabaseManager::markAudioDeletedByIds(const std::vector<int>& ids)
{
    return markAudio(getAudioDbPath(), "UPDATE audio_files SET deleted=1 WHERE id=?1;", ids,
                     [](Statement& st, int id) { st.bind(1, id); });
}

// Both sides are lowered, so "ABBA" also marks songs stored under "Abba". A song whose artist is
// NULL matches no name.
bool DatabaseManager::markAudioDeletedByArtists(const std::vector<std::string>& artists)
{
    return markAudio(getAudioDbPath(), "UPDATE audio_files SET deleted=1 WHERE LOWER(artist)=LOWER(?1);",
                     artists, [](Statement& st, const std::string& a) { st.bind(1, a); });
}

// Artist and album must both match, so an album of the same title by another artist stays out of
// the trash.
bool DatabaseManager::markAudioDeletedByArtistAlbums(
    const std::vector<std::pair<std::string, std::string>>& artistAlbums)
{
    return markAudio(
        getAudioDbPath(),
        "UPDATE audio_files SET deleted=1 WHERE LOWER(artist)=LOWER(?1) AND LOWER(album)=LOWER(?2);",
        artistAlbums, [](Statement& st, const std::pair<std::string, std::string>& p) {
            st.bind(1, p.first);
            st.bind(2, p.second);
        });
}

// Apart from letter case the path must be spelled as it is stored; normalizeCachePathKey, which
// settleRenamedAudioFile uses, is not applied here.
bool DatabaseManager::markAudioDeletedByPaths(const std::vector<std::string>& paths)
{
    return markAudio(getAudioDbPath(), "UPDATE audio_files SET deleted=1 WHERE LOWER(file_path)=LOWER(?1);",
                     paths, [](Statement& st, const std::string& p) { st.bind(1, p); });
}

// Does not look at which file the row names now. It returns false when the id is unknown or
// another song already holds newPath; settleRenamedAudioFile handles both cases.
bool DatabaseManager::renameAudioFile(int id, const std::string& newPath, const std::string& newName,
                                      const std::string& newTitle)
{
    Connection db;
    return dbutil::openExisting(db, getAudioDbPath()) && UpdateRenamedRow(db, id, newPath, newName, newTitle);
}

// Moves the row only if it still names the old file, and says which case it met. Repeating a call
// that returned Moved is harmless: the row then names the new file and the answer is AlreadyThere.
DatabaseManager::RenameSettled DatabaseManager::settleRenamedAudioFile(int id, const std::string& oldPath,
                                                                       const std::string& newPath,
                                                                       const std::string& newName,
                                                                       const std::string& newTitle)
{
    try {
        // The callers gave the library its schema already; a missing file is not made here.
        Connection db;
        if (!dbutil::openExisting(db, getAudioDbPath())) return RenameSettled::Failed;
        // The write lock is held from here on, so no other connection can change the row between
        // the checks and the update.
        if (!db.exec("BEGIN IMMEDIATE TRANSACTION;")) return RenameSettled::Failed;
        auto fail = [&] {
            db.exec("ROLLBACK;");
            return RenameSettled::Failed;
        };
        // Both paths and the stored one go through the same normalization, so they are compared as
        // keys and not as raw text.
        const std::string oldKey = normalizeCachePathKey(oldPath);
        const std::string newKey = normalizeCachePathKey(newPath);
        std::string stored;
        {
            Statement q(db.get(), "SELECT file_path FROM audio_files WHERE id = ?;");
            if (!q.ok()) return fail();
            q.bind(1, id);
            const int rc = q.step();
            // Finishing without a row on the first step means that no song has this id.
            if (rc == SQLITE_DONE) {
                db.exec("ROLLBACK;");
                return RenameSettled::NotFound;
            }
            if (rc != SQLITE_ROW) return fail();
            stored = normalizeCachePathKey(q.text(0));
        }
        // Tested before the old key: if both paths give the same key, the answer is AlreadyThere
        // and the row is not written.
        if (stored == newKey) {
            db.exec("ROLLBACK;");
            return RenameSettled::AlreadyThere;
        }
        // The row names a third file by now, so it is left alone.
        if (stored != oldKey) {
            db.exec("ROLLBACK;");
            return RenameSettled::NotFound;
        }
        // Rows of the new file that an update scan added while this row still named the
        // old one: the song is this row, which keeps its id, genres and used marks.
        std::vector<int> duplicates;
        {
            // The file name narrows the candidates in SQL; the full path is compared below,
            // because the key is made in C++. A song of the same name in another folder passes the
            // query but not that comparison.
            Statement q(db.get(), "SELECT id, file_path FROM audio_files WHERE id <> ? AND file_name = ? "
                                  "COLLATE NOCASE;");
            if (!q.ok()) return fail();
            q.bind(1, id);
            q.bind(2, newName);
            while (q.stepRow())
                if (normalizeCachePathKey(q.text(1)) == newKey) duplicates.push_back(q.integer(0));
        }
        // This has to come before the update, since file_path is unique and a duplicate stored
        // under newPath would make it fail. The duplicate's genre assignments go with it, as the
        // table declares no cascade.
        for (int dup : duplicates) {
            Statement dg(db.get(), "DELETE FROM track_genres WHERE track_id = ?;");
            Statement df(db.get(), "DELETE FROM audio_files WHERE id = ?;");
            if (!dg.ok() || !df.ok()) return fail();
            dg.bind(1, dup);
            df.bind(1, dup);
            if (!dg.stepDone() || !df.stepDone()) return fail();
        }
        // A failure here also brings back the duplicates just deleted, because fail rolls back the
        // whole transaction.
        if (!UpdateRenamedRow(db, id, newPath, newName, newTitle)) return fail();
        return db.commitOrRollback() ? RenameSettled::Moved : RenameSettled::Failed;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("settleRenamedAudioFile: ") + e.what());
        return RenameSettled::Failed;
    }
}

// Removes the songs in the trash for good and returns how many went. A library that cannot be
// opened gives 0.
int DatabaseManager::purgeDeletedAudio()
{
    Connection db;
    if (!dbutil::openExisting(db, getAudioDbPath())) return 0;
    // A library from before the trash gains the column first, with 0 in each row, so none of its
    // songs is marked.
    ensureAudioDeletedColumn(db.get());
    const auto n = dbutil::deleteMarkedRows(db, "audio_files");
    // A negative result is turned into 0, so callers always get a count they can show.
    return n < 0 ? 0 : static_cast<int>(n);
}
