#include <chrono>
#include <future>
#include <thread>

#include "DbFixture.h"
#include "database/SqliteUtil.h"

namespace {
const std::vector<unsigned char> kThumb(64, 0xAB);

std::string pathOf(int i)
{
    return "/pics/img_" + std::to_string(1000 + i) + ".jpg";
}

/// Inserts rows [from, to) and returns how many reported success.
int insertRange(DatabaseManager* db, int from, int to)
{
    int ok = 0;
    for (int i = from; i < to; ++i)
        ok += db->bulkInsertImage("pics", pathOf(i), "pics", "/pics",
                                  "img_" + std::to_string(1000 + i) + ".jpg", kThumb);
    return ok;
}

std::string countRows(const std::string& file)
{
    return DbTest::rawQuery(file, "SELECT COUNT(*) FROM images")[0];
}
} // namespace

TEST(BulkChunkTest, ChunkSizeFollowsTheExpectedCount)
{
    const std::pair<size_t, size_t> cases[] = {
        {0, 0},      {49, 0},      {50, 50},     {199, 50},     {200, 200},    {499, 200},    {500, 500},
        {4999, 500}, {5000, 1000}, {9999, 1000}, {10000, 2000}, {49999, 2000}, {50000, 5000}, {900000, 5000}};
    for (auto [n, chunk] : cases) EXPECT_EQ(DatabaseManager::chunkSizeForCount(n), chunk) << n;
}

TEST_F(DbTest, BulkCommitsAtChunkBoundariesAndAtTheEnd)
{
    db->initImageDB("bulk");
    const std::string file = folder() + "/bulk.db";
    EXPECT_FALSE(db->beginImageBulkInsertForCount(49));
    EXPECT_FALSE(db->bulkActive);
    ASSERT_TRUE(db->beginImageBulkInsertForCount(120));
    EXPECT_EQ(db->bulkChunkSize, 50u);
    EXPECT_TRUE(db->beginImageBulkInsert()); // already open: no second connection

    EXPECT_EQ(insertRange(db, 0, 49), 49);
    EXPECT_EQ(countRows(file), "0");
    EXPECT_EQ(insertRange(db, 49, 50), 1);
    EXPECT_EQ(countRows(file), "50"); // committed inside the 50th insert
    EXPECT_EQ(insertRange(db, 50, 120), 70);
    EXPECT_EQ(countRows(file), "100");
    // Unsupported formats and repeated paths do not advance or duplicate.
    EXPECT_FALSE(db->bulkInsertImage("pics", "/pics/a.gif", "pics", "/pics", "a.gif", kThumb));
    EXPECT_EQ(insertRange(db, 119, 120), 1);
    EXPECT_TRUE(db->commitImageBulkInsert());
    EXPECT_FALSE(db->bulkActive);
    EXPECT_EQ(countRows(file), "120");
    EXPECT_EQ(db->bulkDiscardedCount(), 0u);
    EXPECT_TRUE(db->commitImageBulkInsert()); // nothing open
    db->rollbackImageBulkInsert();            // nothing open
}

TEST_F(DbTest, NamedLibraryFormsWriteWhereTheyAreTold)
{
    db->initImageDB("first");
    db->initImageDB("second"); // the active one from here on
    const std::string first = folder() + "/first.db", second = folder() + "/second.db";
    ASSERT_TRUE(db->beginImageBulkInsertForCount("first", 60));
    EXPECT_TRUE(db->bulkInsertImageInto("first", "pics", pathOf(0), "pics", "/pics", "img_1000.jpg", kThumb));
    // A row for a library without the open bulk insert goes in on its own, at once.
    EXPECT_TRUE(
        db->bulkInsertImageInto("second", "pics", pathOf(1), "pics", "/pics", "img_1001.jpg", kThumb));
    EXPECT_EQ(countRows(second), "1");
    EXPECT_EQ(countRows(first), "0"); // still in the open transaction
    EXPECT_TRUE(db->commitImageBulkInsert());
    EXPECT_EQ(countRows(first), "1");
    EXPECT_TRUE(db->addImageInto("first", "pics", pathOf(2), "pics", "/pics", "img_1002.jpg", kThumb));
    EXPECT_EQ(db->getAllImagePathsOf("first"), (std::vector<std::string>{pathOf(0), pathOf(2)}));
    EXPECT_EQ(db->getAllImagePaths(), std::vector<std::string>{pathOf(1)});
    EXPECT_EQ(db->getActiveDbName(), "second");
    EXPECT_THROW(db->getAllImagePathsOf(""), std::invalid_argument);
}

