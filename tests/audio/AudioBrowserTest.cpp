// The available list's state machine without a window: what each control's operation
// shows, in a table of states, and what every shown row stands for.
#include "audio/AudioBrowser.h"
#include "audio/UsedSongs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Builds a track whose file name and path follow from its title; genre id 1 is named "Pop" and any
// other id "Rock".
AudioTrack Song(int id, std::string title, std::string artist, std::string album, double seconds,
                std::vector<int> genres = {})
{
    AudioTrack t;
    t.id = id;
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.album = std::move(album);
    // Reads the member, not the parameter, which has been moved from by now.
    t.fileName = t.title + ".mp3";
    t.filePath = "/music/" + t.fileName;
    t.duration = seconds;
    t.genreIds = std::move(genres);
    for (const int g : t.genreIds) t.genreNames.push_back(g == 1 ? "Pop" : "Rock");
    return t;
}

// Seven songs chosen for their edge cases: two artists that differ in case alone, album names that
// contain the " - " used between the parts of a row, one that begins with a non-ASCII letter, a
// song with two genres, four with none, and one without artist or album. Ids run one ahead of the
// index. The lengths add up to 1020.4 seconds, shown as 00:17:00.
std::vector<AudioTrack> Library()
{
    return {
        Song(1, "Dancing Queen", "ABBA", "Gold", 230.0, {1}),
        Song(2, "Waterloo", "Abba", "Live - Tokyo", 170.0),
        Song(3, "rock song", "Band", "Live - Paris", 200.0, {2}),
        Song(4, "Hard Rock", "Band", "Lively", 200.0, {2, 1}),
        Song(5, "gold song", "Band", "Gold", 100.0),
        Song(6, "éte.flac", "Zed", "Éclair", 59.4),
        Song(7, "Single", "", "", 61.0),
    };
}

// The returned test owns its copy of the titles, so it can be kept in a context after the argument
// is gone.
UsedSongTest UsedTitles(std::set<std::string> titles)
{
    return [titles](const AudioTrack& t) { return titles.count(t.title) > 0; };
}

AudioBrowser Loaded()
{
    AudioBrowser browser;
    browser.SetLibrary(Library());
    return browser;
}

} // namespace

