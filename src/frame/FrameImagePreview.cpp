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
std::string ImageForViewer(wxTreeCtrl* tree, DatabaseManager* db, wxString& why)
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
    const std::string resolved = ResolveLibraryImagePath(db, data->GetPath());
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
void StoreImageOrientation(DatabaseManager* db, const std::string& imagePath, int orientation)
{
    if (!db) return;
    try {
        if (!db->setImageOrientation(imagePath, orientation))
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

void PictavoBaseFrame::ClearImagePreview()
{
    if (!m_imagePreview) return;
    m_imagePreview->SetBitmap(wxBitmap());
    lastPreviewSource = 0;
    if (!previewScroll) return;
    m_imagePreview->SetMinSize(wxDefaultSize);
    m_imagePreview->SetSize(wxDefaultSize);
    previewScroll->SetVirtualSize(0, 0);
    previewScroll->FitInside();
    previewScroll->Refresh(false);
    previewScroll->Update();
}

void PictavoBaseFrame::ShowImagePreview(const std::string& filePath, int orientation)
{
    if (!m_imagePreview) return;
    // The library may be unreadable (missing, locked by a worker): then the file is drawn.
    StoredPreview stored = ReadStoredPreview(db, filePath, orientation < 0);
    if (orientation >= 0) stored.orientation = orientation;
    if (!stored.error.empty())
        LoggerUtils::LogWarning("ShowImagePreview: library not readable, drawing the file: " + stored.error);

    PreviewPictureSource source = PreviewPictureSource::None;
    const wxImage picture =
        MakePreviewPicture(stored,
                           PreviewArea(previewScroll ? static_cast<wxWindow*>(previewScroll)
                                                     : static_cast<wxWindow*>(m_imagePreview)),
                           &source);
    lastPreviewSource = static_cast<int>(source);
    if (!picture.IsOk()) {
        ClearImagePreview();
        return;
    }
    const wxBitmap bitmap(picture);
    m_imagePreview->SetBitmap(bitmap);
    if (!previewScroll) return;
    m_imagePreview->SetMinSize(bitmap.GetSize());
    m_imagePreview->SetSize(bitmap.GetSize());
    previewScroll->SetVirtualSize(bitmap.GetSize());
    previewScroll->FitInside();
    previewScroll->Refresh(false);
    previewScroll->Update();
}

void PictavoBaseFrame::OnImageTreeSelectionChanged(wxTreeEvent& /*event*/)
{
    if (treeSelectionInBatch_) return; // shown once when the batch ends
    ShowTreeSelection();
}

void PictavoBaseFrame::ShowTreeSelection()
{
    try {
        if (!m_imageTree) return;
        // The count is of pictures, not of selected nodes: a picture selected on its own and
        // again inside a selected folder is one picture.
        const TreeSelectionPictures pictures = CountSelectedTreePictures(m_imageTree);
        // Selecting never disables the show buttons; other actions do.
        if (pictures.count >= 2 && m_randomSlideShowButton) m_randomSlideShowButton->Enable();
        if (m_randomSingleSongButton) m_randomSingleSongButton->Enable();
        if (m_selectedImagesValue)
            m_selectedImagesValue->SetLabel(wxString::Format("%d", static_cast<int>(pictures.count)));
        if (pictures.count == 1)
            ShowImagePreview(ResolveLibraryImagePath(db, pictures.firstPath));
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

void PictavoBaseFrame::OnPreviewRightDClick(wxMouseEvent& /*event*/)
{
    try {
        wxString why;
        const std::string imagePath = ImageForViewer(m_imageTree, db, why);
        if (imagePath.empty()) {
            wxMessageBox(why, _("Image Viewer"), wxOK | wxICON_INFORMATION);
            return;
        }
        const int stored = ReadStoredOrientation(db, imagePath);
        const std::optional<int> chosen = AskImageOrientation(this, imagePath, stored);
        if (!chosen) return;
        if (*chosen != stored) StoreImageOrientation(db, imagePath, *chosen);
        // The preview shows the chosen turn even when storing it failed.
        ShowImagePreview(imagePath, *chosen);
        Refresh(true);
        Update();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnPreviewRightDClick: ") + e.what());
        wxMessageBox(wxString::FromUTF8(e.what()), _("Image Viewer"), wxOK | wxICON_ERROR);
    } catch (...) {
        LoggerUtils::LogError("OnPreviewRightDClick: unknown error");
    }
}
