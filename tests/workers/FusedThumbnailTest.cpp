// The one-pass JPEG thumbnail against the toolkit's load, halve and save: the same bytes for
// every JPEG it takes, and no answer for the pictures it leaves to the toolkit.
#include "scan/JpegHalfThumbnail.h"
#include "support/TestEnv.h"
#include "threads/ImageDecodePool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Smooth is a bare colour gradient; Photo adds random noise and small patches of brightness, which
// give the encoder much more fine detail to code.
enum class Look { Smooth, Photo };

// The case tables fill this by position and leave out the tail, so the order of the fields
// matters: one inserted in the middle would silently shift the values of the existing rows.
struct JpegSpec {
    const char* name;
    int width;
    int height;
    int components = 3; // 1 grey, 3 YCbCr, 4 CMYK
    int hSample = 2;    // of the luma component: 2x2 is 4:2:0, 2x1 4:2:2, 1x1 4:4:4
    int vSample = 2;
    bool progressive = false;
    bool optimize = false;
    int densityUnit = 1; // 0 none, 1 dpi, 2 dpcm
    int density = 72;
    int exifOrientation = 0; // 0: no EXIF block
    Look look = Look::Photo;
    int quality = 88;
    bool fused = true; // whether the one-pass path takes it
};

/// A minimal EXIF block (big-endian TIFF) holding only an orientation tag.
std::vector<unsigned char> ExifWithOrientation(int orientation)
{
    return {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
            8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<unsigned char>(orientation),
            0,   0,   0,   0,    0,    0};
}

// Encodes a synthetic picture in memory with libjpeg. The size and the spec fully determine it, so
// a failing case can be repeated exactly.
std::string MakeJpeg(const JpegSpec& spec)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and leaves it to the caller, who
    // frees it below.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = spec.width;
    c.image_height = spec.height;
    c.input_components = spec.components;
    c.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
    // Needs the input colour space set first and overwrites the compression settings, so quality,
    // sampling, progression and density all have to follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, spec.quality, TRUE);
    // Only the three-component pictures take the sampling factors from the spec. Grey and CMYK
    // keep libjpeg's defaults, whatever the row says.
    if (spec.components == 3) {
        c.comp_info[0].h_samp_factor = spec.hSample;
        c.comp_info[0].v_samp_factor = spec.vSample;
    }
    if (spec.progressive) jpeg_simple_progression(&c);
    c.optimize_coding = spec.optimize ? TRUE : FALSE;
    c.density_unit = static_cast<UINT8>(spec.densityUnit);
    c.X_density = c.Y_density = static_cast<UINT16>(spec.density);
    jpeg_start_compress(&c, TRUE);
    if (spec.exifOrientation) {
        const std::vector<unsigned char> exif = ExifWithOrientation(spec.exifOrientation);
        // Extra markers are only accepted between jpeg_start_compress and the first scanline.
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    // Seeded from the size, so the noise is the same on every run: 640 x 480 gives 640 * 31 + 480
    // = 20320.
    std::mt19937 rng(static_cast<unsigned>(spec.width * 31 + spec.height));
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * spec.components);
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x)
            for (int k = 0; k < spec.components; ++k) {
                // A gradient of its own for each component. In the middle of a 640 x 480 picture
                // component 0 is (127 + 254) / 2 = 190, while component 2 reaches (382 + 254) / 2
                // = 318 and is cut to 255 when stored.
                int v = (x * (k + 1) * 255 / spec.width + y * 255 / spec.height * (2 - k % 2)) / 2;
                if (spec.look == Look::Photo)
                    v += static_cast<int>(rng() % 90) - 45 + ((x / 7 + y / 5) % 3) * 20;
                row[static_cast<std::size_t>(x) * spec.components + k] =
                    static_cast<unsigned char>(std::min(255, std::max(0, v)));
            }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&c, &line, 1);
    }
    // Only finishing sets the final buffer address and size, so the bytes are copied after this
    // and before the buffer is freed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

class FusedThumbnailTest : public ::testing::Test {
protected:
    // The toolkit's image handlers must be registered before it can load any picture, and it
    // supplies the reference for each comparison.
    void SetUp() override { EnsureScanImageHandlers(); }
    TempDir dir;
};

} // namespace

