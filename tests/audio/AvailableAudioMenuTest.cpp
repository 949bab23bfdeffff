// The available list's menu rules: the genre names offered, the items and their enabled
// states, the songs behind a selection, selection keys and Open File Location's target;
// and what the used-songs viewer shows.
#include "audio/AvailableAudioMenu.h"
#include "audio/UsedSongsView.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Copies the built-in genre names into a vector that GenreMenuNames and Names comparisons can
// take. The tests below rely on there being 21 of them, with "Ambient" first and "World" last once
// sorted.
Names BuiltIns()
{
    return Names(kBuiltInGenres.begin(), kBuiltInGenres.end());
}

// Builds a track whose file name and path follow from the title: title "one" gives "one.mp3" and
// "/music/one.mp3", which the file location test expects. Genres default to none, which is what
// No-Genre mode looks for.
AudioTrack Song(int id, std::string artist, std::string album, std::string title, Names genres = {})
{
    AudioTrack t;
    t.id = id;
    t.artist = std::move(artist);
    t.album = std::move(album);
    t.title = std::move(title);
    // Reads t.title because the title parameter has already been moved from and its content can no
    // longer be relied on.
    t.fileName = t.title + ".mp3";
    t.filePath = "/music/" + t.fileName;
    t.genreNames = std::move(genres);
    // Keeps genreIds as long as genreNames by numbering the names from 1. The ids are only
    // positions within this song, so the same genre can have different ids in two songs.
    for (std::size_t i = 0; i < t.genreNames.size(); ++i) t.genreIds.push_back(static_cast<int>(i) + 1);
    return t;
}

// Searches depth first, so items inside submenus are found too. The result points into the given
// vector, which must therefore outlive it; callers keep the built menu in a named variable.
// Returns null when no item has the id.
const AvailableMenuItem* FindItem(const std::vector<AvailableMenuItem>& items, int id)
{
    for (const auto& item : items) {
        // The kind is checked along with the id, so an entry of another kind that happens to carry
        // the same id is not taken for the item. Its children are still searched.
        if (item.kind == AvailableMenuItem::Kind::Item && item.id == id) return &item;
        if (const AvailableMenuItem* inner = FindItem(item.children, id)) return inner;
    }
    return nullptr;
}

} // namespace

TEST(GenreMenuNamesTest, BuiltInsAndUserSpellingsAreMergedSortedAndCapped)
{
    struct Case {
        const char* what;
        Names user;
        std::size_t size;
        std::string first, last;
    };
    Names many;
    // Numbers from 1000 to 1499 have the same digit count, so their text order equals their
    // numeric order and the name at the cut can be worked out.
    for (int i = 0; i < 500; ++i) many.push_back("Zz" + std::to_string(1000 + i));
    // Blank and differently cased spellings of a built-in leave the size at 21. "acid" and
    // "Zydeco" make 23, as the empty name is dropped, and "acid" comes before "Ambient" because
    // case is ignored. With 500 names, the 21 built-ins leave 378 places up to 399, so the last
    // one is Zz1377.
    const std::vector<Case> cases = {
        {"built-ins only", {}, 21, "Ambient", "World"},
        {"user rock spellings fold into the built-in", {"rock", "  Rock  ", "ROCK"}, 21, "Ambient", "World"},
        {"new user names join in order", {"acid", "Zydeco", ""}, 23, "acid", "Zydeco"},
        {"500 names are cut at 399", many, 399, "Ambient", "Zz1377"},
    };
    for (const Case& c : cases) {
        const Names names = GenreMenuNames(BuiltIns(), c.user);
        // A wrong size ends the test here, so front() and back() are not called on an empty list.
        ASSERT_EQ(names.size(), c.size) << c.what;
        EXPECT_EQ(names.front(), c.first) << c.what;
        EXPECT_EQ(names.back(), c.last) << c.what;
    }
    // The size alone cannot tell which spelling survived. This exact, case-sensitive search shows
    // that "Rock" is kept and not the user's " rock ".
    const Names folded = GenreMenuNames(BuiltIns(), {" rock "});
    EXPECT_NE(std::find(folded.begin(), folded.end(), "Rock"), folded.end());
    EXPECT_EQ(TrimLowerCopy("  Hip-Hop\t"), "hip-hop");
    // A prefix sorts before the longer name, and names differing only in case are not less than
    // one another. Sorting needs that second rule for a valid strict ordering.
    EXPECT_TRUE(LessIgnoringAsciiCase("rock", "Rocksteady"));
    EXPECT_FALSE(LessIgnoringAsciiCase("Rock", "rock"));
}

