// The available list's rules without a window: a real audio_library.db made through the
// data layer, loaded the way the window loads it, then searched, filtered, sorted and
// grouped, with tables of cases.
#include "audio/AudioViews.h"
#include "database/DatabaseManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace {

// One song as it goes into the library. The path must be unique, since setup uses it to find the
// row's id again, and an empty genre list makes a No-Genre song.
struct Song {
    const char* path;
    const char* artist;
    const char* album;
    const char* title;
    double seconds;
    std::vector<const char*> genres;
};

// Library order is the lower-cased title (file name for the untitled one).
const std::vector<Song> kSongs = {
    {"/m/ABBA/Gold/Dancing Queen.mp3", "ABBA", "Gold", "Dancing Queen", 230.0, {"Pop"}},
    {"/m/Abba/Live - Tokyo/Waterloo.mp3", "Abba", "Live - Tokyo", "Waterloo", 170.0, {}},
    {"/m/Band/Live - Paris/rock song.mp3", "Band", "Live - Paris", "rock song", 200.0, {"Rock"}},
    {"/m/Band/Lively/Hard Rock.mp3", "Band", "Lively", "Hard Rock", 200.0, {"Rock", "Pop"}},
    {"/m/Band/Gold/Gold Song.mp3", "Band", "Gold", "gold song", 100.0, {}},
    {"/m/Zed/Éclair/éte.flac", "Zed", "Éclair", "", 59.4, {}},
    {"/m/Loose/Single.wav", "", "", "Single", 61.0, {}},
};

std::string FileName(const std::string& path)
{
    // With no slash in the path rfind returns npos, and npos + 1 wraps to 0, so the whole text
    // comes back.
    return path.substr(path.rfind('/') + 1);
}

// Fills a fresh library from kSongs and loads it in the three forms the tests use: raw rows,
// tracks and prepared keys. Views return positions in the tracks, so library and keys have to come
// from the same load; a test that reloads one must rebuild the other.
class AudioViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<pictavo_test::TempDir>();
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(dir->path());
        db->initAudioDB();
        // Collects the song ids under each genre name first, so that each genre is created once
        // and assigned in one call.
        std::map<std::string, std::vector<int>> byGenre;
        for (const Song& s : kSongs)
            ASSERT_TRUE(db->addAudio(s.path, FileName(s.path), s.artist, s.album, s.title, s.seconds));
        for (const AudioTrackRow& r : db->getAllAudioWithGenres(-1))
            for (const Song& s : kSongs)
                if (r.filePath == s.path)
                    for (const char* g : s.genres) byGenre[g].push_back(r.id);
        for (const auto& [name, ids] : byGenre) {
            int id = 0;
            ASSERT_TRUE(db->getOrCreateGenreId(name, id));
            genreIds[name] = id;
            ASSERT_TRUE(db->addGenreToTracks(ids, id));
        }
        // A genre without songs must stay out of the assigned set and give an empty list, and Jazz
        // is here to show both.
        int unused = 0;
        ASSERT_TRUE(db->getOrCreateGenreId("Jazz", unused)); // never assigned
        genreIds["Jazz"] = unused;
        // Read only after the genres are assigned, since the rows carry the genre lists.
        rows = db->getAllAudioWithGenres(-1);
        library = TracksFromRows(rows, GenreListRule::Full);
        keys = PrepareLibraryKeys(library);
    }

    // Turns positions in the library into titles, so that expected values can be written as names.
    std::vector<std::string> Titles(const std::vector<std::size_t>& songs) const
    {
        std::vector<std::string> out;
        for (const std::size_t i : songs) out.push_back(library[i].title);
        return out;
    }
    // Writes an artist group as its name and an album group as artist|album, which keeps albums of
    // the same name by two artists apart.
    std::vector<std::string> GroupNames(const std::vector<AudioGroupRow>& groups) const
    {
        std::vector<std::string> out;
        for (const AudioGroupRow& g : groups)
            out.push_back(g.album.empty() ? g.artist : g.artist + "|" + g.album);
        return out;
    }
    /// Songs whose title is in the set count as used.
    static UsedSongTest UsedTitles(std::set<std::string> titles)
    {
        // Captures the set by value, because the returned test outlives this call.
        return [titles](const AudioTrack& t) { return titles.count(t.title) > 0; };
    }

    std::unique_ptr<pictavo_test::TempDir> dir;
    DatabaseManager* db = nullptr;
    std::map<std::string, int> genreIds;
    std::vector<AudioTrackRow> rows;
    std::vector<AudioTrack> library;
    AudioLibraryKeys keys;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(AudioViewsTest, LoadingTakesTitlesAndGenresFromOneReadOfTheLibrary)
{
    ASSERT_EQ(library.size(), kSongs.size());
    // Ordered by the stored title, lower-cased: the untitled song first, named by its file.
    EXPECT_EQ(library[0].title, "éte.flac");
    EXPECT_EQ(library[1].title, "Dancing Queen");

    // One genre derived from the read of everything equals the genre's own query.
    for (const char* genre : {"Rock", "Pop", "Jazz"}) {
        const int id = genreIds[genre];
        const auto derived = TracksFromRows(rows, GenreListRule::Genre, id);
        // Here the database does the selecting, so no genre id is passed on. Both routes must give
        // the same songs in the same order, which allows the window to change genre without
        // another query.
        const auto queried = TracksFromRows(db->getAllAudioWithGenres(id), GenreListRule::Genre);
        ASSERT_EQ(derived.size(), queried.size()) << genre;
        for (std::size_t i = 0; i < derived.size(); ++i) {
            EXPECT_EQ(derived[i].filePath, queried[i].filePath) << genre;
            EXPECT_EQ(derived[i].genreIds, queried[i].genreIds) << genre;
        }
    }
    // The two songs are Hard Rock and rock song. The first carries two genres, so the check that
    // its ids are sorted has something to compare.
    const auto hardRock = TracksFromRows(rows, GenreListRule::Genre, genreIds["Rock"]);
    ASSERT_EQ(hardRock.size(), 2u);
    EXPECT_TRUE(std::is_sorted(hardRock[0].genreIds.begin(), hardRock[0].genreIds.end()));

    // Jazz exists but has no songs, so it is missing from the set. Rows and loaded tracks must
    // give the same answer.
    EXPECT_EQ(CollectAssignedGenreIds(rows), (std::unordered_set<int>{genreIds["Pop"], genreIds["Rock"]}));
    EXPECT_EQ(CollectAssignedGenreIds(library), CollectAssignedGenreIds(rows));
}

