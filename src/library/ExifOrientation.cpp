#include "library/ExifOrientation.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

/// Reads the orientation tag of IFD0 from an APP1 payload ("Exif\0\0" + TIFF).
int OrientationFromApp1(const unsigned char* p, std::size_t n)
{
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) return 1;
    const unsigned char* tiff = p + 6;
    const std::size_t size = n - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    const auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    if (u16(2) != 42) return 1;
    const std::uint32_t ifd = u32(4);
    if (ifd < 8 || ifd > size - 2) return 1;
    const std::uint32_t entries = u16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + static_cast<std::size_t>(i) * 12;
        if (at + 12 > size) return 1;
        if (u16(at) != 0x0112) continue;
        // SHORT, one value, held in the first two bytes of the value field.
        if (u16(at + 2) != 3 || u32(at + 4) < 1) return 1;
        const std::uint32_t value = u16(at + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

bool IsStandaloneMarker(unsigned char m)
{
    return m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

} // namespace

int ExifOrientationOfJpeg(const unsigned char* data, std::size_t size)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 1;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (IsStandaloneMarker(marker)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1; // image data begins: no EXIF before it
        const std::size_t length = (static_cast<std::size_t>(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size) return 1;
        // An APP1 that is not EXIF (XMP, for one) is passed over.
        if (marker == 0xE1 && length - 2 >= 6 && std::memcmp(data + at + 4, "Exif\0\0", 6) == 0)
            return OrientationFromApp1(data + at + 4, length - 2);
        at += 2 + length;
    }
    return 1;
}

int ReadExifOrientation(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 1;
    // Only the segments before the image data are read; each is at most 64 KiB.
    std::vector<unsigned char> head(2);
    if (!in.read(reinterpret_cast<char*>(head.data()), 2) || head[0] != 0xFF || head[1] != 0xD8) return 1;
    for (int segments = 0; segments < 64; ++segments) {
        unsigned char marker[4];
        if (!in.read(reinterpret_cast<char*>(marker), 2) || marker[0] != 0xFF) return 1;
        while (marker[1] == 0xFF)
            if (!in.read(reinterpret_cast<char*>(marker + 1), 1)) return 1;
        if (IsStandaloneMarker(marker[1])) continue;
        if (marker[1] == 0xDA || marker[1] == 0xD9) return 1;
        if (!in.read(reinterpret_cast<char*>(marker + 2), 2)) return 1;
        const std::size_t length = (static_cast<std::size_t>(marker[2]) << 8) | marker[3];
        if (length < 2) return 1;
        if (marker[1] != 0xE1) {
            in.seekg(static_cast<std::streamoff>(length - 2), std::ios::cur);
            continue;
        }
        std::vector<unsigned char> payload(length - 2);
        if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())))
            return 1;
        // An APP1 that is not EXIF (XMP, for one) is passed over.
        if (payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
            return OrientationFromApp1(payload.data(), payload.size());
    }
    return 1;
}

bool ExifOrientationSwapsSides(int exifOrientation)
{
    return exifOrientation >= 5 && exifOrientation <= 8;
}
