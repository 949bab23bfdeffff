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

/// The same bytes read back from a file by the viewer's reader.
int OrientationOfFile(const pictavo_test::TempDir& dir, const std::string& bytes)
{
    const std::string path = dir.file("picture.jpg");
    pictavo_test::WriteFile(path, bytes);
    return ReadExifOrientation(path);
}

} // namespace

TEST(ExifOrientation, ReadFromTheSegmentsBeforeTheImageData)
{
    pictavo_test::TempDir dir;
    for (int value = 1; value <= 8; ++value)
        for (const bool little : {false, true}) {
            const std::string jpeg = kSoi + kJfif + ExifOrientationSegment(value, little) + kScan;
            EXPECT_EQ(OrientationOf(jpeg), value) << value << (little ? " II" : " MM");
            EXPECT_EQ(OrientationOfFile(dir, jpeg), value) << value << (little ? " II" : " MM");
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
        {"fill bytes and restart markers before the EXIF block",
         kSoi + std::string("\xFF\xFF\xFF\xD0\xFF\x01", 6) + ExifOrientationSegment(3) + kScan, 3},
        {"an empty APP1 before the EXIF block",
         kSoi + std::string("\xFF\xE1\x00\x02", 4) + ExifOrientationSegment(7, true) + kScan, 7},
        {"a segment length below two", kSoi + std::string("\xFF\xE0\x00\x01", 4) + ExifOrientationSegment(6),
         1},
        {"a stray byte where a marker belongs", kSoi + "x" + ExifOrientationSegment(6) + kScan, 1},
        {"JFIF longer than the file", kSoi + kJfif.substr(0, 10), 1},
        {"the start of image alone", kSoi, 1},
    };
    // The preview reads bytes, the viewer a file: both walk the segments alike.
    for (const Case& c : cases) {
        EXPECT_EQ(OrientationOf(c.bytes), c.expected) << c.name;
        EXPECT_EQ(OrientationOfFile(dir, c.bytes), c.expected) << c.name << " (file)";
    }
}

TEST(ExifOrientation, AFileIsReadOnlyForItsFirstSixtyFourSegments)
{
    // Bytes in memory end by themselves; a file is read only so far before the answer is upright.
    pictavo_test::TempDir dir;
    for (const int before : {63, 64}) {
        std::string jpeg = kSoi;
        for (int i = 0; i < before; ++i) jpeg += std::string("\xFF\xD0", 2);
        jpeg += ExifOrientationSegment(6) + kScan;
        EXPECT_EQ(OrientationOf(jpeg), 6) << before;
        EXPECT_EQ(OrientationOfFile(dir, jpeg), before < 64 ? 6 : 1) << before;
    }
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
