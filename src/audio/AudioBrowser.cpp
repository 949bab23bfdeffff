/*
 * Holds the state of the available list and turns row numbers back into songs or groups. The
 * operations change the mode, filters, sort or look and build no rows; Rebuild picks the row
 * builder for the look and stores what the rows stand for. Lookups go by rowsMode_, the mode of
 * the last Rebuild, so they still fit the rows on screen when mode_ has already moved on.
 * Replacing the library forgets the rows, so no row resolves again until the next Rebuild.
 */
#include "audio/AudioBrowser.h"

#include "audio/AvailableAudioMenu.h"
#include "audio/GeneratedList.h"

#include <functional>
#include <numeric>
#include <unordered_set>
#include <utility>

AudioViewMode AudioViewModeFromNumber(int mode)
{
    return mode == 1 ? AudioViewMode::Artists : mode == 2 ? AudioViewMode::Albums : AudioViewMode::Songs;
}

void AudioBrowser::SetLibrary(std::vector<AudioTrack> tracks, std::optional<SongSource> from)
{
    // A reload after a genre edit or a scan that changed no song brings the same names and
    // durations in the same order: their keys stand, and preparing them is a third of a
    // reload of 20,000 songs.
    AudioLibraryKeys keys = KeysStandFor(library_, tracks) ? std::move(keys_) : PrepareLibraryKeys(tracks);
    // tracks is moved only here, after the comparison and the key preparation have read it.
    SetPreparedLibrary(KeyedSongs{std::move(tracks), std::move(keys)}, std::move(from));
}

// Songs and keys are replaced together because Rebuild hands both to the row builders as a pair.
// Calling this without a source also clears the one remembered before.
void AudioBrowser::SetPreparedLibrary(KeyedSongs songs, std::optional<SongSource> from)
{
    from_ = std::move(from);
    library_ = std::move(songs.tracks);
    keys_ = std::move(songs.keys);
    // Answers are stored by library index. Emptying them makes CachedUsedTest start over for a
    // non-empty library even when the revision is unchanged; otherwise a new song would get the
    // answer of the old song at its index.
    used_.clear();
    // The rows refer to the old library by index: they stand for nothing any more.
    Forget();
}

KeyedSongs AudioBrowser::ReleaseLibrary()
{
    KeyedSongs out{std::move(library_), std::move(keys_)};
    // Puts the moved-from members into a known empty state, and drops the source, the used answers
    // and the rows with them.
    SetPreparedLibrary(KeyedSongs());
    return out;
}

// rowsMode_ may keep its old value: with both lists empty, SongAt and GroupAt find nothing in
// either mode.
void AudioBrowser::Forget()
{
    rowCount_ = 0;
    songRows_.clear();
    groupRows_.clear();
}

void AudioBrowser::ShowView(AudioViewMode mode)
{
    mode_ = mode;
    artistFilter_.reset();
    albumFilter_.reset();
    // search_ is left alone and still goes into a Browse request. In No-Genre mode the artists and
    // albums views also use Browse, which passes noGenre_ along in the request.
    look_ = noGenre_ && mode == AudioViewMode::Songs ? Look::NoGenre : Look::Browse;
}

void AudioBrowser::SetSort(bool byDuration, bool descending)
{
    byDuration_ = byDuration;
    descending_ = descending;
    // The No-Genre builder is given no sort, so a sort has to leave that look. noGenre_ stays set
    // and reaches the Browse request; the drill-down is kept too.
    look_ = Look::Browse;
}

void AudioBrowser::Search(std::string text)
{
    search_ = std::move(text);
    mode_ = AudioViewMode::Songs;
    artistFilter_.reset();
    albumFilter_.reset();
    look_ = Look::Search;
}

// Changes the state only: the view, the drill-down and the search text stay, and the genre's songs
// have to be given through SetLibrary or SetPreparedLibrary.
void AudioBrowser::ChooseGenre()
{
    noGenre_ = false;
    look_ = Look::Browse;
}

