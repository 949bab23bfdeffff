// The audio scan over a real folder tree of artists, albums and disc folders into a real
// audio_library.db: first scan, update scan, unchanged rescan, the genre restore after the
// library was deleted, and the folder rules as tables.
#include "core/ScanLog.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"
#include "scan/AudioScan.h"
#include "scan/ScanOutcome.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace pictavo_test;
namespace fs = std::filesystem;

namespace {

// Stands in for the scan's caller: it keeps what the scan reports so that the tests can compare
// it, and it can ask the scan to stop after a chosen number of messages.
class RecordingControl : public AudioScanControl {
public:
    // The start message counts too, so stopAfter = 3 means the start and two songs. Error texts do
    // not count, and a negative value never stops the scan.
    bool StopRequested() override { return stopAfter >= 0 && static_cast<int>(texts.size()) >= stopAfter; }
    void Progress(int percent, const std::string& message, const std::string& elapsed, const std::string&,
                  const std::string& remaining) override
    {
        percents.push_back(percent);
        texts.push_back(message);
        lastElapsed = elapsed;
        lastRemaining = remaining;
    }
    void Error(const std::string& text) override { errors.push_back(text); }

    int stopAfter = -1; ///< >= 0: stop once this many messages were sent
    std::vector<int> percents;
    std::vector<std::string> texts;
    std::vector<std::string> errors;
    std::string lastElapsed, lastRemaining;
};

// Keyed by the exact stored path. Two rows with the same path would fold into one entry, so the
// size checks on this map also catch a song stored twice.
std::map<std::string, AudioFileRow> RowsByPath(DatabaseManager& db)
{
    std::map<std::string, AudioFileRow> rows;
    for (AudioFileRow& r : db.getAllAudio()) rows[r.filePath] = r;
    return rows;
}

// Gives each test an empty library folder and a music tree with seven files that count as songs.
// The tests read the results from the database, the recorded messages and the scan log.
class AudioScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseManager::getInstance();
        // The manager is a single instance shared by all tests; the new folder is what separates
        // one test's library from the next.
        db->setDatabaseFolder(dbDir.path());
        // Several tests search the log for lines, and entries left by an earlier test could
        // satisfy or spoil those checks.
        ClearScanLog();
        music = songs.file("Music");
        // Artists, albums, disc folders; capitals, blanks and letters beyond ASCII.
        SilentMp3 xing;
        xing.headerFrame = Mp3HeaderFrame::Xing;
        xing.frameCount = 50;
        // Fifty frames of 1152 samples at 44100 Hz: 1.306 s, taken from the header frame.
        ASSERT_TRUE(WriteSilentMp3(music + "/The Artist/First Album/01 Song.mp3", xing));
        FlacHeader flac;
        ASSERT_TRUE(WriteFlacHeader(music + "/The Artist/First Album/CD 2/07 Track.flac", flac));
        WavFile wav;
        ASSERT_TRUE(WriteWav(music + "/The Artist/First Album/Disc Two/01 Intro.wav", wav));
        // The capital extension must be accepted like a small one. There is no header frame here,
        // so the length comes from the bytes: 41700 at 128 kbit/s, 2.606 s.
        ASSERT_TRUE(WriteSilentMp3(music + "/Björk Guðmundsdóttir/Début/Human Behaviour.MP3", 100));
        ASSERT_TRUE(WriteWav(music + "/Loose Album/Song.wav", wav));
        ASSERT_TRUE(WriteWav(music + "/At The Top.wav", wav));
        WriteFile(music + "/The Artist/First Album/cover.jpg", "jpeg");
        WriteFile(music + "/The Artist/notes.txt", "text");
        WriteFile(music + "/Other/clip.ogg", "OggS");
        // Counts as a song because of its extension, and is stored at 0 s. clip.ogg, the picture
        // and the text file are not counted at all.
        WriteFile(music + "/Other/broken.mp3", "not audio at all");
    }

    // Starts with a fresh control, so the messages are those of this scan alone. A test that sets
    // stopAfter has to call RunAudioScan itself, because the reset here would wipe the setting.
    // The folder is read at the call, so a test may change it first.
    AudioScanResult Scan()
    {
        control = RecordingControl();
        return RunAudioScan(music, *db, control);
    }

    TempDir dbDir;
    TempDir songs;
    std::string music;
    DatabaseManager* db = nullptr;
    RecordingControl control;
};

} // namespace

