// Fonts and colours of the Settings page: applying the stored faces, sizes and
// colours to the window, and the handlers that let the user pick them. The colour
// texts are parsed and written by core/ColourText.
#include "frame/PictavoBaseFrame.h"

#include "core/FontLimits.h"
#include "dialogs/FontColourDialog.h"

#include <wx/colordlg.h>
#include <wx/stattext.h>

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
wxFont GeneratedListFont(const Settings& s)
{
    const std::string& face = s.generatedListBoxFont.empty() ? s.listBoxFont : s.generatedListBoxFont;
    const int size = s.generatedListBoxFontSize < 1 ? s.listBoxFontSize : s.generatedListBoxFontSize;
    return FontFromSetting(face, size);
}

} // namespace
// ---------------------------------------------------------------- fonts and colours

void PictavoBaseFrame::ApplyAllFonts()
{
    if (IsShown()) gtkMeasuredFont = GetFont(); // what GTK measures in until it draws again
    if (!Prefs().font.empty() && Prefs().fontSize > 0)
        ApplyFontToWindowTree(this, FontFromSetting(Prefs().font, LabelFontSizeShown(Prefs().fontSize)), !constructing);
    ApplyTreeFont();
    ApplyListFonts();
    // Text in another font needs other room: the window's minimum follows (a window
    // being built is fitted to its pages once, when it is complete).
    if (!constructing) FitToPages();
}

void PictavoBaseFrame::ApplyTreeFont()
{
    if (Prefs().treeFont.empty() || Prefs().treeFontSize <= 0 || !m_imageTree) return;
    const wxFont f = FontFromSetting(Prefs().treeFont, Prefs().treeFontSize);
    if (!f.IsOk()) return;
    m_imageTree->SetFont(f);
    m_imageTree->Refresh();
}

void PictavoBaseFrame::ApplyListFonts()
{
    if (m_availableAudioList) {
        const wxFont f = FontFromSetting(Prefs().listBoxFont, Prefs().listBoxFontSize);
        if (f.IsOk()) {
            m_availableAudioList->SetFont(f);
            m_availableAudioList->Refresh();
        }
    }
    if (m_generatedAudioList) {
        const wxFont f = GeneratedListFont(Prefs());
        if (f.IsOk()) {
            m_generatedAudioList->SetFont(f);
            m_generatedAudioList->Refresh();
        }
    }
}

