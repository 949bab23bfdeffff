/*
 * Turns stored song rows into a song library and the library into the text lists of songs, artists
 * and albums. PrepareLibraryKeys works out lower-cased search texts, sort ranks and ready-made row
 * texts once. The list builders then filter the library to song positions, gather those into
 * groups for the artist and album views, sort, and hand the result to a renderer that forms the
 * rows. Songs travel as indices into the library vector, so keys and views fit just the library
 * they were built from, in the same order. Whether a song is used is asked through a callback,
 * mostly while rendering. The genre helpers at the end fill the genre choice.
 */
#include "audio/AudioViews.h"

#include "core/TextUtil.h"
#include "database/DatabaseManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// A fixed set of six ASCII characters, so the answer does not depend on the C locale as
// std::isspace does. The unsigned parameter keeps bytes of UTF-8 text from arriving as negative
// values.
bool IsWs(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Text made up of white space alone comes back empty, which Matches takes as no search.
std::string TrimWs(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsWs(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && IsWs(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

/// Lower-case bytes compare like CompareTextNoCase on the originals (unsigned, prefix first).
int Cmp(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A NaN on either side makes both comparisons false and so counts as equal to any number, which
// would break the ordering std::sort relies on. Callers therefore pass values that went through
// DurationSortKey.
int CmpNum(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Index i is a library position, and lowerSearch must already be lower case because the haystack
// is. An empty search lets the song through without touching the keys.
bool Matches(const AudioLibraryKeys& keys, std::size_t i, const std::string& lowerSearch)
{
    return lowerSearch.empty() || keys.haystack[i].find(lowerSearch) != std::string::npos;
}

/// Songs in display order: duration (when asked) then name rank; descending reverses all.
void SortSongs(std::vector<std::size_t>& songs, const AudioLibraryKeys& keys, bool byDuration,
               bool descending)
{
    // Most of the library: picking the songs out of the order prepared at load is cheaper
    // than sorting them. The orders are total, so descending is the exact reverse.
    const std::vector<std::uint32_t>& order = byDuration ? keys.durationOrder : keys.nameOrder;
    // The pass over the prepared order costs one step per library song however few are wanted, so
    // it is taken when more than a sixteenth is selected: with 16,000 songs, from 1,001 upwards.
    // The size test sends keys without a full order to the plain sort.
    if (order.size() == keys.size() && songs.size() * 16 > order.size()) {
        // Flags by library position replace a lookup per song. A position listed twice would come
        // out once here but twice from the sort below, so songs must hold distinct positions.
        std::vector<unsigned char> member(order.size(), 0);
        for (const std::size_t i : songs) member[i] = 1;
        songs.clear();
        if (descending) {
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (member[*it]) songs.push_back(*it);
        } else {
            for (const std::uint32_t i : order)
                if (member[i]) songs.push_back(i);
        }
        return;
    }
    // The lambda takes its arguments by value, so swapping them turns the whole order round, name
    // ties included. Name ranks are distinct, hence no two songs compare equal and the result
    // matches the prepared orders above.
    std::sort(songs.begin(), songs.end(), [&](std::size_t a, std::size_t b) {
        if (descending) std::swap(a, b);
        if (byDuration) {
            const int c = CmpNum(keys.durationKey[a], keys.durationKey[b]);
            if (c != 0) return c < 0;
        }
        return keys.nameRank[a] < keys.nameRank[b];
    });
}

/// A group while it is gathered, with its lower-cased names for sorting.
struct Group {
    AudioGroupRow row;
    // Library position of the song that opened the group. It ends up in groupFirst, where
    // RenderGenreRefreshRows uses it to borrow that song's fields.
    std::size_t first = 0;
    // Lower-cased once when the group is made, so that SortGroups does not convert names again in
    // each comparison.
    std::string lowArtist;
    std::string lowAlbum;
};

enum class GroupBy { Artist, Album };

// Multiplying one half makes the order of the names count: a plain xor would give (x, y) and (y,
// x) the same hash, and 0 for a pair of equal names.
struct NameViewPairHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& p) const
    {
        const std::hash<std::string_view> hash;
        return hash(p.first) * 1315423911u ^ hash(p.second);
    }
};

/// Gathers songs (in the given order) into artist or (artist, album) groups, in order of
/// first appearance. Songs without the grouping name are left out; album groups keep an
/// empty artist. Used durations are summed only when sumUsed is set.
std::vector<Group> GatherGroups(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                const std::vector<std::size_t>& songs, GroupBy by, bool sumUsed,
                                const UsedSongTest& isUsed)
{
    std::vector<Group> groups;
    // Keyed by views of the library's own names: looking a song up copies no name.
    std::unordered_map<std::string_view, std::size_t> byArtist;
    // The views point into the library's strings, not into groups, so growth of the groups vector
    // leaves them valid. The library must stay unchanged while the maps live.
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::size_t, NameViewPairHash> byPair;
    if (by == GroupBy::Artist)
        byArtist.reserve(songs.size());
    else
        byPair.reserve(songs.size());
    for (const std::size_t i : songs) {
        const AudioTrack& t = library[i];
        std::size_t slot = 0;
        if (by == GroupBy::Artist) {
            if (t.artist.empty()) continue;
            // The value offered is the index the next push_back will fill, so a third distinct
            // artist gets slot 2; for a known artist try_emplace keeps the old slot. Names are
            // matched byte for byte, so "Abba" and "ABBA" form two groups.
            const auto [it, added] = byArtist.try_emplace(std::string_view(t.artist), groups.size());
            slot = it->second;
            if (added) {
                groups.push_back(
                    Group{{t.artist, std::string(), 0.0, 0.0}, i, keys.artist[i], std::string()});
            }
        } else {
            // A missing artist does not exclude the song here: albums without one are gathered
            // under the pair of an empty artist and the album name.
            if (t.album.empty()) continue;
            const auto [it, added] = byPair.try_emplace(
                std::pair<std::string_view, std::string_view>(t.artist, t.album), groups.size());
            slot = it->second;
            if (added)
                groups.push_back(Group{{t.artist, t.album, 0.0, 0.0}, i, keys.artist[i], keys.album[i]});
        }
        // The reference is taken after the possible push_back, since growing the vector would
        // leave an earlier one dangling.
        Group& g = groups[slot];
        g.row.totalSeconds += t.duration;
        // The flag comes first to spare the callback, and an empty callback must be tested before
        // the call; it counts as nothing used.
        if (sumUsed && isUsed && isUsed(t)) g.row.usedSeconds += t.duration;
    }
    return groups;
}

enum class GroupOrder {
    Artist,          ///< artist rows
    AlbumThenArtist, ///< album rows, album name first
    ArtistThenAlbum, ///< album rows, artist name first
};

void SortGroups(std::vector<Group>& groups, GroupOrder order, bool byDuration, bool descending)
{
    std::sort(groups.begin(), groups.end(), [&](const Group& x, const Group& y) {
        // Exchanging the two sides once reverses every later step, so descending order also
        // reverses the name tie-breaks and not just the main key.
        const Group& a = descending ? y : x;
        const Group& b = descending ? x : y;
        int c = 0;
        // Totals are made comparable here because adding a single NaN duration turns the whole sum
        // into NaN.
        if (byDuration) c = CmpNum(DurationSortKey(a.row.totalSeconds), DurationSortKey(b.row.totalSeconds));
        if (c == 0) {
            switch (order) {
            case GroupOrder::Artist: c = Cmp(a.lowArtist, b.lowArtist); break;
            case GroupOrder::AlbumThenArtist:
                c = Cmp(a.lowAlbum, b.lowAlbum);
                if (c == 0) c = Cmp(a.lowArtist, b.lowArtist);
                break;
            case GroupOrder::ArtistThenAlbum:
                c = Cmp(a.lowArtist, b.lowArtist);
                if (c == 0) c = Cmp(a.lowAlbum, b.lowAlbum);
                break;
            }
        }
        // Names that differ only in letter case still get one fixed order.
        if (c == 0) c = Cmp(a.row.artist, b.row.artist);
        // The gatherers make one group per exact name or name pair, so two different groups cannot
        // tie after this step. That keeps the result fixed although std::sort does not preserve
        // the order of equal items.
        if (c == 0) c = Cmp(a.row.album, b.row.album);
        return c < 0;
    });
}

// Call it after sorting: groups and groupFirst are filled side by side, so entry k of both speaks
// of row k. The lower-cased names are left behind, as they serve sorting alone.
AudioViewRows ToViewRows(int viewMode, std::vector<Group>&& groups)
{
    AudioViewRows out;
    out.viewMode = viewMode;
    out.groups.reserve(groups.size());
    out.groupFirst.reserve(groups.size());
    for (Group& g : groups) {
        out.groups.push_back(std::move(g.row));
        out.groupFirst.push_back(g.first);
    }
    return out;
}

using DurationText = std::string (*)(double);

// The artist appears only beside a real title; a song shown by its file name goes without. Title
// "Blue", artist "Ann" and 65 seconds give "Blue - Ann (00:01:05)" with FormatDurationHms, or
// "Blue - Ann (01:05)" with FormatDurationShort.
std::string SongLine(const AudioTrack& t, bool used, DurationText duration)
{
    const std::string d = duration(t.duration);
    std::string line;
    const std::string& name = t.title.empty() ? t.fileName : t.title;
    // The fixed parts need at most 13 characters: 3 for " - ", 2 for " (", 1 for ")" and 7 for "
    // (Used)". The 16 therefore avoids a second allocation.
    line.reserve(name.size() + t.artist.size() + d.size() + 16);
    line += name;
    if (!t.title.empty() && !t.artist.empty()) {
        line += " - ";
        line += t.artist;
    }
    line += " (";
    line += d;
    line += ')';
    if (used) line += " (Used)";
    return line;
}

/// Where the prepared rows of a duration style stand among the keys' song rows.
struct PreparedRows {
    const AudioLibraryKeys* keys = nullptr; ///< nullptr: the keys hold none for this library
    std::size_t start = 0;                  ///< the first song's row without the used mark
    std::size_t songs = 0;                  ///< rows a block (the used-mark block follows)
};

// The result borrows the address of keys, so the keys must outlive it. An empty result makes
// RenderSongs format the rows itself.
PreparedRows CachedRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                        DurationText duration)
{
    const std::size_t n = library.size();
    // PrepareLibraryKeys writes four rows per song, so any other size means the table belongs to a
    // library of another length and its positions would be wrong.
    if (!keys.songRows || keys.songRows->size() != 4 * n) return {};
    // The style is told by the function's address, and any function other than FormatDurationShort
    // is taken for the hours style. With 1,000 songs the short rows start at 0 and the hours rows
    // at 2,000.
    return {&keys, duration == &FormatDurationShort ? 0 : 2 * n, n};
}

/// The songs rows shared by every renderer: used songs counted, hidden when asked. With the
/// texts prepared at load a keystroke only copies them, or only names their positions.
void RenderSongs(const std::vector<AudioTrack>& library, const std::vector<std::size_t>& songs, bool hideUsed,
                 const UsedSongTest& isUsed, DurationText duration, const PreparedRows& cached,
                 RenderedAudioList& out, bool byPosition = false)
{
    const std::vector<std::string>* prepared = cached.keys ? cached.keys->songRows.get() : nullptr;
    // Positions need a table to point into. Without one the request is dropped and the texts go to
    // out.rows, so a caller asking for positions must be ready for either form.
    byPosition = byPosition && prepared;
    // The table is handed out together with the positions, because the numbers in rowOrder mean
    // nothing without it.
    if (byPosition) out.rowTable = cached.keys->songRows;
    int shown = 0, usedCount = 0;
    double shownSeconds = 0.0, usedSeconds = 0.0;
    (byPosition ? out.rowOrder.reserve(songs.size()) : out.rows.reserve(songs.size()));
    out.songs.reserve(songs.size());
    for (const std::size_t i : songs) {
        const AudioTrack& t = library[i];
        const bool used = isUsed && isUsed(t);
        // Counting comes before the skip, so the status line still reports the used songs and
        // their time when they are hidden.
        if (used) {
            ++usedCount;
            usedSeconds += t.duration;
            if (hideUsed) continue;
        }
        // Block start, plus one block for the used mark, plus the library position. With 1,000
        // songs, used song 5 in the hours style is at 2,000 + 1,000 + 5 = 3,005.
        const std::size_t at = cached.start + (used ? cached.songs : 0) + i;
        if (byPosition) {
            out.rowOrder.push_back(static_cast<std::uint32_t>(at));
        } else if (prepared) {
            out.rows.push_back((*prepared)[at]);
        } else {
            out.rows.push_back(SongLine(t, used, duration));
        }
        // Written in step with the rows, so entry k names the song behind row k even after hidden
        // songs were skipped.
        out.songs.push_back(i);
        ++shown;
        shownSeconds += t.duration;
    }
    out.status = FormatAvailableSongsStatusText(shown, shownSeconds, usedCount, usedSeconds, hideUsed);
    out.hasStatus = true;
}

double NonNegative(double seconds)
{
    // NaN needs its own test because NaN < 0 is false and would let it through.
    return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
}

std::string CompactTotal(double seconds)
{
    return FormatDurationCompact(NonNegative(seconds));
}

/// Songs that pass exact artist and album filters (each only when set) and the search.
std::vector<std::size_t> FilterExact(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                     const std::optional<std::string>& artist,
                                     const std::optional<std::string>& album, const std::string& lowerSearch,
                                     bool needArtist, bool needAlbum)
{
    // The scan runs in library order, so the positions come out ascending and without repeats.
    // SortSongs relies on the latter, and dropping repeats relies on the former.
    std::vector<std::size_t> out;
    out.reserve(library.size());
    for (std::size_t i = 0; i < library.size(); ++i) {
        const AudioTrack& t = library[i];
        if (needArtist && t.artist.empty()) continue;
        if (needAlbum && t.album.empty()) continue;
        // A filter that is set but empty is still applied and keeps the songs without an artist;
        // the album filter works alike. BuildAvailableList differs here, treating an empty filter
        // as none.
        if (artist && t.artist != *artist) continue;
        if (album && t.album != *album) continue;
        // The substring search is the costliest test and so runs last, on songs that passed the
        // name checks.
        if (!Matches(keys, i, lowerSearch)) continue;
        out.push_back(i);
    }
    return out;
}

} // namespace

// ---- loading ------------------------------------------------------------------------------

AudioTrack TrackFromRow(const AudioTrackRow& row, GenreListRule rule)
{
    AudioTrack t;
    t.id = row.id;
    t.filePath = row.filePath;
    t.fileName = row.fileName;
    t.artist = row.artist;
    t.album = row.album;
    // With this fallback the title of a loaded song is empty only when its file name is empty as
    // well.
    t.title = row.title.empty() ? row.fileName : row.title;
    t.duration = row.duration;
    if (!row.directGenreIdsCSV.empty())
        t.genreIds = rule == GenreListRule::Full ? ParseGenreIdsFull(row.directGenreIdsCSV)
                                                 : ParseGenreIdsGenreRule(row.directGenreIdsCSV);
    if (!row.allGenreNamesCSV.empty())
        t.genreNames = rule == GenreListRule::Full ? ParseGenreNamesFull(row.allGenreNamesCSV)
                                                   : ParseGenreNamesGenreRule(row.allGenreNamesCSV);
    return t;
}

// Uses the full parsing rule whatever rule the track itself is built with, and compares numbers,
// so a row listing "12" does not count for genre 1 or 2.
bool RowHasGenre(const AudioTrackRow& row, int genreId)
{
    if (row.directGenreIdsCSV.empty()) return false;
    const std::vector<int> ids = ParseGenreIdsFull(row.directGenreIdsCSV);
    return std::find(ids.begin(), ids.end(), genreId) != ids.end();
}

// A negative genreId switches the genre filter off, while 0 is still looked for as an id. Row
// order is kept, and with it the meaning of later library positions.
std::vector<AudioTrack> TracksFromRows(const std::vector<AudioTrackRow>& rows, GenreListRule rule,
                                       int genreId)
{
    std::vector<AudioTrack> out;
    out.reserve(rows.size());
    for (const AudioTrackRow& r : rows)
        if (!r.deleted && (genreId < 0 || RowHasGenre(r, genreId))) out.push_back(TrackFromRow(r, rule));
    return out;
}

// Songs are matched by id against the rows marked deleted. Removing songs shifts the positions of
// those behind them, so keys and view rows made before a removal no longer fit the vector.
std::size_t DropTrashedSongs(std::vector<AudioTrack>& tracks, const std::vector<AudioTrackRow>& rows)
{
    std::unordered_set<int> trashed;
    for (const AudioTrackRow& r : rows)
        if (r.deleted) trashed.insert(r.id);
    if (trashed.empty()) return 0;
    const auto end = std::remove_if(tracks.begin(), tracks.end(),
                                    [&](const AudioTrack& t) { return trashed.count(t.id) > 0; });
    // The count has to be taken before erase, which invalidates the iterator it is measured from.
    const auto removed = static_cast<std::size_t>(tracks.end() - end);
    tracks.erase(end, tracks.end());
    return removed;
}

// ---- keys ---------------------------------------------------------------------------------

double DurationSortKey(double seconds)
{
    // A NaN sorts like a length of zero. Without a real number here the comparisons built on
    // CmpNum would be inconsistent.
    return std::isnan(seconds) ? 0.0 : seconds;
}

// Entry i of the per-song keys belongs to library[i], so the result is good as long as the songs
// keep their order and the fields KeysStandFor compares.
AudioLibraryKeys PrepareLibraryKeys(const std::vector<AudioTrack>& library)
{
    AudioLibraryKeys k;
    const std::size_t n = library.size();
    k.haystack.resize(n);
    k.artist.resize(n);
    k.album.resize(n);
    k.durationKey.resize(n);
    k.nameRank.resize(n);
    // Four blocks of n rows: short duration, short with the used mark, hours, hours with the used
    // mark. CachedRows and RenderSongs compute positions from this layout, so all three must
    // change together.
    auto songRows = std::make_shared<std::vector<std::string>>(4 * n);
    std::vector<std::string> nameKey(n);
    for (std::size_t i = 0; i < n; ++i) {
        const AudioTrack& t = library[i];
        std::string& h = k.haystack[i];
        h.reserve(t.title.size() + t.artist.size() + t.album.size() + t.fileName.size() + 3);
        // The blanks keep the fields apart yet let a search run across them: "blue ann" finds
        // title "Blue" by "Ann". TrackMatchesSearch joins the same fields in the same order and
        // must stay in step.
        h += t.title;
        h += ' ';
        h += t.artist;
        h += ' ';
        h += t.album;
        h += ' ';
        h += t.fileName;
        h = AsciiLower(std::move(h));
        k.artist[i] = AsciiLower(t.artist);
        k.album[i] = AsciiLower(t.album);
        k.durationKey[i] = DurationSortKey(t.duration);
        // The same choice of name as in SongLine, so songs are sorted by the text that opens their
        // row.
        nameKey[i] = AsciiLower(t.title.empty() ? t.fileName : t.title);
        std::vector<std::string>& rows = *songRows;
        rows[i] = SongLine(t, false, &FormatDurationShort);
        rows[n + i] = SongLine(t, true, &FormatDurationShort);
        rows[2 * n + i] = SongLine(t, false, &FormatDurationHms);
        rows[3 * n + i] = SongLine(t, true, &FormatDurationHms);
    }
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        int c = Cmp(nameKey[a], nameKey[b]);
        if (c == 0) c = Cmp(k.artist[a], k.artist[b]);
        // The library position settles what name and artist leave equal. This makes the order
        // total, which gives distinct ranks and lets a descending list be read straight backwards.
        return c != 0 ? c < 0 : a < b;
    });
    // Turns the order inside out, from song at a rank to rank of a song: order {2, 0, 1} gives
    // song 2 rank 0, song 0 rank 1 and song 1 rank 2.
    for (std::size_t r = 0; r < n; ++r) k.nameRank[order[r]] = static_cast<std::uint32_t>(r);
    // Copied first because the next line moves the vector away.
    k.nameOrder = order;
    k.durationOrder = std::move(order);
    // Needs nameRank filled, as it decides between equal durations. The rule equals the comparison
    // in SortSongs, so both of its branches give the same list.
    std::sort(k.durationOrder.begin(), k.durationOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = CmpNum(k.durationKey[a], k.durationKey[b]);
        return c != 0 ? c < 0 : k.nameRank[a] < k.nameRank[b];
    });
    k.songRows = std::move(songRows);
    return k;
}

