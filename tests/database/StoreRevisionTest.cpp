// The one number that tells a reader whether what it holds of a database file is current:
// raised by every commit that wrote, by a removed file and by a switch of folder; left alone
// by reads and by writes that never reached the file.
#include "DbFixture.h"

#include "database/AudioBulkInsert.h"
#include "database/SqliteUtil.h"
#include "database/StoreRevision.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using dbutil::StoreRevision;

std::int64_t Rows(const dbutil::Connection& db)
{
    return dbutil::queryInt(db.get(), "SELECT COUNT(1) FROM t", -1);
}

TEST(StoreRevisionTest, OnlyACommitThatWroteRaisesIt)
{
    pictavo_test::TempDir dir;
    const std::string path = dir.file("songs.db");
    dbutil::Connection setup;
    ASSERT_TRUE(setup.open(path, false, /*create=*/true));
    ASSERT_TRUE(setup.exec("CREATE TABLE t (a TEXT UNIQUE); INSERT INTO t VALUES ('first');"));
    setup.close();

    struct Case {
        const char* what;
        std::function<void(dbutil::Connection&)> run;
        bool raises;
    };
    const std::vector<Case> cases = {
        {"a read", [](dbutil::Connection& db) { EXPECT_EQ(Rows(db), 1); }, false},
        {"a rolled-back transaction",
         [](dbutil::Connection& db) { ASSERT_TRUE(db.exec("BEGIN; INSERT INTO t VALUES ('x'); ROLLBACK;")); },
         false},
        {"a refused statement",
         [](dbutil::Connection& db) { EXPECT_FALSE(db.exec("INSERT INTO t VALUES ('first');")); }, false},
        {"a statement on its own",
         [](dbutil::Connection& db) { ASSERT_TRUE(db.exec("INSERT INTO t VALUES ('y');")); }, true},
        {"a committed transaction",
         [](dbutil::Connection& db) {
             ASSERT_TRUE(db.exec("BEGIN IMMEDIATE; UPDATE t SET a = a || '!';"));
             ASSERT_TRUE(db.commitOrRollback());
         },
         true},
        {"a table made", [](dbutil::Connection& db) { ASSERT_TRUE(db.exec("CREATE TABLE u (b TEXT);")); },
         true},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = StoreRevision(path);
        {
            dbutil::Connection db;
            ASSERT_TRUE(db.open(path));
            c.run(db);
        }
        if (c.raises)
            EXPECT_GT(StoreRevision(path), before) << c.what;
        else
            EXPECT_EQ(StoreRevision(path), before) << c.what;
    }

    // Raised when the commit returns, not when the connection closes later; read-only
    // connections and other files do not touch it.
    dbutil::Connection db;
    ASSERT_TRUE(db.open(path));
    const std::uint64_t before = StoreRevision(path);
    ASSERT_TRUE(db.exec("BEGIN IMMEDIATE; INSERT INTO t VALUES ('z');"));
    EXPECT_EQ(StoreRevision(path), before); // not before the commit
    ASSERT_TRUE(db.commitOrRollback());
    const std::uint64_t committed = StoreRevision(path);
    EXPECT_GT(committed, before);
    db.close();
    EXPECT_EQ(StoreRevision(path), committed); // once per commit
    dbutil::Connection other;
    ASSERT_TRUE(other.open(dir.file("images.db"), false, /*create=*/true));
    ASSERT_TRUE(other.exec("CREATE TABLE i (a TEXT); INSERT INTO i VALUES ('p');"));
    other.close();
    EXPECT_EQ(StoreRevision(path), committed);
    EXPECT_EQ(StoreRevision(dir.path() + "/./sub/../songs.db"), committed); // any spelling of the file
}

TEST(StoreRevisionTest, ACommitThatFailsDoesNotRaiseIt)
{
    pictavo_test::TempDir dir;
    const std::string path = dir.file("songs.db");
    {
        dbutil::Connection setup;
        ASSERT_TRUE(setup.open(path, false, /*create=*/true));
        ASSERT_TRUE(setup.exec("CREATE TABLE t (a TEXT);"));
    }
    const std::uint64_t before = StoreRevision(path);

    // A reader inside a transaction keeps its shared lock: the writer cannot commit.
    dbutil::SetBusyTimeoutMs(50);
    dbutil::Connection writer;
    ASSERT_TRUE(writer.open(path));
    dbutil::Connection reader;
    ASSERT_TRUE(reader.open(path, /*readOnly=*/true));
    ASSERT_TRUE(reader.exec("BEGIN;"));
    EXPECT_EQ(Rows(reader), 0);
    ASSERT_TRUE(writer.exec("BEGIN; INSERT INTO t VALUES ('lost');"));
    std::string err;
    EXPECT_FALSE(writer.commitOrRollback(&err));
    EXPECT_FALSE(err.empty());
    dbutil::SetBusyTimeoutMs(dbutil::kBusyTimeoutMs);
    ASSERT_TRUE(reader.exec("COMMIT;"));
    writer.close();
    EXPECT_EQ(Rows(reader), 0);
    EXPECT_EQ(StoreRevision(path), before);
}

