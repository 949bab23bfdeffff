#pragma once
// The smallest edit that turns one list of row texts into another when the change is a
// pure narrowing or widening, as typing into or deleting from a search box gives. A list
// control pays for every row it adds or removes, so editing only the rows that change is
// much cheaper than clearing and refilling thousands of them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// When next keeps some rows of current in their order and adds none: the indices (in
/// current, ascending) of the rows to remove. Nothing when next is not such a sub-list.
std::optional<std::vector<std::size_t>> RowsToRemove(const std::vector<std::string>& current,
                                                     const std::vector<std::string>& next);
/// When next holds every row of current in its order plus others: the indices (in next,
/// ascending) of the rows to insert. Nothing when current is not such a sub-list.
std::optional<std::vector<std::size_t>> RowsToInsert(const std::vector<std::string>& current,
                                                     const std::vector<std::string>& next);