TEST(AudioBrowserTest, EachOperationShowsItsRowsAndStatus)
{
    // One row of the table: steps act on a freshly loaded browser, then a single Rebuild with
    // context must give rows and status.
    struct Case {
        const char* what;
        std::function<void(AudioBrowser&)> steps;
        AudioBrowserContext context;
        Names rows;
        std::string status; ///< "" when the rows write none
    };
    // Two contexts share the same used song: this one takes it out of the list, the next leaves it
    // in and has it marked.
    AudioBrowserContext hideWaterloo;
    hideWaterloo.hideUsed = true;
    hideWaterloo.isUsed = UsedTitles({"Waterloo"});
    AudioBrowserContext markWaterloo;
    markWaterloo.isUsed = UsedTitles({"Waterloo"});
    // DrillDown takes a row number of the list last built, so a Rebuild must come before each
    // call. The artists are ABBA, Abba, Band, Zed, which makes Band row 2; Band's albums are Gold,
    // Live - Paris, Lively, which makes Gold row 0. A failed assertion leaves just this lambda,
    // not the test.
    const auto drillTwice = [](AudioBrowser& b) {
        b.ShowView(AudioViewMode::Artists);
        b.Rebuild({});
        ASSERT_TRUE(b.DrillDown(2)); // Band
        b.Rebuild({});
        ASSERT_TRUE(b.DrillDown(0)); // Band's Gold
    };
    // The expected texts follow from the library. Band's three songs last 200 + 200 + 100 = 500
    // seconds, shown as 00:08:20, and 59.4 seconds are cut to 00:00:59. The song without artist
    // and album is in the song lists but forms no artist or album row. With Waterloo hidden,
    // 1020.4 - 170 leaves 850.4 seconds, or 00:14:10; when it is merely marked, its time stays in
    // the total and is repeated as used.
    const std::vector<Case> cases = {
        {"songs by name",
         [](AudioBrowser&) {},
         {},
         {"Dancing Queen - ABBA (00:03:50)", "gold song - Band (00:01:40)", "Hard Rock - Band (00:03:20)",
          "rock song - Band (00:03:20)", "Single (00:01:01)", "Waterloo - Abba (00:02:50)",
          "éte.flac - Zed (00:00:59)"},
         "Available Songs: 7 (00:17:00)"},
        {"artists",
         [](AudioBrowser& b) { b.ShowView(AudioViewMode::Artists); },
         {},
         {"ABBA - (00:03:50)", "Abba - (00:02:50)", "Band - (00:08:20)", "Zed - (00:00:59)"},
         ""},
        {"albums by name, album first",
         [](AudioBrowser& b) { b.ShowView(AudioViewMode::Albums); },
         {},
         {"Gold - ABBA (00:03:50)", "Gold - Band (00:01:40)", "Live - Paris - Band (00:03:20)",
          "Live - Tokyo - Abba (00:02:50)", "Lively - Band (00:03:20)", "Éclair - Zed (00:00:59)"},
         ""},
        {"an artist's albums",
         [](AudioBrowser& b) {
             b.ShowView(AudioViewMode::Artists);
             b.Rebuild({});
             ASSERT_TRUE(b.DrillDown(2));
         },
         {},
         {"Gold - Band (00:01:40)", "Live - Paris - Band (00:03:20)", "Lively - Band (00:03:20)"},
         ""},
        {"an album's songs",
         drillTwice,
         {},
         {"gold song - Band (00:01:40)"},
         "Available Songs: 1 (00:01:40)"},
        {"a view button drops the drill-down",
         [&](AudioBrowser& b) {
             // Starts two levels deep, so a leftover artist or album filter would shorten the list
             // of four artists.
             drillTwice(b);
             b.ShowView(AudioViewMode::Artists);
         },
         {},
         {"ABBA - (00:03:50)", "Abba - (00:02:50)", "Band - (00:08:20)", "Zed - (00:00:59)"},
         ""},
        {"No-Genre mode on: the songs without a genre",
         [](AudioBrowser& b) { b.SetNoGenre(true); },
         {},
         {"gold song - Band (00:01:40)", "Single (00:01:01)", "Waterloo - Abba (00:02:50)",
          "éte.flac - Zed (00:00:59)"},
         "Available Songs: 4 (00:06:30)"},
        {"No-Genre songs button: library order",
         [](AudioBrowser& b) {
             b.SetNoGenre(true);
             // Pressing the button changes the order alone: the same four songs come by name in
             // the case above and in library order here.
             b.ShowView(AudioViewMode::Songs);
         },
         {},
         {"Waterloo - Abba (00:02:50)", "gold song - Band (00:01:40)", "éte.flac - Zed (00:00:59)",
          "Single (00:01:01)"},
         "Available Songs: 4 (00:06:30)"},
        {"No-Genre artists",
         [](AudioBrowser& b) {
             // ABBA drops out because its one song has a genre, and Band shrinks to the 100
             // seconds of "gold song".
             b.SetNoGenre(true);
             b.ShowView(AudioViewMode::Artists);
         },
         {},
         {"Abba - (00:02:50)", "Band - (00:01:40)", "Zed - (00:00:59)"},
         ""},
        {"No-Genre drill-down into an artist",
         [](AudioBrowser& b) {
             b.SetNoGenre(true);
             b.ShowView(AudioViewMode::Artists);
             b.Rebuild({});
             // Without ABBA the artists are Abba, Band, Zed, so Band is row 1 here and not row 2.
             ASSERT_TRUE(b.DrillDown(1));
         },
         {},
         {"Gold (Band) - Total: 00:01:40"},
         ""},
        {"the genre choice leaves No-Genre mode, keeping the view",
         [](AudioBrowser& b) {
             b.SetNoGenre(true);
             b.ShowView(AudioViewMode::Artists);
             // Called last, so that there is a mode to leave: all four artists return, still in
             // the artists view.
             b.ChooseGenre();
         },
         {},
         {"ABBA - (00:03:50)", "Abba - (00:02:50)", "Band - (00:08:20)", "Zed - (00:00:59)"},
         ""},
        {"search: songs view with short durations",
         [](AudioBrowser& b) {
             // Set first to show that a search switches from albums to songs. The capitals show
             // that case is ignored.
             b.ShowView(AudioViewMode::Albums);
             b.Search("ROCK");
         },
         {},
         {"Hard Rock - Band (03:20)", "rock song - Band (03:20)"},
         "Available Songs: 2 (00:06:40)"},
        {"the search stays for the view buttons",
         [](AudioBrowser& b) {
             b.Search("rock");
             // Group totals count the matching songs alone: Band shows 200 + 200 seconds,
             // 00:06:40, not its full 00:08:20.
             b.ShowView(AudioViewMode::Artists);
         },
         {},
         {"Band - (00:06:40)"},
         ""},
        {"first load in the artists view",
         [](AudioBrowser& b) { b.ShowLoadedLibrary(1, true); },
         {},
         {"ABBA - Total: 03:50", "Abba - Total: 02:50", "Band - Total: 08:20", "Zed - Total: 00:59"},
         ""},
        {"duration, descending; ties by name reversed too",
         [](AudioBrowser& b) { b.SetSort(true, true); },
         {},
         {"Dancing Queen - ABBA (00:03:50)", "rock song - Band (00:03:20)", "Hard Rock - Band (00:03:20)",
          "Waterloo - Abba (00:02:50)", "gold song - Band (00:01:40)", "Single (00:01:01)",
          "éte.flac - Zed (00:00:59)"},
         "Available Songs: 7 (00:17:00)"},
        {"hide used songs",
         [](AudioBrowser& b) { b.Refresh(); },
         hideWaterloo,
         {"Dancing Queen - ABBA (00:03:50)", "gold song - Band (00:01:40)", "Hard Rock - Band (00:03:20)",
          "rock song - Band (00:03:20)", "Single (00:01:01)", "éte.flac - Zed (00:00:59)"},
         "Available Songs: 6 (00:14:10) | Hidden Used: 1 (00:02:50)"},
        {"after a genre edit group rows read like song rows",
         [](AudioBrowser& b) {
             b.ShowView(AudioViewMode::Artists);
             // The view has to be chosen before this call, whose effect is on the wording of the
             // group rows: the artist's name now stands on both sides of the dash.
             b.GenresEdited();
         },
         {},
         {"ABBA - ABBA (00:03:50)", "Abba - Abba (00:02:50)", "Band - Band (00:08:20)",
          "Zed - Zed (00:00:59)"},
         ""},
        {"used songs shown with their mark",
         [](AudioBrowser& b) { b.Search("o"); },
         markWaterloo,
         {"Dancing Queen - ABBA (03:50)", "gold song - Band (01:40)", "Hard Rock - Band (03:20)",
          "rock song - Band (03:20)", "Waterloo - Abba (02:50) (Used)"},
         "Available Songs: 5 (00:15:00) | Used In View: 1 (00:02:50)"},
        {"nothing to show", [](AudioBrowser& b) { b.ShowNothing(); }, {}, {}, ""},
        {"the remembered view without drill-down",
         [&](AudioBrowser& b) {
             drillTwice(b);
             // Both filters and the artists view have to go: all seven songs are back, by name.
             b.ResetView(7);
         },
         {},
         {"Dancing Queen - ABBA (00:03:50)", "gold song - Band (00:01:40)", "Hard Rock - Band (00:03:20)",
          "rock song - Band (00:03:20)", "Single (00:01:01)", "Waterloo - Abba (00:02:50)",
          "éte.flac - Zed (00:00:59)"},
         "Available Songs: 7 (00:17:00)"},
    };
    for (const Case& c : cases) {
        // A new browser for each case, because view, filter, search and sort would carry over.
        AudioBrowser browser = Loaded();
        c.steps(browser);
        const AudioBrowserRows rows = browser.Rebuild(c.context);
        EXPECT_EQ(rows.texts, c.rows) << c.what;
        // A view that writes no status is compared as an empty string, which is how the table
        // notes it.
        EXPECT_EQ(rows.hasStatus ? rows.status : std::string(), c.status) << c.what;
        EXPECT_EQ(browser.RowCount(), c.rows.size()) << c.what;

        // Shown by position in the rows prepared at load, the list reads the same texts.
        AudioBrowser shared = Loaded();
        // Switched on after the library was loaded; the reload test below does it before loading,
        // so both orders are covered.
        shared.ShareSongRows(true);
        c.steps(shared);
        const AudioBrowserRows byPosition = shared.Rebuild(c.context);
        std::vector<std::string> read;
        // Reads through RowText instead of the texts list, so the check holds for rows that are
        // given as positions in the prepared table.
        for (std::size_t i = 0; i < byPosition.RowCount(); ++i) read.push_back(byPosition.RowText(i));
        EXPECT_EQ(read, c.rows) << c.what << " (by position)";
        EXPECT_EQ(shared.RowCount(), c.rows.size()) << c.what << " (by position)";
    }
}

