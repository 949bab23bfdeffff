#pragma once
// Generated pictures for tests and benchmarks (wxImage only; no project code).

#include <cstddef>
#include <string>

class wxImage;

namespace pictavo_test {

/// Encoded bytes of a width x height picture with a smooth pattern (seed varies it),
/// as JPEG or PNG. Needs the JPEG and PNG image handlers.
std::string MakeImageBytes(int width, int height, bool png, int seed = 0);
/// Writes such a picture to path (creating parent folders); the encoding is given by png,
/// not by the file's extension.
void WriteImageFile(const std::string& path, int width, int height, bool png, int seed = 0);
/// Encoded JPEG bytes of a width x height picture whose top-left quarter is red and the rest
/// blue, so a turn or a mirror shows where that corner went.
std::string MakeRedCornerJpegBytes(int width, int height);
/// Whether the pixel at (x, y) is clearly red (true) or clearly blue (false); fails the
/// current test for anything else.
bool IsRedAt(const wxImage& image, int x, int y);
/// A folder holding `count` 8-megapixel (3264 x 2448) JPEGs named img_0000.jpg ...; reuses
/// the folder when it already holds them. Returns its path.
std::string EnsureEightMegapixelJpegs(const std::string& folder, std::size_t count);

} // namespace pictavo_test