void AudioBrowser::SetNoGenre(bool on)
{
    noGenre_ = on;
    DropFilters();
}

void AudioBrowser::Refresh()
{
    look_ = Look::Browse;
}

void AudioBrowser::DropFilters()
{
    artistFilter_.reset();
    albumFilter_.reset();
    look_ = Look::Browse;
}

void AudioBrowser::ShowNoGenreRows()
{
    look_ = Look::NoGenre;
}

void AudioBrowser::GenresEdited()
{
    look_ = noGenre_ ? Look::NoGenre : Look::GenreRefresh;
}

void AudioBrowser::ResetView(int rememberedMode)
{
    mode_ = rememberedMode == 1 || rememberedMode == 2 ? AudioViewModeFromNumber(rememberedMode)
                                                       : AudioViewMode::Songs;
    DropFilters();
}

// Ends in the Search look, so a search text still in search_ applies to the new songs. With
// dropFilters false the drill-down outlives the reload.
void AudioBrowser::ShowLoadedLibrary(int rememberedMode, bool dropFilters)
{
    if (dropFilters) {
        artistFilter_.reset();
        albumFilter_.reset();
    }
    mode_ = rememberedMode == 1 || rememberedMode == 2 ? AudioViewModeFromNumber(rememberedMode)
                                                       : AudioViewMode::Songs;
    look_ = Look::Search;
}

void AudioBrowser::ShowNothing()
{
    look_ = Look::Nothing;
}

// Reads the row by rowsMode_, since the row number belongs to the rows built last. From the
// artists view a row of artist X leads to the albums view filtered by X; a row of album Y there
// leads to the songs view filtered by X and Y.
std::optional<AudioDrillTarget> AudioBrowser::DrillDown(int row)
{
    const AudioGroupRow* group = GroupAt(row);
    if (!group || group->artist.empty()) return std::nullopt;
    if (rowsMode_ == AudioViewMode::Artists) {
        AudioDrillTarget target{group->artist, std::string()};
        mode_ = AudioViewMode::Albums;
        artistFilter_ = target.artist;
        albumFilter_.reset();
        // Unlike ShowView, a drill-down in No-Genre mode uses the No-Genre look for the albums
        // view as well.
        look_ = noGenre_ ? Look::NoGenre : Look::Browse;
        return target;
    }
    if (group->album.empty()) return std::nullopt;
    AudioDrillTarget target{group->artist, group->album};
    mode_ = AudioViewMode::Songs;
    artistFilter_ = target.artist;
    albumFilter_ = target.album;
    look_ = noGenre_ ? Look::NoGenre : Look::Browse;
    return target;
}

UsedSongTest AudioBrowser::CachedUsedTest(const AudioBrowserContext& context)
{
    // Revision 0 promises nothing about repeated answers, so the caller's test is passed on as it
    // is, as is an empty one.
    if (!context.isUsed || context.usedRevision == 0) return context.isUsed;
    // usedRevision_ starts at 0 and only other numbers get here, so the first call with songs sets
    // up the table. A changed size covers a library replaced under the same revision.
    if (context.usedRevision != usedRevision_ || used_.size() != library_.size()) {
        used_.assign(library_.size(), 0);
        usedRevision_ = context.usedRevision;
    }
    // The returned test points at this browser and indexes used_ by the current library, so it may
    // be used only while both stand; Rebuild uses it within one call.
    return [this, ask = context.isUsed](const AudioTrack& track) {
        // Songs of the library are answered once; a copy (a group row) is asked each time.
        const std::less<const AudioTrack*> before;
        // std::less orders pointers into unrelated objects too, which the plain < operator does
        // not guarantee; a copy may lie anywhere in memory.
        const AudioTrack* first = library_.data();
        if (library_.empty() || before(&track, first) || !before(&track, first + library_.size()))
            return ask(track);
        // The distance from the first song is the library index: the song at &library_[5] uses
        // used_[5]. The first question turns 0 into 1 or 2, and later ones read that.
        unsigned char& answer = used_[static_cast<std::size_t>(&track - first)];
        if (answer == 0) answer = ask(track) ? 1 : 2;
        return answer == 1;
    };
}

