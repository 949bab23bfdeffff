// The image preview beside the tree and the image viewer it opens. The picture comes from the
// stored thumbnail (the file only when there is none); the sizes and the library reads are
// the core's rules, the handlers only show their results.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/PathKeys.h"
#include "dialogs/ImageRotateDialog.h"
#include "dialogs/PreviewPicture.h"
#include "library/ImagePreview.h"

#include <wx/msgdlg.h>

#include <optional>

namespace {

/// The preview area: the scrolled panel's client area (the control's without one), its whole
/// size when a side of the client area is empty.
PixelSize PreviewArea(wxWindow* area)
{
    wxSize size = area->GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) size = area->GetSize();
    return {size.GetWidth(), size.GetHeight()};
}

/// The picture the viewer opens: the one file selected in the tree, resolved against the
/// active library's folder. "" with the reason to show when there is none.
std::string ImageForViewer(wxTreeCtrl* tree, DatabaseManager* db_, wxString& why)
{
    why = _("No image selected.");
    if (!tree) return {};
    wxArrayTreeItemIds selected;
    if (tree->GetSelections(selected) != 1) {
        why = _("Select exactly one image in the tree to open the viewer.");
        return {};
    }
    auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(selected[0]));
    if (!data || !data->IsFile()) return {};
    const std::string resolved = ResolveLibraryImagePath(db_, data->GetPath());
    return resolved.empty() ? data->GetPath() : resolved;
}

/// The viewer, sized to the window, opened on the stored turn; the turn the user chose, or
/// nothing when the viewer was closed without OK.
std::optional<int> AskImageOrientation(wxWindow* parent, const std::string& imagePath, int stored)
{
    const wxSize client = parent->GetClientSize();
    const PixelSize size = ImageViewerDialogSize({client.GetWidth(), client.GetHeight()});
    ImageRotateDialog viewer(parent, wxString::FromUTF8(imagePath), stored, wxSize(size.width, size.height));
    if (viewer.ShowModal() != wxID_OK) return std::nullopt;
    return normalizeOrientation(viewer.orientation);
}

/// Stores the picture's turn in the library; a failure is said in a box.
void StoreImageOrientation(DatabaseManager* db_, const std::string& imagePath, int orientation)
{
    if (!db_) return;
    try {
        if (!db_->setImageOrientation(imagePath, orientation))
            wxMessageBox(_("Failed to update image orientation in the database."), _("Image Viewer"),
                         wxOK | wxICON_WARNING);
    } catch (const std::exception& e) {
        wxMessageBox(wxString::Format(_("DB update error: %s"), wxString::FromUTF8(e.what())),
                     _("Image Viewer"), wxOK | wxICON_ERROR);
    } catch (...) {
        wxMessageBox(_("Unknown error updating DB."), _("Image Viewer"), wxOK | wxICON_ERROR);
    }
}

} // namespace

void ImageController::ClearImagePreview()
{
    if (!view_.m_imagePreview) return;
    view_.m_imagePreview->SetBitmap(wxBitmap());
    lastPreviewSource_ = 0;
    if (!previewScroll_) return;
    view_.m_imagePreview->SetMinSize(wxDefaultSize);
    view_.m_imagePreview->SetSize(wxDefaultSize);
    previewScroll_->SetVirtualSize(0, 0);
    previewScroll_->FitInside();
    previewScroll_->Refresh(false);
    previewScroll_->Update();
}

void ImageController::ShowImagePreview(const std::string& filePath, int orientation)
{
    if (!view_.m_imagePreview) return;
    // The library may be unreadable (missing, locked by a worker): then the file is drawn.
    StoredPreview stored = ReadStoredPreview(db_, filePath, orientation < 0);
    if (orientation >= 0) stored.orientation = orientation;
    if (!stored.error.empty())
        LoggerUtils::LogWarning("ShowImagePreview: library not readable, drawing the file: " + stored.error);

    PreviewPictureSource source = PreviewPictureSource::None;
    const wxImage picture =
        MakePreviewPicture(stored,
                           PreviewArea(previewScroll_ ? static_cast<wxWindow*>(previewScroll_)
                                                     : static_cast<wxWindow*>(view_.m_imagePreview)),
                           &source);
    lastPreviewSource_ = static_cast<int>(source);
    if (!picture.IsOk()) {
        ClearImagePreview();
        return;
    }
    const wxBitmap bitmap(picture);
    view_.m_imagePreview->SetBitmap(bitmap);
    if (!previewScroll_) return;
    view_.m_imagePreview->SetMinSize(bitmap.GetSize());
    view_.m_imagePreview->SetSize(bitmap.GetSize());
    previewScroll_->SetVirtualSize(bitmap.GetSize());
    previewScroll_->FitInside();
    previewScroll_->Refresh(false);
    previewScroll_->Update();
}

void ImageController::OnImageTreeSelectionChanged(wxTreeEvent& /*event*/)
{
    if (treeSelectionInBatch_) return; // shown once when the batch ends
    ShowTreeSelection();
}

void ImageController::ShowTreeSelection()
{
    try {
        if (!view_.m_imageTree) return;
        // The count is of pictures, not of selected nodes: a picture selected on its own and
        // again inside a selected folder is one picture.
        const TreeSelectionPictures pictures = CountSelectedTreePictures(view_.m_imageTree);
        // Selecting never disables the show buttons; other actions do.
        if (pictures.count >= 2 && view_.m_randomSlideShowButton) view_.m_randomSlideShowButton->Enable();
        if (view_.m_randomSingleSongButton) view_.m_randomSingleSongButton->Enable();
        if (view_.m_selectedImagesValue)
            view_.m_selectedImagesValue->SetLabel(wxString::Format("%d", static_cast<int>(pictures.count)));
        if (pictures.count == 1)
            ShowImagePreview(ResolveLibraryImagePath(db_, pictures.firstPath));
        else
            ClearImagePreview();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnImageTreeSelectionChanged: ") + e.what());
        ClearImagePreview();
    } catch (...) {
        LoggerUtils::LogError("OnImageTreeSelectionChanged: unknown error");
        ClearImagePreview();
    }
}

void ImageController::OnPreviewRightDClick(wxMouseEvent& /*event*/)
{
    try {
        wxString why;
        const std::string imagePath = ImageForViewer(view_.m_imageTree, db_, why);
        if (imagePath.empty()) {
            wxMessageBox(why, _("Image Viewer"), wxOK | wxICON_INFORMATION);
            return;
        }
        const int stored = ReadStoredOrientation(db_, imagePath);
        const std::optional<int> chosen = AskImageOrientation(&view_, imagePath, stored);
        if (!chosen) return;
        if (*chosen != stored) StoreImageOrientation(db_, imagePath, *chosen);
        // The preview shows the chosen turn even when storing it failed.
        ShowImagePreview(imagePath, *chosen);
        view_.Refresh(true);
        view_.Update();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnPreviewRightDClick: ") + e.what());
        wxMessageBox(wxString::FromUTF8(e.what()), _("Image Viewer"), wxOK | wxICON_ERROR);
    } catch (...) {
        LoggerUtils::LogError("OnPreviewRightDClick: unknown error");
    }
}
