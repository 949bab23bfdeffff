// Songs to the audio trash in batches, and the '&' file-name fixer, on a real audio
// library and real files.
#include "audio/AudioDelete.h"
#include "audio/AudioFilenameFix.h"
#include "audio/UsedSongs.h"
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test its own library in a temporary folder. The database manager is a shared
// instance, so a test that skipped this setup would work on whatever folder the test before it had
// chosen.
class AudioTrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to exist and be set before initAudioDB, which creates the library there.
        db = DatabaseManager::getInstance();
        fs::create_directories(dir.file("db"));
        db->setDatabaseFolder(dir.file("db"));
        db->initAudioDB();
    }
    // Adds n songs that differ only in path and returns the ids of the whole library, not just of
    // the new rows. In a fresh library the two are the same.
    std::vector<int> AddSongs(int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(db->addAudio("/m/s" + std::to_string(i) + ".mp3", "s.mp3", "A", "B", "T", 1.0));
        std::vector<int> ids;
        for (const auto& row : db->getAllAudioWithGenres(-1)) ids.push_back(row.id);
        return ids;
    }
    /// The stored songs as the audio page holds them.
    std::vector<AudioTrack> StoredSongs()
    {
        // Copies only identity and name fields; duration and genres keep their defaults, so tests
        // must not read those from the result.
        std::vector<AudioTrack> songs;
        for (const auto& row : db->getAllAudioWithGenres(-1)) {
            AudioTrack t;
            t.id = row.id;
            t.filePath = row.filePath;
            t.fileName = row.fileName;
            t.artist = row.artist;
            t.title = row.title;
            songs.push_back(t);
        }
        return songs;
    }
    // Holds the library and the test's files. The manager behind db is shared and is not freed
    // here.
    pictavo_test::TempDir dir;
    DatabaseManager* db = nullptr;
};

