/*
 * Shows one picture that can be turned and zoomed, without writing to the file. The constructor
 * loads it upright into loadedImage; ApplyRotationAndFit derives rotatedImage from that and the
 * current orientation, and SetZoom derives the bitmap on screen from rotatedImage. Because each
 * stage starts from the one before and never from the screen, repeated turns and zooms do not add
 * up losses. A turn only changes orientation and then runs the later stages again.
 */
#include "dialogs/ImageRotateDialog.h"

#include "dialogs/ImageRotation.h"
#include "library/ExifOrientation.h"
#include "library/ImagePreview.h"
#include "threads/ImageDecodePool.h"

#include <wx/log.h>
#include <wx/sizer.h>

// The start angle goes through TurnOrientation with no turn, the same function the buttons use, so
// orientation obeys its range from the beginning. The given size is also the smallest the window
// can take.
ImageRotateDialog::ImageRotateDialog(wxWindow* parent, const wxString& path, int startOrientation,
                                     const wxSize& size)
    : wxDialog(parent, wxID_ANY, _("Image Viewer"), wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      imagePath(path), orientation(TurnOrientation(startOrientation, 0))
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    rotateLeftButton = new wxButton(this, wxID_ANY, _("Rotate Left"));
    rotateRightButton = new wxButton(this, wxID_ANY, _("Rotate Right"));
    fitButton = new wxButton(this, wxID_ANY, _("Fit"));
    zoom100Button = new wxButton(this, wxID_ANY, _("100%"));
    buttons->Add(rotateLeftButton, 0, wxRIGHT, 6);
    buttons->Add(rotateRightButton, 0, wxRIGHT, 12);
    buttons->Add(fitButton, 0, wxRIGHT, 6);
    buttons->Add(zoom100Button, 0, 0, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);

    imagePanel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL | wxBORDER_SIMPLE | wxTAB_TRAVERSAL, "panel");
    imagePanel->SetScrollRate(8, 8);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    imageView = new wxStaticBitmap(imagePanel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0,
                                   "staticBitmap");
    // A picture smaller than the panel stands in its middle, not against its left edge.
    panelSizer->AddStretchSpacer(1);
    panelSizer->Add(imageView, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    panelSizer->AddStretchSpacer(1);
    imagePanel->SetSizer(panelSizer);
    top->Add(imagePanel, 1, wxEXPAND | wxALL, 6);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    statusText =
        new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    bottom->Add(statusText, 1, wxALIGN_CENTER_VERTICAL, 0);
    auto* closeButton = new wxButton(this, wxID_OK, _("Close"));
    bottom->Add(closeButton, 0, wxLEFT, 8);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);

    SetSizer(top);
    SetSize(size);
    SetMinSize(size);
    Centre(wxBOTH);

    loadedImage = wxImage();
    rotatedImage = wxImage();
    if (!imagePath.empty()) {
        // The image handlers must be registered before LoadFile, which can only decode formats
        // that have one.
        EnsureScanImageHandlers();
        wxLogNull quiet; // an unreadable picture is shown as "Failed to load image."
        // The viewer's turns start from the picture as the camera meant it to stand.
        if (loadedImage.LoadFile(imagePath, wxBITMAP_TYPE_ANY))
            ApplyExifOrientation(loadedImage, ReadExifOrientation(imagePath.utf8_string()));
    }

    // The first fit waits until the dialog has its real size.
    CallAfter([this] { ApplyRotationAndFit(); });
    rotateLeftButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Turn(-1); });
    rotateRightButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Turn(1); });
    fitButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyRotationAndFit(); });
    zoom100Button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetZoom(1.0); });
    // Escape and the close box end the run as Close does: the chosen turn is kept either way.
    SetEscapeId(wxID_OK);
    SetAffirmativeId(wxID_OK);
    UpdateStatusLabel(-1);
}

ImageRotateDialog::~ImageRotateDialog() = default;

// Takes -1 for left and 1 for right. From 0 a left turn gives 270, which RotateImageByDegrees
// carries out as one counter-clockwise quarter.
void ImageRotateDialog::Turn(int quarterTurns)
{
    orientation = TurnOrientation(orientation, quarterTurns);
    ApplyRotationAndFit();
    UpdateStatusLabel(-1);
}

void ImageRotateDialog::ApplyRotationAndFit()
{
    // With no picture, rotatedImage stays invalid too, which makes SetZoom return at once when the
    // 100% button is pressed.
    if (!loadedImage.IsOk()) {
        imageView->SetBitmap(wxBitmap());
        statusText->SetLabel(_("Failed to load image."));
        Layout();
        return;
    }
    rotatedImage = loadedImage.Copy();
    // A failed rotation shows the picture unturned rather than nothing.
    if (!RotateImageByDegrees(rotatedImage, orientation)) rotatedImage = loadedImage.Copy();
    wxSize view = imagePanel->GetClientSize();
    // A panel that has no area yet would give no usable zoom, so the dialog's own client area
    // stands in for it.
    if (view.GetWidth() <= 0 || view.GetHeight() <= 0) view = GetClientSize();
    SetZoom(ViewerFitZoom({rotatedImage.GetWidth(), rotatedImage.GetHeight()},
                          {view.GetWidth(), view.GetHeight()}));
}

void ImageRotateDialog::SetZoom(double zoom)
{
    if (!rotatedImage.IsOk()) return;
    const PixelSize target = ZoomedPictureSize({rotatedImage.GetWidth(), rotatedImage.GetHeight()}, zoom);
    // At exactly 1.0 the pixels are shown as they are, with no resampling to soften them; the 100%
    // button passes that very value.
    const wxImage shown =
        zoom == 1.0 ? rotatedImage : rotatedImage.Scale(target.width, target.height, wxIMAGE_QUALITY_HIGH);
    const wxBitmap bitmap(shown);
    imageView->SetBitmap(bitmap);
    // The virtual size sets how far the panel scrolls; the layout after it centres the new bitmap
    // between the two spacers.
    imagePanel->SetVirtualSize(bitmap.GetSize());
    imagePanel->Layout();
    Layout();
    UpdateStatusLabel(zoom);
}

// Callers pass -1 when there is no zoom to report. The layout is redone because the new text may
// need a different width.
void ImageRotateDialog::UpdateStatusLabel(double zoom)
{
    statusText->SetLabel(wxString::FromUTF8(ImageViewerStatusText(orientation, zoom)));
    Layout();
}