TEST_F(AudioViewsTest, AvailableListFiltersSearchesAndSorts)
{
    // One request and the exact rows it must show. Mode 0 lists songs, 1 artists and 2 albums, and
    // an empty optional means no filter.
    struct Case {
        const char* what;
        int mode;
        std::optional<std::string> artist, album;
        const char* search;
        const char* field;
        const char* direction;
        Names rows;
    };
    // Group rows show sums: Band has 200 + 200 + 100 = 500 seconds, shown as 00:08:20. Names that
    // differ only in case stay separate artists, and letters outside ASCII sort after the ASCII
    // ones. The album filter Live finds Live - Paris and Live - Tokyo but not Lively, so the
    // prefix must end where the word ends.
    const std::vector<Case> cases = {
        {"all songs by name",
         0,
         {},
         {},
         "",
         "Name",
         "Ascending",
         {"Dancing Queen - ABBA (00:03:50)", "gold song - Band (00:01:40)", "Hard Rock - Band (00:03:20)",
          "rock song - Band (00:03:20)", "Single (00:01:01)", "Waterloo - Abba (00:02:50)",
          "éte.flac - Zed (00:00:59)"}},
        {"descending by duration, equal lengths by name reversed",
         0,
         {},
         {},
         "",
         "Duration",
         "Descending",
         {"Dancing Queen - ABBA (00:03:50)", "rock song - Band (00:03:20)", "Hard Rock - Band (00:03:20)",
          "Waterloo - Abba (00:02:50)", "gold song - Band (00:01:40)", "Single (00:01:01)",
          "éte.flac - Zed (00:00:59)"}},
        {"search spans fields, leading blank kept",
         0,
         {},
         {},
         " rock",
         "Name",
         "Ascending",
         {"Hard Rock - Band (00:03:20)", "rock song - Band (00:03:20)"}},
        {"search across a field border",
         0,
         {},
         {},
         "queen abba",
         "Title",
         "Ascending",
         {"Dancing Queen - ABBA (00:03:50)"}},
        {"artist filter is exact",
         0,
         std::string("ABBA"),
         {},
         "",
         "Name",
         "Ascending",
         {"Dancing Queen - ABBA (00:03:50)"}},
        {"album named exactly",
         0,
         std::string("Band"),
         std::string("Gold"),
         "",
         "Name",
         "Ascending",
         {"gold song - Band (00:01:40)"}},
        {"album prefix when none is exact",
         0,
         {},
         std::string("Live"),
         "",
         "Name",
         "Ascending",
         {"rock song - Band (00:03:20)", "Waterloo - Abba (00:02:50)"}},
        {"artists by name, case-different names apart",
         1,
         {},
         {},
         "",
         "Name",
         "Ascending",
         {"ABBA - (00:03:50)", "Abba - (00:02:50)", "Band - (00:08:20)", "Zed - (00:00:59)"}},
        {"artists by total",
         1,
         {},
         {},
         "",
         "Duration",
         "Ascending",
         {"Zed - (00:00:59)", "Abba - (00:02:50)", "ABBA - (00:03:50)", "Band - (00:08:20)"}},
        {"albums by name then artist, filtered by artist",
         2,
         std::string("Band"),
         {},
         "",
         "Name",
         "Ascending",
         {"Gold - Band (00:01:40)", "Live - Paris - Band (00:03:20)", "Lively - Band (00:03:20)"}},
        {"albums of one name by two artists are two rows",
         2,
         {},
         {},
         "gold",
         "Name",
         "Descending",
         {"Gold - Band (00:01:40)", "Gold - ABBA (00:03:50)"}},
    };
    for (const Case& c : cases) {
        AvailableListRequest r;
        r.viewMode = c.mode;
        r.artistFilter = c.artist;
        r.albumFilter = c.album;
        r.searchText = c.search;
        r.sortField = c.field;
        r.sortDirection = c.direction;
        // The null test for used songs means that nothing counts as used.
        const AvailableList list = BuildAvailableList(library, keys, r, nullptr);
        EXPECT_EQ(list.rows, c.rows) << c.what;
        // Songs and groups run parallel to the rows, since a click on a row has to lead back to
        // its song or group. Only the songs view carries a status text.
        if (c.mode == 0) {
            ASSERT_EQ(list.songs.size(), list.rows.size()) << c.what;
            EXPECT_TRUE(list.hasStatus);
        } else {
            ASSERT_EQ(list.groups.size(), list.rows.size()) << c.what;
            EXPECT_FALSE(list.hasStatus);
        }
    }
}