TEST(AvailableMenuTest, LabelsAndEnabledStatesFollowTheState)
{
    struct Case {
        AvailableMenuState state;
        int id;
        std::string label;
        bool enabled;
    };
    // Each row changes the state just enough to flip a label or an enabled flag. "Play song" is
    // enabled for {0, 3, 1, false}, but turns off when the last flag is true or the first value is
    // 1. "Delete Selected" and "Manage Genres..." are expected to stay enabled even when the state
    // is all zeros.
    const std::vector<Case> cases = {
        {{0, 3, 0, false}, kMenuSelectAll, "Select All Songs", true},
        {{1, 0, 0, false}, kMenuSelectAll, "Select All", false},
        {{2, 3, 0, false}, kMenuDeselectAll, "Deselect All", true},
        {{0, 3, 1, false}, kMenuPlaySong, "Play song", true},
        {{0, 3, 1, true}, kMenuPlaySong, "Play song", false},
        {{1, 3, 1, false}, kMenuPlaySong, "Play song", false},
        {{0, 3, 0, false}, kMenuAddToUsed, "Add to Used Songs", false},
        {{1, 3, 2, false}, kMenuViewGenre, "View Genre", true},
        {{0, 3, 0, false}, kMenuCreateGenre, "Create Genre...", false},
        {{0, 3, 1, false}, kMenuRemoveGenre, "Remove Genre From Selection...", true},
        {{0, 0, 0, false}, kMenuManageGenres, "Manage Genres...", true},
        {{0, 0, 0, false}, kMenuDeleteSelected, "Delete Selected", true},
        {{0, 3, 0, false}, kMenuOpenLocation, "Open File Location", false},
    };
    for (const Case& c : cases) {
        const auto items = BuildAvailableMenuItems(c.state, {"Pop"});
        const AvailableMenuItem* item = FindItem(items, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->label, c.label) << c.id;
        EXPECT_EQ(item->enabled, c.enabled) << c.id << " mode " << c.state.viewMode;
    }
    // Without genre names, a disabled placeholder takes the id of the first genre, so the submenu
    // is not empty and yet offers nothing to choose.
    const auto none = BuildAvailableMenuItems({0, 1, 1, false}, {});
    const AvailableMenuItem* empty = FindItem(none, kMenuFirstGenre);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->label, "(No genres available)");
    EXPECT_FALSE(empty->enabled);

    // Genre n in the list has the id kMenuFirstGenre + n. With 21 names, offset 20 is "World", and
    // offset 21 is past the end and gives an empty name.
    const Names names = GenreMenuNames(BuiltIns(), {});
    const auto full = BuildAvailableMenuItems({0, 1, 1, false}, names);
    EXPECT_EQ(FindItem(full, kMenuFirstGenre + 20)->label, "World");
    EXPECT_EQ(GenreNameForMenuId(kMenuFirstGenre, names), "Ambient");
    EXPECT_EQ(GenreNameForMenuId(kMenuFirstGenre + 21, names), "");
    // The id of another command must not be read as a genre, however long the name list is.
    EXPECT_EQ(GenreNameForMenuId(kMenuCreateGenre, Names(500, "x")), "");
}

