#include "gui/VirtualListBox.h"

#include <wx/dataview.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(VirtualListBox, wxWindow);

namespace {

// Room beside the longest text, so that its last letters never touch the edge.
constexpr int kTextPadding = 24;

} // namespace

/// The row texts, handed to the native view one visible row at a time. They are either the
/// list's own or positions in a table the caller shares.
class VirtualListBox::Model : public wxDataViewVirtualListModel {
public:
    std::size_t Count() const { return table_ ? order_.size() : own_.size(); }
    const std::string& Text(std::size_t row) const { return table_ ? (*table_)[order_[row]] : own_[row]; }

    /// Replaces the rows; the view drops its rows and its selection at once.
    void Replace(std::vector<std::string> rows)
    {
        own_ = std::move(rows);
        table_.reset();
        order_.clear();
        Reset(static_cast<unsigned>(own_.size()));
    }
    void Replace(std::shared_ptr<const std::vector<std::string>> table, std::vector<std::uint32_t> order)
    {
        // Positions outside the table would read past it when the view asks for them.
        const std::size_t size = table ? table->size() : 0;
        order.erase(std::remove_if(order.begin(), order.end(), [size](std::uint32_t i) { return i >= size; }),
                    order.end());
        own_.clear();
        own_.shrink_to_fit();
        table_ = std::move(table);
        order_ = std::move(order);
        if (!table_) order_.clear();
        Reset(static_cast<unsigned>(Count()));
    }
    void AppendRow(std::string text)
    {
        if (table_) {
            // An appended row makes the rows the list's own again.
            std::vector<std::string> rows;
            rows.reserve(order_.size() + 1);
            for (const std::uint32_t i : order_) rows.push_back((*table_)[i]);
            own_ = std::move(rows);
            table_.reset();
            order_.clear();
        }
        own_.push_back(std::move(text));
        RowAppended();
    }

    void GetValueByRow(wxVariant& variant, unsigned row, unsigned) const override
    {
        variant = row < Count() ? wxString::FromUTF8(Text(row)) : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    std::vector<std::string> own_;
    std::shared_ptr<const std::vector<std::string>> table_;
    std::vector<std::uint32_t> order_;
};

VirtualListBox::VirtualListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool VirtualListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style, const wxString& name)
{
    // The list-box styles are remembered on this window but not given to it: a plain window
    // with a scroll style would grow scroll bars of its own around the native view.
    const long listStyles = style & (wxLB_EXTENDED | wxLB_MULTIPLE | wxLB_HSCROLL);
    if (!wxWindow::Create(parent, id, pos, size, (style & ~listStyles) | wxBORDER_NONE, name)) return false;
    SetWindowStyleFlag(GetWindowStyleFlag() | listStyles);

    long viewStyle = wxDV_NO_HEADER;
    if (MultipleSelection()) viewStyle |= wxDV_MULTIPLE;
    view_ = new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, viewStyle);
    model_ = new Model;
    view_->AssociateModel(model_);
    model_->DecRef(); // the view holds it from here on
    column_ = new wxDataViewColumn(wxString(), new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT), 0,
                                   wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT, 0);
    view_->AppendColumn(column_);
#ifdef __WXGTK__
    // Every row has the height of the first: the tree view then measures one row instead of
    // laying out the text of every row whenever the rows are replaced.
    gtk_tree_view_column_set_sizing(GTK_TREE_VIEW_COLUMN(column_->GetGtkHandle()), GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view_->GtkGetTreeView()), TRUE);
#endif
    FixRowSize();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    SetSizer(sizer);
    // A plain window starts at a token size, and the view laid out in it would be too small
    // for its own scroll bars: GTK then gives them a negative length and says so on the
    // terminal. It starts at the size the view asks for instead.
    if (size == wxDefaultSize) SetSize(GetBestSize());

    view_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &VirtualListBox::OnSelectionChanged, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &VirtualListBox::OnActivated, this);
    view_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &VirtualListBox::OnItemContextMenu, this);
    view_->Bind(wxEVT_KEY_DOWN, &VirtualListBox::OnViewKey, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        ApplyColumnWidth(); // a new size changes no row's width
        event.Skip();
    });
    return true;
}

VirtualListBox::~VirtualListBox() = default;

unsigned VirtualListBox::GetCount() const
{
    return model_ ? static_cast<unsigned>(model_->Count()) : 0;
}

