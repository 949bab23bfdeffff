#pragma once
// Generated pictures for tests and benchmarks (wxImage only; no project code).

#include <cstddef>
#include <string>

namespace pictavo_test {

/// Encoded bytes of a width x height picture with a smooth pattern (seed varies it),
/// as JPEG or PNG. Needs the JPEG and PNG image handlers.
std::string MakeImageBytes(int width, int height, bool png, int seed = 0);
/// Writes such a picture to path (creating parent folders); the encoding is given by png,
/// not by the file's extension.
void WriteImageFile(const std::string& path, int width, int height, bool png, int seed = 0);
/// A folder holding `count` 8-megapixel (3264 x 2448) JPEGs named img_0000.jpg ...; reuses
/// the folder when it already holds them. Returns its path.
std::string EnsureEightMegapixelJpegs(const std::string& folder, std::size_t count);

} // namespace pictavo_test
