#pragma once
// The rules of the available-audio list: which songs a view shows, in which order,
// how songs gather into artist and album rows, the genre choice's items and the
// No-Genre rows. Free of any toolkit: the window hands in its state, copies the
// result into its controls and keeps nothing of its own.
//
// Lower-casing here is ASCII only (A-Z), every other byte unchanged, so a key is the
// same whatever the locale and matches SQLite's LOWER, which orders the library.
#include "audio/AudioTrack.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct AudioTrackRow;

/// One row of the artist or album views of the available audio list.
struct AudioGroupRow {
    std::string artist;
    std::string album;
    double totalSeconds = 0.0; ///< sum of the row's song durations
    double usedSeconds = 0.0;  ///< sum over the row's used songs; 0 unless unique songs are on
};

/// Whether a song is already used in an earlier show (the window's used-songs record).
using UsedSongTest = std::function<bool(const AudioTrack&)>;

// ---- loading ------------------------------------------------------------------------------

/// How a stored row's two genre lists become a track's lists (see AudioTrack.h's parsers).
enum class GenreListRule {
    Full,  ///< trimmed pieces, ids in list order (loading every song)
    Genre, ///< untrimmed pieces, ids sorted without repeats (loading the chosen genre)
};
/// One stored row as a track: the title falls back to the file name when empty.
AudioTrack TrackFromRow(const AudioTrackRow& row, GenreListRule rule);
/// Whether a row's directly assigned genre ids hold genreId.
bool RowHasGenre(const AudioTrackRow& row, int genreId);
/// The tracks of one read of the library in row order: every row when genreId < 0, else
/// the rows that carry genreId, so one read serves both the whole library and a genre.
/// Songs in the audio trash are left out: they are on their way out of the library, and
/// nothing may list, add, play, copy or build a show from them until Empty Trash purges them.
std::vector<AudioTrack> TracksFromRows(const std::vector<AudioTrackRow>& rows, GenreListRule rule,
                                       int genreId = -1);
/// Removes from a list (the generated list) every song whose row is in the audio trash;
/// returns how many were removed. The list keeps its order.
std::size_t DropTrashedSongs(std::vector<AudioTrack>& tracks, const std::vector<AudioTrackRow>& rows);

// ---- keys prepared once per load ----------------------------------------------------------

/// Lower-cased texts and ranks of a loaded library, index for index. Built once when the
/// library is loaded, so no search or sort lower-cases anything per keystroke.
struct AudioLibraryKeys {
    /// title, blank, artist, blank, album, blank, file name; lower-cased
    std::vector<std::string> haystack;
    std::vector<std::string> artist; ///< lower-cased artist
    std::vector<std::string> album;  ///< lower-cased album
    /// The duration as a sort key: not-a-number counts 0.
    std::vector<double> durationKey;
    /// Position in name order: the title (the file name when there is none) ignoring case,
    /// then the artist ignoring case, then library order. Unique, so sorts are total.
    std::vector<std::uint32_t> nameRank;
    /// The songs in name order, and by duration (not-a-number as 0) then name.
    std::vector<std::uint32_t> nameOrder;
    std::vector<std::uint32_t> durationOrder;
    /// The songs' list rows in four blocks of one row a song: short durations, short with
    /// the used mark, full durations, full with the used mark. Shared, so that a list can
    /// show a view's songs by their positions here without a copy of any text.
    std::shared_ptr<const std::vector<std::string>> songRows;
    std::size_t size() const { return haystack.size(); }
};
AudioLibraryKeys PrepareLibraryKeys(const std::vector<AudioTrack>& library);
/// Songs with the keys prepared for exactly them, index for index.
struct KeyedSongs {
    std::vector<AudioTrack> tracks;
    AudioLibraryKeys keys;
};
/// Whether the keys prepared for `prepared` are those of `tracks` too: the same titles,
/// artists, albums, file names and durations, song for song.
bool KeysStandFor(const std::vector<AudioTrack>& prepared, const std::vector<AudioTrack>& tracks);
/// A duration as the sort takes it: not-a-number is 0, everything else as it is.
double DurationSortKey(double seconds);

