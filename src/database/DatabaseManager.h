#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/LibraryName.h"
#include "database/PathKeys.h"

struct sqlite3;
struct sqlite3_stmt;
namespace dbutil {
class Connection;
}

/// The stored thumbnail of one image: its encoded bytes and their format ("jpg" or "png").
struct ImageThumbnail {
    std::vector<unsigned char> data;
    std::string format;
};

/// One row of audio_files as the song list reads it (a NULL text reads as "", a NULL duration as 0).
struct AudioFileRow {
    std::string filePath;
    std::string fileName;
    std::string artist;
    std::string album;
    std::string title;
    double duration = 0.0;
};

/// One song with its genres, as getAllAudioWithGenres returns it.
struct AudioTrackRow {
    int id = 0;
    std::string filePath;
    std::string fileName;
    std::string artist;
    std::string album;
    std::string title;
    double duration = 0.0;
    std::string directGenreIdsCSV; ///< distinct genre ids joined by commas, "" when none
    std::string allGenreNamesCSV;  ///< distinct genre names joined by commas, "" when none
    bool deleted = false;          ///< in the audio trash (moved there, not yet purged)
};

/// What one image-marking call did.
struct ImageMarkResult {
    bool committed = false;               ///< the transaction committed (or there was nothing to do)
    std::size_t rowsMarked = 0;           ///< distinct rows that now carry deleted = 1 through this call
    std::vector<std::string> markedPaths; ///< the requested paths (as given) that reached at least one row
    /// The rows this call moved into the trash (they were not in it before), so that a
    /// cancelled delete can put exactly these back and leave earlier trash alone.
    std::vector<std::int64_t> newlyMarkedRowIds;
};

/// The process-wide data layer over the SQLite files of the image libraries, the audio
/// library and the genre backup. Every call opens and closes its own connection, except the
/// one bulk insert a running image scan keeps open.
class DatabaseManager {
public:
    /// The one instance, created on the first call without a folder: setDatabaseFolder gives it
    /// the database folder, and until then every operation on a database file throws.
    static DatabaseManager* getInstance();

    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;
    ~DatabaseManager();

    // ---- folder, active library, file paths --------------------------------------------------
    /// Switches the database folder (files are not moved); the same folder in another spelling changes
    /// nothing.
    void setDatabaseFolder(const std::string& folder);
    /// The current database folder ("" until one is set).
    const std::string& getDatabaseFolder() const { return dbFolder; }
    /// Makes name the active image library; opens nothing.
    void setActiveDatabase(const std::string& name);
    /// Leaves no image library active (after the active one was removed).
    void clearActiveDatabase() { activeDbName.clear(); }
    /// The active image library's name ("" when none).
    const std::string& getActiveDbName() const { return activeDbName; }
    /// The active library's file path; throws when no (or no valid) library is active.
    std::string getImageDbPath() const;
    /// A named library's file path; throws std::invalid_argument for a refused library name.
    std::string getImageDbPathFor(const std::string& name) const;
    /// The audio library's file path (audio_library.db in the database folder).
    std::string getAudioDbPath() const;
    /// The genre backup's file path (audio_genres.cache.db in the database folder).
    std::string getGenreCachePath() const;

