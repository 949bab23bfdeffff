#pragma once
#include "trivia/TriviaSettings.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <string>

/// A background picture loaded and scaled to one slide size, kept while path, size and
/// modification time stay the same, so a run of many slides reads the file once.
class TriviaBackground {
public:
    /// The picture scaled to width x height, or nullptr when the path is empty or does not load.
    const wxBitmap* Get(const std::string& path, int width, int height);
    /// How many times a file was actually read and scaled (for tests and measurements).
    int LoadCount() const { return loads_; }

private:
    std::string path_;
    int width_ = -1;
    int height_ = -1;
    long long stamp_ = -1;
    bool ok_ = false;
    int loads_ = 0;
    wxBitmap bitmap_;
};

/// Breaks text into lines no wider than maxWidth as measured by measure; long words stand alone.
wxString WrapTriviaTextWith(const wxString& text, int maxWidth,
                            const std::function<int(const wxString&)>& measure);

/// Breaks text into lines no wider than maxWidth in the font selected into dc.
wxString WrapTriviaText(wxDC& dc, const wxString& text, int maxWidth);

/// Draws one slide: black or the background picture, the wrapped entry text aligned, with shadow.
/// A blank slide is pure black. background, when given, caches the scaled picture between calls.
wxBitmap RenderTriviaImage(const TriviaSettings& settings, const std::string& text, int renderIndex,
                           bool blank, TriviaBackground* background = nullptr);

/// Saves a rendered slide as an opaque PNG, replacing a file of that name; false on failure.
/// The three steps below, one after the other.
bool SaveTriviaSlide(const wxBitmap& bitmap, const std::string& path);

/// A rendered slide as an opaque image (an invalid image when the bitmap is not valid). The
/// bitmap belongs to the toolkit: call this on the window's thread.
wxImage TriviaSlideImage(const wxBitmap& bitmap);

typedef struct _cairo_surface cairo_surface_t;

/// The pixels of a drawn slide, taken from the bitmap on the window's thread without converting
/// them, so that turning them into an image can be left to another thread. Moves, never copies.
class TriviaSlidePixels {
public:
    TriviaSlidePixels() = default;
    /// Takes the bitmap's pixels; call on the window's thread.
    explicit TriviaSlidePixels(const wxBitmap& bitmap);
    ~TriviaSlidePixels();
    TriviaSlidePixels(TriviaSlidePixels&& other) noexcept;
    TriviaSlidePixels& operator=(TriviaSlidePixels&& other) noexcept;
    TriviaSlidePixels(const TriviaSlidePixels&) = delete;
    TriviaSlidePixels& operator=(const TriviaSlidePixels&) = delete;

    /// The same image TriviaSlideImage gives for the bitmap; any one thread may call this.
    wxImage ToImage() const;

private:
    cairo_surface_t* surface_ = nullptr; ///< the drawing's own surface, one reference held
    wxImage image_;                      ///< when the bitmap has no surface to take over
};

/// Encodes an image as an opaque 8-bit RGB PNG into bytes (any alpha is left out); false (and no
/// bytes) when it cannot. wxImage is no window object: any thread may encode an image no other
/// thread touches.
bool EncodeTriviaSlidePng(const wxImage& image, std::string& bytes);

/// Writes a slide's PNG bytes to path, replacing a file of that name; false on failure.
bool WriteTriviaSlideBytes(const std::string& bytes, const std::string& path);
