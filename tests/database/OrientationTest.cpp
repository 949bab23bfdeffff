/*
 * Checks how an image path held by a caller is matched to a stored row, and how a rotation angle
 * is stored and read back. The path and angle helpers are tested on their own first. The database
 * tests then create a library, insert rows with raw SQL and call setImageOrientation and
 * getImageOrientation with other spellings of the path. The file is also queried directly after a
 * write, so a turn that landed on the wrong row shows up even when setter and getter agree with
 * each other.
 */
#include "DbFixture.h"

TEST(OrientationMathTest, AnyAngleMapsToTheNearestQuarterTurn)
{
    // Halves round up: 44 gives 0 but 45 gives 90, and 134 gives 90 but 135 gives 180. The result
    // wraps into 0 to 270, so 315 rounds to a full turn and becomes 0, -90 becomes 270 and 405
    // (360 + 45) becomes 90.
    const std::pair<int, int> cases[] = {{-90, 270}, {405, 90},  {44, 0},    {45, 90}, {134, 90}, {135, 180},
                                         {224, 180}, {225, 270}, {314, 270}, {315, 0}, {-360, 0}, {450, 90}};
    for (auto [in, out] : cases) EXPECT_EQ(normalizeOrientation(in), out) << in;
}

TEST(PathKeyTest, KeysIgnoreSeparatorsCaseAndDotSegments)
{
    // The generic form only changes separators and resolves dot segments; letter case is kept. The
    // cache key below also lowers the case and collapses doubled slashes.
    EXPECT_EQ(toGenericPath("C:\\Pics\\.\\Sub\\..\\x.JPG"), "C:/Pics/x.JPG");
    EXPECT_EQ(normalizeCachePathKey("/Music//Rock/../Rock/Song.MP3"), "/music/rock/song.mp3");
    EXPECT_EQ(relativePathUnder("/pics", "/pics/sub/a.jpg"), "sub/a.jpg");
    // A path outside the base still gets a relative form that climbs out with "..", while an empty
    // base gives an empty result.
    EXPECT_EQ(relativePathUnder("/pics", "/other/a.jpg"), "../other/a.jpg");
    EXPECT_EQ(relativePathUnder("", "/pics/a.jpg"), "");
    EXPECT_EQ(splitFolderFilename("D:\\Lib\\sub/x.jpg"),
              std::make_pair(std::string("D:/Lib/sub"), std::string("x.jpg")));
    // The exclamation mark is the escape character for LIKE, so one that occurs in the text has to
    // be doubled as well.
    EXPECT_EQ(escapeLikePattern("a_b%c!d"), "a!_b!%c!!d");
    EXPECT_EQ(lowerExtension("/p/IMG.JPEG"), ".jpeg");
    // A name that is nothing but a leading dot and text has no extension.
    EXPECT_EQ(lowerExtension("/p/.hidden"), "");
}

namespace {
struct Row {
    const char* path;
    const char* folder;
    const char* file;
};

void addRows(const std::string& dbFile, const std::vector<Row>& rows)
{
    std::string sql;
    // The texts go between SQL quotes as they stand, so a test row must not contain a single
    // quote. Orientation is left to the column default, which the later checks for turned rows
    // rely on.
    for (const auto& r : rows)
        sql += std::string("INSERT INTO images(file_path, folder, filename, format) VALUES ('") + r.path +
               "','" + r.folder + "','" + r.file + "','jpg');";
    DbTest::rawExec(dbFile, sql);
}
} // namespace

