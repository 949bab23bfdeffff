/*
 * Tests the audio library database: storing songs, tagging them with genres, moving them to the
 * trash and purging them, and carrying genres across a rebuild through a separate cache file. The
 * AudioTest fixture stores three songs and remembers their ids by path; the tests then change the
 * library through db and read it back through db or by raw SQL on the file. Tests that need a
 * missing or older library use DbTest directly, as AudioTest creates a current one in its set-up.
 * Genre assignments hang on song ids, so much of the checking is about which operations keep an
 * id.
 */
#include <filesystem>

#include "DbFixture.h"
#include "audio/AudioViews.h"
#include "audio/PreparedSongList.h"

#include <algorithm>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {
struct Song {
    const char* path;
    const char* artist;
    const char* album;
    const char* title;
};

// The tests refer to these by index, so the order matters. The first two artists differ only in
// case, and "song a" is lower case beside "Song B", so that matching and sorting without regard to
// case can be told from exact comparison.
const std::vector<Song> kSongs = {
    {"/Music/Rock/Band/Live/Song A.mp3", "Band", "Live", "song a"},
    {"/Music/Rock/Band/Studio/Song B.mp3", "band", "Studio", "Song B"},
    {"/Music/Jazz/Trio/One/Song C.wav", "Trio", "One", "Song C"},
};

// The key is the path exactly as stored. Looking up an absent path with [] yields a default row
// instead of failing, so tests check the number of rows where that matters.
std::map<std::string, AudioTrackRow> byPath(const std::vector<AudioTrackRow>& rows)
{
    std::map<std::string, AudioTrackRow> m;
    for (const auto& r : rows) m[r.filePath] = r;
    return m;
}

// Puts the parts of a comma-separated list in order, so that a comparison does not depend on the
// order in which the query joined them: "Rock,Live" becomes "Live,Rock". Ids are sorted as text,
// which is enough as long as both sides go through here.
std::string sortedCsv(std::string csv)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // csv is not changed in the loop, so this condition only keeps empty text from yielding one
    // empty part; the loop itself ends at the break.
    while (!csv.empty()) {
        const size_t comma = csv.find(',', start);
        // For the last part comma is npos, and substr() cuts the oversized length at the end of
        // the text.
        parts.push_back(csv.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}
} // namespace

class AudioTest : public DbTest {
protected:
    // The base set-up has to come first because it provides db, and the tables must exist before
    // songs are added.
    void SetUp() override
    {
        DbTest::SetUp();
        db->initAudioDB();
        for (const auto& s : kSongs)
            ASSERT_TRUE(db->addAudio(s.path, fs::path(s.path).filename().string(), s.artist, s.album, s.title,
                                     200.5));
        // The ids are given out by the database, so they are read back. A genre id of -1 asks for
        // songs whatever their genre, including those without one.
        for (const auto& r : db->getAllAudioWithGenres(-1)) ids[r.filePath] = r.id;
    }
    std::vector<int> idsOf(std::initializer_list<int> songIndexes)
    {
        std::vector<int> out;
        for (int i : songIndexes) out.push_back(ids[kSongs[i].path]);
        return out;
    }
    // Song ids by stored path. They are a snapshot from set-up, so a test that rebuilds the
    // library must take ids from its new rows.
    std::map<std::string, int> ids;
};

TEST_F(AudioTest, FreshAudioLibraryHasItsTablesAndIndexes)
{
    const std::string file = folder() + "/audio_library.db";
    // Joins the column names in table order, so this pins the order as well as the set of columns.
    EXPECT_EQ(rawQuery(file, "SELECT group_concat(name, ',') FROM pragma_table_info('audio_files')"),
              std::vector<std::string>{
                  "id,file_path,file_name,artist,album,title,duration,album_art,added_date,deleted"});
    const auto idx =
        rawQuery(file, "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'");
    for (const char* want :
         {"idx_track_genres_track", "idx_track_genres_genre", "idx_audio_files_path_lower"})
        EXPECT_NE(std::find(idx.begin(), idx.end(), want), idx.end()) << want;
    // A song whose file name, artist, album and title are empty is refused; the counts below
    // confirm that no row was left behind.
    EXPECT_FALSE(db->addAudio("/m/x.mp3", "", "", "", "", 1.0));
    EXPECT_EQ(db->getAllAudioPaths().size(), 3u);
    EXPECT_EQ(db->getAllAudio().size(), 3u);
}

