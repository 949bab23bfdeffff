/*
 * Runs dbutil::queryTexts on a small table and checks that it returns one string per row, in query
 * order, taken from the first column only.
 */
#include "database/SqliteUtil.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(SqliteUtilTest, QueryTextsReadsTheFirstColumnOfEveryRow)
{
    pictavo_test::TempDir dir;
    dbutil::Connection db;
    ASSERT_TRUE(db.open(dir.file("t.db"), false, /*create=*/true));
    // The escaped bytes are one two-byte UTF-8 letter, which must come back unchanged.
    ASSERT_TRUE(db.exec("CREATE TABLE t (a TEXT, b TEXT); CREATE TABLE empty (a TEXT);"
                        "INSERT INTO t VALUES ('/x/b.jpg', 'p'), (NULL, 'q'), ('/x/a\xC3\xA9.jpg', 'r');"));
    struct Case {
        const char* sql;
        std::vector<std::string> texts;
    };
    // An empty table and a statement that fails to prepare give the same empty list, so a caller
    // cannot tell them apart by the result.
    const Case cases[] = {
        {"SELECT a FROM t ORDER BY b", {"/x/b.jpg", "", "/x/a\xC3\xA9.jpg"}}, // NULL reads as ""
        {"SELECT a, b FROM t WHERE b = 'p'", {"/x/b.jpg"}},
        {"SELECT a FROM empty", {}},
        {"SELECT a FROM missing", {}}, // cannot be prepared
    };
    for (const Case& c : cases) EXPECT_EQ(dbutil::queryTexts(db.get(), c.sql), c.texts) << c.sql;
}

} // namespace