// ---- small rules --------------------------------------------------------------------------

/// An empty search matches; else the lower-cased search occurs in the song's lower-cased
/// haystack (title, artist, album and file name joined by blanks), across field borders.
bool TrackMatchesSearch(const std::string& lowerSearch, const AudioTrack& track);
/// Song order by name: title (or file name) ignoring case, byte-identical keys by artist.
bool SongNameLess(const AudioTrack& a, const AudioTrack& b);
/// 64-bit FNV-1a of the bytes.
std::uint64_t Fnv1a64(const std::string& text);
/// Hash of an (artist, album) pair: fnv(first) ^ (fnv(second) << 1).
struct ArtistAlbumHash {
    std::size_t operator()(const std::pair<std::string, std::string>& p) const;
};
/// Hash of an (artist, album) pair: fnv(first) * 1315423911 ^ fnv(second).
struct ArtistAlbumMixHash {
    std::size_t operator()(const std::pair<std::string, std::string>& p) const;
};
/// A track without any genre for the No-Genre rows: stored (id >= 1), no ids and no names.
bool TrackHasNoGenre(const AudioTrack& track);
/// " (Total Songs=n)", " (Total Artists=n)", " (Total Albums=n)"; "" for another mode.
std::string ViewCountSuffix(int viewMode, std::size_t rowCount);
/// "Genre: g - Total HH:MM:SS[ (Used: HH:MM:SS)]suffix"; totals rounded half to even.
std::string FormatGenreStatusLine(const std::string& genre, double totalSeconds, double usedSeconds,
                                  bool uniqueSongs, const std::string& suffix);
/// Number of rows the No-Genre button counts in a view: songs without genre ids, their
/// distinct artists, or their distinct (artist, album) pairs.
std::size_t CountNoGenreRows(const std::vector<AudioTrack>& library, int viewMode);

// ---- the list as the view buttons, sorts and filters build it -----------------------------

/// Rows ready for the list: texts, what stands behind each row, and the songs status text.
/// Rows refer to the library by index; no song is copied.
struct RenderedAudioList {
    std::vector<std::string> rows;     ///< row texts, UTF-8
    std::vector<std::size_t> songs;    ///< songs view: library index behind row i
    std::vector<AudioGroupRow> groups; ///< artists and albums views: group behind row i
    bool hasStatus = false;            ///< the songs view writes a status text
    std::string status;
    /// Song rows given by position, when asked for and the keys hold the prepared rows:
    /// row i reads (*rowTable)[rowOrder[i]], and rows stays empty.
    std::shared_ptr<const std::vector<std::string>> rowTable;
    std::vector<std::uint32_t> rowOrder;
    std::size_t RowCount() const { return rowTable ? rowOrder.size() : rows.size(); }
    /// Row i's text however it is given.
    const std::string& RowText(std::size_t i) const { return rowTable ? (*rowTable)[rowOrder[i]] : rows[i]; }
};
using AvailableList = RenderedAudioList;

/// What the available list is asked to show.
struct AvailableListRequest {
    int viewMode = 0; ///< 0 songs, 1 artists, anything else albums
    bool noGenre = false;
    std::optional<std::string> artistFilter;
    std::optional<std::string> albumFilter;
    std::string searchText; ///< the search box as typed (not trimmed)
    std::string sortField = "Title";
    std::string sortDirection = "Ascending";
    bool hideUsed = false;
    bool uniqueSongs = false;
    /// Song rows by position in the keys' prepared rows rather than as texts.
    bool rowsByPosition = false;
};
AvailableList BuildAvailableList(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                 const AvailableListRequest& request, const UsedSongTest& isUsed);

// ---- the list as search, first load and the genre refresh build it ------------------------