    // ---- image library --------------------------------------------------------------------
    /// Makes name active and creates or migrates its database file and schema.
    void initImageDB(const std::string& name);
    /// Creates the named library's file when missing and creates or migrates its schema,
    /// whichever library is active (a scan calls it before it writes).
    void ensureImageDB(const std::string& name);
    /// Gives a library its file before a scan writes into it: a missing file is created
    /// (initImageDB, which also makes the library active), an empty one (left by an older
    /// version's read) gets its schema. Any other file is not opened: a lock held by
    /// another connection would stall the caller, and the scan adds what the file lacks on
    /// its own thread. Throws on failure.
    void prepareImageDBFile(const std::string& name);
    /// Inserts or replaces one image row of the active library.
    bool addImage(const std::string& libraryName, const std::string& filePath, const std::string& category,
                  const std::string& folder, const std::string& filename,
                  const std::vector<unsigned char>& thumbnail);
    /// The same in the named library dbName, whichever library is active.
    bool addImageInto(const std::string& dbName, const std::string& libraryName, const std::string& filePath,
                      const std::string& category, const std::string& folder, const std::string& filename,
                      const std::vector<unsigned char>& thumbnail);
    /// Every file_path of the active library, trashed rows included, ascending.
    std::vector<std::string> getAllImagePaths();
    /// The same of the named library dbName, whichever library is active.
    std::vector<std::string> getAllImagePathsOf(const std::string& dbName);
    /// The stored path of every row not in the trash, ascending; empty when nothing is active or openable.
    std::vector<std::string> getActiveImagePaths();
    /// The same for a named library: safe to call from a worker while the active one changes.
    std::vector<std::string> getActiveImagePathsOf(const std::string& dbName) const;
    /// How many pictures a named library holds that are not marked deleted (0 when it cannot
    /// be read).
    std::size_t countActiveImagesOf(const std::string& dbName) const;
    /// The stored thumbnail of one image: by path, else by folder and file name, else by file name.
    ImageThumbnail getThumbnail(const std::string& filePath, const std::string& folder,
                                const std::string& filename);
    /// Deletes every row of the active library and compacts the file.
    bool clearImageDatabase();

    // ---- stored rotation -------------------------------------------------------------------
    /// The stored rotation (0, 90, 180, 270) of the image a path names; 0 when nothing matches.
    int getImageOrientation(const std::string& path);
    /// Stores a rotation on the one row getImageOrientation would read; true when it changed.
    bool setImageOrientation(const std::string& path, int degrees);

    // ---- bulk insert (image scan) ----------------------------------------------------------
    /// Opens bulk mode on the active library (one connection, one open transaction).
    bool beginImageBulkInsert();
    /// Opens bulk mode on the named library dbName, whichever library is active.
    bool beginImageBulkInsert(const std::string& dbName);
    /// Opens bulk mode with a chunk size chosen from the expected number of images (< 50: no bulk mode).
    bool beginImageBulkInsertForCount(std::size_t expected);
    /// The same on the named library dbName, whichever library is active.
    bool beginImageBulkInsertForCount(const std::string& dbName, std::size_t expected);
    /// Inserts one image through the kept statement; outside bulk mode behaves as addImage.
    bool bulkInsertImage(const std::string& libraryName, const std::string& filePath,
                         const std::string& category, const std::string& folder, const std::string& filename,
                         const std::vector<unsigned char>& thumbnail);
    /// Inserts one image into the named library dbName: through the kept statement when bulk
    /// mode is open on dbName, else as addImageInto.
    bool bulkInsertImageInto(const std::string& dbName, const std::string& libraryName,
                             const std::string& filePath, const std::string& category,
                             const std::string& folder, const std::string& filename,
                             const std::vector<unsigned char>& thumbnail);
    /// Commits the pending rows and leaves bulk mode; true when nothing was lost (also when none was open).
    bool commitImageBulkInsert();
    /// Abandons the rows since the last committed chunk and leaves bulk mode.
    void rollbackImageBulkInsert() { rollbackBulk(); }
    /// Paths reported inserted by bulkInsertImage that are not in the library after all
    /// (a chunk or final commit that failed and was rolled back, or a rollback); clears the list.
    std::vector<std::string> takeBulkDiscardedPaths();
    /// How many such paths are waiting in takeBulkDiscardedPaths.
    std::size_t bulkDiscardedCount() const { return bulkDiscarded.size(); }
    /// Whether a bulk insert is open.
    bool isBulkActive() const { return bulkActive; }
    /// Chunks committed by the open (or last) bulk insert before its final commit; a scan
    /// watches it to record how far its rows are safely stored.
    std::size_t bulkChunksCommitted() const { return bulkChunkCommits; }
    /// Rows per committed chunk of the open bulk insert (0: commit only at the end).
    std::size_t getBulkChunkSize() const { return bulkChunkSize; }
    /// The chunk size beginImageBulkInsertForCount picks for an expected number of images (0: no bulk mode).
    static std::size_t chunkSizeForCount(std::size_t expected);

