#include "scan/PictureCheck.h"

#include "scan/JpegErrors.h"

#include <csetjmp>
#include <cstring>

namespace {

std::string SizeText(std::uint64_t w, std::uint64_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}

std::string DimensionFault(std::uint64_t w, std::uint64_t h)
{
    if (w == 0 || h == 0) return "the header gives no picture size (" + SizeText(w, h) + ")";
    if (w * h > kMaxScanPicturePixels) return "the header claims an absurd size (" + SizeText(w, h) + ")";
    return {};
}

std::uint32_t BigEndian32(const unsigned char* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::string PngFault(const unsigned char* data, std::size_t size)
{
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return "the PNG header is cut short or damaged";
    return DimensionFault(BigEndian32(data + 16), BigEndian32(data + 20));
}

/// Everything libjpeg touches, kept out of the frame that calls setjmp.
struct Decoder {
    jpeg_decompress_struct in{};
    JpegJumpingErrors errors{};
    bool created = false;
    JSAMPARRAY row = nullptr;
    std::string fault;
    ~Decoder()
    {
        if (created) jpeg_destroy_decompress(&in);
    }
};

/// Decodes the whole picture at 1/8 scale (every coded byte is read); false with fault set
/// when the decoder complains. Only plain data lives in this frame, as setjmp requires.
bool DecodeSmall(Decoder& d, const unsigned char* data, std::size_t size, bool headerOnly)
{
    // A cut file is a fault; other warnings still give a picture every viewer shows.
    UseJumpingErrors(reinterpret_cast<j_common_ptr>(&d.in), d.errors, JpegWarningsThatJump::DataEndingEarly);
    if (setjmp(d.errors.back)) {
        d.fault = std::string("the JPEG data is damaged or cut short (") + d.errors.message + ")";
        return false;
    }
    jpeg_create_decompress(&d.in);
    d.created = true;
    jpeg_mem_src(&d.in, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.in, TRUE);
    d.fault = DimensionFault(d.in.image_width, d.in.image_height);
    if (!d.fault.empty()) return false;
    if (headerOnly) return true;
    d.in.scale_num = 1;
    d.in.scale_denom = 8;
    jpeg_start_decompress(&d.in);
    const JDIMENSION stride = d.in.output_width * static_cast<JDIMENSION>(d.in.output_components);
    d.row = (*d.in.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.in), JPOOL_IMAGE, stride, 1);
    while (d.in.output_scanline < d.in.output_height) {
        if (jpeg_read_scanlines(&d.in, d.row, 1) != 1) {
            d.fault = "the JPEG data ends early";
            return false;
        }
    }
    jpeg_finish_decompress(&d.in);
    return true;
}

} // namespace

bool LooksLikeJpeg(const unsigned char* data, std::size_t size)
{
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

namespace {

std::string Fault(const unsigned char* data, std::size_t size, bool headerOnly)
{
    if (!data || size == 0) return "the file is empty";
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return PngFault(data, size);
    if (LooksLikeJpeg(data, size)) {
        Decoder decoder;
        if (!DecodeSmall(decoder, data, size, headerOnly)) return decoder.fault;
    }
    return {};
}

} // namespace

std::string PictureHeaderFault(const unsigned char* data, std::size_t size)
{
    return Fault(data, size, true);
}

std::string PictureFault(const unsigned char* data, std::size_t size)
{
    return Fault(data, size, false);
}
