/*
 * Turns and mirrors images in place: the result is built in a second image and assigned only if
 * valid, so a failure leaves the caller's picture alone.
 */
#include "dialogs/ImageRotation.h"

#include <wx/image.h>

bool RotateImageByDegrees(wxImage& image, int degrees)
{
    if (!image.IsOk()) return false;
    // Brings any angle into 0..359, negative ones included: -90 becomes 270 and turns
    // counter-clockwise.
    const int angle = ((degrees % 360) + 360) % 360;
    wxImage rotated;
    if (angle >= 45 && angle < 135)
        rotated = image.Rotate90(true);
    else if (angle >= 135 && angle < 225)
        rotated = image.Rotate180();
    else if (angle >= 225 && angle < 315)
        rotated = image.Rotate90(false);
    else
        return true;
    if (!rotated.IsOk()) return false;
    image = rotated;
    return true;
}

bool ApplyExifOrientation(wxImage& image, int exifOrientation)
{
    if (!image.IsOk()) return false;
    wxImage upright;
    switch (exifOrientation) {
    case 2: upright = image.Mirror(true); break;
    case 3: upright = image.Rotate180(); break;
    case 4: upright = image.Mirror(false); break;
    // The clockwise turn comes first; mirroring left to right afterwards swaps rows and columns,
    // so pixel (x, y) lands on (y, x).
    case 5: upright = image.Rotate90(true).Mirror(true); break; // transpose
    case 6: upright = image.Rotate90(true); break;
    case 7: upright = image.Rotate90(true).Mirror(false); break; // transverse
    case 8: upright = image.Rotate90(false); break;
    default: return true;
    }
    if (!upright.IsOk()) return false;
    image = upright;
    return true;
}
