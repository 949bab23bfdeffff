/*
 * Exercises slide drawing from text to pixels: a bitmap is rendered from settings, then checked by
 * counting colours, comparing corners, or saving it as PNG and loading it back. Comparisons are
 * byte for byte on RGB data, which works because PNG is lossless. Alpha is dropped from a
 * reference image first wherever the saved file is expected to have none. The font lookup and the
 * word wrapping are tested separately, the wrapping with a made-up character width so that its
 * results don't depend on installed fonts.
 */
#include "platform/FontFallback.h"
#include "trivia/TriviaRender.h"
#include "trivia/TriviaSettings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/image.h>

#include <cstring>
#include <string>

using pictavo_test::TempDir;

namespace {

// The tests repeat 640 and 360 as literals in sizes, corner points and byte counts, so a change of
// size here has to be made there too.
TriviaSettings SmallSlide()
{
    TriviaSettings s;
    s.width = 640;
    s.height = 360;
    s.margin = 40;
    s.font = wxFont(wxFontInfo(24).FaceName("Segoe UI"));
    return s;
}

// The file name is fixed, so a second call with the same directory overwrites the first picture. A
// failed save is recorded as a test failure, yet the path is still returned and the test goes on.
std::string SolidPicture(const TempDir& dir, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage img(50, 30);
    img.SetRGB(wxRect(0, 0, 50, 30), r, g, b);
    const std::string path = dir.file("bg.png");
    EXPECT_TRUE(img.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
}

// An image with no pixels counts as a match, so callers that care about the size check it
// separately.
bool AllPixels(const wxImage& img, unsigned char r, unsigned char g, unsigned char b)
{
    const unsigned char* d = img.GetData();
    // Widening before the multiplication keeps the product out of int arithmetic.
    const size_t n = size_t(img.GetWidth()) * img.GetHeight();
    for (size_t i = 0; i < n; ++i)
        if (d[3 * i] != r || d[3 * i + 1] != g || d[3 * i + 2] != b) return false;
    return true;
}

// Only exact matches count. Antialiased glyph edges blend with what lies behind them and are left
// out, so callers test against a low threshold rather than an expected total.
int CountPixels(const wxImage& img, unsigned char r, unsigned char g, unsigned char b)
{
    int count = 0;
    const unsigned char* d = img.GetData();
    const size_t n = size_t(img.GetWidth()) * img.GetHeight();
    for (size_t i = 0; i < n; ++i)
        if (d[3 * i] == r && d[3 * i + 1] == g && d[3 * i + 2] == b) ++count;
    return count;
}

} // namespace

// Without a background picture the slide is black, so the corner pixel must be 0 while the text
// supplies pure white pixels further in.
TEST(TriviaRenderTest, SlideHasAskedSizeIsOpaqueAndShowsText)
{
    TriviaSettings s = SmallSlide();
    const wxBitmap slide = RenderTriviaImage(s, "Science\nWhat is H2O?", 0, false);
    ASSERT_TRUE(slide.IsOk());
    EXPECT_EQ(slide.GetWidth(), 640);
    EXPECT_EQ(slide.GetHeight(), 360);

    TempDir dir;
    const std::string path = dir.file("slide.png");
    ASSERT_TRUE(SaveTriviaSlide(slide, path));
    wxImage saved(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetSize(), wxSize(640, 360));
    EXPECT_FALSE(saved.HasAlpha());
    EXPECT_GT(CountPixels(saved, 255, 255, 255), 50); // white text was drawn
    EXPECT_EQ(saved.GetRed(0, 0), 0);

    // The file holds exactly the drawn pixels: the encoder's speed settings change only its size.
    wxImage opaque = slide.ConvertToImage();
    // wxImage keeps alpha in a buffer of its own, so clearing it leaves the RGB bytes that are
    // compared below untouched.
    if (opaque.HasAlpha()) opaque.ClearAlpha();
    const size_t bytes = size_t(opaque.GetWidth()) * opaque.GetHeight() * 3;
    EXPECT_EQ(std::memcmp(saved.GetData(), opaque.GetData(), bytes), 0);
}

TEST(TriviaRenderTest, SavedSlideOverAPictureKeepsEveryPixel)
{
    // A noisy picture, stretched, under shadowed text: every kind of row the encoder meets.
    TempDir dir;
    wxImage picture(173, 97);
    unsigned char* d = picture.GetData();
    // Gives a repeatable, uneven byte sequence without a random generator: index 0 gives 0, index
    // 1 gives 7919 >> 3 = 989, cut to 221, and index 2 gives 1979, cut to 187.
    for (size_t i = 0; i < size_t(173) * 97 * 3; ++i) d[i] = static_cast<unsigned char>((i * 7919u) >> 3);
    TriviaSettings s = SmallSlide();
    s.backgroundImage = dir.file("noise.png");
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(s.backgroundImage), wxBITMAP_TYPE_PNG));
    s.shadowOffset = 4;
    const wxBitmap slide = RenderTriviaImage(s, "Science\nWhich planet has the most moons?", 2, false);

    const std::string path = dir.file("slide.png");
    ASSERT_TRUE(SaveTriviaSlide(slide, path));
    const wxImage saved(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    wxImage drawn = slide.ConvertToImage();
    if (drawn.HasAlpha()) drawn.ClearAlpha();
    ASSERT_TRUE(saved.IsOk());
    ASSERT_EQ(saved.GetSize(), drawn.GetSize());
    EXPECT_FALSE(saved.HasAlpha());
    EXPECT_EQ(std::memcmp(saved.GetData(), drawn.GetData(), size_t(640) * 360 * 3), 0);

    // Starting with text in the string shows that a failed encode empties its output instead of
    // leaving old bytes behind.
    std::string bytes = "left over";
    EXPECT_FALSE(EncodeTriviaSlidePng(wxImage(), bytes)); // nothing drawn, nothing to save
    EXPECT_TRUE(bytes.empty());
}

