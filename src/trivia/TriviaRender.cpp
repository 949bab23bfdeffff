#include "trivia/TriviaRender.h"

#include "platform/FontFallback.h"
#include "trivia/TriviaPlan.h"

#include <wx/arrstr.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>

#ifdef __WXGTK3__
#include <cairo.h>
#endif
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

wxFont MakeDefaultTriviaFont()
{
    return wxFont(wxFontInfo(36).FaceName("Segoe UI").Family(wxFONTFAMILY_DEFAULT));
}

namespace {

long long FileStamp(const std::string& path)
{
    std::error_code ec;
    const auto t = fs::last_write_time(fs::u8path(path), ec);
    if (ec) return -1;
    return static_cast<long long>(t.time_since_epoch().count());
}

} // namespace

const wxBitmap* TriviaBackground::Get(const std::string& path, int width, int height)
{
    if (path.empty() || width <= 0 || height <= 0) return nullptr;
    const long long stamp = FileStamp(path);
    if (path == path_ && width == width_ && height == height_ && stamp == stamp_)
        return ok_ ? &bitmap_ : nullptr;

    path_ = path;
    width_ = width;
    height_ = height;
    stamp_ = stamp;
    ok_ = false;
    bitmap_ = wxBitmap();
    ++loads_;

    wxImage image;
    {
        wxLogNull quiet; // an unreadable picture only leaves the slide black
        if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ANY) || !image.IsOk()) return nullptr;
    }
    if (image.GetWidth() != width || image.GetHeight() != height)
        image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    if (image.HasAlpha()) image.ClearAlpha();
    bitmap_ = wxBitmap(image);
    ok_ = bitmap_.IsOk();
    return ok_ ? &bitmap_ : nullptr;
}

wxString WrapTriviaTextWith(const wxString& text, int maxWidth,
                            const std::function<int(const wxString&)>& measure)
{
    wxString out;
    const wxArrayString paragraphs = wxSplit(text, '\n');
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const wxArrayString words = wxSplit(paragraphs[p], ' ');
        wxString line;
        for (const wxString& word : words) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            if (measure(candidate) <= maxWidth) {
                line = candidate;
            } else if (!line.empty()) {
                out += line;
                out += '\n';
                line = word;
            } else {
                line = word; // an over-long word stands alone and is never broken
            }
        }
        out += line;
        if (p + 1 < paragraphs.size()) out += '\n';
    }
    return out;
}

wxString WrapTriviaText(wxDC& dc, const wxString& text, int maxWidth)
{
    return WrapTriviaTextWith(text, maxWidth, [&dc](const wxString& s) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(s, &w, &h);
        return static_cast<int>(w);
    });
}

wxBitmap RenderTriviaImage(const TriviaSettings& settings, const std::string& text, int renderIndex,
                           bool blank, TriviaBackground* background)
{
    const int width = settings.width > 0 ? settings.width : 1;
    const int height = settings.height > 0 ? settings.height : 1;
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (blank) {
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }

    if (!settings.backgroundImage.empty()) {
        TriviaBackground local;
        TriviaBackground& cache = background ? *background : local;
        if (const wxBitmap* bg = cache.Get(settings.backgroundImage, width, height))
            dc.DrawBitmap(*bg, 0, 0, false);
    }

    dc.SetFont(platform::ResolveInstalledFont(settings.font));
    dc.SetTextForeground(settings.textColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const int maxWidth = TriviaMaxLineWidth(width, settings.margin);
    const wxString wrapped = WrapTriviaText(dc, wxString::FromUTF8(text), maxWidth);

    wxCoord ayW = 0, ayH = 0;
    dc.GetTextExtent("Ay", &ayW, &ayH);
    const int lineHeight = ayH + ayH / 4;

    const wxArrayString lines = wxSplit(wrapped, '\n');
    std::vector<int> widths;
    widths.reserve(lines.size());
    for (const wxString& line : lines) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(line, &w, &h);
        widths.push_back(w);
    }

    const int hAlign = EffectiveTriviaHAlign(settings.hAlign, renderIndex, settings.seed);
    const int vAlign = EffectiveTriviaVAlign(settings.vAlign, renderIndex, settings.seed);
    const auto placements =
        LayoutTriviaLines(width, height, settings.margin, widths, lineHeight, hAlign, vAlign);

    for (size_t i = 0; i < placements.size(); ++i) {
        const auto& at = placements[i];
        if (settings.shadowEnabled) {
            dc.SetTextForeground(settings.shadowColour);
            dc.DrawText(lines[i], at.x + settings.shadowOffset, at.y + settings.shadowOffset);
            dc.SetTextForeground(settings.textColour);
        }
        dc.DrawText(lines[i], at.x, at.y);
    }

    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxImage TriviaSlideImage(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return wxImage();
    wxImage image = bitmap.ConvertToImage();
    if (image.IsOk() && image.HasAlpha()) image.ClearAlpha();
    return image;
}

TriviaSlidePixels::TriviaSlidePixels(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return;
#ifdef __WXGTK3__
    // After drawing, the bitmap's pixels live in a cairo image surface. Its reference count is
    // atomic, so holding a reference of our own lets a worker read the surface after the bitmap
    // is gone; converting it here, as the toolkit does, would cost the window's thread as much
    // as drawing the slide.
    if (cairo_t* cr = bitmap.CairoCreate()) {
        cairo_surface_t* target = cairo_get_target(cr);
        const cairo_format_t format = cairo_image_surface_get_format(target);
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
            (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) &&
            cairo_image_surface_get_width(target) == bitmap.GetWidth() &&
            cairo_image_surface_get_height(target) == bitmap.GetHeight()) {
            cairo_surface_flush(target);
            surface_ = cairo_surface_reference(target);
        }
        cairo_destroy(cr);
        if (surface_) return;
    }
#endif
    image_ = TriviaSlideImage(bitmap);
}