TEST_F(DbTest, FinalCommitWithNothingPendingSucceeds)
{
    db->initImageDB("exact");
    ASSERT_TRUE(db->beginImageBulkInsertForCount(100));
    EXPECT_EQ(insertRange(db, 0, 100), 100); // the last insert closed the second chunk
    EXPECT_TRUE(db->commitImageBulkInsert());
    EXPECT_EQ(countRows(folder() + "/exact.db"), "100");
}

TEST_F(DbTest, CancelledBulkKeepsCommittedChunksAndListsTheRest)
{
    db->initImageDB("cancel");
    ASSERT_TRUE(db->beginImageBulkInsertForCount(120));
    EXPECT_EQ(insertRange(db, 0, 120), 120);
    db->rollbackImageBulkInsert();
    EXPECT_FALSE(db->bulkActive);
    EXPECT_EQ(countRows(folder() + "/cancel.db"), "100");
    const auto lost = db->takeBulkDiscardedPaths();
    ASSERT_EQ(lost.size(), 20u);
    EXPECT_EQ(lost.front(), pathOf(100));
    EXPECT_EQ(lost.back(), pathOf(119));
}

TEST_F(DbTest, OutsideBulkModeInsertsRowByRow)
{
    db->initImageDB("single");
    EXPECT_EQ(insertRange(db, 0, 3), 3);
    EXPECT_FALSE(db->bulkInsertImage("pics", "/pics/a.gif", "pics", "/pics", "a.gif", kThumb));
    EXPECT_EQ(countRows(folder() + "/single.db"), "3");
    db->activeDbName.clear();
    EXPECT_THROW(db->bulkInsertImage("pics", pathOf(9), "pics", "/pics", "x.jpg", kThumb),
                 std::runtime_error);
    EXPECT_THROW(db->beginImageBulkInsert(), std::runtime_error);
}

// A reader holding the file briefly is waited for; a reader that never lets go makes the chunk
// fail, and then its rows are rolled back and listed instead of being counted as stored.
TEST_F(DbTest, ChunkCommitWaitsForReadersAndReportsRowsItCouldNotStore)
{
    db->initImageDB("locked");
    const std::string file = folder() + "/locked.db";
    insertRange(db, 900, 901); // one row so a reader has something to hold

    // Holds a shared lock from the moment it says so until release is ready; a busy
    // machine can neither start the commit before the lock is held nor end the hold early.
    auto holdReadLock = [&](std::promise<void>* held, std::shared_future<void> release) {
        sqlite3* h = nullptr;
        sqlite3_open(file.c_str(), &h);
        sqlite3_exec(h, "BEGIN; SELECT COUNT(*) FROM images;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT file_path FROM images", -1, &st, nullptr);
        sqlite3_step(st); // keeps a shared lock while the statement is open
        held->set_value();
        release.wait();
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    };

    ASSERT_TRUE(db->beginImageBulkInsertForCount(60));
    EXPECT_EQ(insertRange(db, 0, 49), 49);
    {
        std::promise<void> held, release;
        std::thread reader(holdReadLock, &held, release.get_future().share());
        held.get_future().wait();
        // The reader lets go after 300 ms, well inside the commit's wait.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            release.set_value();
        });
        EXPECT_EQ(insertRange(db, 49, 50), 1); // the commit waits for the reader
        releaser.join();
        reader.join();
    }
    EXPECT_EQ(countRows(file), "51");

    dbutil::SetBusyTimeoutMs(100);
    db->rollbackImageBulkInsert();
    ASSERT_TRUE(db->beginImageBulkInsertForCount(60)); // reopened with the short wait
    EXPECT_EQ(insertRange(db, 100, 149), 49);
    {
        std::promise<void> held, release;
        std::thread reader(holdReadLock, &held, release.get_future().share());
        held.get_future().wait();
        EXPECT_EQ(insertRange(db, 149, 150), 0); // the boundary row reports failure
        release.set_value();
        reader.join();
    }
    dbutil::SetBusyTimeoutMs(dbutil::kBusyTimeoutMs);
    EXPECT_EQ(db->takeBulkDiscardedPaths().size(), 49u); // the rest of the chunk, listed
    EXPECT_EQ(insertRange(db, 150, 160), 10);            // the import goes on in a new chunk
    EXPECT_TRUE(db->commitImageBulkInsert());
    EXPECT_EQ(countRows(file), "61");
    EXPECT_TRUE(db->takeBulkDiscardedPaths().empty());
}