// Tells whether keys prepared for one library can serve another. It compares, position by
// position, the fields the keys are made from; ids, paths and genres feed no key, so a change in
// those alone does not call for new keys.
bool KeysStandFor(const std::vector<AudioTrack>& prepared, const std::vector<AudioTrack>& tracks)
{
    if (prepared.size() != tracks.size()) return false;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AudioTrack& a = prepared[i];
        const AudioTrack& b = tracks[i];
        // A duration that is not a number equals nothing: such a library is prepared anew.
        if (a.duration != b.duration || a.title != b.title || a.artist != b.artist || a.album != b.album ||
            a.fileName != b.fileName)
            return false;
    }
    return true;
}

// ---- small rules --------------------------------------------------------------------------

bool TrackMatchesSearch(const std::string& lowerSearch, const AudioTrack& track)
{
    // The caller passes the search already lower-cased, since only the song's side is converted
    // here. This is the form for a single track without prepared keys; Matches gives the same
    // answer from the haystack.
    if (lowerSearch.empty()) return true;
    const std::string hay =
        AsciiLower(track.title + ' ' + track.artist + ' ' + track.album + ' ' + track.fileName);
    return hay.find(lowerSearch) != std::string::npos;
}

bool SongNameLess(const AudioTrack& a, const AudioTrack& b)
{
    const std::string& ka = a.title.empty() ? a.fileName : a.title;
    const std::string& kb = b.title.empty() ? b.fileName : b.title;
    if (ka == kb) return CompareTextNoCase(a.artist, b.artist) < 0;
    return CompareTextNoCase(ka, kb) < 0;
}