TEST_F(AudioViewsTest, AlbumPrefixGivesWayToAnExactAlbum)
{
    ASSERT_TRUE(db->addAudio("/m/Other/Live/Live One.mp3", "Live One.mp3", "Other", "Live", "Live One", 10));
    // The added song shifts positions in the library, so the tracks and their keys are both loaded
    // again.
    library = TracksFromRows(db->getAllAudioWithGenres(-1), GenreListRule::Full);
    keys = PrepareLibraryKeys(library);
    AvailableListRequest r;
    r.albumFilter = "Live";
    // Without an album named exactly Live the same filter would list the two Live - albums. Once
    // one exists, only its song is shown.
    EXPECT_EQ(Titles(BuildAvailableList(library, keys, r, nullptr).songs), Names{"Live One"});
}

TEST_F(AudioViewsTest, UsedSongsAreCountedHiddenAndSummed)
{
    // The two used songs last 200 + 170 = 370 seconds, the 00:06:10 in the status texts. The whole
    // library is 1020.4 seconds, or 00:17:00, and hiding the two leaves 650.4, or 00:10:50.
    const UsedSongTest used = UsedTitles({"Hard Rock", "Waterloo"});
    struct Case {
        bool hide;
        bool unique;
        int mode;
        std::size_t rows;
        const char* status;
        const char* firstRow;
    };
    // Hiding used songs takes rows out of the songs view only. Abba's single song is used, yet the
    // artists view still has four rows.
    const std::vector<Case> cases = {
        {false, false, 0, 7, "Available Songs: 7 (00:17:00) | Used In View: 2 (00:06:10)",
         "Dancing Queen - ABBA (00:03:50)"},
        {true, false, 0, 5, "Available Songs: 5 (00:10:50) | Hidden Used: 2 (00:06:10)",
         "Dancing Queen - ABBA (00:03:50)"},
        {true, true, 1, 4, "", "ABBA - (00:03:50) (Used: 00:00:00)"},
        {false, true, 2, 6, "", "Éclair - Zed (00:00:59) (Used: 00:00:00)"},
    };
    for (const Case& c : cases) {
        AvailableListRequest r;
        r.viewMode = c.mode;
        r.hideUsed = c.hide;
        r.uniqueSongs = c.unique;
        r.sortField = "Name";
        const AvailableList list = BuildAvailableList(library, keys, r, used);
        EXPECT_EQ(list.rows.size(), c.rows);
        EXPECT_EQ(list.status, c.status);
        ASSERT_FALSE(list.rows.empty());
        // The albums case looks at the last row, because the accented name sorts behind the ASCII
        // ones.
        EXPECT_EQ(c.mode == 2 ? list.rows.back() : list.rows.front(), c.firstRow);
    }
    AvailableListRequest r;
    r.viewMode = 1;
    r.uniqueSongs = true;
    const AvailableList artists = BuildAvailableList(library, keys, r, used);
    EXPECT_EQ(artists.rows[2], "Band - (00:08:20) (Used: 00:03:20)");
    // Of Band's 500 seconds only Hard Rock's 200 are used.
    EXPECT_DOUBLE_EQ(artists.groups[2].usedSeconds, 200.0);
    // With unique songs off used time is neither summed nor shown.
    r.uniqueSongs = false;
    EXPECT_DOUBLE_EQ(BuildAvailableList(library, keys, r, used).groups[2].usedSeconds, 0.0);
}