    // ---- image soft delete and purge -------------------------------------------------------
    /// Marks deleted the rows of the given image paths in one transaction; true when rows were marked.
    bool markImagesForDeletionFast(const std::vector<std::string>& paths);
    /// As above, also telling how many rows and which requested paths were marked.
    bool markImagesForDeletionFast(const std::vector<std::string>& paths, ImageMarkResult& result);
    /// The smaller-transaction retry form: relative paths are first joined to the library's source folder.
    bool markImagesForDeletion(const std::vector<std::string>& paths);
    /// As above, with the detailed result.
    bool markImagesForDeletion(const std::vector<std::string>& paths, ImageMarkResult& result);
    /// Takes the given rows of the active library out of the image trash in one transaction
    /// (rows from newlyMarkedRowIds); true when the transaction committed.
    bool restoreImagesFromTrash(const std::vector<std::int64_t>& rowIds);
    /// Removes every row in the image trash; returns how many (0 on failure).
    int purgeDeletedImages();
    /// As above, telling a failure (false) apart from an empty trash (true, removed = 0).
    bool purgeDeletedImages(int& removed);
    /// Removes the active library's database file; true when it was removed.
    bool deleteImageDatabase();

    // ---- audio library ---------------------------------------------------------------------
    /// Creates or migrates audio_library.db; throws on failure.
    void initAudioDB();
    /// Stores one song; re-adding a stored path updates that row in place (id and genres kept).
    bool addAudio(const std::string& filePath, const std::string& fileName, const std::string& artist,
                  const std::string& album, const std::string& title, double duration);
    /// Every song, trashed ones included, in table order.
    std::vector<AudioFileRow> getAllAudio();
    /// Every stored song path, ascending (byte order).
    std::vector<std::string> getAllAudioPaths();
    /// Songs with their genres ordered by lower-cased title; genreId < 0: all, else only that genre's songs.
    std::vector<AudioTrackRow> getAllAudioWithGenres(int genreId);
    /// Moves the songs with these ids to the audio trash.
    bool markAudioDeletedByIds(const std::vector<int>& ids);
    /// Moves every song of these artists (ASCII case ignored) to the audio trash.
    bool markAudioDeletedByArtists(const std::vector<std::string>& artists);
    /// Moves every song of these (artist, album) pairs to the audio trash.
    bool markAudioDeletedByArtistAlbums(const std::vector<std::pair<std::string, std::string>>& artistAlbums);
    /// Moves the songs stored under these paths (ASCII case ignored) to the audio trash.
    bool markAudioDeletedByPaths(const std::vector<std::string>& paths);
    /// Deletes every song in the audio trash; returns how many (0 on failure).
    int purgeDeletedAudio();
    /// Points the song with this id at its renamed file, keeping its row, genres and id; the
    /// title becomes newTitle.
    bool renameAudioFile(int id, const std::string& newPath, const std::string& newName,
                         const std::string& newTitle);
    /// What settleRenamedAudioFile did.
    enum class RenameSettled { Moved, AlreadyThere, NotFound, Failed };
    /// Finishes a rename the program was stopped in: when the song with this id still
    /// points at oldPath, it is pointed at newPath (name and title too), keeping its id and
    /// genres; a second row that an update scan may have added for newPath meanwhile is
    /// removed in the same transaction. NotFound when no song of that id holds either path.
    RenameSettled settleRenamedAudioFile(int id, const std::string& oldPath, const std::string& newPath,
                                         const std::string& newName, const std::string& newTitle);