TEST(AudioBrowserTest, RowsStandForTheirSongsAndGroups)
{
    AudioBrowser browser = Loaded();
    AudioBrowserContext context;
    context.hideUsed = true;
    context.isUsed = UsedTitles({"gold song"});
    browser.Rebuild(context); // gold song, row 1 by name, is hidden
    ASSERT_NE(browser.SongAt(1), nullptr);
    EXPECT_EQ(browser.SongAt(1)->title, "Hard Rock");
    // Row and library index differ: "Hard Rock" is second in the list but fourth in the library,
    // index 3.
    EXPECT_EQ(browser.LibraryIndexAt(1), std::optional<std::size_t>(3));
    // Six rows are left, 0 to 5, so 6 is the first number past the end; it and a negative row give
    // null.
    EXPECT_EQ(browser.SongAt(6), nullptr);
    EXPECT_EQ(browser.SongAt(-1), nullptr);
    EXPECT_EQ(browser.GroupAt(0), nullptr);
    // Row 9 does not exist and is left out rather than making the whole call fail.
    EXPECT_EQ(browser.SongsAt({5, 9, 0}).size(), 2u);
    EXPECT_EQ(browser.TrackIdsAt({0, 1}), (std::vector<int>{1, 4}));
    // Dancing Queen's 230 seconds plus Hard Rock's 200.
    EXPECT_DOUBLE_EQ(browser.SecondsAt({0, 1}), 430.0);
    EXPECT_FALSE(browser.DrillDown(0)); // a song row opens nothing
    EXPECT_EQ(browser.Mode(), AudioViewMode::Songs);

    browser.ShowView(AudioViewMode::Albums);
    // The empty context hides nothing, so "gold song" counts again and Band's Gold is row 1 of the
    // albums.
    browser.Rebuild({});
    ASSERT_NE(browser.GroupAt(1), nullptr);
    EXPECT_EQ(browser.GroupAt(1)->artist, "Band");
    EXPECT_EQ(browser.GroupAt(1)->album, "Gold");
    EXPECT_EQ(browser.SongAt(1), nullptr);
    // Row 1 holds song 5 and row 4 song 4, yet the ids come back as 4, 5 and not in the order of
    // the rows.
    EXPECT_EQ(browser.TrackIdsAt({1, 4}), (std::vector<int>{4, 5}));
    // A group row counts the seconds of its songs: 230 for ABBA's Gold and 100 for Band's.
    EXPECT_DOUBLE_EQ(browser.SecondsAt({0, 1}), 330.0);

    // An album whose name holds " - " is opened by its group, not by its row text.
    EXPECT_FALSE(browser.DrillDown(42));
    EXPECT_EQ(browser.Mode(), AudioViewMode::Albums);
    const std::optional<AudioDrillTarget> live = browser.DrillDown(3);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->artist, "Abba");
    EXPECT_EQ(live->album, "Live - Tokyo");
    // The filter tells Abba from ABBA, and the album name is kept whole despite its dash.
    EXPECT_EQ(browser.Rebuild({}).texts, Names{"Waterloo - Abba (00:02:50)"});
    EXPECT_EQ(browser.ArtistFilter(), std::optional<std::string>("Abba"));

    // A new library: the old rows stand for nothing until the next rebuild.
    browser.SetLibrary({});
    EXPECT_EQ(browser.SongAt(0), nullptr);
    EXPECT_EQ(browser.RowCount(), 0u);
}