TEST_F(AudioViewsTest, NoGenreModeListsOnlySongsWithoutGenres)
{
    AvailableListRequest r;
    r.noGenre = true;
    r.sortField = "Name";
    // Sorted by name the untitled song comes last, under its accented file name. In the plain
    // library order below it comes first, because there its empty stored title counts.
    EXPECT_EQ(Titles(BuildAvailableList(library, keys, r, nullptr).songs),
              (Names{"gold song", "Single", "Waterloo", "éte.flac"}));

    struct Case {
        int mode;
        std::optional<std::string> artist, album;
        Names names;
    };
    const std::vector<Case> cases = {
        {0, {}, {}, {"éte.flac", "gold song", "Single", "Waterloo"}}, // library order
        {0, std::string("Band"), std::string("Gold"), {"gold song"}},
        {1, std::string("Band"), {}, {"Abba", "Band", "Zed"}}, // the artists view takes no filter
        {2, {}, {}, {"Abba|Live - Tokyo", "Band|Gold", "Zed|Éclair"}},
        {2, std::string("Zed"), {}, {"Zed|Éclair"}},
    };
    for (const Case& c : cases) {
        // The same artist filter is passed in each mode, but the artists view ignores it: asking
        // for Band still lists Abba and Zed.
        const AudioViewRows view = BuildNoGenreViewRows(library, c.mode, c.artist, c.album, false, nullptr);
        EXPECT_EQ(c.mode == 0 ? Titles(view.songs) : GroupNames(view.groups), c.names) << c.mode;
    }
    EXPECT_EQ(CountNoGenreRows(library, 0), 4u);
    EXPECT_EQ(CountNoGenreRows(library, 1), 3u); // the untitled single has no artist
    EXPECT_EQ(CountNoGenreRows(library, 2), 3u);
    // A mode outside 0 to 2 counts nothing.
    EXPECT_EQ(CountNoGenreRows(library, 5), 0u);

    // No-Genre artist rows show a used part only when something is used.
    const AudioViewRows artists = BuildNoGenreViewRows(library, 1, {}, {}, true, UsedTitles({"gold song"}));
    // Rendering gets no test for used songs, yet Band shows a used part: the seconds were summed
    // when the rows were built and travel with the groups.
    const RenderedAudioList shown = RenderNoGenreRows(library, keys, artists, true, false, nullptr);
    EXPECT_EQ(shown.rows, (Names{"Abba - Total: 00:02:50", "Band - Total: 00:01:40 (Used: 00:01:40)",
                                 "Zed - Total: 00:00:59"}));
}

