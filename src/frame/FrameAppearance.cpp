// Fonts and colours of the Settings page: applying the stored faces, sizes and
// colours to the window, and the handlers that let the user pick them. The colour
// texts are parsed and written by core/ColourText.
#include "frame/PictavoBaseFrame.h"

#include "core/FontLimits.h"
#include "core/Settings.h"
#include "dialogs/FontColourDialog.h"

#include <wx/colordlg.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

/// Calls visit for every descendant of root (root itself excluded), depth first with an
/// explicit stack; children are visited whether or not their parent was treated.
template <typename Visit>
void WalkDescendants(wxWindow* root, Visit visit)
{
    std::vector<wxWindow*> stack(root->GetChildren().begin(), root->GetChildren().end());
    while (!stack.empty()) {
        wxWindow* window = stack.back();
        stack.pop_back();
        if (!window) continue;
        visit(window);
        for (wxWindow* child : window->GetChildren()) stack.push_back(child);
    }
}

/// Puts font on the frame and every window in it except the tree and the two lists,
/// which keep their own fonts. A window still being built is laid out once at the end of
/// its construction, so only a finished one is laid out and repainted here.
void ApplyFontToWindowTree(PictavoBaseFrame* frame, const wxFont& font, bool layout)
{
    if (!frame || !font.IsOk()) return;
    frame->Freeze();
    frame->SetFont(font);
    WalkDescendants(frame, [&](wxWindow* w) {
        if (w == frame->m_imageTree || w == frame->m_availableAudioList || w == frame->m_generatedAudioList)
            return;
        // A label resizes itself to its text in the new font at once. In a window still being
        // built, which is laid out as a whole when it is complete, a label placed by a sizer
        // need not: that measure would be thrown away.
        auto* label = dynamic_cast<wxStaticText*>(w);
        if (!layout && label && label->GetContainingSizer() && !label->HasFlag(wxST_NO_AUTORESIZE)) {
            label->SetWindowStyleFlag(label->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
            label->SetFont(font);
            label->SetWindowStyleFlag(label->GetWindowStyleFlag() & ~wxST_NO_AUTORESIZE);
            label->InvalidateBestSize();
            return;
        }
        w->SetFont(font);
    });
    if (layout && frame->GetSizer()) frame->GetSizer()->Layout();
    frame->Thaw();
    if (!layout) return;
    frame->Refresh(true);
    frame->Update();
}

/// The font of the generated list: its own face and size, else the available list's.
wxFont GeneratedListFont()
{
    const std::string& face = generatedListBoxFont.empty() ? listBoxFont : generatedListBoxFont;
    const int size = generatedListBoxFontSize < 1 ? listBoxFontSize : generatedListBoxFontSize;
    return FontFromSetting(face, size);
}

/// First text that is not empty, else fallback.
std::string FirstNonEmpty(std::initializer_list<const std::string*> texts, const char* fallback)
{
    for (const std::string* t : texts)
        if (!t->empty()) return *t;
    return fallback;
}

/// First size above 0, else 10.
int FirstPositive(std::initializer_list<int> sizes)
{
    for (int s : sizes)
        if (s > 0) return s;
    return 10;
}

} // namespace
// ---------------------------------------------------------------- fonts and colours

void PictavoBaseFrame::ApplyAllFonts()
{
    if (IsShown()) gtkMeasuredFont = GetFont(); // what GTK measures in until it draws again
    if (!font.empty() && fontSize > 0)
        ApplyFontToWindowTree(this, FontFromSetting(font, LabelFontSizeShown(fontSize)), !constructing);
    ApplyTreeFont();
    ApplyListFonts();
    // Text in another font needs other room: the window's minimum follows (a window
    // being built is fitted to its pages once, when it is complete).
    if (!constructing) FitToPages();
}

void PictavoBaseFrame::ApplyTreeFont()
{
    if (treeFont.empty() || treeFontSize <= 0 || !m_imageTree) return;
    const wxFont f = FontFromSetting(treeFont, treeFontSize);
    if (!f.IsOk()) return;
    m_imageTree->SetFont(f);
    m_imageTree->Refresh();
}