TEST_F(AudioTest, QueriesCarryEveryGenreOfEachSong)
{
    int rock = 0, live = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    ASSERT_TRUE(db->getOrCreateGenreId("Live", live));
    EXPECT_TRUE(db->addGenreToTracks(idsOf({0, 1}), rock));
    EXPECT_TRUE(db->addGenreToTracks(idsOf({0, 1}), rock)); // twice: still one assignment each
    EXPECT_TRUE(db->addGenreToTracks(idsOf({0}), live));
    // An empty selection of songs, or a genre id of 0, is reported as a failure and not passed
    // over as nothing to do.
    EXPECT_FALSE(db->addGenreToTracks({}, rock));
    EXPECT_FALSE(db->addGenreToTracks(idsOf({0}), 0));

    const auto all = db->getAllAudioWithGenres(-1);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, "song a"); // ordered by lower-cased title
    EXPECT_EQ(all[1].title, "Song B");
    auto m = byPath(all);
    EXPECT_EQ(sortedCsv(m[kSongs[0].path].allGenreNamesCSV), "Live,Rock");
    EXPECT_EQ(sortedCsv(m[kSongs[0].path].directGenreIdsCSV),
              sortedCsv(std::to_string(rock) + "," + std::to_string(live)));
    EXPECT_EQ(m[kSongs[2].path].allGenreNamesCSV, "");
    EXPECT_DOUBLE_EQ(m[kSongs[2].path].duration, 200.5);

    // The filter chooses the songs but does not shorten their genre lists: the one song found
    // through "Live" still names "Rock" too.
    const auto liveOnly = db->getAllAudioWithGenres(live);
    ASSERT_EQ(liveOnly.size(), 1u);
    EXPECT_EQ(sortedCsv(liveOnly[0].allGenreNamesCSV), "Live,Rock");
    // Unlike -1, an id of 0 is not a wildcard; it matches no song.
    EXPECT_TRUE(db->getAllAudioWithGenres(0).empty());

    // Takes away one assignment only; the song's other genre must remain.
    EXPECT_TRUE(db->removeGenreFromTracks(idsOf({0}), rock));
    EXPECT_EQ(byPath(db->getAllAudioWithGenres(-1))[kSongs[0].path].allGenreNamesCSV, "Live");
}

TEST_F(AudioTest, AssignedGenresAreTheGenresOfStoredSongs)
{
    EXPECT_TRUE(db->getAssignedGenreIds().empty());
    // The four genres stand for four situations: given to stored songs, given only to a trashed
    // song, given to no song, and given to a song id that has no row. Only the first two count as
    // assigned.
    int rock = 0, jazz = 0, unused = 0, orphan = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", jazz));
    ASSERT_TRUE(db->getOrCreateGenreId("Unused", unused));
    ASSERT_TRUE(db->getOrCreateGenreId("Orphan", orphan));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({0, 1}), rock));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({2}), jazz));
    ASSERT_TRUE(db->markAudioDeletedByIds(idsOf({2}))); // a trashed song still has its genre
    // An assignment left to a song no longer stored counts for nothing.
    rawExec(folder() + "/audio_library.db",
            "INSERT INTO track_genres(track_id, genre_id) VALUES(9999, " + std::to_string(orphan) + ");");

    const std::unordered_set<int> assigned = db->getAssignedGenreIds();
    EXPECT_EQ(assigned, (std::unordered_set<int>{rock, jazz}));
    // The same set the window once took from every song's row.
    EXPECT_EQ(assigned, CollectAssignedGenreIds(db->getAllAudioWithGenres(-1)));
}

