#pragma once
// A list box for many thousands of rows, on the toolkit's native virtual list: a data view
// with one text column over a model that holds the row texts (a tree view on GTK). The
// native view asks only for the rows it shows, so replacing every row costs one row-count
// change; and because the view is native, screen readers read its rows like those of any
// list. It offers the part of the wxListBox interface the window uses (rows, multiple
// selection, the same selection, double-click, context-menu and key events).
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/listbox.h>
#include <wx/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxDataViewCtrl;
class wxDataViewColumn;
class wxDataViewEvent;

class VirtualListBox : public wxWindow {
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
    ~VirtualListBox() override;

    /// Replaces every row (UTF-8 texts). Every row is left unselected.
    void SetRows(std::vector<std::string> rows);
    /// Replaces every row with texts of a table the list shares, row i showing
    /// (*table)[order[i]]: a refill of many rows then copies no text. The table must not
    /// change while the list shows it. Every row is left unselected.
    void SetRows(std::shared_ptr<const std::vector<std::string>> table, std::vector<std::uint32_t> order);
    /// Row n's UTF-8 text; n must be below GetCount().
    const std::string& RowText(std::size_t n) const;

    unsigned GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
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

    /// The native view that shows the rows (what the accessibility interface reads).
    wxDataViewCtrl* NativeView() const { return view_; }

    bool SetFont(const wxFont& font) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetFocus() override;

protected:
    wxSize DoGetBestSize() const override;

private:
    class Model;

    bool MultipleSelection() const { return HasFlag(wxLB_EXTENDED) || HasFlag(wxLB_MULTIPLE); }
    void SendListEvent(wxEventType type, int row);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnActivated(wxDataViewEvent& event);
    void OnItemContextMenu(wxDataViewEvent& event);
    void OnViewKey(wxKeyEvent& event);
    /// Measures the rows again (after a refill or a font change) and applies the width.
    void UpdateColumnWidth();
    /// Gives every row the height of one line of text and leaves its width to the column,
    /// so that the native view never measures a row's text (see Create).
    void FixRowSize();
    /// The width of row n's text with the padding, in pixels.
    int MeasureRow(std::size_t n) const;
    /// The column as wide as the longest row or the page, whichever is wider.
    void ApplyColumnWidth();

    Model* model_ = nullptr; // shared with the view, released through its reference count
    wxDataViewCtrl* view_ = nullptr;
    wxDataViewColumn* column_ = nullptr;
    int rowsWidth_ = 0;       // width of the longest row's text, in pixels
    int rowHeight_ = 0;       // the fixed height of every row, in pixels (0: not fixed yet)
    std::size_t longestRow_ = 0; // the row whose text is longest (stands in for the widest)
    bool quiet_ = false;      // the program changes the rows: the view's events are not passed on

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(VirtualListBox);
};
