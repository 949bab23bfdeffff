#pragma once
// The orientation a camera records in a JPEG's EXIF block: how the stored pixels must be
// turned (and for values 2, 4, 5, 7 mirrored) to stand upright. The preview and the viewer
// apply it before the user's own stored rotation; the files, the stored thumbnails and the
// slide copies are never changed by it.

#include <cstddef>
#include <string>

/// The EXIF orientation (1..8) of JPEG bytes; 1 (upright) when the bytes are no JPEG, hold
/// no EXIF block before the image data, or the tag is missing or out of range.
int ExifOrientationOfJpeg(const unsigned char* data, std::size_t size);

/// The EXIF orientation of a picture file, reading only the segments before the image data;
/// 1 for a file that cannot be read, is no JPEG or carries no orientation.
int ReadExifOrientation(const std::string& path);

/// Whether an EXIF orientation swaps width and height (5..8).
bool ExifOrientationSwapsSides(int exifOrientation);
