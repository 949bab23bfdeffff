// The main window's layout: the status bar's fields, the pages laid out for the fonts
// GTK measured with, and the size the window opens at or keeps.
#include "frame/WindowFit.h"

#include "gui/BaseFrame.h"
#include "gui/EventRoutes.h"

#include "core/WindowPlacement.h"
#include "platform/ToolkitMetrics.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

/// wxWidgets 3.2.2 on GTK adds the text's offset inside a one-line field to the
/// field's best height, and that offset grows with the height the field already
/// has: every layout would make the field taller again. GTK's own preferred
/// height is what the field needs, and it caps the field's height.
void CapTextFieldHeights(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren()) {
        auto* text = dynamic_cast<wxTextCtrl*>(child);
        if (text && text->IsSingleLine()) {
            const int natural = platform::NativePreferredHeight(text);
            if (natural > 0) text->SetMaxSize(wxSize(wxDefaultCoord, natural));
        }
        CapTextFieldHeights(child);
    }
}

/// The text whose width GTK counts in a control's minimum width and which a font change
/// makes wider: a spin control's longest bound, a check box's label; empty for others.
wxString FontSizedText(wxWindow* control)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) return check->GetLabelText();
    if (auto* s = dynamic_cast<wxSpinCtrl*>(control)) {
        const wxString a = wxString::Format("%d", s->GetMin()), b = wxString::Format("%d", s->GetMax());
        return a.length() > b.length() ? a : b;
    }
    if (auto* d = dynamic_cast<wxSpinCtrlDouble*>(control)) {
        const unsigned digits = d->GetDigits();
        const wxString a = wxString::Format("%.*f", digits, d->GetMin());
        const wxString b = wxString::Format("%.*f", digits, d->GetMax());
        return a.length() > b.length() ? a : b;
    }
    return wxString();
}

/// GTK takes a font given to a control into its own measure only when it next draws the
/// window: measured before that (the window laid out before it is first shown, or right
/// after a font change) a spin control or a check box is as wide as in its old font. Laid
/// out that narrow in a larger font, GTK squeezed its parts to a negative width and said
/// so on the terminal ("gtk_box_gadget_distribute: assertion 'size >= 0' failed in
/// GtkSpinButton", "... in GtkCheckButton"). The width GTK will ask for is the control's
/// frame, buttons or box (its own measure less the text, in the font it measured with)
/// plus the text in the control's font.
void RaiseFontSizedMinimumWidths(wxWindow* root, const wxFont& measuredFont)
{
    for (wxWindow* child : root->GetChildren()) {
        const wxString widest = FontSizedText(child);
        if (!widest.empty()) {
            child->SetMinSize(wxDefaultSize);
            child->InvalidateBestSize();
            const int native = platform::NativeMinimumWidth(child);
            const wxFont shown = child->GetFont();
            const wxFont& measured = measuredFont.IsOk() ? measuredFont : shown;
            int before = 0, after = 0, height = 0;
            child->GetTextExtent(widest, &before, &height, nullptr, nullptr, &measured);
            child->GetTextExtent(widest, &after, &height, nullptr, nullptr, &shown);
            // Two pixels for the rounding of GTK's own text measure.
            const int need = native + std::max(0, after - before) + 2;
            if (native > 0 && need > child->GetBestSize().x) child->SetMinSize(wxSize(need, wxDefaultCoord));
        }
        RaiseFontSizedMinimumWidths(child, measuredFont);
    }
}

} // namespace

void InvalidateBestSizeRecursive(wxWindow* window)
{
    if (!window) return;
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) InvalidateBestSizeRecursive(child);
}

void WindowFit::BindRoutes(EventRoutes& eventRoutes)
{
    PICTAVO_ROUTE(&window_, wxEVT_SIZE, WindowFit::OnSize);
}

void WindowFit::LayoutStatusBarFields()
{
    wxStatusBar* bar = window_.GetStatusBar();
    if (!bar) return;
    if (bar->GetFieldsCount() != 3) bar->SetFieldsCount(3);
    const int width = window_.GetClientSize().GetWidth();
    const int first = std::max(350, static_cast<int>(width * 0.58));
    const int second = std::max(120, static_cast<int>(width * 0.22));
    const int rest = width - first - second;
    int third = std::max(120, rest);
    if (first + second + third > width) third = std::max(60, rest);
    const int widths[3] = {first, second, third};
    bar->SetStatusWidths(3, widths);
}