// The 64-bit FNV-1a hash: xor the byte in, then multiply, with overflow wrapping as defined for
// unsigned numbers. Unlike std::hash its values do not depend on the standard library; empty text
// yields the start value.
std::uint64_t Fnv1a64(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // The cast matters for bytes from 0x80 up, which as a signed char would be sign-extended
        // and flip the upper bits of the hash too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::size_t ArtistAlbumHash::operator()(const std::pair<std::string, std::string>& p) const
{
    // The shift makes the two halves unequal partners: without it, swapped names would collide and
    // a pair of equal names would hash to 0.
    return static_cast<std::size_t>(Fnv1a64(p.first) ^ (Fnv1a64(p.second) << 1));
}

std::size_t ArtistAlbumMixHash::operator()(const std::pair<std::string, std::string>& p) const
{
    // Here the multiplication does what the shift does in ArtistAlbumHash, making the order of the
    // two names count.
    return static_cast<std::size_t>((Fnv1a64(p.first) * 1315423911ull) ^ Fnv1a64(p.second));
}

// Stricter than the genreIds test in CountNoGenreRows and BuildAvailableList: a song without a
// stored id, or with genre names but no genre ids, does not count here.
bool TrackHasNoGenre(const AudioTrack& track)
{
    return track.id >= 1 && track.genreIds.empty() && track.genreNames.empty();
}

std::string ViewCountSuffix(int viewMode, std::size_t rowCount)
{
    const char* what = viewMode == 0   ? "Songs"
                       : viewMode == 1 ? "Artists"
                       : viewMode == 2 ? "Albums"
                                       : nullptr;
    // A view mode other than 0, 1 or 2 adds nothing to the status line. For 12 rows in mode 2 the
    // result is " (Total Albums=12)", with the leading blank that lets it be appended as it
    // stands.
    if (!what) return std::string();
    return std::string(" (Total ") + what + "=" + std::to_string(rowCount) + ")";
}

std::string FormatGenreStatusLine(const std::string& genre, double totalSeconds, double usedSeconds,
                                  bool uniqueSongs, const std::string& suffix)
{
    // Halves go to the even second, as the default rounding mode does.
    const auto whole = [](double s) -> long long {
        // Catches NaN and negative totals before the conversion, since turning a NaN into an
        // integer is undefined.
        if (std::isnan(s) || s <= 0) return 0;
        // So 2.5 becomes 2 and 3.5 becomes 4, whereas FormatDurationShort rounds halves up. The
        // two can differ by a second for the same total.
        return static_cast<long long>(std::nearbyint(s));
    };
    const auto hms = [](long long s) {
        char buf[64];
        // Hours are not wrapped into days and may grow past two digits: 3,725 seconds give
        // "01:02:05" and 360,000 give "100:00:00".
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
        return std::string(buf);
    };
    std::string text = "Genre: " + genre + " - Total " + hms(whole(totalSeconds));
    if (uniqueSongs) text += " (Used: " + hms(whole(usedSeconds)) + ")";
    return text + suffix;
}

std::size_t CountNoGenreRows(const std::vector<AudioTrack>& library, int viewMode)
{
    // Counts what a list would hold without building it. The sets make repeated names count once,
    // with letter case significant; songs are counted whatever names they have.
    std::size_t songs = 0;
    std::unordered_set<std::string> artists;
    std::unordered_set<std::pair<std::string, std::string>, ArtistAlbumHash> albums;
    for (const AudioTrack& t : library) {
        if (!t.genreIds.empty()) continue;
        ++songs;
        if (viewMode == 1 && !t.artist.empty()) artists.insert(t.artist);
        // An album counts as a pair with its artist, so equal titles by two artists are two rows,
        // and a song lacking either name adds none.
        if (viewMode == 2 && !t.artist.empty() && !t.album.empty()) albums.emplace(t.artist, t.album);
    }
    switch (viewMode) {
    case 0: return songs;
    case 1: return artists.size();
    case 2: return albums.size();
    default: return 0;
    }
}

// ---- the list of the view buttons, sorts and filters --------------------------------------

AvailableList BuildAvailableList(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                 const AvailableListRequest& request, const UsedSongTest& isUsed)
{
    AvailableList out;
    const std::string lowerSearch = AsciiLower(request.searchText);
    // An empty filter text means no filter in this list, so it must not be compared with the
    // song's name.
    const bool artistApplies = request.artistFilter && !request.artistFilter->empty();
    const bool albumApplies = request.albumFilter && !request.albumFilter->empty();
    // Holds the tests apart from the album one, because the exact-album check below needs them
    // before the album rule is known.
    const auto candidate = [&](std::size_t i) {
        const AudioTrack& t = library[i];
        if (request.noGenre && !t.genreIds.empty()) return false;
        if (artistApplies && t.artist != *request.artistFilter) return false;
        return Matches(keys, i, lowerSearch);
    };

    // An album filter that names no album exactly also takes the albums it begins, so a
    // drill-down into "Live" finds "Live - Tokyo" and "Live - Paris" but not "Lively".
    bool albumPrefix = false;
    std::string prefix;
    if (albumApplies) {
        bool exact = false;
        // An exact album counts only on a song that passes the other filters. If "Live" exists
        // just for Bob while the artist filter is "Ann", the prefix rule stays on and Ann's "Live
        // - Tokyo" is found.
        for (std::size_t i = 0; i < library.size() && !exact; ++i)
            exact = library[i].album == *request.albumFilter && candidate(i);
        albumPrefix = !exact;
        prefix = *request.albumFilter + " - ";
    }
    std::vector<std::size_t> songs;
    songs.reserve(library.size());
    for (std::size_t i = 0; i < library.size(); ++i) {
        if (albumApplies) {
            const std::string& album = library[i].album;
            if (album != *request.albumFilter && !(albumPrefix && StartsWith(album, prefix))) continue;
        }
        if (candidate(i)) songs.push_back(i);
    }

    // Any other direction text sorts ascending, and any other field than "Duration" sorts by name.
    const bool descending = request.sortDirection == "Descending";
    const bool byDuration = request.sortField == "Duration";
    if (request.viewMode == 0) {
        SortSongs(songs, keys, byDuration, descending);
        RenderSongs(library, songs, request.hideUsed, isUsed, &FormatDurationHms,
                    CachedRows(library, keys, &FormatDurationHms), out, request.rowsByPosition);
        return out;
    }
    // Past the song view, any mode other than 1 is shown as albums, unlike RebuildAudioViewRows,
    // which leaves unknown modes empty.
    const bool artists = request.viewMode == 1;
    std::vector<Group> groups = GatherGroups(library, keys, songs, artists ? GroupBy::Artist : GroupBy::Album,
                                             request.uniqueSongs, isUsed);
    // Album rows begin with the album name, hence the order by album first and artist second.
    SortGroups(groups, artists ? GroupOrder::Artist : GroupOrder::AlbumThenArtist, byDuration, descending);
    out.rows.reserve(groups.size());
    out.groups.reserve(groups.size());
    for (Group& g : groups) {
        // This refers into the group, so the row text has to be formed before the group's names
        // are moved out below.
        const AudioGroupRow& r = g.row;
        out.rows.push_back(
            artists
                ? FormatArtistRowText(r.artist, r.totalSeconds, r.usedSeconds, request.uniqueSongs)
                : FormatAlbumRowText(r.album, r.artist, r.totalSeconds, r.usedSeconds, request.uniqueSongs));
        out.groups.push_back(std::move(g.row));
    }
    return out;
}

// ---- search, first load and genre refresh -------------------------------------------------

AudioViewRows RebuildAudioViewRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                   const AudioViewRequest& request)
{
    AudioViewRows out;
    out.viewMode = request.viewMode;
    const std::string lower = AsciiLower(request.searchText);
    switch (request.viewMode) {
    case 0:
        // The song view searches for the text as typed, blanks included, while the two group views
        // below trim it first.
        out.songs =
            FilterExact(library, keys, request.artistFilter, request.albumFilter, lower, false, false);
        SortSongs(out.songs, keys, request.byDuration, request.descending);
        return out;
    case 1: {
        // Artist and album filters are passed over in the artist view. Totals cover just the songs
        // that match the search, so an artist's time can shrink as the user types.
        const auto songs = FilterExact(library, keys, std::nullopt, std::nullopt, TrimWs(lower), true, false);
        auto groups = GatherGroups(library, keys, songs, GroupBy::Artist, false, nullptr);
        SortGroups(groups, GroupOrder::Artist, request.byDuration, request.descending);
        return ToViewRows(1, std::move(groups));
    }
    case 2: {
        // The artist filter narrows the albums but the album filter is not applied. Albums without
        // an artist remain, as only the album name is required.
        const auto songs =
            FilterExact(library, keys, request.artistFilter, std::nullopt, TrimWs(lower), false, true);
        auto groups = GatherGroups(library, keys, songs, GroupBy::Album, false, nullptr);
        // Name order puts an artist's albums together, while equal totals in duration order are
        // settled by album name first.
        SortGroups(groups, request.byDuration ? GroupOrder::AlbumThenArtist : GroupOrder::ArtistThenAlbum,
                   request.byDuration, request.descending);
        return ToViewRows(2, std::move(groups));
    }
    // An unknown mode yields no rows, but the result still carries the mode, which the renderers
    // check in turn.
    default: return out;
    }
}

AudioViewRows RebuildAudioViewLockedRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                         const AudioViewRequest& request, bool dropRepeats, bool uniqueSongs,
                                         const UsedSongTest& isUsed)
{
    AudioViewRows out;
    out.viewMode = request.viewMode;
    // In contrast to RebuildAudioViewRows, this text is not trimmed for the artist and album views
    // either, so outer blanks take part in the match.
    const std::string lower = AsciiLower(request.searchText);
    switch (request.viewMode) {
    case 0: {
        out.songs =
            FilterExact(library, keys, request.artistFilter, request.albumFilter, lower, false, false);
        // Songs count as repeats when title and artist agree without regard to ASCII case: "Blue"
        // by "Ann" and "BLUE" by "ann" both give "blue|ann". The first in library order stays, so
        // this has to run before the sort, or the chosen sorting would decide which copy survives.
        if (dropRepeats) {
            std::unordered_set<std::string> taken;
            taken.reserve(out.songs.size());
            std::vector<std::size_t> kept;
            kept.reserve(out.songs.size());
            for (const std::size_t i : out.songs)
                if (taken.insert(AsciiLower(library[i].title) + "|" + keys.artist[i]).second)
                    kept.push_back(i);
            out.songs = std::move(kept);
        }
        SortSongs(out.songs, keys, request.byDuration, request.descending);
        return out;
    }
    case 1: {
        const auto songs = FilterExact(library, keys, std::nullopt, std::nullopt, lower, true, false);
        // Used time is summed into the artist groups when unique songs are on; the album groups
        // below are gathered without it.
        auto groups = GatherGroups(library, keys, songs, GroupBy::Artist, uniqueSongs, isUsed);
        SortGroups(groups, GroupOrder::Artist, request.byDuration, request.descending);
        return ToViewRows(1, std::move(groups));
    }
    case 2: {
        const auto songs = FilterExact(library, keys, request.artistFilter, std::nullopt, lower, false, true);
        // No used time is asked for here. RenderSearchRows does not read the figure from the view
        // but sums it afresh.
        auto groups = GatherGroups(library, keys, songs, GroupBy::Album, false, nullptr);
        SortGroups(groups, GroupOrder::AlbumThenArtist, request.byDuration, request.descending);
        return ToViewRows(2, std::move(groups));
    }
    default: return out;
    }
}