TEST_F(FusedThumbnailTest, SameBytesAsTheToolkitForEveryKindOfJpeg)
{
    // Covers what changes the coded data or the header: sampling, progression, density,
    // orientation and quality. The last three rows, with an odd side or four components, expect
    // the one-pass path to decline.
    const JpegSpec cases[] = {
        {"smooth-72dpi", 640, 480, 3, 2, 2, false, false, 1, 72, 0, Look::Smooth},
        {"photo-300dpi", 800, 600, 3, 2, 2, false, false, 1, 300},
        {"no-density", 320, 240, 3, 2, 2, false, false, 0, 1},
        {"dots-per-cm", 322, 242, 3, 2, 2, false, false, 2, 118},
        {"progressive", 640, 428, 3, 2, 2, true},
        {"444", 500, 300, 3, 1, 1},
        {"422", 502, 376, 3, 2, 1},
        {"grey", 400, 300, 1},
        {"optimised-huffman", 610, 400, 3, 2, 2, false, true},
        {"exif-rotated", 480, 640, 3, 2, 2, false, false, 1, 72, 6},
        {"progressive-grey", 256, 256, 1, 1, 1, true, true},
        {"low-quality", 300, 200, 3, 2, 2, false, false, 1, 72, 0, Look::Photo, 20},
        {"two-by-two", 2, 2},
        {"odd-width", 641, 480, 3, 2, 2, false, false, 1, 72, 0, Look::Photo, 88, false},
        {"odd-height", 640, 481, 3, 2, 2, false, false, 1, 72, 0, Look::Photo, 88, false},
        {"cmyk", 200, 100, 4, 1, 1, false, false, 1, 72, 0, Look::Photo, 88, false},
    };
    for (const JpegSpec& spec : cases) {
        SCOPED_TRACE(spec.name);
        const std::string path = dir.file(std::string(spec.name) + ".jpg");
        WriteFile(path, MakeJpeg(spec));

        const std::vector<unsigned char> toolkit = MakeHalfSizeThumbnailWithToolkit(path, false);
        // An empty reference would make the comparisons below worthless, so the test stops here.
        ASSERT_FALSE(toolkit.empty());
        const auto fused = MakeHalfSizeJpegThumbnail(path);
        // Declining is checked as strictly as accepting: an answer for an odd-sized or CMYK
        // picture is a failure too.
        EXPECT_EQ(fused.has_value(), spec.fused);
        if (fused) {
            EXPECT_TRUE(*fused == toolkit) << "sizes " << fused->size() << " / " << toolkit.size();
        }
        // The general entry point must give the toolkit's bytes for every row, whichever path made
        // them.
        EXPECT_TRUE(MakeHalfSizeThumbnail(path, false) == toolkit);
    }
}

TEST_F(FusedThumbnailTest, DamagedOrForeignFilesAreLeftToTheToolkit)
{
    const std::string whole = MakeJpeg({"whole", 320, 240});
    // The one-pass path must decline all of these. The picture flag only says what the general
    // entry point does next: return the toolkit's thumbnail or throw UnreadablePicture.
    struct Case {
        const char* name;
        std::string bytes;
        bool picture; // the scan takes it: the toolkit's thumbnail; otherwise refused
    };
    // Cutting the file in half loses rows and makes it unreadable, while dropping only the last
    // two bytes takes the end marker and no picture data.
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2), false},
        {"no-end-marker", whole.substr(0, whole.size() - 2), true}, // every row is there
        {"not-a-jpeg", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".jpg");
        WriteFile(path, c.bytes);
        EXPECT_FALSE(MakeHalfSizeJpegThumbnail(path).has_value());
        if (c.picture)
            EXPECT_TRUE(MakeHalfSizeThumbnail(path, false) == MakeHalfSizeThumbnailWithToolkit(path, false));
        else
            EXPECT_THROW(MakeHalfSizeThumbnail(path, false), UnreadablePicture);
    }
    EXPECT_FALSE(MakeHalfSizeJpegThumbnail(dir.file("missing.jpg")).has_value());
    // A PNG thumbnail wanted of a JPEG is the toolkit's too.
    const std::string path = dir.file("as-png.jpg");
    // This JPEG is intact and has even sides, so only the request for PNG keeps it from the
    // one-pass path.
    WriteFile(path, whole);
    EXPECT_TRUE(MakeHalfSizeThumbnail(path, true) == MakeHalfSizeThumbnailWithToolkit(path, true));
}
