/*
 * Works out picture and dialog sizes, turns stored library paths into disk paths, and reads a
 * picture's thumbnail and rotation from the database. Fitted and zoomed sizes both go through
 * RoundedSide. The two stored-data readers probe the database with LibraryReadableNow before
 * asking the manager for anything, and turn its failures into empty or zero values. Nothing is
 * kept between calls.
 */
#include "library/ImagePreview.h"

#include "database/DatabaseManager.h"
#include "database/PathKeys.h"
#include "database/SqliteUtil.h"
#include "library/ExifOrientation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The floor of 1 keeps very thin pictures drawable: a side of 0.1 rounds to 0 and becomes 1, while
// 2.5 becomes 3.
int RoundedSide(double value)
{
    const long rounded = std::lround(value); // halves away from zero
    return static_cast<int>(std::max(1L, rounded));
}

// Accepts POSIX and Windows forms on either platform, so such a path is not joined to the picture
// folder. "C:a.jpg" has no separator after the drive and counts as relative.
bool IsAbsoluteLibraryPath(const std::string& path)
{
    if (path.empty()) return false;
    if (path[0] == '/') return true;
    // Paths written on Windows: a drive with its separator, or a network or device root.
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}

/// Whether the library can be read right now. A worker's write lock would make each of the
/// several statements of the thumbnail and rotation reads wait in turn; one probe waits once.
bool LibraryReadableNow(const std::string& path, std::string& why)
{
    dbutil::Connection conn;
    if (!conn.open(path, /*readOnly=*/true)) {
        why = "Failed to open database: " + path;
        return false;
    }
    // SQLite opens a file lazily, so a successful open proves little; this SELECT has to read the
    // schema and so meets a lock or a damaged file.
    dbutil::Statement probe(conn.get(), "SELECT 1 FROM sqlite_master LIMIT 1");
    const int rc = probe.ok() ? probe.step() : SQLITE_ERROR;
    // SQLITE_DONE means an empty schema, which is still readable.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    why = conn.errmsg();
    return false;
}

} // namespace

PixelSize FitPictureToArea(PixelSize picture, PixelSize area)
{
    // The smaller ratio wins so that both sides fit: 4000 x 3000 in 800 x 800 gives min(0.2,
    // 0.267) = 0.2, hence 800 x 600. Raising the divisors to 1 avoids a division by zero.
    const double scale =
        std::min(static_cast<double>(std::max(area.width, 1)) / std::max(picture.width, 1),
                 static_cast<double>(std::max(area.height, 1)) / std::max(picture.height, 1));
    return {RoundedSide(picture.width * scale), RoundedSide(picture.height * scale)};
}

double ViewerFitZoom(PixelSize picture, PixelSize view)
{
    // A view side of 0 gives zoom 0, which the clamp lifts to 0.05; a 100 x 100 picture in a 1000
    // x 1000 view stops at 4.0 instead of 10.
    const double zoom = std::min(static_cast<double>(view.width) / std::max(picture.width, 1),
                                 static_cast<double>(view.height) / std::max(picture.height, 1));
    return std::clamp(zoom, 0.05, 4.0);
}

PixelSize ZoomedPictureSize(PixelSize picture, double zoom)
{
    return {RoundedSide(picture.width * zoom), RoundedSide(picture.height * zoom)};
}

PixelSize ImageViewerDialogSize(PixelSize client)
{
    // The casts truncate before the clamp: 1366 x 768 gives 1229 x 691, then 1229 x 700. For a
    // small client the minimum can exceed the client itself.
    const int width = static_cast<int>(client.width * 0.9);
    const int height = static_cast<int>(client.height * 0.9);
    return {std::clamp(width, 900, 2200), std::clamp(height, 700, 1600)};
}

std::string ImageViewerStatusText(int orientation, double zoom)
{
    std::string text = "Orientation: " + std::to_string(normalizeOrientation(orientation)) + "\xC2\xB0";
    if (zoom > 0) text += " | Zoom: " + std::to_string(std::lround(zoom * 100)) + "%";
    return text;
}

int TurnOrientation(int orientation, int quarterTurns)
{
    // Normalizing first keeps the sum small whatever was stored; one turn left from 0 gives -90,
    // which comes back as 270.
    return normalizeOrientation(normalizeOrientation(orientation) + 90 * quarterTurns);
}

std::string ResolveLibraryImagePath(const std::string& relPath, const std::string& sourceFolder)
{
    if (relPath.empty()) return {};
    try {
        // Tested before the folder, so absolute paths resolve even without one. Normalizing is
        // purely textual and needs no existing file: "a/../b.jpg" under "/pics" becomes
        // "/pics/b.jpg".
        if (IsAbsoluteLibraryPath(relPath)) return fs::u8path(relPath).lexically_normal().u8string();
        if (sourceFolder.empty()) return {};
        return (fs::u8path(sourceFolder) / fs::u8path(relPath)).lexically_normal().u8string();
    } catch (...) {
        return {};
    }
}

std::string GetActiveLibrarySourceFolder(DatabaseManager* db)
{
    if (!db) return {};
    try {
        const std::string& active = db->getActiveDbName();
        return active.empty() ? std::string() : db->sourceFolderOf(active);
    } catch (...) {
        return {};
    }
}

std::string ResolveLibraryImagePath(DatabaseManager* db, const std::string& relPath)
{
    return ResolveLibraryImagePath(relPath, GetActiveLibrarySourceFolder(db));
}

StoredPreview ReadStoredPreview(DatabaseManager* db, const std::string& filePath, bool withOrientation)
{
    StoredPreview out;
    out.filePath = filePath;
    if (filePath.empty()) return out;
    // Read before any database work, so the fallback to the file has its orientation even when the
    // early returns below are taken.
    out.exifOrientation = ReadExifOrientation(filePath);
    if (!db) return out;
    try {
        if (!LibraryReadableNow(db->getImageDbPath(), out.error)) return out;
    } catch (const std::exception& e) {
        out.error = e.what();
        return out;
    }
    try {
        const auto [folder, name] = splitFolderFilename(filePath);
        ImageThumbnail thumb = db->getThumbnail(filePath, folder, name);
        out.thumbnail = std::move(thumb.data);
        out.thumbnailIsPng = thumb.format == "png";
    } catch (const std::exception& e) {
        // Thumbnail and rotation fail separately: this error is noted, and the rotation is still
        // tried below.
        out.thumbnail.clear();
        out.error = e.what();
    } catch (...) {
        out.thumbnail.clear();
        out.error = "unknown error";
    }
    if (!withOrientation) return out;
    try {
        out.orientation = db->getImageOrientation(filePath);
    } catch (const std::exception& e) {
        out.orientation = 0;
        // The first error is kept, since a thumbnail failure may already have filled it.
        if (out.error.empty()) out.error = e.what();
    } catch (...) {
        out.orientation = 0;
    }
    return out;
}

int ReadStoredOrientation(DatabaseManager* db, const std::string& filePath)
{
    if (!db || filePath.empty()) return 0;
    try {
        // The reason is dropped here, so callers cannot tell an unreadable library from an
        // unrotated picture.
        std::string why;
        if (!LibraryReadableNow(db->getImageDbPath(), why)) return 0;
        return db->getImageOrientation(filePath);
    } catch (...) {
        return 0;
    }
}
