/*
 * Builds the texts for a list of chosen songs, changes that list by row number and sums playing
 * times. These are free functions with no state of their own: callers lend the vectors and, where
 * needed, an isUsed test. UsedRowsInSelection finds the selected rows whose songs are used,
 * AppendViewRows leaves such songs out on request, and MakeUniqueSongsQuestion words a question
 * from the rows left out. Row numbers outside their list are dropped without an error.
 */
#include "audio/GeneratedList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_set>

std::string FormatGeneratedRow(const AudioTrack& track)
{
    std::string row;
    if (!track.artist.empty()) row = track.artist + " - ";
    return row + track.title + " (" + FormatDurationCompact(track.duration) + ")";
}

int RoundSecondsHalfAway(double seconds)
{
    // Not-a-number compares false with both bounds below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(seconds)) return 0;
    const double r = std::round(seconds);
    // The bounds are tested as doubles before the cast, because converting a value outside int is
    // undefined. So 2.5 gives 3, -2.5 gives -3 and 1e12 gives INT_MAX.
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

std::string FormatGeneratedTotal(double seconds)
{
    const double shifted = seconds + 0.5;
    long long s = 0;
    // The cast drops the fraction, so adding 0.5 first rounds: 59.5 becomes 60 and prints
    // 00:01:00, while 3725.4 becomes 3725 and prints 01:02:05. Negative, infinite, not-a-number or
    // huge totals keep s at 0.
    if (std::isfinite(shifted) && shifted > 0 && shifted < 9.0e15) s = static_cast<long long>(shifted);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
    return buf;
}

long long RemainingVideoSeconds(long long videoSeconds, double generatedSeconds)
{
    // Uses the rounded total, so a 300 second video with 120.5 seconds of songs has 300 - 121 =
    // 179 left.
    const long long remaining = videoSeconds - RoundSecondsHalfAway(generatedSeconds);
    return videoSeconds <= 0 || remaining < 0 ? 0 : remaining;
}

std::string FormatRemainingTime(long long seconds)
{
    // Division and remainder keep the sign, so a negative count would put a minus in several
    // fields.
    if (seconds < 0) seconds = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Remaining Time: %02lld:%02lld:%02lld", seconds / 3600,
                  (seconds % 3600) / 60, seconds % 60);
    return buf;
}

namespace {
// Works for any track list, which is how RemoveRows checks rows of the generated list with it.
bool InView(int row, const std::vector<AudioTrack>& view)
{
    return row >= 0 && static_cast<size_t>(row) < view.size();
}
} // namespace

std::vector<int> UsedRowsInSelection(const std::vector<int>& rows, const std::vector<AudioTrack>& view,
                                     const std::function<bool(const AudioTrack&)>& isUsed)
{
    std::vector<int> used;
    for (int r : rows)
        if (InView(r, view) && isUsed(view[static_cast<size_t>(r)])) used.push_back(r);
    return used;
}

int AppendViewRows(std::vector<AudioTrack>& generated, const std::vector<AudioTrack>& view,
                   const std::vector<int>& rows, bool skipUsed,
                   const std::function<bool(const AudioTrack&)>& isUsed)
{
    int added = 0;
    for (int r : rows) {
        if (!InView(r, view)) continue;
        const AudioTrack& song = view[static_cast<size_t>(r)];
        // Asked afresh for each row, after earlier rows were appended, so a test that reads
        // generated also sees the songs this call has added.
        if (skipUsed && isUsed(song)) continue;
        generated.push_back(song);
        ++added;
    }
    return added;
}

int RemoveRows(std::vector<AudioTrack>& generated, const std::vector<int>& rows)
{
    // Rows are marked first and removed in one pass, since erasing one by one would shift the
    // later row numbers. With four songs and rows {1, 1, 5}, only index 1 is marked and the result
    // is 1.
    std::vector<bool> drop(generated.size(), false);
    for (int r : rows)
        if (InView(r, generated)) drop[static_cast<size_t>(r)] = true;
    const int removed = static_cast<int>(std::count(drop.begin(), drop.end(), true));
    if (removed == 0) return 0;
    std::vector<AudioTrack> kept;
    kept.reserve(generated.size() - static_cast<size_t>(removed));
    // Songs are moved out of generated, which is then replaced as a whole by kept.
    for (size_t i = 0; i < generated.size(); ++i)
        if (!drop[i]) kept.push_back(std::move(generated[i]));
    generated = std::move(kept);
    return removed;
}

