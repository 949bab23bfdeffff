#pragma once
// A JPEG picture's half-size thumbnail made in one pass: decoded two rows at a time, each
// 2 x 2 block of pixels averaged, and the small picture encoded as JPEG, without ever
// holding the full-size picture. The bytes are those the toolkit gives when it loads the
// picture, scales it to half size (on even sizes a truncated 2 x 2 mean) and saves it as
// JPEG with its default settings: the same library decodes and encodes with the same
// parameters. Pictures this path does not cover are left to the toolkit's.

#include <optional>
#include <string>
#include <vector>

/// The JPEG bytes of the half-size thumbnail of the JPEG file at utf8Path, or nothing when
/// this path does not apply: not a JPEG, an odd width or height, a colour space other than
/// YCbCr or grey, or a file the decoder reports any fault or warning on.
std::optional<std::vector<unsigned char>> MakeHalfSizeJpegThumbnail(const std::string& utf8Path);

/// The same from the bytes of a JPEG file.
std::optional<std::vector<unsigned char>> MakeHalfSizeJpegThumbnailFromBytes(const unsigned char* data,
                                                                             std::size_t size);