const std::string& VirtualListBox::RowText(std::size_t n) const
{
    return model_->Text(n);
}

void VirtualListBox::SetRows(std::vector<std::string> rows)
{
    if (!model_) return;
    quiet_ = true;
    // The new model drops the old selection with the old rows; unselecting them first would
    // walk every old row once more.
    model_->Replace(std::move(rows));
    quiet_ = false;
    UpdateColumnWidth();
}

void VirtualListBox::SetRows(std::shared_ptr<const std::vector<std::string>> table, std::vector<std::uint32_t> order)
{
    if (!model_) return;
    quiet_ = true;
    model_->Replace(std::move(table), std::move(order));
    quiet_ = false;
    UpdateColumnWidth();
}

wxString VirtualListBox::GetString(unsigned n) const
{
    return n < GetCount() ? wxString::FromUTF8(model_->Text(n)) : wxString();
}

int VirtualListBox::Append(const wxString& text)
{
    if (!model_) return wxNOT_FOUND;
    quiet_ = true;
    model_->AppendRow(text.utf8_string());
    quiet_ = false;
    // Only the new row can be longer than the longest so far: filling a list row by row
    // measures each row once.
    const std::size_t added = model_->Count() - 1;
    if (HasFlag(wxLB_HSCROLL) && (added == 0 || model_->Text(added).size() > model_->Text(longestRow_).size())) {
        longestRow_ = added;
        rowsWidth_ = MeasureRow(added);
    }
    ApplyColumnWidth();
    return static_cast<int>(added);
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
    if (!view_) return 0;
    wxDataViewItemArray items;
    view_->GetSelections(items);
    for (const wxDataViewItem& item : items) {
        const unsigned row = model_->GetRow(item);
        if (row < model_->Count()) selections.push_back(static_cast<int>(row));
    }
    std::sort(selections.begin(), selections.end());
    return static_cast<int>(selections.size());
}

int VirtualListBox::GetSelection() const
{
    wxArrayInt selections;
    return GetSelections(selections) > 0 ? selections[0] : wxNOT_FOUND;
}

void VirtualListBox::SetSelection(int n, bool select)
{
    if (!view_) return;
    // Like the toolkit's list box, a selection made by the program sends no event.
    quiet_ = true;
    if (n == wxNOT_FOUND) {
        view_->UnselectAll();
    } else if (n >= 0 && static_cast<std::size_t>(n) < model_->Count()) {
        const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(n));
        if (!select)
            view_->Unselect(item);
        else if (MultipleSelection())
            view_->Select(item);
        else {
            wxDataViewItemArray one;
            one.push_back(item);
            view_->SetSelections(one);
        }
    }
    quiet_ = false;
}

bool VirtualListBox::IsSelected(int n) const
{
    return view_ && n >= 0 && static_cast<std::size_t>(n) < model_->Count() &&
           view_->IsSelected(model_->GetItem(static_cast<unsigned>(n)));
}

void VirtualListBox::SetFirstItem(int n)
{
    EnsureVisible(n);
}

void VirtualListBox::EnsureVisible(int n)
{
    if (view_ && n >= 0 && static_cast<std::size_t>(n) < model_->Count())
        view_->EnsureVisible(model_->GetItem(static_cast<unsigned>(n)));
}

bool VirtualListBox::SetFont(const wxFont& font)
{
    if (!wxWindow::SetFont(font)) return false;
    if (view_) view_->SetFont(font);
    FixRowSize();
    UpdateColumnWidth();
    return true;
}

bool VirtualListBox::SetBackgroundColour(const wxColour& colour)
{
    if (!wxWindow::SetBackgroundColour(colour)) return false;
    if (view_) view_->SetBackgroundColour(colour);
    return true;
}

bool VirtualListBox::SetForegroundColour(const wxColour& colour)
{
    if (!wxWindow::SetForegroundColour(colour)) return false;
    if (view_) view_->SetForegroundColour(colour);
    return true;
}

void VirtualListBox::SetFocus()
{
    if (view_)
        view_->SetFocus();
    else
        wxWindow::SetFocus();
}