double SelectedAudioSeconds(int viewMode, const std::vector<int>& rows, const std::vector<AudioTrack>& view,
                            const std::vector<AudioGroupRow>& groupRows,
                            const std::vector<AudioTrack>& library)
{
    double total = 0.0;
    // Here a row given twice counts twice; the sets used for the other views collapse repeats.
    if (viewMode == 0) {
        for (int r : rows)
            if (InView(r, view)) total += view[static_cast<size_t>(r)].duration;
        return total;
    }
    auto group = [&](int r) -> const AudioGroupRow* {
        return r >= 0 && static_cast<size_t>(r) < groupRows.size() ? &groupRows[static_cast<size_t>(r)]
                                                                   : nullptr;
    };
    if (viewMode == 1) {
        // Rows without an artist stay out of the set, so library songs with an empty artist never
        // match.
        std::unordered_set<std::string> artists;
        for (int r : rows)
            if (const AudioGroupRow* g = group(r); g && !g->artist.empty()) artists.insert(g->artist);
        if (artists.empty()) return 0.0;
        for (const AudioTrack& t : library)
            if (artists.count(t.artist)) total += t.duration;
        return total;
    }
    // Albums are keyed by artist and album together: two artists' albums of one name differ.
    std::unordered_set<std::string> albums;
    // Reached for every viewMode other than 0 and 1. A row needs both names to count.
    for (int r : rows)
        if (const AudioGroupRow* g = group(r); g && !g->artist.empty() && !g->album.empty())
            albums.insert(g->artist + "||" + g->album);
    if (albums.empty()) return 0.0;
    for (const AudioTrack& t : library)
        if (!t.artist.empty() && !t.album.empty() && albums.count(t.artist + "||" + t.album))
            total += t.duration;
    return total;
}

UniqueSongsQuestion MakeUniqueSongsQuestion(int skippedCount, int selectedCount,
                                            const std::vector<AudioTrack>& view,
                                            const std::vector<int>& skipped)
{
    UniqueSongsQuestion q;
    q.caption = "Unique Songs \xE2\x80\x94 Some items were skipped";
    q.yesLabel = "Disable Unique & Add";
    q.noLabel = "Keep Unique";
    q.message =
        std::to_string(skippedCount) + " of " + std::to_string(selectedCount) +
        " selected song(s) were skipped because \"Unique Songs\" is enabled and these song(s) are "
        "already in the generated list.\n\nTo resolve:\n - Disable \"Unique Songs\" (allows duplicates), "
        "or\n - Remove the already-used song(s) from the generated list and try again.\n\nDo you want "
        "to disable \"Unique Songs\" now and add the skipped song(s)?";
    // The heading counts come from the caller, but the lines and the "more" figure come from
    // skipped: 12 rows give at most ten lines and "... and 2 more". A row outside the view takes
    // one of the ten places without giving a line.
    const size_t shown = std::min<size_t>(10, skipped.size());
    for (size_t i = 0; i < shown; ++i) {
        const int r = skipped[i];
        if (!InView(r, view)) continue;
        const AudioTrack& t = view[static_cast<size_t>(r)];
        std::string name;
        if (!t.title.empty())
            name = t.artist.empty() ? t.title : t.title + " - " + t.artist;
        else
            name = t.fileName.empty() ? "(unknown)" : t.fileName;
        // The space after the last escape is needed, because a hex escape takes in every hex digit
        // that follows it.
        q.detail += " \xE2\x80\xA2 " + name + "\n";
    }
    if (skipped.size() > 10) q.detail += " ... and " + std::to_string(skipped.size() - 10) + " more\n";
    return q;
}

std::string SongsAddedStatus(int added)
{
    if (added <= 0) return "No songs added (unique filter or invalid selection).";
    return "Added " + std::to_string(added) + " song" + (added == 1 ? "" : "s") + " to generated list.";
}

std::string UniqueSongsDisabledStatus(int added)
{
    // Has no separate wording for none: 0 gives "0 previously skipped songs", 1 drops the "s".
    return "Unique Songs disabled; added " + std::to_string(added) + " previously skipped song" +
           (added == 1 ? "" : "s") + ".";
}