TEST(AudioBrowserTest, SelectionKeysFindTheSameRowsAfterReordering)
{
    AudioBrowser browser = Loaded();
    browser.Rebuild({});
    // Rows 0 and 6 are Dancing Queen and éte.flac; 99 is past the end and yields no key.
    const std::vector<std::string> keys = browser.SelectionKeys({0, 6, 99});
    EXPECT_EQ(keys, (Names{"id:1", "id:6"}));
    browser.SetSort(true, false); // by duration: éte first, Dancing Queen last
    browser.Rebuild({});
    // The result is in row order, not key order: id:1 now stands at row 6 and id:6 at row 0.
    EXPECT_EQ(browser.RowsWithKeys(keys), (std::vector<int>{0, 6}));

    browser.ShowView(AudioViewMode::Albums);
    browser.Rebuild({});
    // The sort by duration still applies in this view, so the 59.4 seconds of Éclair put it first.
    EXPECT_EQ(browser.SelectionKeys({0}), Names{"album:Zed|Éclair"});
    browser.ShowView(AudioViewMode::Artists);
    browser.Rebuild({});
    // By duration the artists are Zed, Abba, ABBA, Band, which puts Band at row 3. An album key
    // matches nothing among artists and is skipped.
    EXPECT_EQ(browser.RowsWithKeys({"artist:Band", "album:Zed|Éclair"}), (std::vector<int>{3}));
}

