#pragma once
// The selected rows of one of the audio page's song lists, ascending. Both lists answer
// GetSelections alike, though only the generated one is the toolkit's list box.
#include <wx/dynarray.h>

#include <algorithm>
#include <cstddef>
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

/// Every row of a list of n rows, ascending: the selection of a list made of the selected
/// songs alone.
inline std::vector<int> EveryRow(std::size_t n)
{
    std::vector<int> rows(n);
    for (std::size_t i = 0; i < n; ++i) rows[i] = static_cast<int>(i);
    return rows;
}