AudioBrowserRows AudioBrowser::Rebuild(const AudioBrowserContext& given)
{
    // Works on a copy so that the builders below get the remembering test in place of the
    // caller's.
    AudioBrowserContext context = given;
    context.isUsed = CachedUsedTest(given);
    const int mode = ModeNumber();
    RenderedAudioList list;
    switch (look_) {
    case Look::Browse: {
        AvailableListRequest request;
        request.viewMode = mode;
        request.noGenre = noGenre_;
        request.artistFilter = artistFilter_;
        request.albumFilter = albumFilter_;
        request.searchText = search_;
        request.sortField = byDuration_ ? "Duration" : "Name";
        request.sortDirection = descending_ ? "Descending" : "Ascending";
        request.hideUsed = context.hideUsed;
        request.uniqueSongs = context.uniqueSongs;
        request.rowsByPosition = shareRows_;
        list = BuildAvailableList(library_, keys_, request, context.isUsed);
        break;
    }
    case Look::Search:
    // Both looks share one request, which is given no No-Genre flag; they differ in how the rows
    // are built and written.
    case Look::GenreRefresh: {
        AudioViewRequest request;
        request.viewMode = mode;
        request.artistFilter = artistFilter_;
        request.albumFilter = albumFilter_;
        request.searchText = search_;
        request.byDuration = byDuration_;
        request.descending = descending_;
        if (look_ == Look::Search) {
            list = RenderSearchRows(library_, keys_, RebuildAudioViewRows(library_, keys_, request),
                                    context.uniqueSongs, context.hideUsed, context.isUsed, shareRows_);
        } else {
            const AudioViewRows view = RebuildAudioViewLockedRows(
                library_, keys_, request, context.dropRepeats, context.uniqueSongs, context.isUsed);
            list =
                RenderGenreRefreshRows(library_, keys_, view, context.hideUsed, context.isUsed, shareRows_);
        }
        break;
    }
    // This look takes the drill-down but neither the search text nor the sort.
    case Look::NoGenre: {
        const AudioViewRows view = BuildNoGenreViewRows(library_, mode, artistFilter_, albumFilter_,
                                                        context.uniqueSongs, context.isUsed);
        list = RenderNoGenreRows(library_, keys_, view, context.uniqueSongs, context.hideUsed, context.isUsed,
                                 shareRows_);
        break;
    }
    // The list stays empty, and storing it below also clears what the earlier rows stood for.
    case Look::Nothing: break;
    }

    // Mode, count and row lists are stored together so that lookups never mix two rebuilds. The
    // count is taken before the list's parts are moved out.
    rowsMode_ = mode_;
    rowCount_ = list.RowCount();
    songRows_ = std::move(list.songs);
    groupRows_ = std::move(list.groups);
    AudioBrowserRows out;
    out.texts = std::move(list.rows);
    out.table = std::move(list.rowTable);
    out.order = std::move(list.rowOrder);
    out.hasStatus = list.hasStatus;
    out.status = std::move(list.status);
    return out;
}

// The pointer leads into library_ and is good only until the library is replaced or released.
const AudioTrack* AudioBrowser::SongAt(int row) const
{
    const std::optional<std::size_t> index = LibraryIndexAt(row);
    return index ? &library_[*index] : nullptr;
}

std::optional<std::size_t> AudioBrowser::LibraryIndexAt(int row) const
{
    // A negative row, such as -1 for no selection, is refused before the cast would turn it into a
    // huge index.
    if (rowsMode_ != AudioViewMode::Songs || row < 0) return std::nullopt;
    const auto r = static_cast<std::size_t>(row);
    if (r >= songRows_.size() || songRows_[r] >= library_.size()) return std::nullopt;
    return songRows_[r];
}

