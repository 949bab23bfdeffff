// The camera's orientation read from the head of a JPEG: the segments before the image data,
// either byte order, other APP1 blocks passed over, anything odd read as upright.
#include "library/ExifOrientation.h"
#include "support/ExifFixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

using pictavo_test::ExifOrientationSegment;

namespace {

const std::string kSoi("\xFF\xD8", 2);
const std::string kJfif("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
// Start of scan and a little entropy-coded data; nothing after it is a header any more.
const std::string kScan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x12\x34\xFF\xD9", 14);

int OrientationOf(const std::string& bytes)
{
    return ExifOrientationOfJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

} // namespace

TEST(ExifOrientation, ReadFromTheSegmentsBeforeTheImageData)
{
    for (int value = 1; value <= 8; ++value)
        for (const bool little : {false, true}) {
            const std::string jpeg = kSoi + kJfif + ExifOrientationSegment(value, little) + kScan;
            EXPECT_EQ(OrientationOf(jpeg), value) << value << (little ? " II" : " MM");
        }

    const std::string xmp =
        std::string("\xFF\xE1\x00\x22", 4) + std::string("http://ns.adobe.com/xap/1.0/\0ab", 32);
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"no EXIF block", kSoi + kJfif + kScan, 1},
        {"an XMP block before the EXIF one", kSoi + xmp + ExifOrientationSegment(6) + kScan, 6},
        {"EXIF first, before JFIF", kSoi + ExifOrientationSegment(8, true) + kJfif + kScan, 8},
        {"orientation 0", kSoi + ExifOrientationSegment(0) + kScan, 1},
        {"orientation 9", kSoi + ExifOrientationSegment(9) + kScan, 1},
        {"EXIF only after the image data", kSoi + kJfif + kScan + ExifOrientationSegment(6), 1},
        {"segment longer than the file", kSoi + ExifOrientationSegment(6).substr(0, 20), 1},
        {"a PNG", std::string("\x89PNG\r\n\x1A\n", 8) + ExifOrientationSegment(6), 1},
        {"empty", "", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(OrientationOf(c.bytes), c.expected) << c.name;
}

TEST(ExifOrientation, ReadFromAFileAndSidesSwapOnlyForQuarterTurns)
{
    pictavo_test::TempDir dir;
    const std::string portrait = dir.file("portrait.jpg");
    pictavo_test::WriteFile(portrait, kSoi + kJfif + ExifOrientationSegment(6) + kScan);
    EXPECT_EQ(ReadExifOrientation(portrait), 6);
    const std::string plain = dir.file("plain.jpg");
    pictavo_test::WriteFile(plain, kSoi + kJfif + kScan);
    EXPECT_EQ(ReadExifOrientation(plain), 1);
    EXPECT_EQ(ReadExifOrientation(dir.file("missing.jpg")), 1);
    EXPECT_EQ(ReadExifOrientation(dir.path()), 1); // a folder, not a file

    for (int value = 0; value <= 9; ++value)
        EXPECT_EQ(ExifOrientationSwapsSides(value), value >= 5 && value <= 8) << value;
}