void WindowFit::OnSize(wxSizeEvent& event)
{
    LayoutStatusBarFields();
    event.Skip();
}

void WindowFit::LayoutPages()
{
    if (window_.GetSizer()) window_.GetSizer()->Layout();
    wxNotebook* const notebook = window_.m_notebook;
    if (!notebook) return;
    // A page that is not shown gets no size event when the notebook keeps its
    // size: each one is laid out here, so none keeps a layout made for other fonts.
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (wxWindow* page = notebook->GetPage(i)) page->Layout();
}

void WindowFit::FitToPages(bool opening)
{
    wxSizer* const sizer = window_.GetSizer();
    if (!sizer) return;
    wxNotebook* const notebook = window_.m_notebook;
    if (notebook) CapTextFieldHeights(notebook);
    InvalidateBestSizeRecursive(&window_);
    // GTK has measured the controls in the font it last drew them with: the toolkit's
    // default before the window is first shown, the font before a change of the shown
    // window's font, else the controls' own.
    wxFont measured = gtkMeasuredFont_;
    gtkMeasuredFont_ = wxFont();
    if (!measured.IsOk() && !window_.IsShown()) measured = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (notebook) RaiseFontSizedMinimumWidths(notebook, measured);
    // Laid out at the current width first: a wrapping row knows its height
    // only for the width it has.
    LayoutPages();
    GrowToPagesNeed(opening);
}

void WindowFit::NoteFontsChanging()
{
    if (window_.IsShown()) gtkMeasuredFont_ = window_.GetFont();
}

void WindowFit::GrowToPagesNeed(bool opening)
{
    wxSizer* const sizer = window_.GetSizer();
    // A maximised window has the screen anyway, and its wrapping rows are laid
    // out for the screen's width: a minimum taken from them would keep the
    // window from ever getting narrower again.
    if (!sizer || window_.IsMaximized() || window_.IsFullScreen()) return;

    const wxRect area = wxDisplay(&window_).GetClientArea();
    const wxSize need = window_.ClientToWindowSize(sizer->GetMinSize());
    // An opening window takes the size it opens with; later, the size the user
    // gave it stays unless the pages need more. Either way the whole frame stays in
    // the work area, where the user put it as far as it fits from there: grown past
    // the area's bottom, it would hide the status bar that most results are told in.
    const wxSize wanted = opening ? kWindowOpeningSize : window_.GetSize();
    const wxRect now = window_.GetRect();
    const ScreenRect placed =
        PlaceWindowInWorkArea({now.x, now.y, now.width, now.height}, wanted.x, wanted.y, need.x, need.y,
                              {area.x, area.y, area.width, area.height});
    // The least size is what the pages need, as far as the room from here allows: the
    // toolkit would otherwise keep the window larger than that room.
    window_.SetMinSize(wxSize(std::min(need.x, placed.width), std::min(need.y, placed.height)));
    const wxRect target(placed.x, placed.y, placed.width, placed.height);
    if (target != now) {
        window_.SetSize(target);
        LayoutPages();
    }
}

void WindowFit::FitLatePage(wxWindow* page)
{
    // Its controls were made in the window's fonts, which GTK measures only once it has
    // drawn them: as for an opening window, the toolkit's font is what it measured with.
    CapTextFieldHeights(page);
    RaiseFontSizedMinimumWidths(page, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // A page not shown gets no size event when the notebook keeps its size.
    if (window_.m_imagePanel) page->SetSize(window_.m_imagePanel->GetSize());
    page->Layout();
    // Nor does the window that holds the page's controls: it is laid out here.
    for (wxWindow* body : page->GetChildren()) body->Layout();
}

void WindowFit::RelayoutShown()
{
    window_.Freeze();
    FitToPages(true);
    if (window_.m_imagePanel) {
        window_.m_imagePanel->SendSizeEvent();
        window_.m_imagePanel->Layout();
    }
    LayoutStatusBarFields();
    window_.SendSizeEvent();
    window_.Thaw();
    // Painted with the toolkit's next frame, not here: the window was painted once
    // already and a forced paint now would only make the first click wait.
    window_.Refresh(true);
}