// The pointer leads into groupRows_, which the next Rebuild or library change replaces.
const AudioGroupRow* AudioBrowser::GroupAt(int row) const
{
    if (rowsMode_ == AudioViewMode::Songs || row < 0) return nullptr;
    const auto r = static_cast<std::size_t>(row);
    return r < groupRows_.size() ? &groupRows_[r] : nullptr;
}

std::vector<AudioTrack> AudioBrowser::SongsAt(const std::vector<int>& rows) const
{
    std::vector<AudioTrack> out;
    out.reserve(rows.size());
    for (const int r : rows)
        if (const AudioTrack* t = SongAt(r)) out.push_back(*t);
    return out;
}

std::vector<AudioGroupRow> AudioBrowser::GroupsAt(const std::vector<int>& rows) const
{
    std::vector<AudioGroupRow> out;
    out.reserve(rows.size());
    for (const int r : rows)
        if (const AudioGroupRow* g = GroupAt(r)) out.push_back(*g);
    return out;
}

double AudioBrowser::SecondsAt(const std::vector<int>& rows) const
{
    // Group rows hold no song indices, so their songs are looked for in the whole library; the
    // empty list stands in for the song rows.
    if (rowsMode_ != AudioViewMode::Songs)
        return SelectedAudioSeconds(static_cast<int>(rowsMode_), rows, {}, groupRows_, library_);
    double total = 0.0;
    for (const int r : rows)
        if (const AudioTrack* t = SongAt(r)) total += t->duration;
    return total;
}

std::vector<int> AudioBrowser::TrackIdsAt(const std::vector<int>& rows) const
{
    if (rowsMode_ != AudioViewMode::Songs)
        return TrackIdsForRows(static_cast<int>(rowsMode_), noGenre_, rows, {}, groupRows_, library_);
    const std::vector<AudioTrack> songs = SongsAt(rows);
    // SongsAt has already picked the songs, so the rows are numbered anew to match: rows 4 and 9
    // become positions 0 and 1 of songs.
    std::vector<int> all(songs.size());
    std::iota(all.begin(), all.end(), 0);
    return TrackIdsForRows(0, noGenre_, all, songs, {}, library_);
}

namespace {

// SelectionKeys and RowsWithKeys both build group keys here, so the two agree. The prefix keeps an
// artist's key from matching an album row after a change of view.
std::string GroupKey(AudioViewMode mode, const AudioGroupRow& g)
{
    return mode == AudioViewMode::Artists ? "artist:" + g.artist : "album:" + g.artist + "|" + g.album;
}

} // namespace

// Has to run before the Rebuild whose rows are to be selected again, as it reads the rows of the
// last one. Rows that stand for nothing are skipped.
std::vector<std::string> AudioBrowser::SelectionKeys(const std::vector<int>& rows) const
{
    std::vector<std::string> keys;
    for (const int r : rows) {
        if (const AudioTrack* t = SongAt(r))
            keys.push_back(MakeTrackKey(*t));
        else if (const AudioGroupRow* g = GroupAt(r))
            keys.push_back(GroupKey(rowsMode_, *g));
    }
    return keys;
}

std::vector<int> AudioBrowser::RowsWithKeys(const std::vector<std::string>& keys) const
{
    std::vector<int> rows;
    if (keys.empty()) return rows;
    // A set keeps this to one pass over the rows. Rows that share a wanted key are all returned,
    // so more rows may come back than keys went in.
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    if (rowsMode_ == AudioViewMode::Songs) {
        for (std::size_t r = 0; r < songRows_.size(); ++r) {
            if (songRows_[r] >= library_.size()) continue;
            const std::string key = MakeTrackKey(library_[songRows_[r]]);
            // A song with an empty key is never matched, even when an empty key is among those
            // wanted.
            if (!key.empty() && wanted.count(key)) rows.push_back(static_cast<int>(r));
        }
        return rows;
    }
    for (std::size_t r = 0; r < groupRows_.size(); ++r)
        if (wanted.count(GroupKey(rowsMode_, groupRows_[r]))) rows.push_back(static_cast<int>(r));
    return rows;
}