// The name must begin with cd, disc or disk, in any letter case and after any blanks, and the word
// must end there: a digit, blank or hyphen may follow, a letter may not. "cd1" passes and "Disco"
// fails. What comes after the break does not matter, hence "Disc Honey".
TEST(AudioScanRules, DiscFolderNames)
{
    const struct {
        const char* name;
        bool disc;
    } cases[] = {
        {"CD", true},         {"Disk", true},      {"cd1", true},
        {"Disc Two", true},   {"  Disk 3 ", true}, {"disc-a-one", true},
        {"Disc Honey", true}, {"CD 1", true},      {"Discography", false},
        {"Disco", false},     {"cdrom", false},    {"Album", false},
        {"", false},          {"My CD 1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDiscFolderName(c.name), c.disc) << '"' << c.name << '"';
}

// The folder of the song is the album and the one above it the artist. A disc folder is joined to
// its parent, as in "Album - CD 2", and the artist is then looked for one level higher. The music
// folder itself can name the artist of an album in it, but nothing above it is used: /m/Music/CD
// 1/a.mp3 gets "Music - CD 1" and no artist. The title drops only the last extension, so ".live"
// stays.
TEST(AudioScanRules, FieldsFromFolders)
{
    const struct {
        const char* path;
        const char* music; // the music folder the scan walks
        const char* artist;
        const char* album;
        const char* title;
        const char* fileName;
    } cases[] = {
        {"/m/Music/Artist/Album/01 Song.mp3", "/m/Music", "Artist", "Album", "01 Song", "01 Song.mp3"},
        {"/m/Music/Artist/Album/CD 2/07 Track.flac", "/m/Music", "Artist", "Album - CD 2", "07 Track",
         "07 Track.flac"},
        {"/m/Music/Album/Song.wav", "/m/Music", "Music", "Album", "Song", "Song.wav"},
        // Directly in the music folder: no folder of its own names an artist or an album, and
        // the folders above the music folder are none of the library's business.
        {"/m/Music/Song.wav", "/m/Music", "", "", "Song", "Song.wav"},
        {"/m/Music/Song.wav", "/m/Music/", "", "", "Song", "Song.wav"},
        {"/m/Music/CD 1/a.mp3", "/m/Music", "", "Music - CD 1", "a", "a.mp3"},
        {"/m/Music/Album/CD 1/a.mp3", "/m/Music", "Music", "Album - CD 1", "a", "a.mp3"},
        {"/m/Music/Album/CD 2/x.mp3", "/m/Music/Album", "", "Album - CD 2", "x", "x.mp3"},
        {"/Disc 1/a.mp3", "", "", "Disc 1", "a", "a.mp3"},
        {"Song.mp3", "", "", "", "Song", "Song.mp3"},
        {"/m/Music/Song.wav", "", "m", "Music", "Song", "Song.wav"}, // no bound known
        {"/m/Sigur Rós/Ágætis byrjun/Svefn-g-englar.live.mp3", "/m", "Sigur Rós", "Ágætis byrjun",
         "Svefn-g-englar.live", "Svefn-g-englar.live.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.music);
        const AudioSongFields f = AudioSongFieldsFor(c.path, c.music);
        EXPECT_EQ(f.filePath, c.path);
        EXPECT_EQ(f.artist, c.artist);
        EXPECT_EQ(f.album, c.album);
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.fileName, c.fileName);
    }
}

// Keys serve to compare paths, so that one file written in two ways counts once.
TEST(AudioScanRules, PathKeysIgnoreCaseSeparatorsAndDots)
{
    EXPECT_EQ(MakeAudioPathKey("/Music/A/Song.MP3"), "/music/a/song.mp3");
    EXPECT_EQ(MakeAudioPathKey("/Music/./A/../A/Song.mp3"), MakeAudioPathKey("/music/a/song.mp3"));
    EXPECT_EQ(MakeAudioPathKey("\\Music\\A\\Song.mp3"), MakeAudioPathKey("/Music/A/Song.mp3"));
    EXPECT_EQ(MakeAudioPathKey("/Music//A/Song.mp3"), MakeAudioPathKey("/Music/A/Song.mp3"));
    // Guards the other direction: different folders must keep different keys, or a new song would
    // pass for a known one.
    EXPECT_NE(MakeAudioPathKey("/Music/A/Song.mp3"), MakeAudioPathKey("/Music/B/Song.mp3"));
}

TEST_F(AudioScanTest, FirstScanStoresEverySongWithFoldersTitleAndDuration)
{
    const AudioScanResult r = Scan();
    EXPECT_TRUE(r.initial);
    EXPECT_EQ(r.totalOnDisk, 7);
    EXPECT_EQ(r.inserted, 7);
    EXPECT_EQ(r.failed, 0);

    // One start message, seven songs and one closing message.
    ASSERT_EQ(control.texts.size(), 9u);
    EXPECT_EQ(control.texts.front(), "audio scan start | mode=initial | total=7");
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(control.texts[static_cast<size_t>(i)], "scanning audio " + std::to_string(i) + " of 7");
        // Integer division: 14, 28, 42, 57, 71, 85 and 100, so the last song already reaches 100.
        EXPECT_EQ(control.percents[static_cast<size_t>(i)], i * 100 / 7);
    }
    EXPECT_EQ(control.texts.back(),
              "Audio Scan complete. Scan mode=initial Total=7 processed=7 inserted=7 skipped=0 failed=0");
    EXPECT_EQ(control.percents.back(), 100);
    EXPECT_EQ(control.lastRemaining, "00:00:00");

    const auto rows = RowsByPath(*db);
    ASSERT_EQ(rows.size(), 7u);
    const struct {
        const char* rel;
        std::string artist;
        const char* album;
        const char* title;
        double seconds;
    } expected[] = {
        {"/The Artist/First Album/01 Song.mp3", "The Artist", "First Album", "01 Song", 1152.0 * 50 / 44100},
        {"/The Artist/First Album/CD 2/07 Track.flac", "The Artist", "First Album - CD 2", "07 Track", 10.0},
        {"/The Artist/First Album/Disc Two/01 Intro.wav", "The Artist", "First Album - Disc Two", "01 Intro",
         1.0},
        {"/Björk Guðmundsdóttir/Début/Human Behaviour.MP3", "Björk Guðmundsdóttir", "Début",
         "Human Behaviour", 0.008 / 128 * 41700},
        {"/Loose Album/Song.wav", "Music", "Loose Album", "Song", 1.0},
        {"/At The Top.wav", "", "", "At The Top", 1.0}, // directly in the music folder
        {"/Other/broken.mp3", "Music", "Other", "broken", 0.0},
    };
    // broken.mp3 is expected among the rows with 0 s: a song without a readable length is stored,
    // not dropped.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.rel);
        const auto it = rows.find(music + e.rel);
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->second.artist, e.artist);
        EXPECT_EQ(it->second.album, e.album);
        EXPECT_EQ(it->second.title, e.title);
        EXPECT_NEAR(it->second.duration, e.seconds, 1e-6);
    }
}

