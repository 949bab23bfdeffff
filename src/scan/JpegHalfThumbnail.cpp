#include "scan/JpegHalfThumbnail.h"

#include "scan/JpegErrors.h"

#include <csetjmp>
#include <cstdlib>
#include <fstream>

namespace {

/// Everything libjpeg touches, kept out of the frame that calls setjmp so nothing with a
/// destructor is skipped by the jump.
struct Codec {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    JpegJumpingErrors inErrors{};
    JpegJumpingErrors outErrors{};
    bool inCreated = false;
    bool outCreated = false;
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    unsigned char* rows = nullptr;  ///< two decoded rows
    unsigned char* small = nullptr; ///< one averaged row

    ~Codec()
    {
        if (inCreated) jpeg_destroy_decompress(&in);
        if (outCreated) jpeg_destroy_compress(&out);
        std::free(encoded);
        std::free(rows);
        std::free(small);
    }
};

/// Runs the whole pass; false when libjpeg gave up or the picture is not one this path
/// covers. Only plain data lives in this frame, as setjmp requires.
bool Halve(Codec& c, const unsigned char* data, std::size_t size)
{
    // Any warning (a truncated or damaged file, which libjpeg would patch over) ends the pass
    // too, so only clean pictures take this path and every doubtful one goes the toolkit's way.
    UseJumpingErrors(reinterpret_cast<jpeg_common_struct*>(&c.in), c.inErrors, JpegWarningsThatJump::Any);
    UseJumpingErrors(reinterpret_cast<jpeg_common_struct*>(&c.out), c.outErrors, JpegWarningsThatJump::Any);
    if (setjmp(c.inErrors.back)) return false;
    if (setjmp(c.outErrors.back)) return false;

    jpeg_create_decompress(&c.in);
    c.inCreated = true;
    jpeg_mem_src(&c.in, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&c.in, TRUE) != JPEG_HEADER_OK) return false;
    if (c.in.jpeg_color_space != JCS_YCbCr && c.in.jpeg_color_space != JCS_GRAYSCALE) return false;
    const JDIMENSION width = c.in.image_width;
    const JDIMENSION height = c.in.image_height;
    if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0) return false;

    // The toolkit's loader asks for RGB and leaves every other decoding setting at its default.
    c.in.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c.in);
    if (c.in.output_components != 3 || c.in.output_width != width || c.in.output_height != height)
        return false;

    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    c.rows = static_cast<unsigned char*>(std::malloc(stride * 2));
    c.small = static_cast<unsigned char*>(std::malloc(stride / 2));
    if (!c.rows || !c.small) return false;

    // The toolkit's saver: RGB input, library defaults (quality 75, 4:2:0, JFIF 1:1 with no
    // unit), as the halved picture carries no options.
    jpeg_create_compress(&c.out);
    c.outCreated = true;
    jpeg_mem_dest(&c.out, &c.encoded, &c.encodedSize);
    c.out.image_width = width / 2;
    c.out.image_height = height / 2;
    c.out.input_components = 3;
    c.out.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.out);
    jpeg_start_compress(&c.out, TRUE);

    JSAMPROW rowPointers[2] = {c.rows, c.rows + stride};
    JSAMPROW smallPointer[1] = {c.small};
    const std::size_t halfWidth = width / 2;
    while (c.in.output_scanline < height) {
        JDIMENSION got = 0;
        while (got < 2) {
            const JDIMENSION n = jpeg_read_scanlines(&c.in, rowPointers + got, 2 - got);
            if (n == 0) return false; // a suspended source: the data ran out
            got += n;
        }
        const unsigned char* a = c.rows;
        const unsigned char* b = c.rows + stride;
        unsigned char* o = c.small;
        // The mean of each 2 x 2 block, truncated, channel by channel.
        for (std::size_t x = 0; x < halfWidth; ++x, a += 6, b += 6, o += 3) {
            o[0] = static_cast<unsigned char>((unsigned(a[0]) + a[3] + b[0] + b[3]) / 4);
            o[1] = static_cast<unsigned char>((unsigned(a[1]) + a[4] + b[1] + b[4]) / 4);
            o[2] = static_cast<unsigned char>((unsigned(a[2]) + a[5] + b[2] + b[5]) / 4);
        }
        jpeg_write_scanlines(&c.out, smallPointer, 1);
    }
    jpeg_finish_compress(&c.out);
    jpeg_finish_decompress(&c.in);
    return true;
}

} // namespace

std::optional<std::vector<unsigned char>> MakeHalfSizeJpegThumbnailFromBytes(const unsigned char* data,
                                                                             std::size_t size)
{
    // SOI followed by the start of a marker: what the toolkit's detection looks at first.
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return std::nullopt;
    Codec codec;
    if (!Halve(codec, data, size) || !codec.encoded) return std::nullopt;
    return std::vector<unsigned char>(codec.encoded, codec.encoded + codec.encodedSize);
}

std::optional<std::vector<unsigned char>> MakeHalfSizeJpegThumbnail(const std::string& utf8Path)
{
    std::ifstream file(utf8Path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size <= 0) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return MakeHalfSizeJpegThumbnailFromBytes(bytes.data(), bytes.size());
}