RenderedAudioList RenderSearchRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                   const AudioViewRows& view, bool uniqueSongs, bool hideUsed,
                                   const UsedSongTest& isUsed, bool rowsByPosition)
{
    RenderedAudioList out;
    if (view.viewMode == 0) {
        RenderSongs(library, view.songs, hideUsed, isUsed, &FormatDurationShort,
                    CachedRows(library, keys, &FormatDurationShort), out, rowsByPosition);
        return out;
    }
    // Also guards the two-way choices below, which would otherwise treat an unknown mode as
    // albums.
    if (view.viewMode != 1 && view.viewMode != 2) return out;
    const bool artists = view.viewMode == 1;
    // Used time per artist or album over the whole library, not only what the view shows.
    std::unordered_map<std::string, double> usedByArtist;
    std::unordered_map<std::pair<std::string, std::string>, double, ArtistAlbumHash> usedByAlbum;
    // The pass over the library, with one isUsed call per named song, is made only when the used
    // part will be shown.
    if (uniqueSongs && isUsed) {
        for (const AudioTrack& t : library) {
            if (artists ? t.artist.empty() : (t.artist.empty() || t.album.empty())) continue;
            if (!isUsed(t)) continue;
            if (artists)
                usedByArtist[t.artist] += t.duration;
            else
                usedByAlbum[{t.artist, t.album}] += t.duration;
        }
    }
    out.rows.reserve(view.groups.size());
    out.groups.reserve(view.groups.size());
    for (const AudioGroupRow& g : view.groups) {
        // The figure comes from the sums above and not from the view's own usedSeconds, so
        // rendering an old view again picks up songs used since it was built. A name missing from
        // the sums has no used time.
        double used = 0.0;
        if (uniqueSongs) {
            if (artists) {
                const auto it = usedByArtist.find(g.artist);
                if (it != usedByArtist.end()) used = it->second;
            } else {
                const auto it = usedByAlbum.find({g.artist, g.album});
                if (it != usedByAlbum.end()) used = it->second;
            }
        }
        // Album "Live" by "Ann" with 3,725 seconds, none of them used, reads "Live (Ann) - Total:
        // 1:02:05 (Used: 00:00)" when unique songs are on.
        std::string row = artists ? g.artist : g.album;
        if (!artists && !g.artist.empty()) row += " (" + g.artist + ")";
        row += " - Total: " + CompactTotal(g.totalSeconds);
        if (uniqueSongs) row += " (Used: " + CompactTotal(used) + ")";
        out.rows.push_back(std::move(row));
        out.groups.push_back(
            AudioGroupRow{g.artist, artists ? std::string() : g.album, g.totalSeconds, used});
    }
    return out;
}