TriviaSlidePixels::~TriviaSlidePixels()
{
    if (surface_) cairo_surface_destroy(surface_);
}

TriviaSlidePixels::TriviaSlidePixels(TriviaSlidePixels&& other) noexcept
    : surface_(other.surface_), image_(other.image_)
{
    other.surface_ = nullptr;
    other.image_ = wxImage();
}

TriviaSlidePixels& TriviaSlidePixels::operator=(TriviaSlidePixels&& other) noexcept
{
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        image_ = other.image_;
        other.surface_ = nullptr;
        other.image_ = wxImage();
    }
    return *this;
}

wxImage TriviaSlidePixels::ToImage() const
{
    if (!surface_) return image_;
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const bool premultiplied = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32;
    const unsigned char* rows = cairo_image_surface_get_data(surface_);
    wxImage image(width, height, false);
    if (!rows || !image.IsOk()) return wxImage();
    unsigned char* out = image.GetData();
    // Native-endian 0xAARRGGBB words, read the way the toolkit's own conversion reads them:
    // opaque pixels as they are, translucent ones divided by their alpha with rounding.
    for (int y = 0; y < height; ++y) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(rows + std::size_t(y) * stride);
        if (!premultiplied) { // the usual slide: no alpha at all, one tight loop
            for (int x = 0; x < width; ++x, out += 3) {
                const std::uint32_t p = px[x];
                out[0] = static_cast<unsigned char>(p >> 16);
                out[1] = static_cast<unsigned char>(p >> 8);
                out[2] = static_cast<unsigned char>(p);
            }
            continue;
        }
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint32_t p = px[x];
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const unsigned a = p >> 24;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 0xFF) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[0] = static_cast<unsigned char>(r);
            out[1] = static_cast<unsigned char>(g);
            out[2] = static_cast<unsigned char>(b);
        }
    }
    return image;
}

namespace {

struct PngSink {
    std::string* out;
    bool full = false; ///< memory ran out: no exception may cross the library's C frames
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (sink->full) return;
    try {
        sink->out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        sink->full = true;
    }
}

void FlushNothing(png_structp) {}

void IgnorePngWarning(png_structp, png_const_charp) {}

[[noreturn]] void FailPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// Writes rows of 8-bit RGB as an opaque PNG into out. Only plain data lives in this frame, so
/// the library's long jump on failure skips no destructor.
bool WriteRgbPng(png_bytep* rows, int width, int height, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    PngSink sink{&out};
    png_set_write_fn(png, &sink, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PNG is lossless whatever the settings, so these only trade file size for time. With the
    // library defaults (every row tried with all five filters, then a full match search) a
    // 1920 x 1080 slide over a photo takes several times as long to encode as with the Paeth
    // filter alone and run-length matching, and comes out only a few per cent smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !sink.full;
}

} // namespace

bool EncodeTriviaSlidePng(const wxImage& image, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk()) return false;
    // The image's rows go to the library as they lie in memory: the toolkit's own PNG writer
    // would first copy every pixel into a row buffer of its own.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    unsigned char* data = image.GetData();
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = data + std::size_t(y) * width * 3;
    bytes.reserve(std::size_t(width) * height);
    if (!WriteRgbPng(rows.data(), width, height, bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteTriviaSlideBytes(const std::string& bytes, const std::string& path)
{
    std::ofstream file(fs::u8path(path), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

bool SaveTriviaSlide(const wxBitmap& bitmap, const std::string& path)
{
    std::string bytes;
    return EncodeTriviaSlidePng(TriviaSlideImage(bitmap), bytes) && WriteTriviaSlideBytes(bytes, path);
}
