#include "frame/ListBoxRows.h"

#include "core/RowEdits.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <optional>

namespace {

wxArrayString ToArray(const std::vector<std::string>& rows, std::size_t from, std::size_t to)
{
    wxArrayString out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) out.push_back(wxString::FromUTF8(rows[i]));
    return out;
}

#ifdef __WXGTK__
/// A fixed-width column needs the width of its widest row to scroll sideways; the longest
/// text stands in for the widest so that not every row is measured.
void FitColumnWidth(wxListBox* list, const std::vector<std::string>& rows)
{
    GtkTreeViewColumn* column = gtk_tree_view_get_column(list->m_treeview, 0);
    if (!column) return;
    std::size_t longest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].size() > rows[longest].size()) longest = i;
    int width = 0;
    if (!rows.empty()) width = list->GetTextExtent(wxString::FromUTF8(rows[longest])).GetWidth() + 24;
    width = std::max(width, list->GetClientSize().GetWidth());
    if (gtk_tree_view_column_get_fixed_width(column) != width)
        gtk_tree_view_column_set_fixed_width(column, std::max(width, 1));
}
#endif

constexpr std::size_t kMaxInsertRuns = 8;

/// How many runs of neighbouring indices the ascending indices form.
std::size_t InsertRuns(const std::vector<std::size_t>& rows)
{
    std::size_t runs = 0;
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (k == 0 || rows[k] != rows[k - 1] + 1) ++runs;
    return runs;
}

/// Removes the rows at the ascending indices. The toolkit's own one-row delete asks for
/// the whole selection each time, which makes thousands of deletes quadratic; walking the
/// rows once is linear. Nothing is selected here, so no selection event is lost.
void RemoveRows(wxListBox* list, const std::vector<std::size_t>& rows)
{
#ifdef __WXGTK__
    GtkTreeModel* model = GTK_TREE_MODEL(list->m_liststore);
    GtkTreeIter iter;
    bool valid = model && gtk_tree_model_get_iter_first(model, &iter);
    std::size_t index = 0, next = 0;
    while (valid && next < rows.size()) {
        if (index == rows[next]) {
            valid = gtk_list_store_remove(list->m_liststore, &iter); // moves on to the next row
            ++next;
        } else {
            valid = gtk_tree_model_iter_next(model, &iter);
        }
        ++index;
    }
#else
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) list->Delete(static_cast<unsigned>(*it));
#endif
}

} // namespace

void UseFixedRowHeight(wxListBox* list)
{
#ifdef __WXGTK__
    if (!list || !list->m_treeview || gtk_tree_view_get_fixed_height_mode(list->m_treeview)) return;
    GtkTreeViewColumn* column = gtk_tree_view_get_column(list->m_treeview, 0);
    if (!column) return;
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(column, std::max(list->GetClientSize().GetWidth(), 1));
    gtk_tree_view_set_fixed_height_mode(list->m_treeview, TRUE);
#else
    (void)list;
#endif
}

void ReplaceListBoxRows(wxListBox* list, std::vector<std::string>& current,
                        const std::vector<std::string>& next)
{
    if (!list) return;
    UseFixedRowHeight(list);
    list->Freeze();
    list->SetSelection(wxNOT_FOUND);
    // Someone else may have changed the rows; then the whole list is written again.
    const bool inStep = list->GetCount() == current.size();
    std::optional<std::vector<std::size_t>> removals, inserts;
    if (inStep) removals = RowsToRemove(current, next);
    if (inStep && !removals) inserts = RowsToInsert(current, next);
    // Every insert call of the toolkit reads the whole selection first: many scattered runs
    // cost more than writing the list once.
    if (inserts && InsertRuns(*inserts) > kMaxInsertRuns) inserts.reset();
    if (removals) {
        RemoveRows(list, *removals);
    } else if (inserts) {
        // Runs of neighbouring rows go in with one call each, in ascending order, so every
        // position is already final when a run is inserted there.
        std::size_t k = 0;
        while (k < inserts->size()) {
            std::size_t end = k + 1;
            while (end < inserts->size() && (*inserts)[end] == (*inserts)[end - 1] + 1) ++end;
            const std::size_t from = (*inserts)[k];
            const std::size_t to = (*inserts)[end - 1] + 1;
            list->Insert(ToArray(next, from, to), static_cast<unsigned>(from));
            k = end;
        }
    } else {
        list->Set(ToArray(next, 0, next.size()));
    }
    current = next;
#ifdef __WXGTK__
    FitColumnWidth(list, current);
#endif
    list->Thaw();
}
