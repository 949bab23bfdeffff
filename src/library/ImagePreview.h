#pragma once
// What the image preview and the image viewer work out without a window: the size a picture
// is fitted or zoomed to, the viewer's size and status line, where a picture of the library
// lives on disk, and what the library keeps for it (its thumbnail and its rotation), read so
// that a library that cannot be opened never reaches the caller as an exception.

#include <string>
#include <vector>

class DatabaseManager;

/// A width and a height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const PixelSize& o) const { return !(*this == o); }
};

/// The size a picture is shown at in an area: scaled (up or down) to touch the area's nearer
/// sides, halves rounded away from zero, never below 1 x 1. An area side of 0 counts as 1.
PixelSize FitPictureToArea(PixelSize picture, PixelSize area);

/// The viewer's fitting zoom: the picture inside the view, kept between 0.05 and 4.0.
double ViewerFitZoom(PixelSize picture, PixelSize view);

/// A picture's size at a zoom, halves rounded away from zero, never below 1 x 1.
PixelSize ZoomedPictureSize(PixelSize picture, double zoom);

/// The viewer's size for a main window client area: 90 % of it, the width kept within
/// 900..2200 and the height within 700..1600.
PixelSize ImageViewerDialogSize(PixelSize client);

/// The viewer's status line: "Orientation: 90°", with " | Zoom: 50%" when zoom > 0.
std::string ImageViewerStatusText(int orientation, double zoom);

/// An orientation turned by quarter turns (negative: to the left), back in 0, 90, 180, 270.
int TurnOrientation(int orientation, int quarterTurns);

/// The file of a library picture: an absolute path stays as it is (made lexically normal),
/// a relative one is joined to the library's picture folder; "" for an empty path or a
/// relative one without a picture folder.
std::string ResolveLibraryImagePath(const std::string& relPath, const std::string& sourceFolder);

/// The picture folder of the data layer's active library ("" when there is none or the
/// registry cannot tell). Never throws.
std::string GetActiveLibrarySourceFolder(DatabaseManager* db);

/// ResolveLibraryImagePath against the active library's picture folder. Never throws.
std::string ResolveLibraryImagePath(DatabaseManager* db, const std::string& relPath);

/// What the library holds for one picture, as the preview draws it.
struct StoredPreview {
    std::string filePath;                 ///< the picture's file, the fallback when there is no thumbnail
    std::vector<unsigned char> thumbnail; ///< empty when the library holds none (or failed)
    bool thumbnailIsPng = false;          ///< decode as PNG (format text exactly "png"), else JPEG
    int orientation = 0;                  ///< stored rotation in degrees; 0 when unreadable
    int exifOrientation = 1;              ///< the file's EXIF orientation (1..8), applied first
    /// Why the library could not be read ("" when it could); the preview still falls back
    /// to the file.
    std::string error;
};

/// Reads a picture's thumbnail and rotation from the active library, and the EXIF orientation
/// from the head of its file (the thumbnail keeps the pixels as stored). Never throws: a library
/// that cannot be opened leaves the thumbnail empty, the rotation 0 and says why in error.
/// withOrientation false skips the rotation (the viewer knows it already).
StoredPreview ReadStoredPreview(DatabaseManager* db, const std::string& filePath,
                                bool withOrientation = true);

/// The stored rotation of a picture of the active library, 0 when there is none or the library
/// cannot be read right now (a worker's lock is waited on once, briefly). Never throws.
int ReadStoredOrientation(DatabaseManager* db, const std::string& filePath);