TEST(AudioBrowserTest, AReloadOfTheSameSongsKeepsTheirKeysAndAnyChangeMakesThemAnew)
{
    AudioBrowser browser;
    browser.ShareSongRows(true);
    browser.SetLibrary(Library());
    // Kept for comparison: the same table after a reload means the prepared rows were reused,
    // another one means they were built again.
    const auto prepared = browser.Rebuild({}).table;
    ASSERT_TRUE(prepared);

    // Genres and ids are no part of the keys: the rows prepared at load stand.
    std::vector<AudioTrack> regenred = Library();
    // Index 1 is Waterloo, which had no genre; index 4 is "gold song", whose id was 5.
    regenred[1].genreIds = {2};
    regenred[1].genreNames = {"Rock"};
    regenred[4].id = 50;
    browser.SetLibrary(regenred);
    EXPECT_EQ(browser.Rebuild({}).table, prepared);
    EXPECT_EQ(browser.Library()[1].genreIds, std::vector<int>{2}); // the library itself is the new one
    EXPECT_EQ(browser.SelectionKeys({1}), Names{"id:50"});         // "gold song", second by name

    // Each case changes one field of one song and searches for it, so a stale row would show as a
    // wrong text or as no match.
    struct Case {
        const char* what;
        std::function<void(AudioTrack&)> change;
        const char* search;
        Names rows;
    };
    // The duration case searches by title instead of the new value; its 101 seconds must read
    // 01:41.
    const Case cases[] = {
        {"title", [](AudioTrack& t) { t.title = "Zulu"; }, "zulu", {"Zulu - Band (01:40)"}},
        {"artist", [](AudioTrack& t) { t.artist = "Quartet"; }, "quartet", {"gold song - Quartet (01:40)"}},
        {"album", [](AudioTrack& t) { t.album = "Platinum"; }, "platinum", {"gold song - Band (01:40)"}},
        {"file name", [](AudioTrack& t) { t.fileName = "take2.mp3"; }, "take2", {"gold song - Band (01:40)"}},
        {"duration", [](AudioTrack& t) { t.duration = 101.0; }, "gold song", {"gold song - Band (01:41)"}},
    };
    for (const Case& c : cases) {
        std::vector<AudioTrack> changed = Library();
        c.change(changed[4]);
        // Goes back to the unchanged library first, so that the next load differs from it in the
        // one field under test and not in what the previous case changed.
        browser.SetLibrary(Library());
        browser.SetLibrary(changed);
        browser.Search(c.search);
        const AudioBrowserRows rows = browser.Rebuild({});
        EXPECT_NE(rows.table, prepared) << c.what;
        std::vector<std::string> read;
        for (std::size_t i = 0; i < rows.RowCount(); ++i) read.push_back(rows.RowText(i));
        EXPECT_EQ(read, c.rows) << c.what;
    }
}

TEST(AudioBrowserTest, UsedAnswersAreKeptWhileTheRecordStaysTheSame)
{
    AudioBrowser browser = Loaded();
    UsedSongsStore store;
    int asked = 0;
    AudioBrowserContext context;
    context.hideUsed = true;
    context.isUsed = [&](const AudioTrack& t) {
        // Counts the questions put to the store; the checks below rest on this number.
        ++asked;
        return store.IsUsed(t);
    };
    // A copy of the number, not a link to the store: the caller has to refresh it after a change.
    context.usedRevision = store.Revision();
    // Nothing is marked yet, so hiding used songs still leaves all seven, at one question per
    // song.
    EXPECT_EQ(browser.Rebuild(context).texts.size(), 7u);
    EXPECT_EQ(asked, 7);
    browser.Search("o"); // a keystroke asks nothing again
    browser.Rebuild(context);
    EXPECT_EQ(asked, 7);

    // A mark changes the record's revision: the next rebuild asks again and hides the song.
    const std::uint64_t before = store.Revision();
    store.Mark({browser.Library()[1]}); // Waterloo
    EXPECT_NE(store.Revision(), before);
    // The new revision is what tells the browser that its kept answers are out of date.
    context.usedRevision = store.Revision();
    // Drops the search for "o", so the counts below cover the whole library again.
    browser.Search("");
    const AudioBrowserRows rows = browser.Rebuild(context);
    EXPECT_EQ(rows.texts.size(), 6u);
    EXPECT_EQ(rows.status, "Available Songs: 6 (00:14:10) | Hidden Used: 1 (00:02:50)");
    store.Clear();
    // Emptying the record has to change the revision as well, or the answers kept from before
    // would stand.
    EXPECT_NE(store.Revision(), context.usedRevision);
}
