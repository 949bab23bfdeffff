#include "dialogs/PreviewPicture.h"

#include "dialogs/ImageRotation.h"
#include "library/ExifOrientation.h"
#include "threads/ImageDecodePool.h"

#include <wx/log.h>
#include <wx/mstream.h>

namespace {

bool QuarterTurnSwapsSides(int orientation)
{
    const int angle = ((orientation % 360) + 360) % 360;
    return (angle >= 45 && angle < 135) || (angle >= 225 && angle < 315);
}

} // namespace

wxImage MakePreviewPicture(const StoredPreview& stored, PixelSize area, PreviewPictureSource* source)
{
    EnsureScanImageHandlers();
    wxLogNull quiet; // a thumbnail or file that does not decode is an expected case, not a log line
    wxImage image;
    PreviewPictureSource from = PreviewPictureSource::None;
    if (!stored.thumbnail.empty()) {
        wxMemoryInputStream in(stored.thumbnail.data(), stored.thumbnail.size());
        if (image.LoadFile(in, stored.thumbnailIsPng ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG) &&
            image.IsOk())
            from = PreviewPictureSource::Thumbnail;
    }
    if (!image.IsOk() && !stored.filePath.empty()) {
        if (image.LoadFile(wxString::FromUTF8(stored.filePath), wxBITMAP_TYPE_ANY) && image.IsOk())
            from = PreviewPictureSource::File;
    }
    if (source) *source = from;
    if (!image.IsOk()) return wxImage();

    // Quarter turns and mirrors commute with scaling: fit the turned shape, scale, then turn
    // the small picture (much cheaper than turning the large one). The camera's EXIF
    // orientation stands the picture upright first; the user's stored turn applies to that.
    const bool swap =
        QuarterTurnSwapsSides(stored.orientation) != ExifOrientationSwapsSides(stored.exifOrientation);
    const PixelSize turned = swap ? PixelSize{image.GetHeight(), image.GetWidth()}
                                  : PixelSize{image.GetWidth(), image.GetHeight()};
    const PixelSize fitted = FitPictureToArea(turned, area);
    const PixelSize scaled = swap ? PixelSize{fitted.height, fitted.width} : fitted;
    if (scaled.width != image.GetWidth() || scaled.height != image.GetHeight()) {
        // A large thumbnail is first thinned to twice the target by picking pixels (cheap),
        // so the averaging pass that gives the smooth result reads a quarter of the pixels
        // or fewer; at twice the target it still averages every shown pixel over four.
        if (image.GetWidth() > 4 * scaled.width && image.GetHeight() > 4 * scaled.height)
            image.Rescale(2 * scaled.width, 2 * scaled.height, wxIMAGE_QUALITY_NEAREST);
        image.Rescale(scaled.width, scaled.height, wxIMAGE_QUALITY_HIGH);
    }
    wxImage upright = image;
    if (!ApplyExifOrientation(upright, stored.exifOrientation) || !upright.IsOk()) upright = image;
    wxImage turnedImage = upright;
    if (RotateImageByDegrees(turnedImage, stored.orientation) && turnedImage.IsOk()) return turnedImage;
    return upright;
}