TEST_F(AudioTrashTest, BatchesGrowWithTheTotal)
{
    // The calls column is the total divided by the batch size, rounded up: 199 songs in batches of
    // 25 need 8 calls, the last with 24 songs, and 1001 in batches of 200 need 6, the last with
    // one. The totals 49, 50, 199 and 200 sit on both sides of the points where the size steps up.
    struct Case {
        std::size_t total, batch, calls;
    } cases[] = {{1, 1, 1},    {49, 1, 49},    {50, 25, 2},   {199, 25, 8},
                 {200, 50, 4}, {1000, 200, 5}, {1001, 200, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(AudioDeleteBatchSize(c.total), c.batch) << c.total;
        AudioDeleteRequest request;
        request.mode = AudioDeleteMode::ByPaths; // paths that match nothing: only the calls count
        for (std::size_t i = 0; i < c.total; ++i) request.paths.push_back("/none/" + std::to_string(i));
        std::vector<std::string> lines;
        FunctionJobControl control({}, [&](const JobProgress& p) { lines.push_back(p.text); });
        const auto outcome = RunAudioDelete(*db, request, control);
        // One line opens the run, one follows each batch and one closes it, so 50 songs in 2
        // batches give 4 lines.
        ASSERT_EQ(lines.size(), c.calls + 2) << c.total;
        EXPECT_EQ(lines.front(), "audio-delete: 0/" + std::to_string(c.total) + " (0%)");
        EXPECT_EQ(lines[lines.size() - 2],
                  "audio-delete: " + std::to_string(c.total) + "/" + std::to_string(c.total) + " (100%)");
        EXPECT_EQ(lines.back(), "audio-delete: complete");
        // A path that matches no song is not an error; only a batch that could not run counts as
        // failed.
        EXPECT_EQ(outcome.failedBatches, 0);
    }
}

TEST_F(AudioTrashTest, MarkedSongsArePurgedByTheEmptyTrash)
{
    const std::vector<int> ids = AddSongs(60);
    AudioDeleteRequest request;
    // Leaves the last five songs out, so that the purge can be seen to spare what was not marked.
    request.trackIds.assign(ids.begin(), ids.begin() + 55);
    FunctionJobControl control;
    const auto outcome = RunAudioDelete(*db, request, control);
    EXPECT_EQ(outcome.done, 55u);
    EXPECT_EQ(outcome.total, 55u);
    EXPECT_EQ(outcome.mode, AudioDeleteMode::ByTrackIds);
    EXPECT_FALSE(outcome.canceled);
    EXPECT_EQ(outcome.failedBatches, 0);
    // The delete only marks rows. They stay in the table until this purge removes them, and its
    // return value is the number of rows removed.
    EXPECT_EQ(db->purgeDeletedAudio(), 55);
    EXPECT_EQ(db->getAllAudioWithGenres(-1).size(), 5u);
}

TEST_F(AudioTrashTest, ACancelBeforeTheFirstBatchMarksNothingAndFailuresAreCounted)
{
    const std::vector<int> ids = AddSongs(10);
    AudioDeleteRequest request;
    request.trackIds = ids;
    bool cancel = true;
    std::vector<std::string> lines;
    // Both callbacks capture by reference, so the same control object serves the second run below
    // once cancel is set to false.
    FunctionJobControl control([&] { return cancel; },
                               [&](const JobProgress& p) { lines.push_back(p.text); });
    auto outcome = RunAudioDelete(*db, request, control);
    EXPECT_TRUE(outcome.canceled);
    EXPECT_EQ(outcome.done, 0u);
    // The opening and closing lines are reported even when no batch ran. A purge that then finds
    // nothing proves that no row was marked.
    EXPECT_EQ(lines, (std::vector<std::string>{"audio-delete: 0/10 (0%)", "audio-delete: complete"}));
    EXPECT_EQ(db->purgeDeletedAudio(), 0);

    // A library that cannot be opened fails each batch and says so in its line.
    fs::create_directories(dir.file("broken/audio_library.db"));
    // The line above created a folder under the library's file name, and SQLite cannot open a
    // folder as a database.
    db->setDatabaseFolder(dir.file("broken"));
    cancel = false;
    // Two songs make two batches of one, so two failures show that the run goes on after a failed
    // batch. The progress count moves on too: the first failed batch already reads 1/2.
    request.trackIds.resize(2);
    lines.clear();
    outcome = RunAudioDelete(*db, request, control);
    EXPECT_EQ(outcome.failedBatches, 2);
    EXPECT_EQ(lines[1], "audio-delete: 1/2 (50%) [errors]");
}

TEST_F(AudioTrashTest, AmpersandsAreRenamedInsideTheMusicFolderOnly)
{
    // Each ampersand is replaced on its own and no blanks are added, so a double one becomes
    // andand and Blues&Jazz closes up to BluesandJazz.
    EXPECT_EQ(ReplaceAmpersands("Rock & Roll && Blues&Jazz.mp3"), "Rock and Roll andand BluesandJazz.mp3");

    const std::string music = dir.file("music");
    fs::create_directories(music + "/Band");
    auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };
    const std::string a = music + "/Band/Salt & Pepper.mp3"; // renamed, keeps its genre
    const std::string b = music + "/Band/Rock&Roll.mp3";     // clashes with an existing file
    const std::string c = dir.file("elsewhere & there.mp3"); // outside the music folder
    const std::string d = music + "/Band/Gone & Lost.mp3";   // vanished since the scan
    // The path d is left out here but gets a library row below, which makes it a song whose file
    // has vanished.
    for (const auto& p : {a, b, c}) touch(p);
    touch(music + "/Band/RockandRoll.mp3");
    for (const auto& p : {a, b, c, d})
        ASSERT_TRUE(db->addAudio(p, fs::u8path(p).filename().u8string(), "Band", "X", "T", 1.0));
    touch(music + "/Band/No change.mp3");

    // Taken before any rename, so it holds the old paths that the plan starts from.
    const std::vector<AudioTrack> library = StoredSongs();
    int genre = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", genre));
    int idOfA = -1;
    for (const auto& t : library)
        if (t.filePath == a) idOfA = t.id;
    ASSERT_TRUE(db->addGenreToTracks({idOfA}, genre));

    const auto items = PlanAudioFilenameFixes(library);
    // Planning looks at names only, so the clash, the outside file and the vanished file are all
    // still in the plan. They are sorted out when the pass runs.
    ASSERT_EQ(items.size(), 4u);
    const std::string journal = dir.file("renames.journal.json");
    const auto summary = RunAudioFilenameFixes(items, music + "/", db, journal);
    EXPECT_FALSE(fs::exists(journal)); // the pass ended: nothing left to finish
    // The four items split into a as renamed, b as a collision, and c and d as failed.
    EXPECT_EQ(summary.renamed, 1u);
    EXPECT_EQ(summary.collisions, 1u);
    EXPECT_EQ(summary.failed, 2u);
    EXPECT_TRUE(fs::exists(music + "/Band/Salt and Pepper.mp3"));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c)); // never touched
    EXPECT_EQ(
        FormatAudioFilenameFixSummary(summary),
        "Rename complete.\n\nTotal: 4\nRenamed: 1\nSkipped (no change): 0\nCollisions (existing name): 1\n"
        "Failed: 2");

    // The renamed song is the same row: same id, new path and name, its genre kept.
    bool found = false;
    // The query asks for songs of the genre only, so finding the row here at all is the proof that
    // its genre link survived.
    for (const auto& row : db->getAllAudioWithGenres(genre)) {
        if (row.id != idOfA) continue;
        found = true;
        EXPECT_EQ(row.fileName, "Salt and Pepper.mp3");
        EXPECT_EQ(row.filePath, music + "/Band/Salt and Pepper.mp3");
        EXPECT_EQ(row.title, "Salt and Pepper"); // the title a scan gives the new name
    }
    EXPECT_TRUE(found);
}

