/*
 * Checks how an audio file name is turned into an artist and title, first through the pure string
 * helpers and then through lookups in a song library. The lookups run against a real database in a
 * temporary folder, or against a replacement row loader that can be made to fail. Both the
 * database and the loader are shared state: songs added by one test stay in the library, and the
 * fixture puts the loader back before each of its tests.
 */
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// One real audio library for this test program, reached through the data layer.
DatabaseManager* Library()
{
    // The folder is never deleted by this code, so it outlasts the tests that use the database
    // inside it.
    static pictavo_test::TempDir* folder = new pictavo_test::TempDir();
    // The initialiser runs once, on the first call, and sets the folder before the database is
    // opened there.
    static DatabaseManager* db = [] {
        DatabaseManager* m = DatabaseManager::getInstance();
        m->setDatabaseFolder(folder->path());
        m->initAudioDB();
        return m;
    }();
    return db;
}

class LibraryLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Library();
        SetLibraryRowsLoader(nullptr); // the data layer
    }
    DatabaseManager* db = nullptr;
};

} // namespace

// Four or more leading digits are removed with at most one separator after them, so "0001 - Song"
// keeps its dash. Three digits are too few, and a name that would end up empty stays whole.
TEST(StripOrderPrefix, Cases)
{
    const std::pair<const char*, const char*> rows[] = {
        {"0001_song.mp3", "song.mp3"},
        {"0001 - Song", "- Song"},
        {"2024song", "song"},
        {"123_song", "123_song"},
        {"0001_", "0001_"},
        {"12345", "12345"},
        {"song.mp3", "song.mp3"},
        {"", ""},
        {"10000_x.wav", "x.wav"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(StripOrderPrefix(in), out) << in;
}

TEST(LibraryPathKey, SeparatorsCaseAndDots)
{
    EXPECT_EQ(MakeLibraryPathKey("C:\\Music\\Band\\..\\Band\\.\\Song.MP3"), "c:/music/band/song.mp3");
    EXPECT_EQ(MakeLibraryPathKey("/home//a/./B/../c.mp3"), "/home/a/c.mp3");
    // A .. at the root has nothing to remove and vanishes, while one at the start of a relative
    // path must stay.
    EXPECT_EQ(MakeLibraryPathKey("/../x"), "/x");
    EXPECT_EQ(MakeLibraryPathKey("../x"), "../x");
}

TEST(LibraryPathKey, FolderLayoutFallbacks)
{
    // The artist is the folder two levels above the file and the title is the file name without
    // its extension.
    EXPECT_EQ(ArtistTitleFromPath("C:/Music/Artist/Album/05 Song.mp3"),
              (std::pair<std::string, std::string>{"Artist", "05 Song"}));
    EXPECT_EQ(ArtistTitleFromPath("song.mp3").first, "");
    EXPECT_EQ(ArtistTitleFromPath("C:/song.mp3").first, "");
    EXPECT_EQ(ArtistTitleFromPath("C:/Album/song.mp3").first, ""); // two up is the drive root
    EXPECT_EQ(ArtistTitleFromPath("/Album/song.mp3").first, "");
    EXPECT_EQ(ArtistTitleFromPath("D:\\Lib\\Artist\\Album\\x.flac").first, "Artist");
}

TEST_F(LibraryLookup, HitsByPathNameAndStrippedNameAndSeesLaterSongs)
{
    ASSERT_TRUE(db->addAudio("/lib/Band/Album/song.mp3", "song.mp3", "Band", "Album", "Song", 100));
    ASSERT_TRUE(db->addAudio("/lib/A/X/intro.mp3", "intro.mp3", "First", "X", "Intro A", 10));
    ASSERT_TRUE(db->addAudio("/lib/B/Y/intro.mp3", "intro.mp3", "Second", "Y", "Intro B", 10));
    ASSERT_TRUE(db->addAudio("/lib/C/Z/Untitled Take.wav", "Untitled Take.wav", "", "Z", "", 10));

    std::string artist, title;
    // Backslashes, letter case and the .. step all disappear in the key, so this meets the first
    // row's path.
    ASSERT_TRUE(LookupLibraryArtistTitle("\\LIB\\Band\\Album\\..\\Album\\Song.mp3", artist, title));
    EXPECT_EQ(artist, "Band");
    EXPECT_EQ(title, "Song");
    // This path is not in the library. The name matches once 0007_ is stripped and case is
    // ignored.
    ASSERT_TRUE(LookupLibraryArtistTitle("/show/audio/0007_Song.MP3", artist, title));
    EXPECT_EQ(title, "Song");
    ASSERT_TRUE(LookupLibraryArtistTitle("elsewhere/intro.mp3", artist, title));
    EXPECT_EQ(artist, "Second"); // the row read later wins
    EXPECT_FALSE(LookupLibraryArtistTitle("/x/unknown.mp3", artist, title));
    // A miss empties both outputs, which still held the values of the previous hit.
    EXPECT_TRUE(artist.empty() && title.empty());

    // Empty library title: the stem; empty library artist: title alone.
    EXPECT_EQ(DisplayNameForAudioFile("/p/audio/0002_Untitled Take.wav"), "Untitled Take");
    EXPECT_EQ(DisplayNameForAudioFile("/p/audio/0001_song.mp3"), "Song - Band");
    // Not in the library, so the name comes from the path: the number prefix stays, and the folder
    // two levels up serves as artist.
    EXPECT_EQ(DisplayNameForAudioFile("/shows/project/audio/0001_x.mp3"), "0001_x - project");
    EXPECT_EQ(DisplayNameForAudioFile("loose.mp3"), "loose");

    // A song stored later is seen at the next lookup: the library's revision moved.
    ASSERT_TRUE(db->addAudio("/lib/New/N/fresh.mp3", "fresh.mp3", "Newcomer", "N", "Fresh", 5));
    ASSERT_TRUE(LookupLibraryArtistTitle("fresh.mp3", artist, title));
    EXPECT_EQ(artist, "Newcomer");
}

TEST_F(LibraryLookup, UnavailableLibraryRetriesUntilItWorks)
{
    int calls = 0;
    bool available = false;
    SetLibraryRowsLoader([&]() -> std::vector<LibraryNameRow> {
        ++calls;
        if (!available) throw std::runtime_error("Failed to open database: x");
        return {{"/m/a/b/t.mp3", "t.mp3", "Art", "Tit"}};
    });
    std::string artist, title;
    EXPECT_FALSE(LookupLibraryArtistTitle("t.mp3", artist, title));
    EXPECT_FALSE(LookupLibraryArtistTitle("t.mp3", artist, title));
    // Two lookups, two loader calls: a failed load becomes a plain miss and is not remembered.
    EXPECT_EQ(calls, 2);
    available = true;
    EXPECT_TRUE(LookupLibraryArtistTitle("t.mp3", artist, title));
    EXPECT_TRUE(LookupLibraryArtistTitle("/m/a/b/t.mp3", artist, title));
    EXPECT_EQ(calls, 3); // built once, then served from memory
    // The loader refers to local variables of this test, so it must be removed before they go out
    // of scope.
    SetLibraryRowsLoader(nullptr);
}
