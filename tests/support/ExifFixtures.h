#pragma once
// JPEG files that carry a camera's orientation: an EXIF APP1 segment written byte by byte
// and placed right after the start-of-image marker of any JPEG.

#include <string>

namespace pictavo_test {

/// The whole APP1 segment (marker, length, "Exif\0\0", TIFF header, IFD0 with the
/// orientation tag), in Intel ("II") or Motorola ("MM") byte order.
std::string ExifOrientationSegment(int orientation, bool littleEndian = false);

/// The JPEG bytes with that segment inserted after their start-of-image marker.
std::string WithExifOrientation(const std::string& jpeg, int orientation, bool littleEndian = false);

} // namespace pictavo_test
