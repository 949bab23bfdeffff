#pragma once
// The "Image Viewer": one picture turned in quarter turns, fitted to the window or shown at
// 100 %. The caller reads `orientation` after the modal run and stores it.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

class ImageRotateDialog : public wxDialog {
public:
    ImageRotateDialog(wxWindow* parent, const wxString& imagePath, int orientation, const wxSize& size);
    ~ImageRotateDialog() override;

    /// Turns loadedImage by the orientation into rotatedImage and zooms it to fit the panel.
    void ApplyRotationAndFit();
    /// Shows rotatedImage at zoom (1.0 shows it unscaled).
    void SetZoom(double zoom);
    /// Writes the orientation (and the zoom when above 0) into the status line.
    void UpdateStatusLabel(double zoom);

    wxString imagePath;
    int orientation = 0; ///< always 0, 90, 180 or 270
    wxScrolledWindow* imagePanel = nullptr;
    wxStaticBitmap* imageView = nullptr;
    wxButton* rotateLeftButton = nullptr;
    wxButton* rotateRightButton = nullptr;
    wxButton* fitButton = nullptr;
    wxButton* zoom100Button = nullptr;
    wxStaticText* statusText = nullptr;
    wxImage loadedImage; ///< the file as decoded, stood upright by its EXIF orientation
    wxImage rotatedImage;

private:
    void Turn(int quarterTurns);
};
