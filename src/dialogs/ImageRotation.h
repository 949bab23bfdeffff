#pragma once
class wxImage;

/// Turns image in place by a stored angle snapped to quarter turns (45..134 clockwise,
/// 135..224 half, 225..314 counter-clockwise, else unchanged). False for an invalid image
/// or a failed rotation, which leaves the image as it was.
bool RotateImageByDegrees(wxImage& image, int degrees);

/// Stands a decoded picture upright by its EXIF orientation (1..8: quarter turns, and for
/// 2, 4, 5, 7 a mirror). Other values leave it as it is. False for an invalid image.
bool ApplyExifOrientation(wxImage& image, int exifOrientation);