TEST_F(AudioTrashTest, ARenamePassCutShortIsFinishedFromItsJournal)
{
    const std::string music = dir.file("music");
    fs::create_directories(music + "/Band");
    const std::string first = music + "/Band/Money & Money.flac";
    const std::string second = music + "/Band/Tom & Jerry.mp3";
    for (const auto& p : {first, second}) {
        std::ofstream(p) << "x";
        ASSERT_TRUE(db->addAudio(p, fs::u8path(p).filename().u8string(), "Band", "X",
                                 fs::u8path(p).stem().u8string(), 1.0));
    }
    const std::vector<AudioTrack> library = StoredSongs();
    ASSERT_EQ(library.size(), 2u);
    // The library's order is not assumed; the song is picked by its path.
    const AudioTrack song = library[0].filePath == first ? library[0] : library[1];
    int genre = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Jazz", genre));
    ASSERT_TRUE(db->addGenreToTracks({song.id}, genre));
    // Marked under the old name and path, so the check at the end shows whether the used mark
    // survives the rename.
    UsedSongsStore used;
    used.Mark({song});

    // The pass stops right after the first file took its new name, before its row followed.
    const std::string journal = dir.file("renames.journal.json");
    // Thrown from the callback that runs after a file is renamed, it leaves the pass at the point
    // where disk and library disagree.
    struct Killed {};
    EXPECT_THROW(
        RunAudioFilenameFixes(PlanAudioFilenameFixes(library), music, db, journal,
                              [](const AudioFilenameFixItem&, const std::string&) { throw Killed{}; }),
        Killed);
    const std::string renamed = music + "/Band/Money and Money.flac";
    ASSERT_TRUE(fs::exists(renamed));
    ASSERT_FALSE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second)); // never reached
    // Both entries are present although the second file was never reached, so the whole plan is in
    // the journal before the first rename is followed up. Recovery depends on that order.
    ASSERT_EQ(ReadAudioRenameJournal(journal).size(), 2u);
    // An update scan that ran meanwhile stored the renamed file as a song of its own.
    ASSERT_TRUE(db->addAudio(renamed, "Money and Money.flac", "Band", "X", "Money and Money", 1.0));

    // The next start: the row moves to the new file, the stray row goes, the journal too.
    const AudioRenameRecovery r = RecoverAudioRenames(journal, *db);
    // Recovery decides by what is on disk. The first song's old file is gone and its new one
    // exists, so its row moves; the second song's old file is still there, so its entry needs no
    // work.
    EXPECT_TRUE(r.hadJournal);
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(r.unchanged, 1); // its old file is still there: never renamed
    EXPECT_EQ(r.failed, 0);
    EXPECT_FALSE(fs::exists(journal));
    const auto rows = db->getAllAudioWithGenres(-1);
    // Two rows and not three: the row the scan added for the renamed file had to give way, because
    // the original row carries the id, the genre and the used mark.
    ASSERT_EQ(rows.size(), 2u);
    bool found = false;
    for (const auto& row : rows) {
        if (row.filePath != renamed) {
            EXPECT_EQ(row.filePath, second);
            continue;
        }
        found = true;
        EXPECT_EQ(row.id, song.id);
        EXPECT_EQ(row.fileName, "Money and Money.flac");
        EXPECT_EQ(row.title, "Money and Money");
        EXPECT_EQ(row.allGenreNamesCSV, "Jazz");
        AudioTrack now = song;
        now.filePath = row.filePath;
        now.fileName = row.fileName;
        now.title = row.title;
        EXPECT_TRUE(used.IsUsed(now));
    }
    EXPECT_TRUE(found);
    // A second recovery finds nothing to do, so it can run at each start.
    EXPECT_FALSE(RecoverAudioRenames(journal, *db).hadJournal);

    // A journal that cannot be read is kept aside, never acted on.
    pictavo_test::WriteFile(journal, "{\"renames\": [");
    EXPECT_EQ(RecoverAudioRenames(journal, *db).moved, 0);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(journal + ".corrupt"));
}