TEST_F(AudioTest, APreparedSongListKeepsTheGenreChosenAndListsItsSongsWithTheirKeys)
{
    int rock = 0, jazz = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", jazz));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({0, 1}), rock));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({2}), jazz));
    ASSERT_TRUE(db->markAudioDeletedByIds(idsOf({2}))); // Jazz keeps only a trashed song

    // previous is the genre chosen before, by name. selection is its index in the rebuilt list,
    // where "All Genres" comes first at 0, followed by "Jazz" at 1 and "Rock" at 2.
    struct Case {
        const char* previous;
        int selection;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"Rock", 2, {"Song B", "song a"}},
        {"Jazz", 1, {}},                   // still offered, but its song is on its way out
        {"Gone", 0, {"Song B", "song a"}}, // no longer there: "All Genres"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        // Works from the path of the library file, not from the open db object.
        const PreparedSongList list = PrepareSongList(db->getAudioDbPath(), c.previous);
        EXPECT_EQ(list.genres.items, (std::vector<std::string>{"All Genres", "Jazz", "Rock"}));
        EXPECT_EQ(list.genres.selection, c.selection);
        std::vector<std::string> titles;
        for (const AudioTrack& t : list.songs.tracks) titles.push_back(t.title);
        // A plain sort goes by byte value, so "Song B" comes before "song a"; the expected titles
        // are written in that order.
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles);
        // The keys are those a load on the window's thread would prepare.
        EXPECT_EQ(list.songs.keys.haystack, PrepareLibraryKeys(list.songs.tracks).haystack);
        EXPECT_EQ(list.songs.keys.nameRank, PrepareLibraryKeys(list.songs.tracks).nameRank);
        // Also true for "Jazz", whose list is empty: it speaks of the library and not of the
        // chosen genre.
        EXPECT_TRUE(list.anySongs);
    }

    // A library that does not exist is no error here; the result is an empty list that still
    // offers "All Genres".
    const PreparedSongList none = PrepareSongList(folder() + "/no such library.db", "Rock");
    EXPECT_EQ(none.genres.items, std::vector<std::string>{"All Genres"});
    EXPECT_EQ(none.genres.selection, 0);
    EXPECT_TRUE(none.songs.tracks.empty());
    EXPECT_FALSE(none.anySongs);
}

TEST_F(AudioTest, ReaddingAStoredSongKeepsItsIdAndGenres)
{
    int g = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", g));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({0}), g));
    ASSERT_TRUE(db->markAudioDeletedByIds(idsOf({0})));
    // The path is already stored, so the row is updated in place. A new row with a new id would
    // lose the genre, as assignments refer to the song's id.
    ASSERT_TRUE(db->addAudio(kSongs[0].path, "Song A.mp3", "Band", "Live", "Song A (new tag)", 201.0));
    auto m = byPath(db->getAllAudioWithGenres(-1));
    EXPECT_EQ(m[kSongs[0].path].id, ids[kSongs[0].path]);
    EXPECT_EQ(m[kSongs[0].path].title, "Song A (new tag)");
    EXPECT_EQ(m[kSongs[0].path].allGenreNamesCSV, "Rock");
    EXPECT_EQ(db->purgeDeletedAudio(), 0); // re-adding took it out of the trash
}

TEST_F(AudioTest, SongsGoToTheTrashByEachSelectionAndArePurged)
{
    const std::string file = folder() + "/audio_library.db";
    // Counts in the file itself, because the listing functions still return trashed songs. The
    // result is text, hence the quoted numbers below.
    auto trashedCount = [&] { return rawQuery(file, "SELECT COUNT(*) FROM audio_files WHERE deleted=1")[0]; };
    // Here an empty selection succeeds, in contrast to addGenreToTracks().
    EXPECT_TRUE(db->markAudioDeletedByArtists({}));
    // Also true though nothing matches: case is ignored in these paths, as the next call shows,
    // but a backslash is not taken for a slash.
    EXPECT_TRUE(db->markAudioDeletedByPaths({"\\Music\\Jazz\\Trio\\One\\Song C.wav"})); // other separators
    EXPECT_EQ(trashedCount(), "0");
    EXPECT_TRUE(db->markAudioDeletedByPaths({"/music/jazz/trio/one/song c.WAV"}));
    EXPECT_EQ(trashedCount(), "1");
    // Artist and album must both match, without regard to case, so only "Song B" is added to the
    // trash.
    EXPECT_TRUE(db->markAudioDeletedByArtistAlbums({{"BAND", "studio"}}));
    EXPECT_EQ(trashedCount(), "2");
    // Matches both songs of the band, one of which is in the trash already; the count rises from 2
    // to 3.
    EXPECT_TRUE(db->markAudioDeletedByArtists({"BAND"}));
    EXPECT_EQ(trashedCount(), "3");
    EXPECT_EQ(db->getAllAudioWithGenres(-1).size(), 3u); // still listed until purged
    EXPECT_EQ(db->purgeDeletedAudio(), 3);
    EXPECT_EQ(db->purgeDeletedAudio(), 0);
    EXPECT_TRUE(db->getAllAudioPaths().empty());
}

