#pragma once
// Whether the bytes of a file the scan takes for a picture (by its name) can be one: what a
// scan checks before it decodes, so that a text file named .jpg, an empty or cut file and a
// header claiming an absurd size are refused by name instead of being stored. No toolkit.

#include <cstddef>
#include <cstdint>
#include <string>

/// The largest picture a scan decodes (width x height): 2^28 pixels (16384 x 16384), about
/// 800 MB once decoded. Larger headers are damaged files or not worth a thumbnail.
inline constexpr std::uint64_t kMaxScanPicturePixels = std::uint64_t(1) << 28;

/// Why these bytes cannot be a picture the scan stores, or "" when nothing is found wrong:
/// an empty file; a JPEG or PNG header without a size, with a zero size or one above
/// kMaxScanPicturePixels; JPEG data that ends early or cannot be decoded (the JPEG is decoded
/// at 1/8 scale). Other content is left to the decoder.
std::string PictureFault(const unsigned char* data, std::size_t size);

/// The same without decoding any picture data: only the file's size and the picture's header
/// (a decoder that reports any warning can stand in for the rest of the JPEG check).
std::string PictureHeaderFault(const unsigned char* data, std::size_t size);

/// Whether the bytes begin as a JPEG (SOI followed by a marker).
bool LooksLikeJpeg(const unsigned char* data, std::size_t size);
