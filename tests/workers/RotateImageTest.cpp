/*
 * Turns a tiny marked image by many angles and checks the new size together with the position of
 * its one red pixel, which tells a right turn from a left one where the size cannot.
 */
#include "dialogs/ImageRotation.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {
// A 4x2 image whose top-left pixel is red, so every quarter turn is recognisable.
wxImage Marked()
{
    wxImage img(4, 2);
    img.SetRGB(wxRect(0, 0, 4, 2), 0, 0, 0);
    img.SetRGB(0, 0, 255, 0, 0);
    return img;
}
bool RedAt(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) == 255;
}
} // namespace

TEST(RotateImageTest, SnapsAnglesToQuarterTurns)
{
    struct Case {
        int degrees;
        int w;
        int h;
        int redX;
        int redY;
    };
    // Angles round to the nearest quarter and wrap at 360: 44 gives 0, 45 gives 90, 314 gives 270
    // and 315 gives 0.
    const Case cases[] = {
        {0, 4, 2, 0, 0},   {30, 4, 2, 0, 0},  {-30, 4, 2, 0, 0}, {90, 2, 4, 1, 0},
        {450, 2, 4, 1, 0}, {44, 4, 2, 0, 0},  {45, 2, 4, 1, 0},  {180, 4, 2, 3, 1},
        {-90, 2, 4, 0, 3}, {270, 2, 4, 0, 3}, {314, 2, 4, 0, 3}, {315, 4, 2, 0, 0},
    };
    for (const Case& c : cases) {
        wxImage img = Marked();
        ASSERT_TRUE(RotateImageByDegrees(img, c.degrees)) << c.degrees;
        EXPECT_EQ(img.GetWidth(), c.w) << c.degrees;
        EXPECT_EQ(img.GetHeight(), c.h) << c.degrees;
        EXPECT_TRUE(RedAt(img, c.redX, c.redY)) << c.degrees;
    }
    wxImage invalid;
    EXPECT_FALSE(RotateImageByDegrees(invalid, 90));
}
