/*
 * Prepares what a list of used songs shows, in plain functions that keep no state. The filter
 * returns positions into the entry vector, and the row lookup sends selected list rows through
 * that same result to get back to the entries. Both calls have to work from one filtering pass, or
 * rows would name other songs.
 */
#include "audio/UsedSongsView.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Trimmed(const std::string& text)
{
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

} // namespace

std::string FormatUsedSongsStatus(std::size_t used, std::size_t total)
{
    double usedPct = 0.0, freePct = 0.0;
    if (total > 0) {
        // The cap touches the share alone, while the text prints both counts as given; 1 of 8
        // gives 12.5 and 87.5.
        usedPct = static_cast<double>(std::min(used, total)) * 100.0 / static_cast<double>(total);
        freePct = std::max(100.0 - usedPct, 0.0);
    }
    char text[160];
    std::snprintf(text, sizeof text, "Used Songs: %zu of %zu (%.1f%% used, %.1f%% free)", used, total,
                  usedPct, freePct);
    return text;
}

std::vector<int> FilterUsedSongEntries(const std::vector<UsedSongEntry>& entries, const std::string& filter,
                                       const std::function<std::string(const std::string&)>& lower)
{
    const auto low = [&](const std::string& s) { return lower ? lower(s) : AsciiLower(s); };
    // Trimming comes after lower-casing, so a filter of blanks alone ends up empty and keeps every
    // entry.
    const std::string needle = Trimmed(low(filter));
    std::vector<int> visible;
    visible.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (needle.empty() || low(entries[i].display).find(needle) != std::string::npos)
            visible.push_back(static_cast<int>(i));
    return visible;
}

std::vector<int> UsedEntriesForRows(const std::vector<int>& visible, const std::vector<int>& rows)
{
    std::vector<int> positions;
    for (const int r : rows)
        if (r >= 0 && static_cast<std::size_t>(r) < visible.size())
            positions.push_back(visible[static_cast<std::size_t>(r)]);
    // Equal values must be neighbours for unique to drop them: visible {2, 5, 7} with rows {2, 0,
    // 2, 9} gives {2, 7}.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}