TEST_F(AudioViewsTest, SearchRebuildAndItsRows)
{
    struct Case {
        const char* what;
        AudioViewRequest request;
        Names names;
    };
    // Builds a request from the four things the cases vary; the remaining fields keep their
    // defaults.
    const auto req = [](int mode, std::optional<std::string> artist, const char* search, bool byDuration) {
        AudioViewRequest r;
        r.viewMode = mode;
        r.artistFilter = std::move(artist);
        r.searchText = search;
        r.byDuration = byDuration;
        return r;
    };
    // The same search text acts differently by mode. With its leading blank it is matched as typed
    // against songs, while the artists view trims it and finds Band through its rock songs.
    const std::vector<Case> cases = {
        {"songs keep a leading blank", req(0, {}, " rock", false), {"Hard Rock", "rock song"}},
        {"artists trim it", req(1, {}, " rock", false), {"Band"}},
        {"artists ignore the artist filter",
         req(1, std::string("ABBA"), "", false),
         {"ABBA", "Abba", "Band", "Zed"}},
        {"songs follow it exactly", req(0, std::string("ABBA"), "", false), {"Dancing Queen"}},
        {"albums by name go artist first",
         req(2, {}, "", false),
         {"ABBA|Gold", "Abba|Live - Tokyo", "Band|Gold", "Band|Live - Paris", "Band|Lively", "Zed|Éclair"}},
    };
    for (const Case& c : cases) {
        const AudioViewRows view = RebuildAudioViewRows(library, keys, c.request);
        EXPECT_EQ(c.request.viewMode == 0 ? Titles(view.songs) : GroupNames(view.groups), c.names) << c.what;
    }

    // The rows after a search: one per group with its name and total.
    const AudioViewRows artists = RebuildAudioViewRows(library, keys, req(1, {}, "", false));
    ASSERT_EQ(artists.groups.size(), 4u);
    EXPECT_EQ(artists.groups[2].artist, "Band");
    // Band's three songs add up to 200 + 200 + 100 seconds.
    EXPECT_DOUBLE_EQ(artists.groups[2].totalSeconds, 500.0);
    const RenderedAudioList shown =
        RenderSearchRows(library, keys, artists, true, false, UsedTitles({"Hard Rock"}));
    // These rows use the short time form without an empty hour field, and show the used part even
    // when it is zero, unlike the No-Genre rows.
    EXPECT_EQ(shown.rows, (Names{"ABBA - Total: 03:50 (Used: 00:00)", "Abba - Total: 02:50 (Used: 00:00)",
                                 "Band - Total: 08:20 (Used: 03:20)", "Zed - Total: 00:59 (Used: 00:00)"}));
    EXPECT_EQ(GroupNames(shown.groups), (Names{"ABBA", "Abba", "Band", "Zed"}));

    const AudioViewRows albums = RebuildAudioViewRows(library, keys, req(2, std::string("Zed"), "", false));
    EXPECT_EQ(RenderSearchRows(library, keys, albums, false, false, nullptr).rows,
              Names{"Éclair (Zed) - Total: 00:59"});

    // Hiding the third of five used songs leaves four rows and the four songs behind them.
    AudioViewRows five = RebuildAudioViewRows(library, keys, req(0, std::string("Band"), "", false));
    // Positions 1 and 0 are Dancing Queen and the untitled song. They are appended by hand so that
    // the hidden song sits in the middle, where a slip between rows and songs would show.
    five.songs.push_back(1);
    five.songs.push_back(0);
    ASSERT_EQ(Titles(five.songs),
              (Names{"gold song", "Hard Rock", "rock song", "Dancing Queen", "éte.flac"}));
    const RenderedAudioList hidden =
        RenderSearchRows(library, keys, five, false, true, UsedTitles({"rock song"}));
    ASSERT_EQ(hidden.rows.size(), 4u);
    EXPECT_EQ(Titles(hidden.songs), (Names{"gold song", "Hard Rock", "Dancing Queen", "éte.flac"}));
    // Row 2 now belongs to the song that was fourth. If only the rows were shortened, each later
    // row would point at the wrong song.
    EXPECT_EQ(hidden.rows[2], "Dancing Queen - ABBA (03:50)");
    // The four songs left last 100 + 200 + 230 + 59.4 = 589.4 seconds, shown as 00:09:49.
    EXPECT_EQ(hidden.status, "Available Songs: 4 (00:09:49) | Hidden Used: 1 (00:03:20)");
    EXPECT_EQ(RenderSearchRows(library, keys, AudioViewRows{}, false, false, nullptr).status,
              "Available Songs: 0 (00:00:00)");

    // Rows copied from the texts prepared at load read as freshly formatted ones.
    const AudioViewRows all = RebuildAudioViewRows(library, keys, req(0, {}, "", false));
    const UsedSongTest used = UsedTitles({"Waterloo"});
    AudioLibraryKeys unprepared = keys;
    // Without the prepared texts each row has to be formatted on the spot, and that must give the
    // same strings, including the mark on a used song.
    unprepared.songRows.reset();
    EXPECT_EQ(RenderSearchRows(library, keys, all, false, false, used).rows,
              RenderSearchRows(library, unprepared, all, false, false, used).rows);
}