wxSize VirtualListBox::DoGetBestSize() const
{
    // What the toolkit's list box asks for when empty: three rows and a little width. The
    // rows themselves do not count, so that a refill never changes the layout.
    int charWidth = 0, charHeight = 0;
    const wxFont font = GetFont();
    GetTextExtent("X", &charWidth, &charHeight, nullptr, nullptr, &font);
    const int width = std::max(3 * charWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 100);
    return wxSize(width, (charHeight + 4) * 3);
}

void VirtualListBox::SendListEvent(wxEventType type, int row)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    if (row >= 0 && static_cast<unsigned>(row) < GetCount()) {
        event.SetString(GetString(static_cast<unsigned>(row)));
        event.SetExtraLong(IsSelected(row) ? 1 : 0);
    }
    GetEventHandler()->ProcessEvent(event);
}

void VirtualListBox::OnSelectionChanged(wxDataViewEvent& event)
{
    if (quiet_) return;
    const wxDataViewItem item = event.GetItem();
    SendListEvent(wxEVT_LISTBOX, item.IsOk() ? static_cast<int>(model_->GetRow(item)) : GetSelection());
}

void VirtualListBox::OnActivated(wxDataViewEvent& event)
{
    const wxDataViewItem item = event.GetItem();
    if (!item.IsOk()) return;
    SendListEvent(wxEVT_LISTBOX_DCLICK, static_cast<int>(model_->GetRow(item)));
}

void VirtualListBox::OnItemContextMenu(wxDataViewEvent& event)
{
    // The window binds its menu on the list itself, as on a list box.
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), wxGetMousePosition());
    menu.SetEventObject(this);
    if (!GetEventHandler()->ProcessEvent(menu)) event.Skip();
}

void VirtualListBox::OnViewKey(wxKeyEvent& event)
{
    // Keys reach the native view; handlers bound on the list see them first.
    wxKeyEvent key(event);
    key.SetEventObject(this);
    key.SetId(GetId());
    if (!GetEventHandler()->ProcessEvent(key)) event.Skip();
}

void VirtualListBox::UpdateColumnWidth()
{
    if (!column_ || !model_) return;
    rowsWidth_ = 0;
    longestRow_ = 0;
    const std::size_t count = model_->Count();
    if (HasFlag(wxLB_HSCROLL) && count > 0) {
        // The longest text stands in for the widest, so that not every row is measured.
        std::size_t longest = model_->Text(0).size();
        for (std::size_t i = 1; i < count; ++i) {
            const std::size_t size = model_->Text(i).size();
            if (size > longest) {
                longest = size;
                longestRow_ = i;
            }
        }
        rowsWidth_ = MeasureRow(longestRow_);
    }
    ApplyColumnWidth();
}

int VirtualListBox::MeasureRow(std::size_t n) const
{
    int width = 0, height = 0;
    const wxFont font = view_->GetFont();
    GetTextExtent(wxString::FromUTF8(model_->Text(n)), &width, &height, nullptr, nullptr, &font);
    return width + kTextPadding;
}

void VirtualListBox::ApplyColumnWidth()
{
    if (!column_ || !model_) return;
    const int page = std::max(view_->GetClientSize().x, 1);
    const int wanted = std::max(rowsWidth_, page);
    if (column_->GetWidth() != wanted) column_->SetWidth(wanted);
}

void VirtualListBox::FixRowSize()
{
#ifdef __WXGTK__
    // Left to itself, the tree view measures the text of every row it shows after a refill:
    // it shapes the text and asks the font for its metrics, which costs several times what
    // drawing the rows costs. Every row is one line of the list's font and the column is
    // as wide as the longest row, so one measured line gives every row's size.
    if (!column_) return;
    GtkCellRenderer* cell = column_->GetRenderer()->GetGtkHandle();
    GtkWidget* tree = view_->GtkGetTreeView();
    gtk_cell_renderer_set_fixed_size(cell, -1, -1);
    // Accents above and descenders below: the tallest a line of Latin text gets.
    g_object_set(G_OBJECT(cell), "text", "\xc3\x81gjy|", NULL);
    int minimum = 0, natural = 0;
    gtk_cell_renderer_get_preferred_height(cell, tree, &minimum, &natural);
    g_object_set(G_OBJECT(cell), "text", "", NULL);
    rowHeight_ = std::max(natural, 1);
    // The width asked for is never used: the column's own width is fixed.
    gtk_cell_renderer_set_fixed_size(cell, 1, rowHeight_);
#endif
}