TEST_F(AudioScanTest, UpdateScanAddsOnlyNewFilesAndAnUnchangedFolderAddsNothing)
{
    Scan();
    ASSERT_TRUE(WriteWav(music + "/New Artist/New Album/CD 1/Fresh.wav", WavFile{}));
    // A path stored in other letter case and with a redundant part is the same file: it adds
    // a row but no new key.
    std::string stored = music + "/Loose Album/./Song.wav";
    // Changes the capital S of "Song.wav", and any other in the path, so that the stored text
    // differs from the path the walk finds.
    std::transform(stored.begin(), stored.end(), stored.begin(), [](char c) { return c == 'S' ? 's' : c; });
    ASSERT_TRUE(db->addAudio(stored, "song.wav", "", "", "song", 1.0));

    const AudioScanResult r = Scan();
    EXPECT_FALSE(r.initial);
    EXPECT_EQ(r.count, 1);
    // Eight rows are stored by now, but the extra one shares its key with Loose Album/Song.wav, so
    // seven count as existing. Of the eight files on disk only Fresh.wav is new.
    EXPECT_EQ(control.texts.front(), "audio scan start | mode=update | total=8 | new=1 | existing=7");
    EXPECT_EQ(control.texts[1], "updating audio 1 of 1");
    EXPECT_EQ(control.texts.back(),
              "Audio Scan complete. Scan mode=update Total=8 processed=1 inserted=1 skipped=7 failed=0");
    const auto rows = RowsByPath(*db);
    // Seven from the first scan, the row added by hand and Fresh.wav.
    EXPECT_EQ(rows.size(), 9u);
    const auto fresh = rows.find(music + "/New Artist/New Album/CD 1/Fresh.wav");
    ASSERT_NE(fresh, rows.end());
    EXPECT_EQ(fresh->second.album, "New Album - CD 1");
    EXPECT_EQ(fresh->second.artist, "New Artist");

    // All eight files on disk are known now, so a single message at 100 percent replaces the
    // start, song and closing messages.
    Scan();
    EXPECT_EQ(control.texts,
              std::vector<std::string>{"No new audio files to add. (existing=8 total on disk=8)"});
    EXPECT_EQ(control.percents, std::vector<int>{100});
    EXPECT_EQ(db->getAllAudio().size(), 9u);
}