void PictavoBaseFrame::ApplyLabelColors(wxWindow* within)
{
    const wxColour colour = ColourFromSetting(Prefs().labelsFontColor);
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
    const wxColour text = ColourFromSetting(Prefs().treeFontColor);
    if (text.IsOk()) m_imageTree->SetForegroundColour(text);
    const wxColour background = ColourFromSetting(Prefs().treeBgColor);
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
        const wxColour text = ColourFromSetting(Prefs().listBoxFontColor);
        const wxColour background = ColourFromSetting(Prefs().listBoxBgColor);
        if (text.IsOk()) m_availableAudioList->SetForegroundColour(text);
        if (background.IsOk()) m_availableAudioList->SetBackgroundColour(background);
        m_availableAudioList->Refresh();
    }
    if (m_generatedAudioList) {
        const Settings& settings = Prefs();
        const wxColour text =
            ColourFromSetting(settings.generatedListFontColor.empty() ? settings.listBoxFontColor
                                                                      : settings.generatedListFontColor);
        const wxColour background = ColourFromSetting(settings.generatedListBgColor);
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
    const wxColour panels = ColourFromSetting(Prefs().panelBgColor);
    if (panels.IsOk())
        WalkDescendants(within ? within : this, [&](wxWindow* w) {
            if (dynamic_cast<wxPanel*>(w) && !isPageBody(w)) w->SetBackgroundColour(panels);
        });
    const wxColour tabs = ColourFromSetting(Prefs().tabsBgColor);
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

// The font buttons: the dialog starts from what is stored (or the area's defaults) and the
// session stores what the user picked, saying whether anything changed.

void PictavoBaseFrame::OnLabelsButtonsFontClick(wxCommandEvent&)
{
    FontAndColours pick = PrefsSession().FontOf(FontArea::Labels);
    const FontAndColours start = PrefsSession().FontDefaultsOf(FontArea::Labels);
    EditLabelFontAndColor(this, _("Labels && Buttons Font / Color"), pick.face, pick.size, pick.text,
                          start.face, start.size, start.text);
    const SessionOutcome outcome = PrefsSession().SetFontAndColours(FontArea::Labels, pick);
    if (outcome.ok) {
        ApplyAllFonts();
        ApplyLabelColors();
    }
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void PictavoBaseFrame::OnTreeViewFontClick(wxCommandEvent&)
{
    FontAndColours pick = PrefsSession().FontOf(FontArea::Tree);
    const FontAndColours start = PrefsSession().FontDefaultsOf(FontArea::Tree);
    EditFontAndColors(this, _("Tree View Font / Colors"), pick.face, pick.size, pick.text, pick.background,
                      start.face, start.size, start.text, start.background);
    const SessionOutcome outcome = PrefsSession().SetFontAndColours(FontArea::Tree, pick);
    if (outcome.ok) {
        ApplyTreeFont();
        ApplyTreeColors();
    }
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void PictavoBaseFrame::OnAvailableMusicBoxFontClick(wxCommandEvent&)
{
    FontAndColours pick = PrefsSession().FontOf(FontArea::AvailableList);
    const FontAndColours start = PrefsSession().FontDefaultsOf(FontArea::AvailableList);
    EditFontAndColors(this, _("Available List Font / Colors"), pick.face, pick.size, pick.text,
                      pick.background, start.face, start.size, start.text, start.background);
    const SessionOutcome outcome = PrefsSession().SetFontAndColours(FontArea::AvailableList, pick);
    if (outcome.ok) {
        if (m_availableAudioList) {
            const wxFont f = FontFromSetting(Prefs().listBoxFont, Prefs().listBoxFontSize);
            if (f.IsOk()) m_availableAudioList->SetFont(f);
        }
        ApplyListColors();
    }
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void PictavoBaseFrame::OnSelectedMusicBoxFontClick(wxCommandEvent&)
{
    FontAndColours pick = PrefsSession().FontOf(FontArea::GeneratedList);
    const FontAndColours start = PrefsSession().FontDefaultsOf(FontArea::GeneratedList);
    EditFontAndColors(this, _("Generated List Font / Colors"), pick.face, pick.size, pick.text,
                      pick.background, start.face, start.size, start.text, start.background);
    const SessionOutcome outcome = PrefsSession().SetFontAndColours(FontArea::GeneratedList, pick);
    if (outcome.ok) {
        if (m_generatedAudioList) {
            const wxFont f = GeneratedListFont(Prefs());
            if (f.IsOk()) m_generatedAudioList->SetFont(f);
        }
        ApplyListColors();
    }
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

namespace {

/// Lets the user pick a background colour, starting from the stored one; true with the
/// colour's text when one was picked.
bool PickBackgroundColour(PictavoBaseFrame* frame, const std::string& stored, std::string& picked)
{
    wxColour initial = stored.empty() ? frame->GetBackgroundColour() : ColourFromSetting(stored);
    if (!initial.IsOk()) initial = *wxWHITE;
    wxColourData data;
    data.SetColour(initial);
    wxColourDialog dialog(frame, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxColour colour = dialog.GetColourData().GetColour();
    if (!colour.IsOk()) return false;
    picked = ColourSettingText(colour);
    return true;
}

} // namespace

void PictavoBaseFrame::OnTabsColorClick(wxCommandEvent&)
{
    std::string colour;
    if (!PickBackgroundColour(this, Prefs().tabsBgColor, colour)) return;
    const SessionOutcome outcome = PrefsSession().SetPageColour(PageColour::Tabs, colour);
    ApplyBackgroundColors();
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void PictavoBaseFrame::OnPanelsColorClick(wxCommandEvent&)
{
    std::string colour;
    if (!PickBackgroundColour(this, Prefs().panelBgColor, colour)) return;
    const SessionOutcome outcome = PrefsSession().SetPageColour(PageColour::Panels, colour);
    ApplyBackgroundColors();
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}