// Compares two routes from bitmap to image: TriviaSlideImage directly, and TriviaSlidePixels,
// which must still hold valid data after the bitmap is released and after being moved.
TEST(TriviaRenderTest, PixelsTakenFromTheSlideOutliveItAndMatchTheToolkitsImage)
{
    TempDir dir;
    wxImage picture(173, 97);
    unsigned char* d = picture.GetData();
    for (size_t i = 0; i < size_t(173) * 97 * 3; ++i) d[i] = static_cast<unsigned char>((i * 7919u) >> 3);
    const std::string noise = dir.file("noise.png");
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(noise), wxBITMAP_TYPE_PNG));

    struct Case {
        const char* text;
        bool blank;
        bool background;
    };
    // Covers text over a picture, text on plain black, a picture alone, and a blank slot that has
    // both text and a picture to ignore.
    const Case cases[] = {{"Science\nWhich planet has the most moons?", false, true},
                          {"Plain text on black", false, false},
                          {"", false, true},
                          {"ignored", true, true}};
    for (const Case& c : cases) {
        TriviaSettings s = SmallSlide();
        s.shadowOffset = 3;
        if (c.background) s.backgroundImage = noise;
        wxBitmap slide = RenderTriviaImage(s, c.text, 1, c.blank);
        // The reference has to be taken now, because the bitmap is replaced two statements later.
        const wxImage expected = TriviaSlideImage(slide);
        TriviaSlidePixels pixels(slide);
        slide = wxBitmap(); // the drawing's bitmap is gone before the pixels are read
        // Reading through the moved-to object shows that the pixels travel with the move and don't
        // depend on the source object.
        TriviaSlidePixels moved(std::move(pixels));
        const wxImage image = moved.ToImage();
        ASSERT_TRUE(image.IsOk()) << c.text;
        EXPECT_FALSE(image.HasAlpha());
        ASSERT_EQ(image.GetSize(), expected.GetSize());
        EXPECT_EQ(std::memcmp(image.GetData(), expected.GetData(), size_t(640) * 360 * 3), 0) << c.text;
    }
    // A default-constructed object holds no slide, and converting it must give an invalid image
    // rather than fail.
    EXPECT_FALSE(TriviaSlidePixels().ToImage().IsOk());

    // A drawing with translucent pixels is read back the way the toolkit reads it, too.
    wxImage faded(64, 32);
    faded.SetAlpha();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            faded.SetRGB(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 8), 77);
            // Along a row the alpha steps by 37 modulo 256, so 64 neighbouring pixels get 64
            // different values: x = 0 to 7 in the top row gives 0, 37, 74, 111, 148, 185, 222, 3.
            // Fully transparent pixels occur as well, as at (0, 0).
            faded.SetAlpha(x, y, static_cast<unsigned char>((x * 37 + y * 11) % 256));
        }
    wxBitmap translucent(faded, 32);
    {
        // The inner scope matters: the device context must be destroyed, releasing the bitmap,
        // before the bitmap is read below.
        wxMemoryDC dc(translucent); // drawn on, as a slide is: the pixels now live in its surface
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawLine(0, 0, 63, 31);
    }
    const wxImage expected = TriviaSlideImage(translucent);
    const wxImage image = TriviaSlidePixels(translucent).ToImage();
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetSize(), expected.GetSize());
    EXPECT_EQ(std::memcmp(image.GetData(), expected.GetData(), size_t(64) * 32 * 3), 0);
}

// Text and a red picture are both supplied, so a black result shows that the blank flag overrides
// the two of them.
TEST(TriviaRenderTest, BlankSlotIsAllBlackEvenWithBackground)
{
    TempDir dir;
    TriviaSettings s = SmallSlide();
    s.backgroundImage = SolidPicture(dir, 200, 30, 30);
    const wxImage img = RenderTriviaImage(s, "ignored text", 3, true).ConvertToImage();
    EXPECT_EQ(img.GetSize(), wxSize(640, 360));
    EXPECT_TRUE(AllPixels(img, 0, 0, 0));
}