/// The state a rebuild reads.
struct AudioViewRequest {
    int viewMode = 0;
    std::optional<std::string> artistFilter;
    std::optional<std::string> albumFilter;
    std::string searchText; ///< as typed
    bool byDuration = false;
    bool descending = false;
};
/// A rebuilt view: songs in display order (library indices), or groups with the library
/// index of each group's first song.
struct AudioViewRows {
    int viewMode = 0;
    std::vector<std::size_t> songs;
    std::vector<AudioGroupRow> groups;
    std::vector<std::size_t> groupFirst;
};
/// Search and first-load rebuild: songs filtered by artist and album, artists unfiltered,
/// albums by artist; the group views search the trimmed text; albums by name go artist first.
AudioViewRows RebuildAudioViewRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                   const AudioViewRequest& request);
/// Rebuild after a genre edit: the search as typed in every view; with dropRepeats the
/// songs view keeps the first song of each title|artist (ignoring case); albums by name go
/// album first; artist groups sum their used songs when uniqueSongs is on.
AudioViewRows RebuildAudioViewLockedRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                         const AudioViewRequest& request, bool dropRepeats, bool uniqueSongs,
                                         const UsedSongTest& isUsed);

/// Rows after a search or the first load: "artist - Total: M:SS", "album (artist) - Total:
/// ..." with the used part when unique songs are on (used sums over the whole library);
/// song rows with short durations, used ones hidden when asked. Song texts are copied from
/// the ones the keys prepared at load when they are there.
RenderedAudioList RenderSearchRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                   const AudioViewRows& view, bool uniqueSongs, bool hideUsed,
                                   const UsedSongTest& isUsed, bool rowsByPosition = false);
/// Rows after a genre edit outside No-Genre mode (durations HH:MM:SS): a group row reads
/// like a song row named after the group (its first song's artist, the group total, used
/// when that first song is), and the groups behind it carry no used time.
RenderedAudioList RenderGenreRefreshRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                         const AudioViewRows& view, bool hideUsed, const UsedSongTest& isUsed,
                                         bool rowsByPosition = false);
/// No-Genre rows (durations HH:MM:SS): "artist - Total: ...", "album (artist) - Total:
/// ..." with the used part only when something is used and unique songs are on.
RenderedAudioList RenderNoGenreRows(const std::vector<AudioTrack>& library, const AudioLibraryKeys& keys,
                                    const AudioViewRows& view, bool uniqueSongs, bool hideUsed,
                                    const UsedSongTest& isUsed, bool rowsByPosition = false);
/// The No-Genre rows of a view: genre-less songs (filtered as the view says) in library
/// order, or their artists / (artist, album) pairs sorted by name ignoring case.
AudioViewRows BuildNoGenreViewRows(const std::vector<AudioTrack>& library, int viewMode,
                                   const std::optional<std::string>& artistFilter,
                                   const std::optional<std::string>& albumFilter, bool uniqueSongs,
                                   const UsedSongTest& isUsed);

// ---- the genre choice ---------------------------------------------------------------------

/// The ids (1 or more) of a comma list: pieces trimmed, read like stoi, others skipped.
std::vector<int> ParseGenreIdList(const std::string& text);
/// Every genre id (1 or more) assigned to at least one row.
std::unordered_set<int> CollectAssignedGenreIds(const std::vector<AudioTrackRow>& rows);
/// Every genre id (1 or more) carried by a loaded track.
std::unordered_set<int> CollectAssignedGenreIds(const std::vector<AudioTrack>& library);
/// The genre choice after a refill.
struct GenreChoice {
    std::vector<std::string> items; ///< "All Genres" first, then the assigned genres
    std::vector<int> ids;           ///< id of item k + 1
    int selection = 0;
    /// The id of the genre chosen, -1 for "All Genres".
    int ChosenId() const
    {
        const auto slot = static_cast<std::size_t>(selection - 1);
        return selection > 0 && slot < ids.size() ? ids[slot] : -1;
    }
};
/// Offers the genres (in the given order, ordered by name) that are assigned, one per name
/// ignoring case, and keeps the previous choice by name unless it lost its last song.
GenreChoice BuildGenreChoice(const std::vector<std::pair<int, std::string>>& genres,
                             const std::unordered_set<int>& assigned, const std::string& previous);