void PictavoBaseFrame::ApplyListFonts()
{
    if (m_availableAudioList) {
        const wxFont f = FontFromSetting(listBoxFont, listBoxFontSize);
        if (f.IsOk()) {
            m_availableAudioList->SetFont(f);
            m_availableAudioList->Refresh();
        }
    }
    if (m_generatedAudioList) {
        const wxFont f = GeneratedListFont();
        if (f.IsOk()) {
            m_generatedAudioList->SetFont(f);
            m_generatedAudioList->Refresh();
        }
    }
}

void PictavoBaseFrame::ApplyLabelColors(wxWindow* within)
{
    const wxColour colour = ColourFromSetting(labelsFontColor);
    if (!colour.IsOk()) return;
    WalkDescendants(within ? within : this, [&](wxWindow* w) {
        if (w == m_imageTree || w == m_availableAudioList || w == m_generatedAudioList) return;
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w))
            w->SetForegroundColour(colour);
    });
    if (within) return; // a page being built is drawn when it is first shown
    Refresh();
    Update();
}

void PictavoBaseFrame::ApplyTreeColors()
{
    if (!m_imageTree) return;
    const wxColour text = ColourFromSetting(treeFontColor);
    if (text.IsOk()) m_imageTree->SetForegroundColour(text);
    const wxColour background = ColourFromSetting(treeBgColor);
    if (background.IsOk()) {
        m_imageTree->SetBackgroundColour(background);
        if (m_imagePreview) m_imagePreview->SetBackgroundColour(background);
    }
    m_imageTree->Refresh();
    m_imageTree->Update();
}

void PictavoBaseFrame::ApplyListColors()
{
    if (m_availableAudioList) {
        const wxColour text = ColourFromSetting(listBoxFontColor);
        const wxColour background = ColourFromSetting(listBoxBgColor);
        if (text.IsOk()) m_availableAudioList->SetForegroundColour(text);
        if (background.IsOk()) m_availableAudioList->SetBackgroundColour(background);
        m_availableAudioList->Refresh();
    }
    if (m_generatedAudioList) {
        const wxColour text =
            ColourFromSetting(generatedListFontColor.empty() ? listBoxFontColor : generatedListFontColor);
        const wxColour background = ColourFromSetting(generatedListBgColor);
        if (text.IsOk()) m_generatedAudioList->SetForegroundColour(text);
        if (background.IsOk()) m_generatedAudioList->SetBackgroundColour(background);
        m_generatedAudioList->Refresh();
    }
}

void PictavoBaseFrame::ApplyBackgroundColors(wxWindow* within)
{
    // The window holding a late page's controls covers its page: it shows the page's colour.
    const auto isPageBody = [this](const wxWindow* w) {
        return w == m_audioPageBody || w == m_settingsPageBody;
    };
    const wxColour panels = ColourFromSetting(panelBgColor);
    if (panels.IsOk())
        WalkDescendants(within ? within : this, [&](wxWindow* w) {
            if (dynamic_cast<wxPanel*>(w) && !isPageBody(w)) w->SetBackgroundColour(panels);
        });
    const wxColour tabs = ColourFromSetting(tabsBgColor);
    const auto colourPage = [&](wxWindow* page) {
        if (!within) page->SetBackgroundColour(tabs);
        for (wxWindow* child : page->GetChildren())
            if (isPageBody(child)) child->SetBackgroundColour(tabs);
    };
    // A page itself took its colours when the window was built.
    if (within) {
        if (tabs.IsOk()) colourPage(within);
        return;
    }
    if (m_notebook && tabs.IsOk())
        for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
            if (wxWindow* page = m_notebook->GetPage(i)) colourPage(page);
    Refresh();
    Update();
}

void PictavoBaseFrame::OnLabelsButtonsFontClick(wxCommandEvent&)
{
    const int defaultSize = fontSize > 0 ? fontSize : 10;
    const std::string defaultColour = labelsFontColor.empty() ? std::string("#000000") : labelsFontColor;
    if (EditLabelFontAndColor(this, _("Labels && Buttons Font / Color"), font, fontSize, labelsFontColor,
                              font, defaultSize, defaultColour)) {
        ApplyAllFonts();
        ApplyLabelColors();
        SaveSettings(false);
        SetStatusText(_("Updated labels/buttons font & color."), 0);
    } else {
        SetStatusText(_("No changes to labels/buttons font & color."), 0);
    }
}

