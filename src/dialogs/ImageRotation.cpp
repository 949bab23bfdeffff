#include "dialogs/ImageRotation.h"

#include <wx/image.h>

bool RotateImageByDegrees(wxImage& image, int degrees)
{
    if (!image.IsOk()) return false;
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
