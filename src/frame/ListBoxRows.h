#pragma once
// Filling the large list boxes of the audio page. A refill happens inside one freeze and,
// where the new rows only narrow or widen the old ones, touches only the rows that change.
#include <string>
#include <vector>

class wxListBox;

/// Makes the list box show rows of one fixed height, so that thousands of rows do not
/// make the toolkit measure each of them after a refill. Done once per list box.
void UseFixedRowHeight(wxListBox* list);

/// Replaces the rows of the list box (which shows `current`) with `next` inside one freeze,
/// editing only the rows that differ when `next` narrows or widens `current`; `current`
/// becomes `next`. Every row is left unselected.
void ReplaceListBoxRows(wxListBox* list, std::vector<std::string>& current,
                        const std::vector<std::string>& next);
