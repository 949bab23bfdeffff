/*
 * Keeps the database folder and the active library name, and turns them into the file paths on
 * which image libraries are created, filled, read and emptied. Apart from a running bulk insert,
 * each operation opens a connection of its own and drops it on return. setDatabaseFolder has to
 * come first, because the path builders throw without a folder; calls without a library name also
 * need an active one. Public pairs such as addImage and addImageInto share one private method,
 * where a null name pointer stands for the active library. Rows moved to the trash stay in the
 * table with deleted set, and only some reads leave them out.
 */
#include "database/DatabaseManager.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "database/ImageSchema.h"
#include "database/SqliteUtil.h"
#include "database/StoreRevision.h"

namespace fs = std::filesystem;
using dbutil::Connection;
using dbutil::Statement;

std::unique_ptr<DatabaseManager> DatabaseManager::instance;

// ---- image schema helpers -------------------------------------------------------------------

namespace imageschema {

// Column 1 of each table_info row is the column name. The answer is "path" unless file_path is
// found, so also when the table doesn't exist. Only these two literals can come back, which lets
// callers paste the result into SQL.
std::string detectPathColumn(sqlite3* db)
{
    Statement st(db, "PRAGMA table_info('images');");
    if (!st.ok()) return "path";
    while (st.stepRow())
        if (st.text(1) == "file_path") return "file_path";
    return "path";
}

// SQLite adds a NOT NULL column to an existing table only with a non-null default; rows already
// there then read as 0.
bool ensureOrientationColumn(sqlite3* db)
{
    return dbutil::ensureColumn(db, "images", "orientation",
                                "ALTER TABLE images ADD COLUMN orientation INTEGER NOT NULL DEFAULT 0;");
}

bool ensureDeletedColumn(sqlite3* db)
{
    return dbutil::ensureColumn(db, "images", "deleted",
                                "ALTER TABLE images ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0;");
}

// An identifier can't be bound as a parameter, so the column is pasted into the SQL and must be a
// plain column name. The result is ignored, since queries work without the index, just more
// slowly.
void ensurePathIndex(sqlite3* db, const std::string& column)
{
    const std::string sql = "CREATE INDEX IF NOT EXISTS idx_images_path_pref ON images(" + column + ");";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Makes paths comparable whatever their slashes and letter case: D:\Pics\A.JPG becomes
// d:/pics/a.jpg. SQLite's built-in LOWER folds only ASCII letters. An expression index serves a
// query only if the query uses the same expression, so build the text here on both sides and don't
// write it out by hand.
std::string keyExpr(const std::string& column, const std::string& alias)
{
    const std::string col = alias.empty() ? column : alias + "." + column;
    return "LOWER(REPLACE(" + col + ", '\\', '/'))";
}

// The second index joins the folder key with the lower-cased file name, for lookups of one file
// within a folder. As with the path index, failures are ignored.
void ensureKeyIndexes(sqlite3* db, const std::string& column)
{
    const std::string a =
        "CREATE INDEX IF NOT EXISTS idx_images_path_key ON images(" + keyExpr(column) + ");";
    const std::string b = "CREATE INDEX IF NOT EXISTS idx_images_folder_key ON images(" + keyExpr("folder") +
                          ", LOWER(filename));";
    sqlite3_exec(db, a.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, b.c_str(), nullptr, nullptr, nullptr);
}

} // namespace imageschema

namespace {

// UNIQUE on file_path is what makes INSERT OR REPLACE work per path. IF NOT EXISTS leaves an
// existing table as it is, so a column added here also needs an ensure step in ensureImageDB to
// reach older files.
const char* kCreateImages = "CREATE TABLE IF NOT EXISTS images ("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "library_name TEXT, "
                            "file_path TEXT UNIQUE NOT NULL, "
                            "category TEXT, "
                            "folder TEXT, "
                            "filename TEXT NOT NULL, "
                            "thumbnail BLOB, "
                            "format TEXT NOT NULL, "
                            "added_date TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                            "deleted INTEGER NOT NULL DEFAULT 0, "
                            "orientation INTEGER NOT NULL DEFAULT 0);";

// For a path already stored, SQLite deletes the old row and inserts a new one. The image thus gets
// a new id, and deleted and orientation go back to 0.
const char* kInsertImage =
    "INSERT OR REPLACE INTO images (library_name, file_path, category, folder, filename, thumbnail, format)"
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

/// "" when the registry has no usable entry; never throws. The registry is only read here
/// (never repaired or rewritten), because this runs on the image-delete worker too.
std::string sourceFolderFromRegistry(const std::string& libraryName)
{
    try {
        std::ifstream in(GetDatabaseMapPath(), std::ios::binary);
        if (!in) return {};
        // With exceptions switched off, malformed JSON gives a discarded value, which is not an
        // object and so ends in the empty result below.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) return {};
        auto it = j.find(libraryName);
        if (it == j.end() || !it->is_object()) return {};
        auto sf = it->find("source_folder");
        if (sf == it->end() || !sf->is_string()) return {};
        return sf->get<std::string>();
    } catch (...) {
        return {};
    }
}

} // namespace

// ---- instance and folder ----------------------------------------------------------------------

DatabaseManager* DatabaseManager::getInstance()
{
    // The folder comes with setDatabaseFolder: until then every file operation refuses.
    if (!instance) instance.reset(new DatabaseManager());
    return instance.get();
}

// All path builders go through here, so an unset folder surfaces as an exception and never as a
// path at the root of the drive.
const std::string& DatabaseManager::folderOrThrow() const
{
    if (dbFolder.empty()) throw std::runtime_error("The database folder is not set.");
    return dbFolder;
}

DatabaseManager::~DatabaseManager()
{
    // An import still open at exit is abandoned like a cancelled one.
    rollbackBulk();
}

void DatabaseManager::setDatabaseFolder(const std::string& folder)
{
    if (folder.empty()) throw std::invalid_argument("New database folder cannot be empty.");
    // Checked before anything is assigned, so a refused folder leaves the current one in use.
    if (!fs::exists(folder))
        throw fs::filesystem_error("equivalent", fs::path(folder), fs::path(dbFolder),
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    // A current folder that has gone (moved or deleted) must not block switching to a real one.
    std::error_code ec;
    // Another spelling of the current folder changes nothing: the old spelling is kept and no
    // revision is raised.
    if (!dbFolder.empty() && fs::exists(dbFolder, ec) && fs::equivalent(dbFolder, folder, ec) && !ec) return;
    dbFolder = folder;
    // The files of the folder now in use were written by no connection watched here (or
    // moved in, or moved back): whatever a reader holds is read again.
    dbutil::RaiseEveryStoreRevision();
}

// Only remembers the name. It neither creates a file nor checks the name's validity;
// getImageDbPath does the check when a path is needed.
void DatabaseManager::setActiveDatabase(const std::string& name)
{
    if (name.empty()) throw std::invalid_argument("Database name cannot be empty.");
    activeDbName = name;
}

std::string DatabaseManager::getImageDbPath() const
{
    if (activeDbName.empty()) throw std::runtime_error("Active database name is not set.");
    std::string reason;
    // The name becomes part of a file name, so it is checked before it is joined to the folder.
    // "Trips" in D:/data gives D:/data/Trips.db.
    if (!IsValidLibraryName(activeDbName, &reason))
        throw std::invalid_argument("Refused library name \"" + activeDbName + "\": " + reason);
    return folderOrThrow() + "/" + activeDbName + ".db";
}

// Works on the given name alone and neither reads nor changes the active library.
std::string DatabaseManager::getImageDbPathFor(const std::string& name) const
{
    std::string reason;
    if (!IsValidLibraryName(name, &reason))
        throw std::invalid_argument("Refused library name \"" + name + "\": " + reason);
    return (fs::path(folderOrThrow()) / (name + ".db")).string();
}

std::string DatabaseManager::getAudioDbPath() const
{
    return folderOrThrow() + "/" + "audio_library.db";
}

std::string DatabaseManager::getGenreCachePath() const
{
    return folderOrThrow() + "/audio_genres.cache.db";
}

// A set lookup replaces the registry file as the source; passing an empty function goes back to
// the registry.
void DatabaseManager::setSourceFolderLookup(SourceFolderLookup lookup)
{
    sourceLookup = std::move(lookup);
}

// Exceptions of the lookup end here as "", so a caller can't tell an unknown library from a failed
// lookup.
std::string DatabaseManager::sourceFolderOf(const std::string& libraryName) const
{
    try {
        return sourceLookup ? sourceLookup(libraryName) : sourceFolderFromRegistry(libraryName);
    } catch (...) {
        return {};
    }
}

// ---- image library ----------------------------------------------------------------------------

void DatabaseManager::initImageDB(const std::string& name)
{
    if (name.empty())
        throw std::invalid_argument("Database name must be provided to initialize the image database.");
    std::string reason;
    if (!IsValidLibraryName(name, &reason))
        throw std::invalid_argument("Refused library name \"" + name + "\": " + reason);
    // The library becomes active before its file is opened, and stays active if ensureImageDB then
    // throws.
    activeDbName = name;
    ensureImageDB(name);
}

// Three cases: a missing file is created and its library becomes active; a file of 0 bytes gets
// its tables while the active library stays as it is; a file with content is not touched.
void DatabaseManager::prepareImageDBFile(const std::string& name)
{
    std::error_code ec;
    const fs::path file = fs::u8path(getImageDbPathFor(name));
    if (!fs::exists(file, ec))
        initImageDB(name);
    else if (fs::file_size(file, ec) == 0 && !ec)
        ensureImageDB(name);
}

// Can be run again on an existing library, since each step adds only what is absent. The table
// comes first because the ALTER and index statements need it. A failure of the table or of the
// folder and filename index throws, while the results of the later steps are ignored.
void DatabaseManager::ensureImageDB(const std::string& name)
{
    if (name.empty())
        throw std::invalid_argument("Database name must be provided to initialize the image database.");
    Connection db = dbutil::openOrCreateOrThrow(getImageDbPathFor(name));
    // Thumbnails of 10-40 KB fit a 16 KB page with one overflow page instead of a chain of
    // five; this only takes effect on a new, empty file.
    db.exec("PRAGMA page_size=16384;");
    std::string err;
    if (!db.exec(kCreateImages, &err)) throw std::runtime_error("Error creating image table: " + err);
    if (!db.exec("CREATE INDEX IF NOT EXISTS idx_images_folder_filename ON images(folder, filename);", &err))
        throw std::runtime_error("Error creating idx_images_folder_filename index: " + err);
    imageschema::ensureOrientationColumn(db.get());
    imageschema::ensureDeletedColumn(db.get());
    // Asked of the table and not assumed, because a table that existed before may lack file_path.
    const std::string col = imageschema::detectPathColumn(db.get());
    imageschema::ensurePathIndex(db.get(), col);
    imageschema::ensureKeyIndexes(db.get(), col);
}

// Both branches throw on a refused name or an unset folder; the null branch also throws when no
// library is active.
std::string DatabaseManager::imageDbPathOf(const std::string* dbName) const
{
    return dbName ? getImageDbPathFor(*dbName) : getImageDbPath();
}

bool DatabaseManager::addImage(const std::string& libraryName, const std::string& filePath,
                               const std::string& category, const std::string& folder,
                               const std::string& filename, const std::vector<unsigned char>& thumbnail)
{
    return insertImage(nullptr, libraryName, filePath, category, folder, filename, thumbnail);
}

bool DatabaseManager::addImageInto(const std::string& dbName, const std::string& libraryName,
                                   const std::string& filePath, const std::string& category,
                                   const std::string& folder, const std::string& filename,
                                   const std::vector<unsigned char>& thumbnail)
{
    return insertImage(&dbName, libraryName, filePath, category, folder, filename, thumbnail);
}

// Opens the file and commits for this one row, which is costly in a long import; the bulk insert
// exists for those. An unsupported extension or a failed statement gives false, a bad name or
// folder throws.
bool DatabaseManager::insertImage(const std::string* dbName, const std::string& libraryName,
                                  const std::string& filePath, const std::string& category,
                                  const std::string& folder, const std::string& filename,
                                  const std::vector<unsigned char>& thumbnail)
{
    const std::string ext = lowerExtension(filename);
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".png") {
        LoggerUtils::LogError("Unsupported image format for file: " + filename);
        return false;
    }
    const std::string format = ext == ".png" ? "png" : "jpg";
    // Declared before the statement, so it is destroyed after it; the statement must not outlive
    // its connection.
    Connection db = dbutil::openOrThrow(imageDbPathOf(dbName));
    Statement st(db.get(), kInsertImage);
    if (!st.ok()) return false;
    st.bind(1, libraryName);
    st.bind(2, filePath);
    st.bind(3, category);
    st.bind(4, folder);
    st.bind(5, filename);
    st.bindBlobOrNull(6, thumbnail);
    st.bind(7, format);
    return st.stepDone();
}

std::vector<std::string> DatabaseManager::getAllImagePaths()
{
    return imagePathsOf(nullptr);
}

std::vector<std::string> DatabaseManager::getAllImagePathsOf(const std::string& dbName)
{
    return imagePathsOf(&dbName);
}

// Includes trashed rows, unlike getActiveImagePathsOf.
std::vector<std::string> DatabaseManager::imagePathsOf(const std::string* dbName)
{
    Connection db = dbutil::openOrThrow(imageDbPathOf(dbName));
    return dbutil::queryTexts(db.get(), "SELECT file_path FROM images ORDER BY file_path");
}

std::vector<std::string> DatabaseManager::getActiveImagePaths()
{
    return getActiveImagePathsOf(activeDbName);
}

// An empty or refused name, an unset folder and an unreadable file all give an empty list, so
// empty doesn't prove that the library has no images.
std::vector<std::string> DatabaseManager::getActiveImagePathsOf(const std::string& dbName) const
{
    std::vector<std::string> out;
    if (dbName.empty()) return out;
    Connection db;
    try {
        // Read only: selecting a library whose file is missing must not leave an empty file
        // that a later scan would take for the library.
        if (!db.open(getImageDbPathFor(dbName), /*readOnly=*/true)) return out;
    } catch (const std::exception&) {
        return out;
    }
    const std::string col = imageschema::detectPathColumn(db.get());
    // COALESCE treats a NULL flag as not trashed.
    Statement st(db.get(),
                 "SELECT " + col + " FROM images WHERE COALESCE(deleted,0)=0 ORDER BY " + col + ";");
    if (!st.ok()) return out;
    while (st.stepRow())
        if (!st.isNull(0)) out.push_back(st.text(0));
    return out;
}

// Counts in SQL without loading the paths. 0 stands for failure as well as for an empty library.
std::size_t DatabaseManager::countActiveImagesOf(const std::string& dbName) const
{
    if (dbName.empty()) return 0;
    Connection db;
    try {
        if (!db.open(getImageDbPathFor(dbName), /*readOnly=*/true)) return 0;
    } catch (const std::exception&) {
        return 0;
    }
    Statement st(db.get(), "SELECT COUNT(*) FROM images WHERE COALESCE(deleted,0)=0;");
    if (!st.ok() || !st.stepRow()) return 0;
    return static_cast<std::size_t>(st.int64(0));
}

// Uses the most exact key given: the path, else folder with file name, else the file name alone.
// Trashed rows are found too. No match leaves the result empty.
ImageThumbnail DatabaseManager::getThumbnail(const std::string& filePath, const std::string& folder,
                                             const std::string& filename)
{
    ImageThumbnail result;
    Connection db;
    if (!dbutil::openExisting(db, getImageDbPath(), /*readOnly=*/true)) return result;
    const std::string col = imageschema::detectPathColumn(db.get());
    Statement st;
    if (!filePath.empty()) {
        // The path is compared exactly as stored, so a different letter case or slash direction
        // doesn't match.
        if (!st.prepare(db.get(), ("SELECT thumbnail, format FROM images WHERE " + col + " = ?").c_str()))
            return result;
        st.bind(1, filePath);
    } else if (!folder.empty()) {
        // A folder alone doesn't identify one image.
        if (filename.empty()) return result;
        if (!st.prepare(db.get(),
                        "SELECT thumbnail, format FROM images WHERE folder = ? AND filename = ? LIMIT 1"))
            return result;
        st.bind(1, folder);
        st.bind(2, filename);
    } else if (!filename.empty()) {
        // If several folders hold a file of this name, LIMIT 1 returns one of them, with no order
        // set.
        if (!st.prepare(db.get(), "SELECT thumbnail, format FROM images WHERE filename = ? LIMIT 1"))
            return result;
        st.bind(1, filename);
    } else {
        return result;
    }
    if (st.stepRow()) {
        // The blob is fetched before its size, the order SQLite recommends. The pointer is valid
        // only until the statement steps again or is finalized, hence the copy. A NULL thumbnail
        // leaves data empty, though format may still be filled.
        const void* blob = sqlite3_column_blob(st.get(), 0);
        const int n = sqlite3_column_bytes(st.get(), 0);
        if (blob && n > 0) {
            const auto* p = static_cast<const unsigned char*>(blob);
            result.data.assign(p, p + n);
        }
        if (!st.isNull(1)) result.format = st.text(1);
    }
    return result;
}

bool DatabaseManager::clearImageDatabase()
{
    if (activeDbName.empty()) return false;
    try {
        // Makes sure the table exists, so that the DELETE also works on a library whose file was
        // missing.
        initImageDB(activeDbName);
        Connection db = dbutil::openOrThrow(getImageDbPath());
        if (!db.exec("BEGIN IMMEDIATE TRANSACTION;")) return false;
        // Removes trashed rows as well. The image files on disk are not touched.
        if (!db.exec("DELETE FROM images;")) {
            db.exec("ROLLBACK;");
            return false;
        }
        if (!db.commitOrRollback()) return false;
        // VACUUM can't run inside a transaction, so it follows the commit. It gives the freed
        // pages back to the file system; its result is ignored because the rows are already gone.
        db.exec("VACUUM;");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
