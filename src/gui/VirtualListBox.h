#pragma once
// A list box for many thousands of rows. It holds the row texts itself and draws only the
// rows in view, so replacing every row costs the toolkit nothing per row: a refill is one
// row-count change and one repaint. It offers the part of the wxListBox interface the
// window uses (rows, multiple selection, the same selection and double-click events).
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/listbox.h>
#include <wx/vlbox.h>

#include <string>
#include <vector>

class VirtualListBox : public wxVListBox {
public:
    VirtualListBox() = default;
    /// `style` takes the wxListBox styles: wxLB_EXTENDED or wxLB_MULTIPLE give a multiple
    /// selection (shift and ctrl clicks extend it), wxLB_HSCROLL scrolls long rows sideways.
    VirtualListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxString& name = wxASCII_STR(wxListBoxNameStr));
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = wxASCII_STR(wxListBoxNameStr));

    /// Replaces every row (UTF-8 texts). Every row is left unselected; the list keeps its
    /// scroll position as far as the new rows reach.
    void SetRows(std::vector<std::string> rows);
    const std::vector<std::string>& Rows() const { return rows_; }

    unsigned GetCount() const { return static_cast<unsigned>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    wxString GetString(unsigned n) const;
    int Append(const wxString& text);
    void Set(const wxArrayString& items);
    void Clear();

    /// The selected rows, ascending; returns their number.
    int GetSelections(wxArrayInt& selections) const;
    /// The first selected row, or wxNOT_FOUND.
    int GetSelection() const;
    /// Selects row n (adding it to a multiple selection) without sending an event;
    /// wxNOT_FOUND clears the selection.
    void SetSelection(int n) { SetSelection(n, true); }
    void SetSelection(int n, bool select);
    void Deselect(int n) { SetSelection(n, false); }
    void DeselectAll() { SetSelection(wxNOT_FOUND, true); }
    bool IsSelected(int n) const;
    void SetFirstItem(int n);
    void EnsureVisible(int n);

    bool SetFont(const wxFont& font) override;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    wxSize DoGetBestClientSize() const override;
    void InitEvent(wxCommandEvent& event, int n) override;

private:
    wxFont ShownFont() const;
    wxSize TextSize(const wxString& text) const;
    void UpdateRowHeight();
    void MeasureRows();
    void UpdateSideways();
    void ScrollSideways(int pos);
    void OnScrollSideways(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    std::vector<std::string> rows_;
    wxCoord rowHeight_ = 1;
    int charWidth_ = 1;
    int charHeight_ = 1;
    wxColour themeText_;
    wxFont themeFont_;
    // Scrolling sideways, in pixels: the width of the longest row and how far it is scrolled.
    int rowsWidth_ = 0;
    int sideways_ = 0;
    // After a refill the old selection anchor points at rows that are gone: the next shift
    // click or shift key starts a new selection instead of extending to it.
    bool anchorStale_ = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(VirtualListBox);
};
