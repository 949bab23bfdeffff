// Fonts and colours of the Settings page: applying the stored faces, sizes and
// colours to the window, and the handlers that let the user pick them. The colour
// texts are parsed and written by core/ColourText.
#include "frame/settings/SettingsController.h"

#include "gui/BaseFrame.h"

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
void ApplyFontToWindowTree(BaseFrame* frame, const wxFont& font, bool layout)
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

void SettingsController::ApplyAllFonts()
{
    links_.fontsChanging(); // what GTK measures in until it draws again
    const bool built = links_.windowBuilt();
    if (!Current().font.empty() && Current().fontSize > 0)
        ApplyFontToWindowTree(&view_, FontFromSetting(Current().font, LabelFontSizeShown(Current().fontSize)),
                              built);
    ApplyTreeFont();
    ApplyListFonts();
    // Text in another font needs other room: the window's minimum follows (a window
    // being built is fitted to its pages once, when it is complete).
    if (built) links_.fontsChanged();
}

void SettingsController::ApplyTreeFont()
{
    if (Current().treeFont.empty() || Current().treeFontSize <= 0 || !view_.m_imageTree) return;
    const wxFont f = FontFromSetting(Current().treeFont, Current().treeFontSize);
    if (!f.IsOk()) return;
    view_.m_imageTree->SetFont(f);
    view_.m_imageTree->Refresh();
}

void SettingsController::ApplyListFonts()
{
    if (view_.m_availableAudioList) {
        const wxFont f = FontFromSetting(Current().listBoxFont, Current().listBoxFontSize);
        if (f.IsOk()) {
            view_.m_availableAudioList->SetFont(f);
            view_.m_availableAudioList->Refresh();
        }
    }
    if (view_.m_generatedAudioList) {
        const wxFont f = GeneratedListFont(Current());
        if (f.IsOk()) {
            view_.m_generatedAudioList->SetFont(f);
            view_.m_generatedAudioList->Refresh();
        }
    }
}

void SettingsController::ApplyLabelColors(wxWindow* within)
{
    const wxColour colour = ColourFromSetting(Current().labelsFontColor);
    if (!colour.IsOk()) return;
    WalkDescendants(within ? within : &view_, [&](wxWindow* w) {
        if (w == view_.m_imageTree || w == view_.m_availableAudioList || w == view_.m_generatedAudioList)
            return;
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w))
            w->SetForegroundColour(colour);
    });
    if (within) return; // a page being built is drawn when it is first shown
    view_.Refresh();
    view_.Update();
}

void SettingsController::ApplyTreeColors()
{
    if (!view_.m_imageTree) return;
    const wxColour text = ColourFromSetting(Current().treeFontColor);
    if (text.IsOk()) view_.m_imageTree->SetForegroundColour(text);
    const wxColour background = ColourFromSetting(Current().treeBgColor);
    if (background.IsOk()) {
        view_.m_imageTree->SetBackgroundColour(background);
        if (view_.m_imagePreview) view_.m_imagePreview->SetBackgroundColour(background);
    }
    view_.m_imageTree->Refresh();
    view_.m_imageTree->Update();
}

void SettingsController::ApplyListColors()
{
    if (view_.m_availableAudioList) {
        const wxColour text = ColourFromSetting(Current().listBoxFontColor);
        const wxColour background = ColourFromSetting(Current().listBoxBgColor);
        if (text.IsOk()) view_.m_availableAudioList->SetForegroundColour(text);
        if (background.IsOk()) view_.m_availableAudioList->SetBackgroundColour(background);
        view_.m_availableAudioList->Refresh();
    }
    if (view_.m_generatedAudioList) {
        const Settings& settings = Current();
        const wxColour text =
            ColourFromSetting(settings.generatedListFontColor.empty() ? settings.listBoxFontColor
                                                                      : settings.generatedListFontColor);
        const wxColour background = ColourFromSetting(settings.generatedListBgColor);
        if (text.IsOk()) view_.m_generatedAudioList->SetForegroundColour(text);
        if (background.IsOk()) view_.m_generatedAudioList->SetBackgroundColour(background);
        view_.m_generatedAudioList->Refresh();
    }
}