TEST(AvailableMenuTest, SelectedRowsStandForTheirSongs)
{
    // The last song has id -1 but shares artist and album with songs 1 and 2, so it would show up
    // in the group results if unsaved songs were not left out.
    const std::vector<AudioTrack> library = {
        Song(1, "Band", "First", "a", {"Rock"}), Song(2, "Band", "First", "b"),
        Song(3, "Band", "Second", "c"), Song(4, "Solo", "Quiet", "d"), Song(-1, "Band", "First", "unsaved")};
    const std::vector<AudioGroupRow> artists = {{"Band", "", 0, 0}, {"Solo", "", 0, 0}, {"", "", 0, 0}};
    const std::vector<AudioGroupRow> albums = {{"Band", "First", 0, 0}};
    struct Case {
        const char* what;
        int mode;
        bool noGenre;
        std::vector<int> rows;
        std::vector<AudioGroupRow> groups;
        std::vector<int> ids;
    };
    // Results come in ascending id order, not row order: rows {2, 0, 9, 4} give {1, 3}, since row
    // 9 does not exist and row 4 is the unsaved song. Album "First" holds songs 1 and 2, and
    // No-Genre mode drops song 1 because it has "Rock".
    const std::vector<Case> cases = {
        {"songs view", 0, false, {2, 0, 9, 4}, {}, {1, 3}},
        {"songs in No-Genre mode skip genred songs", 0, true, {0, 1}, {}, {2}},
        {"artists; a group without a name stands for nothing",
         1,
         false,
         {0, 1, 2, -1},
         artists,
         {1, 2, 3, 4}},
        {"albums", 2, false, {0}, albums, {1, 2}},
        {"albums in No-Genre mode", 2, true, {0}, albums, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackIdsForRows(c.mode, c.noGenre, c.rows, library, c.groups, library), c.ids) << c.what;

    // Id 3 counts once although given twice, and 0 and 99 match no song, which leaves songs 3 and
    // 1.
    EXPECT_EQ(TracksForIds(library, {3, 3, 0, 99, 1}).size(), 2u);
    EXPECT_EQ(GenreNamesOfTracks(library, {1, 2}), Names{"Rock"});

    std::vector<AudioTrack> tagged = library;
    // Gives song 3, on Band's other album, the same genre as song 1. Only the name is set and
    // genreIds stays empty, so the widening below has to match by name.
    tagged[2].genreNames = {"Rock"};
    // In album mode, song 1 widens only within "First", where song 2 lacks the genre. In artist
    // mode it reaches all of Band's albums and so adds song 3.
    EXPECT_EQ(WidenIdsForGenreRemoval(2, {1}, tagged, "Rock"), (std::vector<int>{1}));
    EXPECT_EQ(WidenIdsForGenreRemoval(1, {1}, tagged, "Rock"), (std::vector<int>{1, 3}));
}

TEST(AvailableMenuTest, OpenFileLocationTargets)
{
    const std::vector<AudioTrack> view = {Song(1, "A", "x", "one")};
    const std::vector<AudioGroupRow> groups = {{"Band", "First", 0, 0}, {"..", "..", 0, 0}, {"", "x", 0, 0}};
    // Supplies an empty string for any track, so the path expected for a song row can only come
    // from the track's own filePath.
    const auto none = [](const AudioTrack&) { return std::string(); };
    struct Case {
        int mode, row;
        std::string source;
        ItemLocation::Kind kind;
        std::string path;
    };
    // Kind::Nothing is for a row that does not exist, Kind::None for a group whose folder cannot
    // be formed: no source folder, an empty artist, or ".." names, which would lead out of "/m". A
    // trailing slash on the source must not be doubled, so "/m/" and "Band" give "/m/Band".
    const std::vector<Case> cases = {
        {0, 0, "", ItemLocation::Kind::File, "/music/one.mp3"},
        {0, 5, "", ItemLocation::Kind::Nothing, ""},
        {1, 0, "/m/", ItemLocation::Kind::Folder, "/m/Band"},
        {2, 0, "/m", ItemLocation::Kind::Folder, "/m/Band/First"},
        {1, 0, "", ItemLocation::Kind::None, ""},
        {2, 1, "/m", ItemLocation::Kind::None, ""},
        {2, 2, "/m", ItemLocation::Kind::None, ""},
    };
    for (const Case& c : cases) {
        const ItemLocation where = LocateAvailableItem(c.mode, c.row, view, groups, c.source, none);
        EXPECT_EQ(where.kind, c.kind) << c.mode << "/" << c.row;
        EXPECT_EQ(where.path, c.path) << c.mode << "/" << c.row;
    }
}

TEST(UsedSongsViewTest, StatusFilterAndRows)
{
    struct Case {
        std::size_t used, total;
        const char* text;
    };
    // A total of 0 must not lead to a division, so both shares read 0.0%. With 9 of 3, the counts
    // are shown as given while the used share stops at 100% and the free share at 0%.
    for (const Case& c : std::vector<Case>{{0, 0, "Used Songs: 0 of 0 (0.0% used, 0.0% free)"},
                                           {1, 4, "Used Songs: 1 of 4 (25.0% used, 75.0% free)"},
                                           {9, 3, "Used Songs: 9 of 3 (100.0% used, 0.0% free)"}})
        EXPECT_EQ(FormatUsedSongsStatus(c.used, c.total), c.text);

    const std::vector<UsedSongEntry> entries = {
        {"id:1", "Alpha - Band (01:00)"}, {"id:2", "beta - Solo (02:00)"}, {"id:3", "Gamma - band (03:00)"}};
    // The filter text is trimmed and compared without case, so "  BAND " finds "Band" and "band".
    // The result holds indexes into entries, not copies, and an empty filter keeps them all.
    EXPECT_EQ(FilterUsedSongEntries(entries, "  BAND "), (std::vector<int>{0, 2}));
    EXPECT_EQ(FilterUsedSongEntries(entries, ""), (std::vector<int>{0, 1, 2}));
    // Translates rows of the filtered list back to entry indexes: row 1 is entry 2 and row 0 is
    // entry 0. The repeated row counts once, row 5 is outside the list, and the result is sorted.
    EXPECT_EQ(UsedEntriesForRows({0, 2}, {1, 1, 0, 5}), (std::vector<int>{0, 2}));
}