TEST_F(AudioViewsTest, GenreRefreshRebuild)
{
    // Repeats Dancing Queen by ABBA in other letter case and under another path, so it is a
    // separate row that the unique rule must see as the same song.
    ASSERT_TRUE(db->addAudio("/m/ABBA/Gold/SONG.mp3", "SONG.mp3", "abba", "Gold", "DANCING queen", 230.0));
    library = TracksFromRows(db->getAllAudioWithGenres(-1), GenreListRule::Full);
    keys = PrepareLibraryKeys(library);
    AudioViewRequest r;
    r.viewMode = 0;
    r.searchText = "queen";
    // The Unique Songs box drops a repeated title and artist, letter case ignored.
    EXPECT_EQ(RebuildAudioViewLockedRows(library, keys, r, true, false, nullptr).songs.size(), 1u);
    EXPECT_EQ(RebuildAudioViewLockedRows(library, keys, r, false, false, nullptr).songs.size(), 2u);
    // Equal durations go by title.
    r.searchText = "band";
    r.byDuration = true;
    // Hard Rock and rock song both last 200 seconds, so their titles decide; gold song with 100
    // comes first.
    EXPECT_EQ(Titles(RebuildAudioViewLockedRows(library, keys, r, false, false, nullptr).songs),
              (Names{"gold song", "Hard Rock", "rock song"}));
    // Albums by name go album first.
    r.viewMode = 2;
    r.searchText = "gold";
    r.byDuration = false;
    const AudioViewRows albums = RebuildAudioViewLockedRows(library, keys, r, false, false, nullptr);
    // All three albums are named Gold, so the artist decides their order, and abba and ABBA remain
    // two groups.
    EXPECT_EQ(GroupNames(albums.groups), (Names{"ABBA|Gold", "abba|Gold", "Band|Gold"}));
    // Outside No-Genre mode a group row reads like a song row.
    r.viewMode = 1;
    r.searchText = "zed";
    const AudioViewRows artists = RebuildAudioViewLockedRows(library, keys, r, false, false, nullptr);
    const RenderedAudioList rendered = RenderGenreRefreshRows(library, keys, artists, false, nullptr);
    // A group has no title of its own, so the artist's name fills both the title and the artist
    // place of the song format.
    EXPECT_EQ(rendered.rows, Names{"Zed - Zed (00:00:59)"});
    EXPECT_EQ(GroupNames(rendered.groups), Names{"Zed"});
}

// Comparisons with not-a-number are always false, which breaks the ordering that std::sort
// requires. Durations therefore go through DurationSortKey, which turns such a value into 0.
TEST(AudioViewRules, DurationSortIsATotalOrderEvenForBrokenDurations)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<AudioTrack> library;
    // Ten values repeated over 200 songs, 20 times each. Three are not-a-number and two are zero,
    // so 5 x 20 = 100 songs must end up with the sort key 0.
    const std::vector<double> durations = {nan, -5.0, 3.0, nan, 0.0, 2.0, -5.0, nan, 1.0, 0.0};
    for (std::size_t i = 0; i < 200; ++i) {
        AudioTrack t;
        t.id = static_cast<int>(i + 1);
        // Only seven titles exist, so many songs tie on both duration and title.
        t.title = "Song " + std::to_string(i % 7);
        t.duration = durations[i % durations.size()];
        library.push_back(t);
    }
    const AudioLibraryKeys keys = PrepareLibraryKeys(library);
    for (const bool descending : {false, true}) {
        AvailableListRequest r;
        r.sortField = "Duration";
        r.sortDirection = descending ? "Descending" : "Ascending";
        const AvailableList list = BuildAvailableList(library, keys, r, nullptr);
        ASSERT_EQ(list.songs.size(), library.size());
        std::vector<double> shown;
        for (const std::size_t i : list.songs) shown.push_back(DurationSortKey(library[i].duration));
        // Turning the descending list round lets one ascending check serve both directions.
        if (descending) std::reverse(shown.begin(), shown.end());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << descending;
        // Not-a-number sorts among the zeros.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0.0), 100);
    }
    EXPECT_EQ(DurationSortKey(nan), 0.0);
    // A negative length keeps its value as a sort key, so it sorts below zero although it is
    // displayed as 00:00.
    EXPECT_EQ(DurationSortKey(-5.0), -5.0);
}

TEST(AudioViewRules, AFewSongsAndMostSongsComeInTheSameOrder)
{
    // A handful of matches is sorted; most of the library is picked out of the order made
    // at load. Both must agree, in every sort.
    std::vector<AudioTrack> library;
    // Positions 0, 50 and so on up to 350 get the rare album, which makes 8 of 400 songs. Titles,
    // artists and durations repeat with different periods, so there are plenty of ties for the two
    // routes to disagree on.
    for (std::size_t i = 0; i < 400; ++i) {
        AudioTrack t;
        t.id = static_cast<int>(i + 1);
        t.title = "Song " + std::to_string(i % 7);
        t.artist = i % 3 ? "B" : "a";
        t.album = i % 50 == 0 ? "rare" : "common";
        t.duration = static_cast<double>(i % 11);
        library.push_back(t);
    }
    const AudioLibraryKeys keys = PrepareLibraryKeys(library);
    for (const bool byDuration : {false, true})
        for (const bool descending : {false, true}) {
            AudioViewRequest r;
            r.byDuration = byDuration;
            r.descending = descending;
            const AudioViewRows all = RebuildAudioViewRows(library, keys, r);
            ASSERT_EQ(all.songs.size(), library.size());
            // The word occurs in no title or artist, so only the album can match.
            r.searchText = "rare";
            const AudioViewRows few = RebuildAudioViewRows(library, keys, r);
            ASSERT_EQ(few.songs.size(), 8u);
            // Picks the rare songs out of the full order. The short list must equal this exactly,
            // ties included, or songs would change places as the user types a search.
            std::vector<std::size_t> expected;
            for (const std::size_t i : all.songs)
                if (library[i].album == "rare") expected.push_back(i);
            EXPECT_EQ(few.songs, expected) << byDuration << descending;
        }
}