TEST(TriviaRenderTest, SolidBackgroundFillsCornersAndIsLoadedOncePerCache)
{
    TempDir dir;
    TriviaSettings s = SmallSlide();
    s.backgroundImage = SolidPicture(dir, 200, 30, 30);
    // One cache serves all three renders, and the load count is read after the loop: a value of 3
    // would mean the file was read again for each slide.
    TriviaBackground cache;
    for (int i = 0; i < 3; ++i) {
        const wxImage img = RenderTriviaImage(s, "Hello there", i, false, &cache).ConvertToImage();
        // The picture is 5:3 and the slide 16:9, so fitting it inside with bars would leave black
        // corners. Red in all four shows that the whole slide is covered.
        for (const wxPoint& p : {wxPoint(0, 0), wxPoint(639, 0), wxPoint(0, 359), wxPoint(639, 359)}) {
            EXPECT_EQ(img.GetRed(p.x, p.y), 200) << p.x << "," << p.y;
            EXPECT_EQ(img.GetGreen(p.x, p.y), 30);
            EXPECT_EQ(img.GetBlue(p.x, p.y), 30);
        }
    }
    EXPECT_EQ(cache.LoadCount(), 1);

    // The cache still holds the red picture here. A black slide shows that a changed path isn't
    // answered with the old picture.
    s.backgroundImage = dir.file("missing.png");
    const wxImage black = RenderTriviaImage(s, "", 0, false, &cache).ConvertToImage();
    EXPECT_TRUE(AllPixels(black, 0, 0, 0)); // empty text, unreadable picture: plain black
}

TEST(TriviaRenderTest, ShadowIsHalfTransparentBlack)
{
    TempDir dir;
    TriviaSettings s = SmallSlide();
    s.backgroundImage = SolidPicture(dir, 200, 200, 200);
    s.shadowOffset = 20; // far enough that the shadow shows beside the text
    s.hAlign = 0;
    s.vAlign = 0;
    const wxImage img = RenderTriviaImage(s, "MMMM", 0, false).ConvertToImage();
    // Black at half strength over grey 200 leaves about 100. The neighbours 99 and 101 are
    // accepted because blending may round either way.
    EXPECT_GT(
        CountPixels(img, 100, 100, 100) + CountPixels(img, 101, 101, 101) + CountPixels(img, 99, 99, 99), 20);
}

// Falling back must happen on a returned copy, so the setting is checked before and after the
// lookup. Default settings are used here, hence 36 points and not the 24 of SmallSlide.
TEST(TriviaRenderTest, MissingFaceFallsBackButSettingKeepsItsName)
{
    TriviaSettings s;
    EXPECT_EQ(s.font.GetFaceName(), "Segoe UI");
    const wxFont used = platform::ResolveInstalledFont(s.font);
    EXPECT_TRUE(used.IsOk());
    EXPECT_EQ(used.GetPointSize(), 36);
    // Whether the face is installed depends on the machine, so the fallback is checked only where
    // one is needed.
    if (!wxFontEnumerator::IsValidFacename("Segoe UI")) {
        EXPECT_NE(used.GetFaceName(), "Segoe UI");
        EXPECT_TRUE(wxFontEnumerator::IsValidFacename(used.GetFaceName())) << used.GetFaceName();
    }
    EXPECT_EQ(s.font.GetFaceName(), "Segoe UI");

    // The opposite case: an installed face must come back unchanged.
    const wxFont dejavu(wxFontInfo(20).FaceName("DejaVu Sans"));
    if (wxFontEnumerator::IsValidFacename("DejaVu Sans")) {
        EXPECT_EQ(platform::ResolveInstalledFont(dejavu).GetFaceName(), "DejaVu Sans");
    }
}

TEST(TriviaWrapTest, WordsSpacesAndEscapes)
{
    // Every character is 10 pixels wide.
    const auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 10; };
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 70, "aaa bbb\nccc"},
        {"aaa  bbb", 200, "aaa  bbb"},         // two spaces kept
        {"  aaa", 200, "aaa"},                 // leading spaces dropped
        {"aaa\tbbb ccc", 70, "aaa\tbbb\nccc"}, // a tab is not a break point
        {"a verylongword b", 50, "a\nverylongword\nb"},
        {"one two", 0, "one\ntwo"}, // zero width: one word per line
        {"p1\np2 p2", 200, "p1\np2 p2"},
        {"", 200, ""},
        {"a\\ b", 200, "a b"},   // escaped space keeps the words together
        {"a\\\\b", 200, "a\\b"}, // two backslashes show as one
        {"a\\b", 200, "a\\b"},   // any other backslash is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTriviaTextWith(wxString::FromUTF8(c.text), c.width, measure),
                  wxString::FromUTF8(c.expected))
            << c.text;
}
