#pragma once
// What the used-songs viewer shows: the status line with the used share of the library,
// the entries a search leaves in view, and the entries behind selected rows. Toolkit-free;
// the dialog lends its own lower-casing so non-ASCII letters match as the user expects.
#include "audio/UsedSongs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

/// "Used Songs: u of t (x.x% used, y.y% free)": used capped at the total, 0% of nothing.
std::string FormatUsedSongsStatus(std::size_t used, std::size_t total);

/// Positions of the entries whose lower-cased display text contains the lower-cased,
/// trimmed filter (every entry for an empty filter). lower defaults to ASCII lower-casing.
std::vector<int> FilterUsedSongEntries(const std::vector<UsedSongEntry>& entries, const std::string& filter,
                                       const std::function<std::string(const std::string&)>& lower = {});

/// The entry positions behind list rows through the visible map: rows outside it are
/// ignored, the result sorted without repeats.
std::vector<int> UsedEntriesForRows(const std::vector<int>& visible, const std::vector<int>& rows);