TEST_F(AudioScanTest, GenresComeBackFromTheBackupAfterTheLibraryWasDeleted)
{
    Scan();
    int rock = -1;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    std::vector<int> ids;
    for (const AudioTrackRow& t : db->getAllAudioWithGenres(-1))
        if (t.artist == "The Artist") ids.push_back(t.id);
    // The MP3, the FLAC and the WAV below First Album; the disc folders do not change the artist.
    ASSERT_EQ(ids.size(), 3u);
    ASSERT_TRUE(db->addGenreToTracks(ids, rock));
    ASSERT_TRUE(db->deleteAudioDatabase());
    // With the file gone, the genres can come back only from what was kept outside the library.
    ASSERT_FALSE(fs::exists(db->getAudioDbPath()));

    const AudioScanResult r = Scan();
    EXPECT_TRUE(r.initial);
    // One pair is one genre on one song. Scans that restore nothing report -1 instead.
    EXPECT_EQ(r.genrePairs, 3);
    int withRock = 0;
    for (const AudioTrackRow& t : db->getAllAudioWithGenres(-1)) {
        // Compares two yes/no answers, so it fails both when a song of The Artist lacks Rock and
        // when another song has gained it.
        EXPECT_EQ(t.allGenreNamesCSV == "Rock", t.artist == "The Artist") << t.filePath;
        withRock += t.allGenreNamesCSV == "Rock";
    }
    EXPECT_EQ(withRock, 3);
    std::string log;
    ASSERT_TRUE(ReadScanLog(log));
    EXPECT_NE(log.find("audio genres restored | pairs=3"), std::string::npos);
}

TEST_F(AudioScanTest, ARebuildStoppedPartWayGetsItsGenresBackAtTheNextScan)
{
    Scan();
    int rock = -1, jazz = -1;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    std::vector<int> ids;
    for (const AudioTrackRow& t : db->getAllAudioWithGenres(-1)) ids.push_back(t.id);
    ASSERT_TRUE(db->addGenreToTracks(ids, rock));
    ASSERT_TRUE(db->deleteAudioDatabase());
    // Deleting the library leaves this mark behind, and the next scans go by the mark rather than
    // by whether the library is empty.
    EXPECT_TRUE(db->isGenreRestorePending());

    // The rebuilding scan ends after two songs, where a kill would have ended it.
    control = RecordingControl();
    control.stopAfter = 3;
    const AudioScanResult stopped = RunAudioScan(music, *db, control);
    // The stopped scan must not restore: five songs are still missing, and their genres would find
    // no row to go to.
    EXPECT_EQ(stopped.genrePairs, -1);
    ASSERT_EQ(db->getAllAudio().size(), 2u);
    EXPECT_TRUE(db->isGenreRestorePending());
    // A genre given meanwhile to a song already back stays beside the restored ones.
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", jazz));
    const int early = db->getAllAudioWithGenres(-1).front().id;
    ASSERT_TRUE(db->addGenreToTracks({early}, jazz));

    // The next scan finds a library that is not empty, and restores all the same.
    const AudioScanResult next = Scan();
    EXPECT_FALSE(next.initial);
    // Seven songs had Rock when the library was deleted. The Jazz pair was given afterwards and is
    // not part of the restore, so it does not count.
    EXPECT_EQ(next.genrePairs, 7);
    EXPECT_FALSE(db->isGenreRestorePending());
    // The id from the deleted library means nothing in the rebuilt one, so it is looked up again
    // by name before it is used.
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock)); // created again in the rebuilt library
    EXPECT_EQ(db->getAllAudioWithGenres(rock).size(), 7u);
    const std::vector<AudioTrackRow> jazzSongs = db->getAllAudioWithGenres(jazz);
    ASSERT_EQ(jazzSongs.size(), 1u);
    // The song keeps its row and its id, so the later scan added the missing songs without storing
    // this one again.
    EXPECT_EQ(jazzSongs.front().id, early);

    // Once restored, later scans leave the genres alone.
    ASSERT_TRUE(db->removeGenreFromTracks({early}, rock));
    EXPECT_EQ(Scan().genrePairs, -1);
    const std::vector<AudioTrackRow> rockSongs = db->getAllAudioWithGenres(rock);
    EXPECT_EQ(rockSongs.size(), 6u);
}