RenderedAudioList RenderGenreRefreshRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                         const AudioViewRows& view, bool hideUsed, const UsedSongTest& isUsed,
                                         bool rowsByPosition)
{
    RenderedAudioList out;
    if (view.viewMode == 0) {
        RenderSongs(library, view.songs, hideUsed, isUsed, &FormatDurationHms,
                    CachedRows(library, keys, &FormatDurationHms), out, rowsByPosition);
        return out;
    }
    if (view.viewMode != 1 && view.viewMode != 2) return out;
    const bool artists = view.viewMode == 1;
    out.rows.reserve(view.groups.size());
    out.groups.reserve(view.groups.size());
    for (std::size_t k = 0; k < view.groups.size(); ++k) {
        // The first song is copied because its title and duration are overwritten to pass the
        // group off as a song. Album "Live" by "Ann" with 245 seconds in total then reads "Live -
        // Ann (00:04:05)".
        const AudioGroupRow& g = view.groups[k];
        // The row reads like its first song's row with the group's name and total.
        AudioTrack row = k < view.groupFirst.size() && view.groupFirst[k] < library.size()
                             ? library[view.groupFirst[k]]
                             : AudioTrack{};
        // When the view names no first song for this group, the blank track has no artist, so the
        // group's own is filled in.
        if (k >= view.groupFirst.size()) row.artist = g.artist;
        row.title = artists ? g.artist : g.album;
        row.duration = g.totalSeconds;
        out.rows.push_back(FormatSongListLine(row, isUsed && isUsed(row)));
        // Taken from the row as shown. Used time is left at 0 because this list does not add it
        // up.
        out.groups.push_back(AudioGroupRow{artists ? row.title : row.artist,
                                           artists ? std::string() : row.title, row.duration, 0.0});
    }
    return out;
}

