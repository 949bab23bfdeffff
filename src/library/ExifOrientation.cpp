#include "library/ExifOrientation.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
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

/// JPEG bytes in memory.
class ByteSource {
public:
    ByteSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool Read(unsigned char* to, std::size_t n)
    {
        const unsigned char* from = nullptr;
        if (!Take(n, from)) return false;
        std::memcpy(to, from, n);
        return true;
    }
    bool Skip(std::size_t n)
    {
        const unsigned char* passed = nullptr;
        return Take(n, passed);
    }
    /// Points bytes at the next n bytes; false when fewer are left.
    bool Take(std::size_t n, const unsigned char*& bytes)
    {
        if (n > size_ - at_) return false;
        bytes = data_ + at_;
        at_ += n;
        return true;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

/// A JPEG file, read only as far as the walk goes.
class StreamSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}
    bool Read(unsigned char* to, std::size_t n)
    {
        return static_cast<bool>(in_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    }
    /// A skip past the end shows as a failed read next.
    bool Skip(std::size_t n)
    {
        in_.seekg(static_cast<std::streamoff>(n), std::ios::cur);
        return true;
    }
    bool Take(std::size_t n, const unsigned char*& bytes)
    {
        buffer_.resize(n);
        bytes = buffer_.data();
        return Read(buffer_.data(), n);
    }

private:
    std::istream& in_;
    std::vector<unsigned char> buffer_;
};

/// Walks the segments from the start of the picture to the image data and reads the
/// orientation of the first EXIF block; 1 when there is none, the data is no JPEG or ends
/// first, or more than maxSegments segments come before it.
template <class Source>
int OrientationOfSegments(Source& source, int maxSegments)
{
    unsigned char marker[4];
    if (!source.Read(marker, 2) || marker[0] != 0xFF || marker[1] != 0xD8) return 1;
    for (int segments = 0; segments < maxSegments; ++segments) {
        if (!source.Read(marker, 2) || marker[0] != 0xFF) return 1;
        while (marker[1] == 0xFF) // fill bytes
            if (!source.Read(marker + 1, 1)) return 1;
        if (IsStandaloneMarker(marker[1])) continue;
        if (marker[1] == 0xDA || marker[1] == 0xD9) return 1; // image data begins: no EXIF before it
        if (!source.Read(marker + 2, 2)) return 1;
        const std::size_t length = (static_cast<std::size_t>(marker[2]) << 8) | marker[3];
        if (length < 2) return 1;
        if (marker[1] != 0xE1) {
            if (!source.Skip(length - 2)) return 1;
            continue;
        }
        const unsigned char* payload = nullptr;
        if (!source.Take(length - 2, payload)) return 1;
        // An APP1 that is not EXIF (XMP, for one) is passed over.
        if (length - 2 >= 6 && std::memcmp(payload, "Exif\0\0", 6) == 0)
            return OrientationFromApp1(payload, length - 2);
    }
    return 1;
}

} // namespace

int ExifOrientationOfJpeg(const unsigned char* data, std::size_t size)
{
    if (!data) return 1;
    ByteSource source(data, size);
    // Every segment takes at least two bytes, so the walk ends with the data.
    return OrientationOfSegments(source, std::numeric_limits<int>::max());
}

int ReadExifOrientation(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 1;
    // Only the segments before the image data are read; each is at most 64 KiB.
    StreamSource source(in);
    return OrientationOfSegments(source, 64);
}

bool ExifOrientationSwapsSides(int exifOrientation)
{
    return exifOrientation >= 5 && exifOrientation <= 8;
}