TEST_F(DbTest, OlderAudioLibraryGainsAlbumArtAndTheTrashFlag)
{
    const std::string file = folder() + "/audio_library.db";
    // Builds a table without the columns album_art and deleted, and fills it with two songs that
    // must outlive the upgrade.
    rawExec(file,
            "CREATE TABLE audio_files (id INTEGER PRIMARY KEY AUTOINCREMENT, file_path TEXT UNIQUE NOT NULL,"
            " file_name TEXT NOT NULL, artist TEXT, album TEXT, title TEXT, duration REAL,"
            " added_date TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
            "INSERT INTO audio_files(file_path, file_name, title) VALUES ('/m/a.mp3','a.mp3','A'), "
            "('/m/b.mp3','b.mp3','B');");
    db->initAudioDB();
    db->initAudioDB(); // a second run changes nothing
    // Columns added to an existing table go to the end, so the order differs from that of a fresh
    // library, where added_date follows album_art. Queries must therefore not rely on column
    // positions.
    EXPECT_EQ(rawQuery(file, "SELECT group_concat(name, ',') FROM pragma_table_info('audio_files')"),
              std::vector<std::string>{
                  "id,file_path,file_name,artist,album,title,duration,added_date,album_art,deleted"});
    // Shows that the added trash flag works for rows older than the column itself.
    EXPECT_TRUE(db->markAudioDeletedByPaths({"/m/a.mp3"}));
    EXPECT_EQ(db->purgeDeletedAudio(), 1);
    EXPECT_EQ(db->getAllAudioPaths(), std::vector<std::string>{"/m/b.mp3"});
}

