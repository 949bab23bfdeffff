#include "database/FileStamp.h"
#include "database/SqliteUtil.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(SqliteUtilTest, QueryTextsReadsTheFirstColumnOfEveryRow)
{
    pictavo_test::TempDir dir;
    dbutil::Connection db;
    ASSERT_TRUE(db.open(dir.file("t.db"), false, /*create=*/true));
    ASSERT_TRUE(db.exec("CREATE TABLE t (a TEXT, b TEXT); CREATE TABLE empty (a TEXT);"
                        "INSERT INTO t VALUES ('/x/b.jpg', 'p'), (NULL, 'q'), ('/x/a\xC3\xA9.jpg', 'r');"));
    struct Case {
        const char* sql;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"SELECT a FROM t ORDER BY b", {"/x/b.jpg", "", "/x/a\xC3\xA9.jpg"}}, // NULL reads as ""
        {"SELECT a, b FROM t WHERE b = 'p'", {"/x/b.jpg"}},
        {"SELECT a FROM empty", {}},
        {"SELECT a FROM missing", {}}, // cannot be prepared
    };
    for (const Case& c : cases) EXPECT_EQ(dbutil::queryTexts(db.get(), c.sql), c.texts) << c.sql;
}

TEST(SqliteUtilTest, AFileStampChangesWithEveryCommitAndOnlyThen)
{
    pictavo_test::TempDir dir;
    const std::string path = dir.file("songs.db");
    dbutil::Connection db;
    ASSERT_TRUE(db.open(path, false, /*create=*/true));
    ASSERT_TRUE(db.exec("CREATE TABLE t (a TEXT);"));

    const dbutil::FileStamp first = dbutil::StampOf(path);
    ASSERT_TRUE(first.valid);
    // Reads, a statement that changes nothing and a rolled-back write leave the file as it was.
    EXPECT_EQ(dbutil::queryTexts(db.get(), "SELECT a FROM t"), std::vector<std::string>{});
    ASSERT_TRUE(
        db.exec("CREATE TABLE IF NOT EXISTS t (a TEXT); BEGIN; INSERT INTO t VALUES ('x'); ROLLBACK;"));
    EXPECT_EQ(dbutil::StampOf(path), first);
    // A commit of the same size within the same clock tick still shows.
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES ('x');"));
    const dbutil::FileStamp second = dbutil::StampOf(path);
    EXPECT_NE(second, first);
    ASSERT_TRUE(db.exec("UPDATE t SET a = 'y';"));
    EXPECT_NE(dbutil::StampOf(path), second);

    // Stamps that equal nothing, not even themselves: no file, no SQLite file, WAL mode.
    dbutil::Connection wal;
    ASSERT_TRUE(wal.open(dir.file("wal.db"), false, /*create=*/true));
    ASSERT_TRUE(wal.exec("PRAGMA journal_mode=WAL; CREATE TABLE t (a TEXT);"));
    pictavo_test::WriteFile(dir.file("text.db"), "not a database, but long enough to have a header");
    for (const std::string& other : {dir.file("missing.db"), dir.file("text.db"), dir.file("wal.db")}) {
        const dbutil::FileStamp stamp = dbutil::StampOf(other);
        EXPECT_FALSE(stamp.valid) << other;
        EXPECT_NE(stamp, stamp) << other;
    }
}

} // namespace