void SettingsController::ApplyBackgroundColors(wxWindow* within)
{
    // The window holding a late page's controls covers its page: it shows the page's colour.
    const auto isPageBody = [this](const wxWindow* w) {
        return w == view_.m_audioPageBody || w == view_.m_settingsPageBody;
    };
    const wxColour panels = ColourFromSetting(Current().panelBgColor);
    if (panels.IsOk())
        WalkDescendants(within ? within : &view_, [&](wxWindow* w) {
            if (dynamic_cast<wxPanel*>(w) && !isPageBody(w)) w->SetBackgroundColour(panels);
        });
    const wxColour tabs = ColourFromSetting(Current().tabsBgColor);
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
    if (view_.m_notebook && tabs.IsOk())
        for (size_t i = 0; i < view_.m_notebook->GetPageCount(); ++i)
            if (wxWindow* page = view_.m_notebook->GetPage(i)) colourPage(page);
    view_.Refresh();
    view_.Update();
}

// The font buttons: the dialog starts from what is stored (or the area's defaults) and the
// session stores what the user picked, saying whether anything changed.

void SettingsController::OnLabelsButtonsFontClick(wxCommandEvent&)
{
    FontAndColours pick = session_->FontOf(FontArea::Labels);
    const FontAndColours start = session_->FontDefaultsOf(FontArea::Labels);
    EditLabelFontAndColor(&view_, _("Labels && Buttons Font / Color"), pick.face, pick.size, pick.text,
                          start.face, start.size, start.text);
    const SessionOutcome outcome = session_->SetFontAndColours(FontArea::Labels, pick);
    if (outcome.ok) {
        ApplyAllFonts();
        ApplyLabelColors();
    }
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

SessionOutcome SettingsController::PickFontAndColours(FontArea area, const wxString& caption)
{
    FontAndColours pick = session_->FontOf(area);
    const FontAndColours start = session_->FontDefaultsOf(area);
    EditFontAndColors(&view_, caption, pick.face, pick.size, pick.text, pick.background, start.face,
                      start.size, start.text, start.background);
    return session_->SetFontAndColours(area, pick);
}

void SettingsController::OnTreeViewFontClick(wxCommandEvent&)
{
    const SessionOutcome outcome = PickFontAndColours(FontArea::Tree, _("Tree View Font / Colors"));
    if (outcome.ok) {
        ApplyTreeFont();
        ApplyTreeColors();
    }
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void SettingsController::OnAvailableMusicBoxFontClick(wxCommandEvent&)
{
    const SessionOutcome outcome =
        PickFontAndColours(FontArea::AvailableList, _("Available List Font / Colors"));
    if (outcome.ok) {
        if (view_.m_availableAudioList) {
            const wxFont f = FontFromSetting(Current().listBoxFont, Current().listBoxFontSize);
            if (f.IsOk()) view_.m_availableAudioList->SetFont(f);
        }
        ApplyListColors();
    }
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void SettingsController::OnSelectedMusicBoxFontClick(wxCommandEvent&)
{
    const SessionOutcome outcome =
        PickFontAndColours(FontArea::GeneratedList, _("Generated List Font / Colors"));
    if (outcome.ok) {
        if (view_.m_generatedAudioList) {
            const wxFont f = GeneratedListFont(Current());
            if (f.IsOk()) view_.m_generatedAudioList->SetFont(f);
        }
        ApplyListColors();
    }
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

namespace {

/// Lets the user pick a background colour, starting from the stored one; true with the
/// colour's text when one was picked.
bool PickBackgroundColour(wxWindow* frame, const std::string& stored, std::string& picked)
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

void SettingsController::OnTabsColorClick(wxCommandEvent&)
{
    std::string colour;
    if (!PickBackgroundColour(&view_, Current().tabsBgColor, colour)) return;
    const SessionOutcome outcome = session_->SetPageColour(PageColour::Tabs, colour);
    ApplyBackgroundColors();
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void SettingsController::OnPanelsColorClick(wxCommandEvent&)
{
    std::string colour;
    if (!PickBackgroundColour(&view_, Current().panelBgColor, colour)) return;
    const SessionOutcome outcome = session_->SetPageColour(PageColour::Panels, colour);
    ApplyBackgroundColors();
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}
