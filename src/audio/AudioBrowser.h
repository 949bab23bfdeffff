#pragma once
// The available list of the audio page as one state machine: the loaded library, the view
// (songs, artists, albums), the drill-down into an artist or an album, the No-Genre mode,
// the search text and the sort. Each control of the page changes the state through one
// operation; Rebuild then gives the rows to show and the status text, and remembers what
// stands behind each row (a song's library index, or an artist or album group), so that
// what the user picks is looked up, never read back from the row text.
//
// Free of any toolkit. A rebuild refers to the library by index and copies no song.
#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class AudioViewMode { Songs = 0, Artists = 1, Albums = 2 };

/// The view mode of the numbers the page has always used (0 songs, 1 artists, 2 albums);
/// any other number is the songs view.
AudioViewMode AudioViewModeFromNumber(int mode);

/// What a rebuild reads besides the browser's own state.
struct AudioBrowserContext {
    bool uniqueSongs = false; ///< used totals are shown
    bool hideUsed = false;    ///< "Hide Used Songs"
    /// The "Unique Songs" box as the genre refresh reads it: repeated title|artist dropped.
    bool dropRepeats = false;
    UsedSongTest isUsed;
    /// When not 0, isUsed gives the same answer for a song as long as this number stays
    /// (the used-songs record's revision): the browser then asks once per song, not once
    /// per song and keystroke.
    std::uint64_t usedRevision = 0;
};

/// One rebuild's rows and the status text the songs view writes.
struct AudioBrowserRows {
    std::vector<std::string> texts;
    bool hasStatus = false;
    std::string status;
    /// With shared song rows (AudioBrowser::ShareSongRows), a songs view comes as positions:
    /// row i reads (*table)[order[i]], and texts stays empty.
    std::shared_ptr<const std::vector<std::string>> table;
    std::vector<std::uint32_t> order;
    std::size_t RowCount() const { return table ? order.size() : texts.size(); }
    const std::string& RowText(std::size_t i) const { return table ? (*table)[order[i]] : texts[i]; }
};

/// Where songs given to the browser were read: the library file, its store revision taken
/// before the read (database/StoreRevision.h), and the genre (-1: every genre).
struct SongSource {
    std::string store;
    std::uint64_t revision = 0;
    int genreId = -1;
    bool operator==(const SongSource& o) const
    {
        return store == o.store && revision == o.revision && genreId == o.genreId;
    }
    bool operator!=(const SongSource& o) const { return !(*this == o); }
};

/// Where a double-click on a group row leads.
struct AudioDrillTarget {
    std::string artist;
    std::string album; ///< empty when an artist was opened
};

class AudioBrowser {
public:
    // ---- the library
    /// Replaces the library and prepares its search and sort keys once; from says where the
    /// songs were read, when the caller knows.
    void SetLibrary(std::vector<AudioTrack> tracks, std::optional<SongSource> from = std::nullopt);
    /// Replaces the library with songs whose keys were prepared already (as a worker makes
    /// them, or as ReleaseLibrary gave them).
    void SetPreparedLibrary(KeyedSongs songs, std::optional<SongSource> from = std::nullopt);
    /// Where the songs held now were read; empty for songs given without saying so.
    const std::optional<SongSource>& LoadedFrom() const { return from_; }
    const std::vector<AudioTrack>& Library() const { return library_; }
    /// The library and its keys moved out; the browser is left with no songs and no rows.
    KeyedSongs ReleaseLibrary();

    // ---- the state
    AudioViewMode Mode() const { return mode_; }
    int ModeNumber() const { return static_cast<int>(mode_); }
    bool NoGenre() const { return noGenre_; }
    const std::optional<std::string>& ArtistFilter() const { return artistFilter_; }
    const std::optional<std::string>& AlbumFilter() const { return albumFilter_; }
    const std::string& SearchText() const { return search_; }