TEST_F(AudioTest, GenreNamesIgnoreCaseAndRenameFollowsTheRules)
{
    int rock = 0, pop = 0, again = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    ASSERT_TRUE(db->getOrCreateGenreId("Pop", pop));
    EXPECT_TRUE(db->getOrCreateGenreId("ROCK", again));
    EXPECT_EQ(again, rock);
    // The failed call also sets the id to -1, so the value left from the call before cannot be
    // mistaken for a result.
    EXPECT_FALSE(db->getOrCreateGenreId("", again));
    EXPECT_EQ(again, -1);
    EXPECT_EQ(db->getAllGenres().size(), 2u);

    struct Case {
        int id;
        std::string name;
        bool ok;
    };
    // The rows run in order on the same genres, and a successful rename stays in force for the
    // rows after it: "Rock" becomes "rock" and then "Classic Rock".
    const Case cases[] = {
        {rock, "pop", false}, // another genre has it, in other case
        {rock, "rock", true}, // a different case of its own name
        {rock, "Classic Rock", true},
        {0, "Zero", false},
        {9999, "Ghost", false}, // no such genre
        {pop, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(db->renameGenre(c.id, c.name), c.ok) << c.id << " " << c.name;
    const auto genres = db->getAllGenres();
    EXPECT_EQ(genres.front().second, "Classic Rock");

    ASSERT_TRUE(db->addGenreToTracks(idsOf({0, 1}), pop));
    EXPECT_TRUE(db->deleteGenre(pop));
    // Deleting an id that no genre has succeeds, since the genre is absent afterwards either way;
    // 0 is refused as not being an id.
    EXPECT_TRUE(db->deleteGenre(12345));
    EXPECT_FALSE(db->deleteGenre(0));
    // Deleting the genre also removed its assignments, so the song lists none.
    EXPECT_EQ(byPath(db->getAllAudioWithGenres(-1))[kSongs[0].path].allGenreNamesCSV, "");
    EXPECT_EQ(db->getAllGenres().size(), 1u);
}

TEST_F(AudioTest, GenresSurviveDeletingAndRebuildingTheAudioLibrary)
{
    int rock = 0, jazz = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", jazz));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({0, 1}), rock));
    ASSERT_TRUE(db->addGenreToTracks(idsOf({2}), jazz));

    ASSERT_TRUE(db->deleteAudioDatabase()); // backs up first
    EXPECT_FALSE(fs::exists(folder() + "/audio_library.db"));
    // One row for each assignment: two songs with "Rock" and one with "Jazz".
    EXPECT_EQ(rawQuery(db->getGenreCachePath(), "SELECT COUNT(*) FROM track_genre_cache")[0], "3");
    // The cache keeps keys, not the paths themselves.
    EXPECT_EQ(
        rawQuery(db->getGenreCachePath(), "SELECT file_path FROM track_genre_cache ORDER BY file_path")[0],
        "/music/jazz/trio/one/song c.wav");

    // Rebuild: one song comes back spelled with backslashes and dot segments, another in other case.
    db->initAudioDB();
    // An empty rebuilt library must not wipe the cache that holds the genres.
    int count = -1;
    EXPECT_TRUE(db->backupGenresToCache(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rawQuery(db->getGenreCachePath(), "SELECT COUNT(*) FROM track_genre_cache")[0], "3");

    ASSERT_TRUE(db->addAudio("/Music/Rock/Band/Live/Song A.mp3", "Song A.mp3", "Band", "Live", "song a", 1));
    // The cache key is the path with slashes, dot segments resolved and letters in lower case.
    // This spelling comes down to "/music/rock/band/studio/song b.mp3", the key cached from the
    // original path.
    ASSERT_TRUE(db->addAudio("\\Music\\Rock\\Band\\x\\..\\Studio\\Song B.mp3", "Song B.mp3", "band", "Studio",
                             "Song B", 1));
    ASSERT_TRUE(db->addAudio("/MUSIC/Jazz/Trio/One/Song C.wav", "Song C.wav", "Trio", "One", "Song C", 1));
    ASSERT_TRUE(db->restoreGenresFromCache(count));
    EXPECT_EQ(count, 3);
    const auto rows = db->getAllAudioWithGenres(-1);
    ASSERT_EQ(rows.size(), 3u);
    // Rows come ordered by lower-cased title, so 0, 1 and 2 are songs A, B and C.
    EXPECT_EQ(rows[0].allGenreNamesCSV, "Rock");
    EXPECT_EQ(rows[1].allGenreNamesCSV, "Rock");
    EXPECT_EQ(rows[2].allGenreNamesCSV, "Jazz");
    EXPECT_EQ(rows[2].filePath, "/MUSIC/Jazz/Trio/One/Song C.wav"); // the stored path keeps its case

    // Music moved elsewhere: nothing matches, assignments are emptied, still a success.
    rawExec(folder() + "/audio_library.db", "UPDATE audio_files SET file_path = '/Moved' || file_path;");
    ASSERT_TRUE(db->restoreGenresFromCache(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rawQuery(folder() + "/audio_library.db", "SELECT COUNT(*) FROM track_genres")[0], "0");

    // Without a cache file the restore leaves assignments alone.
    int rockNow = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("rock", rockNow));
    // The UPDATE above changed paths only, so the id read earlier still names the same song.
    ASSERT_TRUE(db->addGenreToTracks({rows[0].id}, rockNow));
    EXPECT_TRUE(db->removeGenreCacheFile());
    EXPECT_TRUE(db->removeGenreCacheFile()); // none left: still true
    EXPECT_TRUE(db->restoreGenresFromCache(count));
    EXPECT_EQ(count, 0);
    // The assignment just made is still there: a missing cache means nothing to restore, unlike a
    // cache without matches, which empties the assignments.
    EXPECT_EQ(rawQuery(folder() + "/audio_library.db", "SELECT COUNT(*) FROM track_genres")[0], "1");
}

// SQLite's plain open creates a missing file, so the deletion must find out that there is no
// library before it opens one for the backup. The result is false because nothing was there to
// delete.
TEST_F(DbTest, DeletingAMissingAudioLibraryCreatesNothing)
{
    EXPECT_FALSE(db->deleteAudioDatabase());
    EXPECT_FALSE(fs::exists(folder() + "/audio_library.db"));
}