TEST_F(AudioScanTest, APendingRestoreStaysUntilItHasCommitted)
{
    Scan();
    int rock = -1;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    const std::vector<AudioTrackRow> songs = db->getAllAudioWithGenres(-1);
    ASSERT_TRUE(db->addGenreToTracks({songs.front().id}, rock));
    // Stopped after the songs were stored but before the genres came back.
    int pairs = 0;
    // Builds the interrupted state by hand, and the order matters: the backup has to be taken
    // while the song still has Rock, and only then is the genre removed and the mark set.
    ASSERT_TRUE(db->backupGenresToCache(pairs));
    ASSERT_TRUE(db->removeGenreFromTracks({songs.front().id}, rock));
    ASSERT_TRUE(db->markGenreRestorePending());

    // The library is locked by another writer: the restore fails and stays pending.
    dbutil::SetBusyTimeoutMs(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db->getAudioDbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once but still lets others read. The scan can
    // see that all seven songs are known and fails only when it tries to write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(Scan().genrePairs, -1);
    EXPECT_TRUE(db->isGenreRestorePending());
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The timeout was set for the whole process, so later tests would fail early on a busy library
    // if it stayed at 50 ms.
    dbutil::SetBusyTimeoutMs(dbutil::kBusyTimeoutMs);

    // Nothing new on disk: the scan still restores, then the mark is gone.
    EXPECT_EQ(Scan().genrePairs, 1);
    EXPECT_EQ(control.texts.back(), "No new audio files to add. (existing=7 total on disk=7)");
    EXPECT_FALSE(db->isGenreRestorePending());
    EXPECT_EQ(db->getAllAudioWithGenres(rock).size(), 1u);
}

TEST_F(AudioScanTest, ABackupWhileARestoreIsPendingKeepsTheWaitingGenres)
{
    Scan();
    int rock = -1;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    std::vector<int> ids;
    for (const AudioTrackRow& t : db->getAllAudioWithGenres(-1)) ids.push_back(t.id);
    ASSERT_TRUE(db->addGenreToTracks(ids, rock));
    ASSERT_TRUE(db->deleteAudioDatabase());
    control = RecordingControl();
    control.stopAfter = 3;
    RunAudioScan(music, *db, control); // two songs back, no genres yet
    int jazz = -1;
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", jazz));
    const AudioTrackRow early = db->getAllAudioWithGenres(-1).front();
    ASSERT_TRUE(db->addGenreToTracks({early.id}, jazz));

    // Deleting the half-built library again must not trade the cache for its one pair.
    ASSERT_TRUE(db->deleteAudioDatabase());
    // Seven waiting Rock pairs and the one Jazz pair given in between. A backup that replaced the
    // cache would leave 1, and one that was skipped would leave 7.
    EXPECT_EQ(Scan().genrePairs, 8);
    EXPECT_EQ(db->getAllAudioWithGenres(-1).size(), 7u);
    // Searches for the name instead of comparing the whole text, because one song now has both
    // genres.
    for (const AudioTrackRow& t : db->getAllAudioWithGenres(-1))
        EXPECT_NE(t.allGenreNamesCSV.find("Rock"), std::string::npos) << t.filePath;
}

TEST_F(AudioScanTest, MissingEmptyAndStoppedScans)
{
    const std::string folder = music;
    // This folder is never created, so counting its files fails. That ends the scan with another
    // message than a folder that exists but holds no songs.
    music = songs.file("Nowhere");
    Scan();
    EXPECT_EQ(control.texts, std::vector<std::string>{"Audio scan aborted (count failure)."});

    music = songs.file("Empty");
    fs::create_directories(music);
    WriteFile(music + "/readme.txt", "no songs");
    Scan();
    EXPECT_EQ(control.texts, std::vector<std::string>{"No supported audio files found."});

    // Asked to end after the start message and two songs: no last message, two songs kept.
    music = folder;
    control = RecordingControl();
    // Set on a fresh control and followed by a direct call, since Scan() would replace the
    // control.
    control.stopAfter = 3;
    RunAudioScan(music, *db, control);
    EXPECT_EQ(control.texts.size(), 3u);
    // The two songs are in the library although the scan ended early, so what was read before the
    // stop is written out and not thrown away.
    EXPECT_EQ(db->getAllAudio().size(), 2u);
}

TEST_F(AudioScanTest, ManySongsGoInThroughSeveralChunks)
{
    // Clears the fixture's seven songs so that the totals below are those of the loop alone.
    fs::remove_all(music);
    // 441 frames at 44100 Hz last 0.01 s, which keeps 260 files small and quick to write.
    const WavFile tiny{2, 44100, 16, 441, false, {}, false};
    for (int i = 0; i < 260; ++i)
        ASSERT_TRUE(WriteWav(
            music + "/Band/Album " + std::to_string(i % 3) + "/" + std::to_string(i) + ".wav", tiny));
    const AudioScanResult r = Scan();
    EXPECT_EQ(r.inserted, 260);
    // The start, one message for each of the 260 songs and the closing message, so storing in
    // chunks does not show in the progress.
    EXPECT_EQ(control.texts.size(), 262u);
    const auto rows = db->getAllAudio();
    ASSERT_EQ(rows.size(), 260u);
    for (const AudioFileRow& row : rows) EXPECT_NEAR(row.duration, 0.01, 1e-9);
}

TEST_F(AudioScanTest, ARefusedSongCountsAsFailedAndTheOthersAreStored)
{
    // The table has to exist before a trigger can be put on it.
    db->initAudioDB();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db->getAudioDbPath().c_str(), &h), SQLITE_OK);
    // The trigger is stored in the library file, so it also acts on the scan's own connection.
    // RAISE(ABORT) undoes the one insert and leaves an open transaction usable, so the songs
    // stored beside it can survive. Only Other/broken.mp3 has the title "broken".
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER refuse BEFORE INSERT ON audio_files WHEN NEW.title = 'broken' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);

    const AudioScanResult r = Scan();
    EXPECT_EQ(r.inserted, 6);
    EXPECT_EQ(r.failed, 1);
    // The mode is still initial although the library file was already there: what counts is that
    // it held no songs.
    EXPECT_EQ(control.texts.back(),
              "Audio Scan complete. Scan mode=initial Total=7 processed=7 inserted=6 skipped=0 failed=1");
    EXPECT_EQ(db->getAllAudio().size(), 6u);
}