    // ---- operations: each changes the state; Rebuild shows the result
    /// A view button: that view, no drill-down. In No-Genre mode the songs view lists the
    /// songs without a genre in library order.
    void ShowView(AudioViewMode mode);
    /// A sort radio box: the current view sorted anew.
    void SetSort(bool byDuration, bool descending);
    bool SortsByDuration() const { return byDuration_; }
    bool SortsDescending() const { return descending_; }
    /// The search box: the songs view of every song that matches, no drill-down.
    void Search(std::string text);
    /// The genre choice: the current view of the chosen genre's songs, No-Genre mode off.
    void ChooseGenre();
    /// The No-Genre button: the current view, no drill-down, listing only songs without a
    /// genre while on.
    void SetNoGenre(bool on);
    /// The current view listed anew as it stands (after a library change, a used mark, Hide
    /// Used Songs, a scan, Empty Trash...).
    void Refresh();
    /// The current view without its drill-down.
    void DropFilters();
    /// The rows of the No-Genre mode for the current view (kept as the view stands).
    void ShowNoGenreRows();
    /// The view after a genre edit: No-Genre rows in No-Genre mode, else the genre refresh.
    void GenresEdited();
    /// The view remembered from the last view button (1 or 2, else songs), no drill-down.
    void ResetView(int rememberedMode);
    /// The first showing of a freshly loaded library in the remembered view.
    void ShowLoadedLibrary(int rememberedMode, bool dropFilters);
    /// An empty list until the next operation (no library to show).
    void ShowNothing();
    /// A double-click on row `row` of an artist or album view: opens the artist's albums or
    /// the album's songs. Returns what was opened, or nothing when the row stands for no
    /// group (the state is then unchanged).
    std::optional<AudioDrillTarget> DrillDown(int row);

    // ---- rebuilding
    /// The rows the state asks for; remembers what stands behind each row.
    AudioBrowserRows Rebuild(const AudioBrowserContext& context);
    /// On: a songs view's rows come as positions in the rows prepared when the library was
    /// loaded, so that a rebuild copies no text (for a list that shows rows by position).
    void ShareSongRows(bool on) { shareRows_ = on; }

    // ---- what the shown rows stand for
    std::size_t RowCount() const { return rowCount_; }
    /// The song behind a row of the songs view; nullptr for another row or view.
    const AudioTrack* SongAt(int row) const;
    /// The library index behind a row of the songs view, when there is one.
    std::optional<std::size_t> LibraryIndexAt(int row) const;
    /// The group behind a row of the artists or albums views; nullptr otherwise.
    const AudioGroupRow* GroupAt(int row) const;
    /// The library indices behind the rows of the songs view, row by row.
    const std::vector<std::size_t>& SongRows() const { return songRows_; }
    /// The groups behind the rows of the artists or albums views, row by row.
    const std::vector<AudioGroupRow>& GroupRows() const { return groupRows_; }
    /// Copies of the songs behind the given rows, in their order; other rows are skipped.
    std::vector<AudioTrack> SongsAt(const std::vector<int>& rows) const;
    /// The groups behind the given rows, in their order; other rows are skipped.
    std::vector<AudioGroupRow> GroupsAt(const std::vector<int>& rows) const;
    /// The seconds behind the given rows: the songs, or every library song of the artists
    /// or albums.
    double SecondsAt(const std::vector<int>& rows) const;
    /// The ids (1 or more, each once, ascending) of the songs behind the given rows: a song
    /// row's song, every song of an artist or album row; only songs without a genre in
    /// No-Genre mode.
    std::vector<int> TrackIdsAt(const std::vector<int>& rows) const;
    /// Keys that find the given rows again after a rebuild (MakeTrackKey of a song,
    /// "artist:" + artist, "album:" + artist + "|" + album).
    std::vector<std::string> SelectionKeys(const std::vector<int>& rows) const;
    /// The rows (ascending) whose keys are among keys.
    std::vector<int> RowsWithKeys(const std::vector<std::string>& keys) const;

private:
    /// Which rules build and write the rows: the page has four looks, each kept as the
    /// user knows it from the control that asks for it.
    enum class Look {
        Browse,       ///< view buttons, sorts, genre choice, refreshes: "Artist - (HH:MM:SS)"
        Search,       ///< search box and first load: "Artist - Total: MM:SS"
        GenreRefresh, ///< after a genre edit: group rows read like song rows
        NoGenre,      ///< the No-Genre rows: "Artist - Total: HH:MM:SS"
        Nothing,      ///< an empty list
    };
    void Forget();
    /// isUsed answered from the per-song answers kept for context.usedRevision.
    UsedSongTest CachedUsedTest(const AudioBrowserContext& context);

    std::vector<AudioTrack> library_;
    AudioLibraryKeys keys_;
    /// Per library song: 0 not asked yet, 1 used, 2 not used; valid for usedRevision_.
    std::vector<unsigned char> used_;
    std::optional<SongSource> from_;
    std::uint64_t usedRevision_ = 0;

    AudioViewMode mode_ = AudioViewMode::Songs;
    bool noGenre_ = false;
    std::optional<std::string> artistFilter_;
    std::optional<std::string> albumFilter_;
    std::string search_;
    bool byDuration_ = false;
    bool descending_ = false;
    Look look_ = Look::Browse;
    bool shareRows_ = false;

    // What the shown rows stand for.
    AudioViewMode rowsMode_ = AudioViewMode::Songs;
    std::size_t rowCount_ = 0;
    std::vector<std::size_t> songRows_;
    std::vector<AudioGroupRow> groupRows_;
};