void PictavoBaseFrame::OnTreeViewFontClick(wxCommandEvent&)
{
    if (EditFontAndColors(this, _("Tree View Font / Colors"), treeFont, treeFontSize, treeFontColor,
                          treeBgColor, FirstNonEmpty({&treeFont}, font.c_str()),
                          FirstPositive({treeFontSize, fontSize}), FirstNonEmpty({&treeFontColor}, "#000000"),
                          FirstNonEmpty({&treeBgColor}, "#FFFFFF"))) {
        ApplyTreeFont();
        ApplyTreeColors();
        SaveSettings(false);
        SetStatusText(_("Updated tree font & colors."), 0);
    } else {
        SetStatusText(_("No changes to tree settings."), 0);
    }
}

void PictavoBaseFrame::OnAvailableMusicBoxFontClick(wxCommandEvent&)
{
    if (EditFontAndColors(this, _("Available List Font / Colors"), listBoxFont, listBoxFontSize,
                          listBoxFontColor, listBoxBgColor, FirstNonEmpty({&listBoxFont}, font.c_str()),
                          FirstPositive({listBoxFontSize, fontSize}),
                          FirstNonEmpty({&listBoxFontColor}, "#000000"),
                          FirstNonEmpty({&listBoxBgColor}, "#FFFFFF"))) {
        if (m_availableAudioList) {
            const wxFont f = FontFromSetting(listBoxFont, listBoxFontSize);
            if (f.IsOk()) m_availableAudioList->SetFont(f);
        }
        ApplyListColors();
        SaveSettings(false);
        SetStatusText(_("Updated available list font & colors."), 0);
    } else {
        SetStatusText(_("No changes to available list settings."), 0);
    }
}

void PictavoBaseFrame::OnSelectedMusicBoxFontClick(wxCommandEvent&)
{
    if (EditFontAndColors(this, _("Generated List Font / Colors"), generatedListBoxFont,
                          generatedListBoxFontSize, generatedListFontColor, generatedListBgColor,
                          FirstNonEmpty({&generatedListBoxFont, &listBoxFont}, font.c_str()),
                          FirstPositive({generatedListBoxFontSize, listBoxFontSize, fontSize}),
                          FirstNonEmpty({&generatedListFontColor, &listBoxFontColor}, "#000000"),
                          FirstNonEmpty({&generatedListBgColor}, "#FFFFFF"))) {
        if (m_generatedAudioList) {
            const wxFont f = GeneratedListFont();
            if (f.IsOk()) m_generatedAudioList->SetFont(f);
        }
        ApplyListColors();
        SaveSettings(false);
        SetStatusText(_("Updated generated list font & colors."), 0);
    } else {
        SetStatusText(_("No changes to generated list settings."), 0);
    }
}

namespace {

/// Lets the user pick a background colour for setting; true when one was stored.
bool PickBackgroundColour(PictavoBaseFrame* frame, std::string& setting)
{
    wxColour initial = setting.empty() ? frame->GetBackgroundColour() : ColourFromSetting(setting);
    if (!initial.IsOk()) initial = *wxWHITE;
    wxColourData data;
    data.SetColour(initial);
    wxColourDialog dialog(frame, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxColour picked = dialog.GetColourData().GetColour();
    if (!picked.IsOk()) return false;
    setting = ColourSettingText(picked);
    return true;
}

} // namespace

void PictavoBaseFrame::OnTabsColorClick(wxCommandEvent&)
{
    if (!PickBackgroundColour(this, tabsBgColor)) return;
    ApplyBackgroundColors();
    SaveSettings(false);
    SetStatusText(_("Tabs background updated."), 0);
}

void PictavoBaseFrame::OnPanelsColorClick(wxCommandEvent&)
{
    if (!PickBackgroundColour(this, panelBgColor)) return;
    ApplyBackgroundColors();
    SaveSettings(false);
    SetStatusText(_("Panel background updated."), 0);
}