TEST_F(AudioScanTest, AScanWaitsForAnotherWriterInsteadOfFailing)
{
    // Creates the library before the lock is taken, so that the scan meets a finished file and has
    // to wait only for its writes.
    db->initAudioDB();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db->getAudioDbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other writer lets go while the scan waits for its lock.
    std::thread release([other] {
        // The wait has to stay well below the busy timeout, or the scan would give up before the
        // lock is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    const AudioScanResult r = Scan();
    // The thread must have finished before the connection it uses is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(r.inserted, 7);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(db->getAllAudio().size(), 7u);
}

TEST_F(AudioScanTest, SongsStoredAtZeroSecondsAndNamesThatAreNotUtf8AreNamedInTheScanLog)
{
    const std::string other = music + "/Other";
    // Two files without a single byte, to be told apart in the log from broken.mp3, which has
    // content but no length in it.
    WriteFile(other + "/empty.wav", "");
    WriteFile(other + "/empty.flac", "");
    WavFile wav;
    // The byte 0xFF occurs nowhere in valid UTF-8. The log shows it as the four characters \xFF,
    // so the log line itself stays readable text.
    ASSERT_TRUE(WriteWav(other + "/bad\xff name.wav", wav));
    const AudioScanResult r = Scan();
    EXPECT_EQ(r.failed, 0); // the unstorable name is left out, not a failed insert

    const auto rows = RowsByPath(*db);
    for (const char* name : {"/empty.wav", "/empty.flac", "/broken.mp3"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rows.count(other + name), 1u); // stored, so the user sees and can fix it
        EXPECT_EQ(rows.at(other + name).duration, 0.0);
    }
    std::string log;
    ReadScanLog(log);
    EXPECT_NE(log.find("audio scan: stored at 0 s: " + other + "/empty.wav | reason=empty file"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("audio scan: stored at 0 s: " + other + "/empty.flac | reason=empty file"),
              std::string::npos);
    EXPECT_NE(
        log.find("audio scan: stored at 0 s: " + other + "/broken.mp3 | reason=no length in its header"),
        std::string::npos);
    EXPECT_NE(
        log.find("audio scan: skipped file name that is not valid UTF-8: " + other + "/bad\\xFF name.wav"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("0 s: " + music + "/At The Top.wav"), std::string::npos); // a sound file says nothing
}

TEST_F(AudioScanTest, FilesThatEndEarlyOrCannotPlayAndWhatWasLeftOutAreNamedAndCounted)
{
    const std::string other = music + "/Other";
    // A LAME file of 231 frames (6.034 s) cut after its header frame and one audio frame.
    SilentMp3 lame;
    lame.headerFrame = Mp3HeaderFrame::Xing;
    lame.frameCount = 231;
    ASSERT_TRUE(WriteSilentMp3(other + "/cut.mp3", lame));
    // The header frame takes 208 bytes and an audio frame 417, so 700 bytes hold one whole frame
    // and 75 bytes of the next. 231 frames would be 231 * 1152 / 44100 = 6.034 s.
    ASSERT_TRUE(TruncateFile(other + "/cut.mp3", 700));
    // A header claiming thousands of channels, with a data chunk behind it.
    WavFile crowd;
    crowd.channels = 5635;
    crowd.frames = 1;
    ASSERT_TRUE(WriteWav(other + "/crowd.wav", crowd));
    // Left out by the walk: a link to a folder and a link to nothing.
    fs::create_directory_symlink(music + "/Loose Album", music + "/Linked Album");
    fs::create_symlink(music + "/nowhere.mp3", other + "/dead.mp3");

    const AudioScanResult r = Scan();
    // The fixture's seven songs with cut.mp3 and crowd.wav. Damaged songs are stored as well, so
    // the three counted below are among these nine.
    EXPECT_EQ(r.inserted, 9);
    EXPECT_EQ(r.damaged, 3); // cut.mp3, crowd.wav and the fixture's broken.mp3
    // The two links. Files that are not songs, such as cover.jpg and clip.ogg, are passed over
    // without being counted here.
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(r.failed, 0);

    const auto rows = RowsByPath(*db);
    ASSERT_EQ(rows.count(other + "/cut.mp3"), 1u);
    // The library keeps what can be played, 0.026 s, and the promised length appears only in the
    // log.
    EXPECT_NEAR(rows.at(other + "/cut.mp3").duration, 1152.0 / 44100, 1e-9); // the one whole frame
    ASSERT_EQ(rows.count(other + "/crowd.wav"), 1u);
    EXPECT_EQ(rows.at(other + "/crowd.wav").duration, 0.0);

    std::string log;
    ReadScanLog(log);
    const std::vector<std::string> named = {
        "audio scan: file ends early: " + other +
            "/cut.mp3 | its header promises 6.034 s, the file holds 0.026 s",
        "audio scan: stored at 0 s: " + other +
            "/crowd.wav | reason=its header claims 5635 channels, more than any player plays",
        "audio scan: skipped link to a folder (links to folders are not followed): " + music +
            "/Linked Album",
        "audio scan complete | mode=initial total=9 stored=9 already stored=0 skipped=2 damaged=3 errors=0"};
    for (const std::string& line : named) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    // The text for the user is built from the same counts: the damaged songs appear inside
    // "Stored" and not as errors.
    const AudioScanReport report = DescribeAudioScanEnd(&r, "00:00:01");
    EXPECT_EQ(report.text,
              "Audio scan complete.\n\nStored: 9 (3 without their full length; see the scan log)\n"
              "Already in the library: 0\nSkipped: 2 (see the scan log)\nErrors: 0\n\n"
              "Elapsed Time: 00:00:01");
}