    // ---- genres and genre cache ------------------------------------------------------------
    /// Finds or creates the genre of that name (ASCII case ignored); id -1 and false on failure.
    bool getOrCreateGenreId(const std::string& name, int& id);
    /// Every genre as (id, name), ordered by name ignoring case.
    std::vector<std::pair<int, std::string>> getAllGenres();
    /// The genres at least one stored song has (trashed songs included); empty when the
    /// library cannot be read.
    std::unordered_set<int> getAssignedGenreIds();
    /// Assigns one genre to every listed song in one transaction.
    bool addGenreToTracks(const std::vector<int>& trackIds, int genreId);
    /// Takes one genre from every listed song in one transaction.
    bool removeGenreFromTracks(const std::vector<int>& trackIds, int genreId);
    /// Renames a genre unless another genre already has that name (ASCII case ignored).
    bool renameGenre(int genreId, const std::string& newName);
    /// Removes a genre and all its assignments.
    bool deleteGenre(int genreId);
    /// Writes every (path key, genre name) pair into the genre cache; count = pairs written.
    /// While a restore is pending the pairs are added to the cache, not put in its place.
    bool backupGenresToCache(int& count);
    /// Puts the cached genres back onto the songs of the audio library; count = assignments written.
    /// keepExisting adds them to the assignments already there instead of replacing those.
    /// A committed restore takes the pending mark away.
    bool restoreGenresFromCache(int& count, bool keepExisting = false);
    /// Records in the genre cache that its genres wait for the rebuilt audio library, so
    /// the next audio scan restores them whatever state the library is in.
    bool markGenreRestorePending();
    /// Whether the genre cache still waits to be restored (false without a cache).
    bool isGenreRestorePending();
    /// Deletes the genre cache file (true also when there is none).
    bool removeGenreCacheFile();
    /// Backs the genres up into the cache, marks their restore pending, then deletes
    /// audio_library.db.
    bool deleteAudioDatabase();

    // ---- collaborators ---------------------------------------------------------------------
    /// Gives a library's picture root ("source_folder" of its registry entry), "" when unknown.
    using SourceFolderLookup = std::function<std::string(const std::string& libraryName)>;
    /// Replaces how the source folder of a library is found (default: databases.json in the per-user folder).
    void setSourceFolderLookup(SourceFolderLookup lookup);
    /// The source folder of a library through the current lookup (never throws).
    std::string sourceFolderOf(const std::string& libraryName) const;

    // Fields callers read directly (read only for them).
    std::string dbFolder;          ///< the database folder; every database file lives directly in it
    std::string activeDbName;      ///< the active image library; "" when none
    bool bulkActive = false;       ///< an image bulk insert is open
    std::size_t bulkChunkSize = 0; ///< rows per committed chunk, 0 for none

private:
    /// The database folder; throws when none is set yet.
    const std::string& folderOrThrow() const;
    DatabaseManager() = default;

    bool markImagesImpl(const std::vector<std::string>& paths, bool twin, ImageMarkResult& result);
    // The image-library calls that exist for the active library and for a named one; a null
    // dbName means the active library (and its "not set" error).
    std::string imageDbPathOf(const std::string* dbName) const;
    bool insertImage(const std::string* dbName, const std::string& libraryName, const std::string& filePath,
                     const std::string& category, const std::string& folder, const std::string& filename,
                     const std::vector<unsigned char>& thumbnail);
    std::vector<std::string> imagePathsOf(const std::string* dbName);
    bool beginBulk(const std::string* dbName);
    bool beginBulkForCount(const std::string* dbName, std::size_t expected);
    bool bulkInsert(const std::string* dbName, const std::string& libraryName, const std::string& filePath,
                    const std::string& category, const std::string& folder, const std::string& filename,
                    const std::vector<unsigned char>& thumbnail);
    bool commitBulkChunk(bool finalCommit);
    void rollbackBulk();
    void closeBulk();

    /// The open bulk insert's connection: it raises the library's revision per committed chunk.
    std::unique_ptr<dbutil::Connection> bulkConn;
    sqlite3* bulkDb = nullptr; ///< bulkConn's handle
    sqlite3_stmt* bulkStmt = nullptr;
    std::size_t bulkRowCount = 0;
    std::size_t bulkChunkCommits = 0;       ///< chunks committed since the bulk insert began
    std::string bulkDbName;                 ///< the library the open bulk insert writes into
    std::vector<std::string> bulkPending;   ///< paths inserted since the last committed chunk
    std::vector<std::string> bulkDiscarded; ///< reported inserted, then lost
    SourceFolderLookup sourceLookup;

    static std::unique_ptr<DatabaseManager> instance;
};
