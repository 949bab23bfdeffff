/*
 * Builds an EXIF orientation segment in memory and splices it into JPEG bytes. Everything after
 * the TIFF byte-order mark goes through the u16 and u32 helpers, so one sequence of writes serves
 * both byte orders.
 */
#include "support/ExifFixtures.h"

#include <stdexcept>

namespace pictavo_test {

std::string ExifOrientationSegment(int orientation, bool littleEndian)
{
    std::string tiff;
    const auto u16 = [&](unsigned v) {
        const char hi = static_cast<char>((v >> 8) & 0xFF), lo = static_cast<char>(v & 0xFF);
        tiff += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    };
    const auto u32 = [&](unsigned v) {
        if (littleEndian) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        } else {
            u16(v >> 16);
            u16(v & 0xFFFF);
        }
    };
    tiff += littleEndian ? "II" : "MM";
    u16(42);
    u32(8);      // IFD0 right after the header
    u16(1);      // one entry
    u16(0x0112); // Orientation
    u16(3);      // SHORT
    u32(1);      // one value
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order, so
    // the padding follows it.
    u16(static_cast<unsigned>(orientation));
    u16(0); // padding of the value field
    u32(0); // no next IFD
    // The explicit size keeps both zero bytes, where a plain literal would end at the first.
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34, stored high byte
    // first as 00 22 whatever the TIFF order.
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} +
           payload;
}

std::string WithExifOrientation(const std::string& jpeg, int orientation, bool littleEndian)
{
    if (jpeg.size() < 2 || jpeg[0] != '\xFF' || jpeg[1] != '\xD8') throw std::runtime_error("not a JPEG");
    return jpeg.substr(0, 2) + ExifOrientationSegment(orientation, littleEndian) + jpeg.substr(2);
}

} // namespace pictavo_test