TEST(AudioViewRules, SmallRules)
{
    // Takes the leading digits of 12abc and drops blanks, words, zero and negative numbers, so
    // each id returned is positive.
    EXPECT_EQ(ParseGenreIdList(" 3, 7,,x, 0,-2, 12abc"), (std::vector<int>{3, 7, 12}));
    EXPECT_TRUE(ParseGenreIdList("").empty());
    EXPECT_TRUE(ParseGenreIdList("99999999999").empty());

    // Halves round to the even second here: 3725.5 becomes 3726, shown as 01:02:06, but 3724.5 in
    // the next check becomes 3724, shown as 01:02:04. The duration texts of a track round halves
    // up instead.
    EXPECT_EQ(FormatGenreStatusLine("All Genres", 3725.5, 0, false, " (Total Songs=3)"),
              "Genre: All Genres - Total 01:02:06 (Total Songs=3)");
    EXPECT_EQ(FormatGenreStatusLine("Rock", 3724.5, 0, true, ""),
              "Genre: Rock - Total 01:02:04 (Used: 00:00:00)");
    EXPECT_EQ(ViewCountSuffix(0, 12), " (Total Songs=12)");
    EXPECT_EQ(ViewCountSuffix(1, 0), " (Total Artists=0)");
    EXPECT_EQ(ViewCountSuffix(2, 3), " (Total Albums=3)");
    // An unknown view mode gets no suffix at all.
    EXPECT_EQ(ViewCountSuffix(7, 3), "");

    EXPECT_EQ(Fnv1a64(""), 14695981039346656037ull);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    // The artist's hash is combined with the album's hash shifted left by one bit, so swapping
    // artist and album gives another value.
    EXPECT_EQ(ArtistAlbumHash{}({"a", ""}),
              static_cast<std::size_t>(0xaf63dc4c8601ec8cull ^ (14695981039346656037ull << 1)));

    AudioTrack a, b;
    a.title = "song";
    a.artist = "B";
    b.title = "song";
    b.artist = "a";
    // The titles are equal, so the artist decides, with case ignored: a comes before B, although a
    // plain byte comparison would put the capital first.
    EXPECT_TRUE(SongNameLess(b, a));
    EXPECT_TRUE(TrackMatchesSearch("", a));
    // The fields are matched as one lower-cased text with a blank between them. A search can run
    // from title into artist, but only with that blank typed.
    EXPECT_TRUE(TrackMatchesSearch("song b", a));
    EXPECT_FALSE(TrackMatchesSearch("songb", a));
}

TEST(AudioViewRules, GenreChoiceOffersAssignedGenresOnce)
{
    // Covers each reason to leave a genre out: Blues and Unused have no songs, jazz repeats Jazz
    // in other case, and id 5 has an empty name. Of two names that differ only in case the first
    // stays.
    const std::vector<std::pair<int, std::string>> genres = {{4, "Blues"}, {1, "Jazz"}, {2, "jazz"},
                                                             {3, "Rock"},  {5, ""},     {6, "Unused"}};
    const std::unordered_set<int> assigned = {1, 2, 3, 5};
    struct Case {
        const char* previous;
        int selection;
    };
    for (const Case& c : std::vector<Case>{{"", 0}, {"ROCK", 2}, {"Unused", 0}, {"Gone", 0}, {"jazz", 1}}) {
        const GenreChoice choice = BuildGenreChoice(genres, assigned, c.previous);
        EXPECT_EQ(choice.items, (Names{"All Genres", "Jazz", "Rock"}));
        // The ids have no entry for All Genres, so selection n stands for ids[n - 1] and selection
        // 0 for no genre filter.
        EXPECT_EQ(choice.ids, (std::vector<int>{1, 3}));
        // The previous name is looked up with case ignored, so ROCK selects entry 2. A name that
        // is no longer offered selects 0.
        EXPECT_EQ(choice.selection, c.selection) << c.previous;
    }
    // A chosen genre that lost its last song falls back to "All Genres".
    EXPECT_EQ(BuildGenreChoice(genres, {1}, "Rock").selection, 0);
}