RenderedAudioList RenderNoGenreRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                    const AudioViewRows& view, bool uniqueSongs, bool hideUsed,
                                    const UsedSongTest& isUsed, bool rowsByPosition)
{
    RenderedAudioList out;
    if (view.viewMode == 0) {
        RenderSongs(library, view.songs, hideUsed, isUsed, &FormatDurationHms,
                    CachedRows(library, keys, &FormatDurationHms), out, rowsByPosition);
        return out;
    }
    if (view.viewMode != 1 && view.viewMode != 2) return out;
    const bool artists = view.viewMode == 1;
    out.rows.reserve(view.groups.size());
    for (const AudioGroupRow& g : view.groups) {
        std::string row = artists ? g.artist : g.album;
        if (!artists && !g.artist.empty()) row += " (" + g.artist + ")";
        row += " - Total: " + FormatDurationHms(g.totalSeconds);
        // Reads the used time stored in the view, so it is as old as the call that built it. The
        // part is left out at zero, where RenderSearchRows would print it.
        if (uniqueSongs && g.usedSeconds > 0) row += " (Used: " + FormatDurationHms(g.usedSeconds) + ")";
        out.rows.push_back(std::move(row));
    }
    // Each group gave exactly one row above, so the copied groups line up with the rows.
    out.groups = view.groups;
    return out;
}