TEST_F(DbTest, TheDataLayerRaisesItForItsWritesADeletedFileAndAFolderSwitch)
{
    db->initAudioDB();
    const std::string audio = db->getAudioDbPath();
    std::uint64_t last = StoreRevision(audio);
    const auto raised = [&](const char* what) {
        const std::uint64_t now = StoreRevision(audio);
        EXPECT_GT(now, last) << what;
        last = now;
    };

    ASSERT_TRUE(db->addAudio(folder() + "/a.mp3", "a.mp3", "Band", "Album", "A", 100.0));
    raised("a song stored");
    EXPECT_EQ(db->getAllAudio().size(), 1u);
    EXPECT_EQ(StoreRevision(audio), last); // a read
    int genre = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", genre));
    ASSERT_TRUE(db->addGenreToTracks({db->getAllAudioWithGenres(-1).at(0).id}, genre));
    raised("a genre given");

    // A scan's chunks: every committed chunk raises it.
    {
        AudioBulkInsert bulk(audio, 2);
        ASSERT_TRUE(bulk.Open());
        ASSERT_TRUE(bulk.Add(folder() + "/b.mp3", "b.mp3", "Band", "Album", "B", 100.0));
        EXPECT_EQ(StoreRevision(audio), last);
        ASSERT_TRUE(bulk.Add(folder() + "/c.mp3", "c.mp3", "Band", "Album", "C", 100.0));
        raised("a chunk committed");
        ASSERT_TRUE(bulk.Add(folder() + "/d.mp3", "d.mp3", "Band", "Album", "D", 100.0));
        ASSERT_TRUE(bulk.Finish());
        raised("the last chunk committed");
    }

    // The image libraries' file goes the same way, including a scan's bulk insert.
    db->initImageDB("lib");
    const std::string images = db->getImageDbPath();
    const std::uint64_t imagesBefore = StoreRevision(images);
    ASSERT_TRUE(db->beginImageBulkInsert());
    ASSERT_TRUE(db->bulkInsertImage("lib", folder() + "/p.jpg", "c", folder(), "p.jpg", {}));
    ASSERT_TRUE(db->commitImageBulkInsert());
    EXPECT_GT(StoreRevision(images), imagesBefore);
    EXPECT_EQ(StoreRevision(audio), last); // another store's commits
    const std::uint64_t imagesStored = StoreRevision(images);
    ASSERT_TRUE(db->deleteImageDatabase());
    EXPECT_GT(StoreRevision(images), imagesStored);

    ASSERT_TRUE(db->deleteAudioDatabase());
    raised("the library file deleted");

    // Another folder: the files there, and the ones left behind, are read again.
    pictavo_test::TempDir other;
    db->setDatabaseFolder(other.path());
    raised("the folder switched");
    EXPECT_EQ(StoreRevision(db->getAudioDbPath()), last);
    db->setDatabaseFolder(other.path() + "/."); // the same folder: nothing switched
    EXPECT_EQ(StoreRevision(audio), last);
    db->setDatabaseFolder(folder());
    raised("switched back");
}

TEST(StoreRevisionTest, AReaderOnAnotherConnectionThatSeesItUnchangedHoldsTheLastCommit)
{
    pictavo_test::TempDir dir;
    const std::string path = dir.file("songs.db");
    {
        dbutil::Connection setup;
        ASSERT_TRUE(setup.open(path, false, /*create=*/true));
        ASSERT_TRUE(setup.exec("CREATE TABLE t (a INTEGER);"));
    }
    constexpr int kCommits = 200;
    std::atomic<bool> reading{false};
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (!reading) std::this_thread::yield(); // the reader has read the empty table
        dbutil::Connection db;
        ASSERT_TRUE(db.open(path));
        for (int i = 0; i < kCommits; ++i) {
            ASSERT_TRUE(db.exec("BEGIN IMMEDIATE; INSERT INTO t VALUES (" + std::to_string(i) + ");"));
            ASSERT_TRUE(db.commitOrRollback());
        }
        writing = false;
    });
    // What a reader read, with the revision it took before reading.
    std::vector<std::pair<std::uint64_t, std::int64_t>> reads;
    dbutil::Connection reader;
    ASSERT_TRUE(reader.open(path, /*readOnly=*/true));
    while (writing) {
        const std::uint64_t revision = StoreRevision(path);
        reads.emplace_back(revision, Rows(reader));
        reading = true;
    }
    writer.join();

    const std::uint64_t last = StoreRevision(path);
    ASSERT_EQ(Rows(reader), kCommits);
    std::size_t current = 0;
    for (const auto& [revision, rows] : reads) {
        if (revision != last) continue;
        ++current;
        EXPECT_EQ(rows, kCommits); // a read the revision still vouches for is never short
    }
    EXPECT_LT(current, reads.size()); // the reader saw the revision move meanwhile
}

} // namespace