TEST_F(AudioViewsTest, SongsInTheTrashLeaveEveryListUntilTheTrashIsEmptied)
{
    // One song by path, one album of an artist: both in the trash now, not yet purged.
    ASSERT_TRUE(db->markAudioDeletedByPaths({"/m/Band/Lively/Hard Rock.mp3"}));
    // Matches artist and album together and exactly, so Band's Gold and the artist Abba stay.
    ASSERT_TRUE(db->markAudioDeletedByArtistAlbums({{"ABBA", "Gold"}}));
    const std::vector<AudioTrackRow> marked = db->getAllAudioWithGenres(-1);
    ASSERT_EQ(marked.size(), kSongs.size()); // the data layer still returns them, marked
    std::set<std::string> trashed;
    for (const AudioTrackRow& r : marked)
        if (r.deleted) trashed.insert(r.title);
    EXPECT_EQ(trashed, (std::set<std::string>{"Hard Rock", "Dancing Queen"}));

    // The marked rows are dropped at this step. Every list built from the tracks then leaves them
    // out without a check of its own.
    const std::vector<AudioTrack> loaded = TracksFromRows(marked, GenreListRule::Full);
    const AudioLibraryKeys loadedKeys = PrepareLibraryKeys(loaded);
    const auto titlesOf = [&](const std::vector<AudioTrack>& tracks) {
        Names out;
        for (const AudioTrack& t : tracks) out.push_back(t.title);
        return out;
    };
    // Builds one view from the reloaded tracks. The empty title set means that no song counts as
    // used, so a song can be missing only because it is in the trash.
    const auto view = [&](int mode) {
        AvailableListRequest request;
        request.viewMode = mode;
        return BuildAvailableList(loaded, loadedKeys, request, UsedTitles({}));
    };
    struct Case {
        const char* list;
        Names shown;
    };
    // Each entry is worked out while the array is built, the three views by lambdas called in
    // place, so one loop can check them all.
    const Case cases[] = {
        {"library", titlesOf(loaded)},
        {"songs view",
         [&] {
             Names out;
             for (const std::size_t i : view(0).songs) out.push_back(loaded[i].title);
             return out;
         }()},
        {"artists view",
         [&] {
             Names out;
             for (const AudioGroupRow& g : view(1).groups) out.push_back(g.artist);
             return out;
         }()},
        {"albums view",
         [&] {
             Names out;
             for (const AudioGroupRow& g : view(2).groups) out.push_back(g.artist + "|" + g.album);
             return out;
         }()},
        {"Rock genre", titlesOf(TracksFromRows(marked, GenreListRule::Genre, genreIds["Rock"]))},
        {"Pop genre",
         titlesOf(TracksFromRows(db->getAllAudioWithGenres(genreIds["Pop"]), GenreListRule::Genre))},
    };
    // The prefix check is case-sensitive on purpose of the data: ABBA has lost its only song and
    // must be gone, while Abba may still appear.
    for (const Case& c : cases)
        for (const std::string& name : c.shown)
            EXPECT_TRUE(name.find("Hard Rock") == std::string::npos &&
                        name.find("Dancing Queen") == std::string::npos && name.rfind("ABBA", 0) != 0)
                << c.list << " still lists " << name;
    EXPECT_EQ(loaded.size(), kSongs.size() - 2);
    // Six albums less ABBA's Gold and Band's Lively, whose only songs are in the trash.
    EXPECT_EQ(view(2).groups.size(), 4u); // Abba|Live - Tokyo, Band|Gold, Band|Live - Paris, Zed|Éclair
    EXPECT_TRUE(
        titlesOf(TracksFromRows(db->getAllAudioWithGenres(genreIds["Pop"]), GenreListRule::Genre)).empty());

    // The generated list made before the delete loses exactly the trashed songs, in order.
    std::vector<AudioTrack> generated = library;
    // Works on the list in place and returns how many songs it removed. The copy comes from the
    // library loaded in setup, before anything was marked, and a second call finds nothing more to
    // drop.
    EXPECT_EQ(DropTrashedSongs(generated, marked), 2u);
    EXPECT_EQ(titlesOf(generated), titlesOf(loaded));
    EXPECT_EQ(DropTrashedSongs(generated, marked), 0u);

    // Empty Trash purges them for good; the rest is as it was.
    EXPECT_EQ(db->purgeDeletedAudio(), 2);
    const std::vector<AudioTrackRow> after = db->getAllAudioWithGenres(-1);
    // The purge changes nothing the user sees: the lists already left these songs out, and the
    // remaining ones keep their order.
    EXPECT_EQ(titlesOf(TracksFromRows(after, GenreListRule::Full)), titlesOf(loaded));
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const AudioTrackRow& r) { return r.deleted; }));
}