AudioViewRows BuildNoGenreViewRows(const std::vector<AudioTrack>& library, int viewMode,
                                   const std::optional<std::string>& artistFilter,
                                   const std::optional<std::string>& albumFilter, bool uniqueSongs,
                                   const UsedSongTest& isUsed)
{
    AudioViewRows out;
    out.viewMode = viewMode;
    // Past this point a mode that is neither 0 nor 1 can only be 2, which the branches below
    // depend on.
    if (viewMode != 0 && viewMode != 1 && viewMode != 2) return out;
    std::vector<Group> groups;
    // Keyed by views of the library's own names: looking a song up copies no name.
    std::unordered_map<std::string_view, std::size_t> byArtist;
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::size_t, NameViewPairHash> byPair;
    for (std::size_t i = 0; i < library.size(); ++i) {
        const AudioTrack& t = library[i];
        if (!TrackHasNoGenre(t)) continue;
        // The artist filter holds for songs and albums, the album filter for songs alone; the
        // artist view ignores both, so it can offer the other artists.
        if (viewMode != 1 && artistFilter && t.artist != *artistFilter) continue;
        if (viewMode == 0 && albumFilter && t.album != *albumFilter) continue;
        if (viewMode == 0) {
            // Songs stay in library order, as the sort further down concerns groups alone.
            out.songs.push_back(i);
            continue;
        }
        // Unlike GatherGroups, an album needs an artist here too, in line with how
        // CountNoGenreRows counts albums.
        if (t.artist.empty() || (viewMode == 2 && t.album.empty())) continue;
        std::size_t slot = 0;
        if (viewMode == 1) {
            const auto [it, added] = byArtist.try_emplace(std::string_view(t.artist), groups.size());
            slot = it->second;
            if (added)
                groups.push_back(Group{{t.artist, std::string(), 0.0, 0.0}, i, AsciiLower(t.artist), {}});
        } else {
            const auto [it, added] =
                byPair.try_emplace(std::pair<std::string_view, std::string_view>(t.artist, t.album), groups.size());
            slot = it->second;
            if (added)
                groups.push_back(
                    Group{{t.artist, t.album, 0.0, 0.0}, i, AsciiLower(t.artist), AsciiLower(t.album)});
        }
        Group& g = groups[slot];
        g.row.totalSeconds += t.duration;
        // Stored in the view because RenderNoGenreRows prints this figure and does not compute
        // one.
        if (uniqueSongs && isUsed && isUsed(t)) g.row.usedSeconds += t.duration;
    }
    if (viewMode == 0) return out;
    // By name and ascending in both group views, as the request has no sort choice. Without
    // prepared keys, the names were lower-cased once per new group.
    SortGroups(groups, viewMode == 1 ? GroupOrder::Artist : GroupOrder::ArtistThenAlbum, false, false);
    return ToViewRows(viewMode, std::move(groups));
}

// ---- the genre choice ---------------------------------------------------------------------

std::vector<int> ParseGenreIdList(const std::string& text)
{
    // Ids keep their order and repeats. "3, x,7,0" gives 3 and 7: "x" has no digits and 0 is below
    // the lowest accepted id.
    std::vector<int> ids;
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. After a trailing comma start
    // equals size, giving one more empty piece that the b < e test drops.
    while (start <= text.size() && !text.empty()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::size_t b = start, e = comma;
        while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
        if (b < e) {
            const std::string piece = text.substr(b, e - b);
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so a value left by
            // an earlier call would make a good number look out of range.
            errno = 0;
            const long v = std::strtol(piece.c_str(), &end, 10);
            // The end test rejects pieces without a leading number; "12abc" still yields 12.
            // ERANGE catches overflow of long, and the INT_MAX test catches values that fit a long
            // but not an int where long is wider.
            if (end != piece.c_str() && errno != ERANGE && v >= INT_MIN && v <= INT_MAX && v >= 1)
                ids.push_back(static_cast<int>(v));
        }
        start = comma + 1;
    }
    return ids;
}

std::unordered_set<int> CollectAssignedGenreIds(const std::vector<AudioTrackRow>& rows)
{
    std::unordered_set<int> out;
    for (const AudioTrackRow& r : rows)
        if (!r.directGenreIdsCSV.empty())
            for (const int id : ParseGenreIdList(r.directGenreIdsCSV)) out.insert(id);
    return out;
}

// The counterpart for songs already loaded. Ids below 1 are dropped, as ParseGenreIdList does for
// the stored rows, so both forms apply the same lower limit.
std::unordered_set<int> CollectAssignedGenreIds(const std::vector<AudioTrack>& library)
{
    std::unordered_set<int> out;
    for (const AudioTrack& t : library)
        for (const int id : t.genreIds)
            if (id >= 1) out.insert(id);
    return out;
}

GenreChoice BuildGenreChoice(const std::vector<std::pair<int, std::string>>& genres,
                             const std::unordered_set<int>& assigned, const std::string& previous)
{
    GenreChoice choice;
    // This entry has no id, so from index 1 on items[k] belongs to ids[k - 1].
    choice.items.push_back("All Genres");
    // Names differing only in letter case are one genre here: the first in name order.
    std::unordered_map<std::string, int> idByName;
    for (const auto& [id, name] : genres) {
        if (name.empty()) continue;
        // The first spelling claims the name even if it is not assigned to a song. With "Rock" as
        // id 3 unassigned and "rock" as id 9 assigned, neither is listed. The genres must
        // therefore come in name order for the choice of spelling to hold.
        const auto [it, added] = idByName.try_emplace(AsciiLower(name), id);
        (void)it;
        if (added && assigned.count(id)) {
            choice.items.push_back(name);
            choice.ids.push_back(id);
        }
    }
    // Without an earlier choice the selection keeps the default of GenreChoice.
    if (previous.empty()) return choice;
    for (std::size_t k = 0; k < choice.items.size(); ++k)
        if (EqualsIgnoringAsciiCase(choice.items[k], previous)) {
            choice.selection = static_cast<int>(k);
            break;
        }
    // An earlier genre that still exists but has no songs left falls back to "All Genres". A name
    // that matches neither an item nor a known genre leaves the default selection untouched.
    const auto it = idByName.find(AsciiLower(previous));
    if (it != idByName.end() && !assigned.count(it->second)) choice.selection = 0;
    return choice;
}