TEST_F(AudioTrashTest, AJournalEntryWhoseRowCannotMoveYetIsKeptForTheNextStart)
{
    const std::string music = dir.file("music");
    fs::create_directories(music + "/Band");
    const std::string first = music + "/Band/A & B.mp3";
    const std::string second = music + "/Band/C & D.mp3";
    for (const auto& p : {first, second}) {
        std::ofstream(p) << "x";
        ASSERT_TRUE(db->addAudio(p, fs::u8path(p).filename().u8string(), "Band", "X", "T", 1.0));
    }
    const std::vector<AudioTrack> library = StoredSongs();
    std::vector<AudioTrack> firstOnly, secondOnly;
    // Splits the library so that each song can go through a pass of its own.
    for (const auto& t : library) (t.filePath == first ? firstOnly : secondOnly).push_back(t);
    const std::string journal = dir.file("renames.journal.json");
    struct Killed {};
    EXPECT_THROW(
        RunAudioFilenameFixes(PlanAudioFilenameFixes(firstOnly), music, db, journal,
                              [](const AudioFilenameFixItem&, const std::string&) { throw Killed{}; }),
        Killed);

    // Another writer holds the library: the row cannot move, so its entry stays.
    dbutil::SetBusyTimeoutMs(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db->getAudioDbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Recovery can then
    // still read the library but not update it, and the short busy timeout keeps that wait brief.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(RecoverAudioRenames(journal, *db).failed, 1);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The timeout is shared by the process, so it must be put back or later tests would run with
    // the short one.
    dbutil::SetBusyTimeoutMs(dbutil::kBusyTimeoutMs);
    ASSERT_EQ(ReadAudioRenameJournal(journal).size(), 1u);

    // A later pass keeps that entry beside its own, and leaves it behind when it ends.
    EXPECT_EQ(RunAudioFilenameFixes(PlanAudioFilenameFixes(secondOnly), music, db, journal).renamed, 1u);
    // The second pass had to merge the old entry into its journal and then remove only its own.
    // Overwriting the file or deleting it at the end would lose the only record of the first
    // rename.
    const auto left = ReadAudioRenameJournal(journal);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].oldPath, first);

    // With the lock gone the kept entry can be finished, and only then does the journal disappear.
    const AudioRenameRecovery r = RecoverAudioRenames(journal, *db);
    EXPECT_EQ(r.moved, 1);
    EXPECT_FALSE(fs::exists(journal));
    for (const auto& row : db->getAllAudioWithGenres(-1))
        EXPECT_TRUE(row.filePath == music + "/Band/A and B.mp3" ||
                    row.filePath == music + "/Band/C and D.mp3")
            << row.filePath;
}

