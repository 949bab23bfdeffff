#pragma once
// The selected rows of one of the audio page's song lists, ascending. Both lists answer
// GetSelections alike, though only the generated one is the toolkit's list box.
#include <wx/dynarray.h>

#include <algorithm>
#include <vector>

template <class List>
std::vector<int> SelectedListRows(const List* list)
{
    std::vector<int> rows;
    if (!list) return rows;
    wxArrayInt selections;
    list->GetSelections(selections);
    rows.assign(selections.begin(), selections.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}