// Each case: stored rows, source folder, the path a caller holds, and which stored path it reaches.
TEST_F(DbTest, LookupReachesTheStoredRowAcrossPathForms)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::string source;
        std::string query;
        std::string expectPath; // "" = no match
    };
    // Most path cases carry a folder or file name that cannot match, such as /x and y, so that
    // only the path can find the row. "folder and name" is the reverse: /moved/x.jpg is not the
    // path asked for, but /pics/sub together with x.jpg is.
    const std::vector<Case> cases = {
        {"exact",
         {{"/Pics/Sub/IMG_1.JPG", "/Pics/Sub", "IMG_1.JPG"}},
         "",
         "/Pics/Sub/IMG_1.JPG",
         "/Pics/Sub/IMG_1.JPG"},
        {"other case",
         {{"/Pics/Sub/IMG_1.JPG", "/x", "y"}},
         "",
         "/pics/sub/img_1.jpg",
         "/Pics/Sub/IMG_1.JPG"},
        {"windows backslashes",
         {{"D:\\Lib\\x.jpg", "D:\\Lib", "x.jpg"}},
         "",
         "d:/LIB/X.JPG",
         "D:\\Lib\\x.jpg"},
        {"mixed separators by suffix",
         {{"D:\\Lib\\sub/x.jpg", "D:\\Lib\\sub", "x.jpg"}},
         "D:\\Lib",
         "D:/Lib/sub/x.jpg",
         "D:\\Lib\\sub/x.jpg"},
        {"relative row, absolute query",
         {{"sub/x.jpg", "sub", "x.jpg"}},
         "/pics",
         "/pics/sub/x.jpg",
         "sub/x.jpg"},
        {"relative query, absolute row",
         {{"/pics/sub/x.jpg", "/elsewhere", "x.jpg"}},
         "/pics",
         "sub/x.jpg",
         "/pics/sub/x.jpg"},
        {"folder and name", {{"/moved/x.jpg", "/pics/sub", "x.jpg"}}, "", "/pics/sub/x.jpg", "/moved/x.jpg"},
        {"dot segments",
         {{"/pics/sub/x.jpg", "/f", "x.jpg"}},
         "",
         "/pics/other/../sub/./x.jpg",
         "/pics/sub/x.jpg"},
        // An underscore in the name is a character, not a wildcard that reaches aXb.
        {"literal underscore",
         {{"/mnt/aXb/x.jpg", "/mnt/aXb", "x.jpg"}, {"/mnt/a_b/x.jpg", "/mnt/a_b", "x.jpg"}},
         "",
         "a_b/x.jpg",
         "/mnt/a_b/x.jpg"},
        {"literal percent", {{"/mnt/a100/x.jpg", "/mnt/a100", "x.jpg"}}, "", "a%/x.jpg", ""},
        {"no match", {{"/pics/a.jpg", "/pics", "a.jpg"}}, "", "/pics/b.jpg", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case keeps rows of earlier cases from being matched by a later
        // query.
        const std::string lib = "o" + std::to_string(n++);
        db->initImageDB(lib);
        sources[lib] = c.source;
        addRows(folder() + "/" + lib + ".db", c.rows);
        const bool ok = db->setImageOrientation(c.query, 90);
        EXPECT_EQ(ok, !c.expectPath.empty());
        EXPECT_EQ(db->getImageOrientation(c.query), c.expectPath.empty() ? 0 : 90);
        // Read from the file itself and compared with the stored spelling, which also proves that
        // no second row was turned.
        const auto turned =
            rawQuery(folder() + "/" + lib + ".db", "SELECT file_path FROM images WHERE orientation<>0");
        EXPECT_EQ(turned,
                  c.expectPath.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expectPath});
    }
}

TEST_F(DbTest, RotatingOnePictureNeverRotatesAnother)
{
    db->initImageDB("twins");
    const std::string file = folder() + "/twins.db";
    // Both rows end in sub/x.jpg and neither matches by path or folder: the suffix phase decides.
    addRows(file, {{"/a/sub/x.jpg", "/a/sub", "x.jpg"}, {"/b/sub/x.jpg", "/b/sub", "x.jpg"}});
    EXPECT_TRUE(db->setImageOrientation("sub/x.jpg", 180));
    EXPECT_EQ(rawQuery(file, "SELECT COUNT(*) FROM images WHERE orientation=180"),
              std::vector<std::string>{"1"});
    // The getter has to settle on the same twin as the setter, or a picture would be turned on
    // disk and still be shown upright.
    EXPECT_EQ(db->getImageOrientation("sub/x.jpg"), 180);
    EXPECT_EQ(db->getImageOrientation("/b/sub/x.jpg"), 0);
    // A value written by another program is read through the same mapping; trashed rows count too.
    rawExec(file, "UPDATE images SET orientation=450, deleted=1 WHERE file_path='/b/sub/x.jpg'");
    EXPECT_EQ(db->getImageOrientation("/b/sub/x.jpg"), 90);
    EXPECT_EQ(db->getImageOrientation(""), 0);
    // An empty path matches no row: the getter falls back to 0 and the setter reports failure.
    EXPECT_FALSE(db->setImageOrientation("", 90));
}