TEST(AudioRenameJournalTest, OnlyWholeSongIdsAreReadAndAnythingElseIsUnreadable)
{
    // Splices the id in as raw JSON, so a case can pass a number, a quoted string or null.
    const auto journalWithId = [](const std::string& id) {
        return R"({"renames":[{"from":"/m/A & B.mp3","id":)" + id +
               R"(,"to":"/m/A and B.mp3"}],"version":1})";
    };
    // The flag starts at the opposite of the expected value, here and in the loops below, so a
    // parser that never sets it fails the test.
    bool unreadable = true;
    const auto read = ParseAudioRenameJournal(journalWithId("2147483647"), &unreadable);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(unreadable);
    // The largest int is still accepted, while 2147483648, one more, is refused below.
    EXPECT_EQ(read[0].trackId, 2147483647);
    EXPECT_EQ(read[0].oldPath, "/m/A & B.mp3");
    EXPECT_EQ(read[0].newPath, "/m/A and B.mp3");
    EXPECT_EQ(ParseAudioRenameJournal(journalWithId("-1")).at(0).trackId, -1);

    // An id no song can have would point some other song's row at the file: the journal is
    // kept aside instead. 1e300 and the like hold no int at all, so they must never reach a
    // conversion.
    for (const char* id : {"1e300", "-1e300", "2.5", "2.0", "2147483648", "-2147483649",
                           "18446744073709551615", "\"3\"", "null"}) {
        unreadable = false;
        EXPECT_TRUE(ParseAudioRenameJournal(journalWithId(id), &unreadable).empty()) << id;
        EXPECT_TRUE(unreadable) << id;
    }
    // These are an empty text, a cut-off object, an array where an object belongs, and an entry
    // without its target path. One bad entry makes the whole journal unreadable.
    for (const char* damaged :
         {"", "{\"renames\": [", "[]", "{\"renames\":[{\"id\":1,\"from\":\"/m/a\"}]}"}) {
        unreadable = false;
        EXPECT_TRUE(ParseAudioRenameJournal(damaged, &unreadable).empty()) << damaged;
        EXPECT_TRUE(unreadable) << damaged;
    }
}

} // namespace

namespace {

TEST(AudioDeleteReportTest, CancelledAndFailingDeletesSaySo)
{
    // Builds an outcome without running a delete. The total keeps its default, since the texts
    // checked here do not show it.
    const auto outcome = [](AudioDeleteMode mode, bool canceled, std::size_t marked, int failedBatches) {
        AudioDeleteOutcome o;
        o.mode = mode;
        o.canceled = canceled;
        o.done = marked;
        o.failedBatches = failedBatches;
        return o;
    };
    // A cancel and a failed batch each get their own status, and a default outcome reads as a
    // plain success.
    struct Case {
        AudioDeleteOutcome outcome;
        std::string status;
    } cases[] = {
        {outcome(AudioDeleteMode::ByTrackIds, false, 5, 0), "Audio delete complete."},
        {outcome(AudioDeleteMode::ByTrackIds, true, 2, 0), "Audio delete cancelled."},
        {outcome(AudioDeleteMode::ByPaths, false, 5, 2), "Audio delete finished with errors."},
        {AudioDeleteOutcome(), "Audio delete complete."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeAudioDeleteCompletion(c.outcome, "00:00:01").status, c.status) << c.status;
    // The box after a cancel names the 2 songs already marked, because a cancel does not take back
    // the batches that ran before it.
    EXPECT_EQ(
        DescribeAudioDeleteCompletion(cases[1].outcome, "00:00:01").box,
        "Audio delete cancelled.\n\nSongs moved to the trash before the cancel: 2\n\nElapsed Time: 00:00:01");
}

} // namespace
