#include "gui/VirtualListBox.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(VirtualListBox, wxVListBox);

namespace {

// Room left of each row's text, as the toolkit's own list leaves it.
constexpr int kTextIndent = 4;

} // namespace

VirtualListBox::VirtualListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool VirtualListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style, const wxString& name)
{
    // The base list knows one multiple-selection mode, and it already behaves like an
    // extended one: a click selects one row, shift extends, ctrl toggles.
    if (style & wxLB_EXTENDED) style |= wxLB_MULTIPLE;
    if (!wxVListBox::Create(parent, id, pos, size, style, name)) return false;
    // Without a font or colour of its own the window asks the theme, which builds a native
    // list for every question: the answers are kept from the start instead.
    const wxVisualAttributes theme = GetDefaultAttributes();
    themeText_ = theme.colFg;
    themeFont_ = theme.font;
    UpdateRowHeight();
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &VirtualListBox::OnScrollSideways, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateSideways();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &VirtualListBox::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &VirtualListBox::OnKey, this);
    return true;
}

void VirtualListBox::SetRows(std::vector<std::string> rows)
{
    if (HasMultipleSelection())
        wxVListBox::DeselectAll();
    else
        wxVListBox::SetSelection(wxNOT_FOUND);
    DoSetCurrent(wxNOT_FOUND);
    rows_ = std::move(rows);
    anchorStale_ = true;
    SetItemCount(rows_.size());
    MeasureRows();
    Refresh();
}

wxString VirtualListBox::GetString(unsigned n) const
{
    return n < rows_.size() ? wxString::FromUTF8(rows_[n]) : wxString();
}

int VirtualListBox::Append(const wxString& text)
{
    rows_.push_back(text.utf8_string());
    SetItemCount(rows_.size());
    MeasureRows();
    Refresh();
    return static_cast<int>(rows_.size()) - 1;
}

void VirtualListBox::Set(const wxArrayString& items)
{
    std::vector<std::string> rows;
    rows.reserve(items.size());
    for (const wxString& item : items) rows.push_back(item.utf8_string());
    SetRows(std::move(rows));
}

void VirtualListBox::Clear()
{
    SetRows({});
}

int VirtualListBox::GetSelections(wxArrayInt& selections) const
{
    selections.clear();
    if (!HasMultipleSelection()) {
        const int row = wxVListBox::GetSelection();
        if (row != wxNOT_FOUND) selections.push_back(row);
        return static_cast<int>(selections.size());
    }
    const std::size_t wanted = GetSelectedCount();
    unsigned long cookie = 0;
    for (int row = GetFirstSelected(cookie); row != wxNOT_FOUND && selections.size() < wanted;
         row = GetNextSelected(cookie))
        selections.push_back(row);
    return static_cast<int>(selections.size());
}

int VirtualListBox::GetSelection() const
{
    if (!HasMultipleSelection()) return wxVListBox::GetSelection();
    if (GetSelectedCount() == 0) return wxNOT_FOUND;
    unsigned long cookie = 0;
    return GetFirstSelected(cookie);
}

void VirtualListBox::SetSelection(int n, bool select)
{
    // Like the toolkit's list box, a selection made by the program sends no event.
    if (n == wxNOT_FOUND) {
        if (HasMultipleSelection())
            wxVListBox::DeselectAll();
        else
            wxVListBox::SetSelection(wxNOT_FOUND);
        return;
    }
    if (n < 0 || static_cast<std::size_t>(n) >= rows_.size()) return;
    if (HasMultipleSelection())
        Select(static_cast<std::size_t>(n), select);
    else if (select)
        wxVListBox::SetSelection(n);
    else if (wxVListBox::GetSelection() == n)
        wxVListBox::SetSelection(wxNOT_FOUND);
}

bool VirtualListBox::IsSelected(int n) const
{
    return n >= 0 && static_cast<std::size_t>(n) < rows_.size() &&
           wxVListBox::IsSelected(static_cast<std::size_t>(n));
}

void VirtualListBox::SetFirstItem(int n)
{
    if (n >= 0 && static_cast<std::size_t>(n) < rows_.size()) ScrollToRow(static_cast<std::size_t>(n));
}

void VirtualListBox::EnsureVisible(int n)
{
    if (n >= 0 && static_cast<std::size_t>(n) < rows_.size() && !IsRowVisible(static_cast<std::size_t>(n)))
        ScrollToRow(static_cast<std::size_t>(n));
}

bool VirtualListBox::SetFont(const wxFont& font)
{
    if (!wxVListBox::SetFont(font)) return false;
    UpdateRowHeight();
    // The row count is written again so that the scroll range follows the new height.
    SetItemCount(rows_.size());
    MeasureRows();
    Refresh();
    return true;
}

void VirtualListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= rows_.size()) return;
    dc.SetFont(ShownFont());
    wxColour text = UseForegroundColour() ? GetForegroundColour() : themeText_;
    if (!IsThisEnabled())
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    else if (wxVListBox::IsSelected(n))
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    dc.SetTextForeground(text);
    const int y = rect.y + (rect.height - charHeight_) / 2;
    dc.DrawText(wxString::FromUTF8(rows_[n]), rect.x + kTextIndent - sideways_, y);
}

wxCoord VirtualListBox::OnMeasureItem(size_t) const
{
    return rowHeight_;
}

wxSize VirtualListBox::DoGetBestClientSize() const
{
    // What the toolkit's list box asks for when empty: three rows and a little width. The
    // rows themselves do not count, so that a refill never changes the layout.
    const int width = std::max(3 * charWidth_ + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 100);
    return wxSize(width, (charHeight_ + 4) * 3);
}

void VirtualListBox::InitEvent(wxCommandEvent& event, int n)
{
    wxVListBox::InitEvent(event, n);
    if (n >= 0 && static_cast<std::size_t>(n) < rows_.size()) {
        event.SetString(GetString(static_cast<unsigned>(n)));
        event.SetExtraLong(IsSelected(n) ? 1 : 0);
    }
}

wxFont VirtualListBox::ShownFont() const
{
    return m_font.IsOk() ? m_font : themeFont_;
}

wxSize VirtualListBox::TextSize(const wxString& text) const
{
    const wxFont font = ShownFont();
    int width = 0, height = 0;
    GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return wxSize(width, height);
}

void VirtualListBox::UpdateRowHeight()
{
    const wxSize x = TextSize("X");
    charWidth_ = std::max(x.x, 1);
    charHeight_ = std::max(x.y, 1);
    rowHeight_ = charHeight_ + 6;
}

void VirtualListBox::MeasureRows()
{
    rowsWidth_ = 0;
    if (HasFlag(wxHSCROLL) && !rows_.empty()) {
        // The longest text stands in for the widest, so that not every row is measured.
        std::size_t longest = 0;
        for (std::size_t i = 1; i < rows_.size(); ++i)
            if (rows_[i].size() > rows_[longest].size()) longest = i;
        rowsWidth_ = TextSize(wxString::FromUTF8(rows_[longest])).x + 2 * kTextIndent + 2 * charWidth_;
    }
    UpdateSideways();
}

void VirtualListBox::UpdateSideways()
{
    if (!HasFlag(wxHSCROLL)) return;
    const int page = std::max(GetClientSize().x, 1);
    sideways_ = std::clamp(sideways_, 0, std::max(rowsWidth_ - page, 0));
    SetScrollbar(wxHORIZONTAL, sideways_, page, std::max(rowsWidth_, page));
}

void VirtualListBox::ScrollSideways(int pos)
{
    const int page = std::max(GetClientSize().x, 1);
    pos = std::clamp(pos, 0, std::max(rowsWidth_ - page, 0));
    if (pos == sideways_) return;
    sideways_ = pos;
    SetScrollPos(wxHORIZONTAL, pos);
    Refresh();
}

void VirtualListBox::OnScrollSideways(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxHORIZONTAL) {
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    const int line = 3 * charWidth_;
    const int page = GetClientSize().x;
    int pos = sideways_;
    if (type == wxEVT_SCROLLWIN_TOP)
        pos = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        pos = rowsWidth_;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        pos -= line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        pos += line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        pos -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        pos += page;
    else
        pos = event.GetPosition();
    ScrollSideways(pos);
}

void VirtualListBox::OnLeftDown(wxMouseEvent& event)
{
    if (VirtualHitTest(event.GetY()) != wxNOT_FOUND) {
        if (anchorStale_ && event.ShiftDown()) event.SetShiftDown(false);
        anchorStale_ = false; // the click sets a new anchor
    }
    event.Skip();
}

void VirtualListBox::OnKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if ((code == WXK_LEFT || code == WXK_RIGHT) && !event.HasAnyModifiers() && HasFlag(wxHSCROLL)) {
        ScrollSideways(sideways_ + (code == WXK_LEFT ? -1 : 1) * 3 * charWidth_);
        return;
    }
    const bool moves = code == WXK_UP || code == WXK_DOWN || code == WXK_HOME || code == WXK_END ||
                       code == WXK_PAGEUP || code == WXK_PAGEDOWN;
    if (moves) {
        // A move sets a new anchor; the first shifted move after a refill moves like an
        // unshifted one, so that it sets the anchor too.
        if (anchorStale_ && event.ShiftDown()) event.SetShiftDown(false);
        anchorStale_ = false;
    }
    event.Skip();
}
