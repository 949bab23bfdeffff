/*
 * Exercises the trash of an image library: marking rows by path, putting them back, purging them
 * and deleting a whole library file. Marking only sets a flag, so a row stays in the file until a
 * purge and can be restored by the row ids the marking call returned. The calls work on the active
 * library, so each test creates or selects one first, and clearing activeDbName shows how they
 * refuse. Matching can depend on the library's source folder, which the tests set through the
 * fixture's sources map, except for the last one, which reads it from the registry file.
 */
#include <algorithm>
#include <filesystem>

#include "DbFixture.h"
#include "core/DatabaseMap.h"

namespace {
struct Row {
    const char* path;
    const char* folder;
    const char* file;
};

// The deleted flag is left to its column default, so seeded rows start outside the trash. Texts
// are placed in the SQL unescaped and must not contain a single quote.
void seed(const std::string& file, const std::vector<Row>& rows)
{
    std::string sql;
    for (const auto& r : rows)
        sql += std::string("INSERT INTO images(file_path, folder, filename, format) VALUES ('") + r.path +
               "','" + r.folder + "','" + r.file + "','jpg');";
    DbTest::rawExec(file, sql);
}

// Sorted by path, so expected lists do not depend on the order of insertion or marking.
std::vector<std::string> trashed(const std::string& file)
{
    return DbTest::rawQuery(file, "SELECT file_path FROM images WHERE deleted=1 ORDER BY file_path");
}
} // namespace

// Each key form on its own: which stored row a requested path reaches, for the fast call and
// for the retry form, and that the call says so.
TEST_F(DbTest, MarkingReachesRowsByEachKeyForm)
{
    // The two flags differ where only markImagesForDeletion, the retry form, reaches the row. The
    // values "x" and "y" for folder and file rule out a match by those columns.
    struct Case {
        const char* name;
        Row row;
        std::string source;
        std::string request;
        bool fastMarks;
        bool twinMarks;
    };
    // With source /lib, a stored "sub/a.jpg" is reached by "/lib/sub/a.jpg" in both forms. The
    // opposite direction, a request for "sub/a.jpg" against a stored "/lib/sub/a.jpg", needs the
    // source joined to the request, which only the retry form does.
    const std::vector<Case> cases = {
        {"absolute, other separators and case",
         {"C:\\Pics\\Sub\\IMG_01.JPG", "x", "y"},
         "",
         "c:/pics/sub/img_01.jpg",
         true,
         true},
        {"relative row under the source", {"sub/a.jpg", "x", "y"}, "/lib", "/lib/sub/a.jpg", true, true},
        {"folder and file name only",
         {"/moved/a.jpg", "/lib/sub", "A.JPG"},
         "",
         "/lib/sub/a.jpg",
         true,
         true},
        {"relative request joined by the retry form",
         {"/lib/sub/a.jpg", "x", "y"},
         "/lib",
         "sub/a.jpg",
         false,
         true},
        {"stored dot segments are not normalised",
         {"/lib/x/../a.jpg", "x", "y"},
         "",
         "/lib/a.jpg",
         false,
         false},
        {"no source folder still matches by path",
         {"/lib/sub/a.jpg", "x", "y"},
         "",
         "/lib/sub/a.jpg",
         true,
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each form gets its own library, because a row marked by the first call would already be
        // in the trash for the second.
        for (bool twin : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (twin ? " (retry form)" : " (fast)"));
            const std::string lib = "d" + std::to_string(n++);
            db->initImageDB(lib);
            sources[lib] = c.source;
            const std::string file = folder() + "/" + lib + ".db";
            // The unrelated row catches a match that reaches too far.
            seed(file, {c.row, {"/unrelated/z.jpg", "/unrelated", "z.jpg"}});
            ImageMarkResult r;
            const bool expect = twin ? c.twinMarks : c.fastMarks;
            const bool got = twin ? db->markImagesForDeletion({c.request}, r)
                                  : db->markImagesForDeletionFast({c.request}, r);
            EXPECT_EQ(got, expect);
            // Committed stays true when nothing matched: it tells that the transaction went
            // through, while the return value tells whether a row was marked.
            EXPECT_TRUE(r.committed);
            EXPECT_EQ(r.rowsMarked, expect ? 1u : 0u);
            // The result lists the path as the caller wrote it, not as it is stored:
            // c:/pics/sub/img_01.jpg is reported although the row holds backslashes and capitals.
            EXPECT_EQ(r.markedPaths,
                      expect ? std::vector<std::string>{c.request} : std::vector<std::string>{});
            EXPECT_EQ(trashed(file),
                      expect ? std::vector<std::string>{c.row.path} : std::vector<std::string>{});
        }
    }
}

TEST_F(DbTest, MarkingManyPathsReportsWhichOnesAndPurgeRemovesThem)
{
    db->initImageDB("many");
    sources["many"] = "/lib";
    const std::string file = folder() + "/many.db";
    seed(file,
         {{"/lib/a.jpg", "/lib", "a.jpg"}, {"/lib/B.jpg", "/lib", "B.jpg"}, {"/lib/c.jpg", "/lib", "c.jpg"}});
    // An empty request counts as success, unlike a request whose paths match nothing, which
    // returns false.
    EXPECT_TRUE(db->markImagesForDeletionFast({}));

    ImageMarkResult r;
    // One match is enough for true. The path that was not found is simply left out of markedPaths,
    // and b.jpg reaches the stored B.jpg because case is ignored.
    EXPECT_TRUE(db->markImagesForDeletionFast({"/lib/a.jpg", "/lib/nothere.jpg", "/lib/b.jpg"}, r));
    EXPECT_EQ(r.rowsMarked, 2u);
    EXPECT_EQ(r.markedPaths, (std::vector<std::string>{"/lib/a.jpg", "/lib/b.jpg"}));
    EXPECT_EQ(db->getActiveImagePaths(), std::vector<std::string>{"/lib/c.jpg"});
    // The fast call leaves the library in write-ahead-log mode for every later connection.
    EXPECT_EQ(rawQuery(file, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});

    // Returns the number of rows removed, so the second call, with the trash now empty, gives 0.
    EXPECT_EQ(db->purgeDeletedImages(), 2);
    EXPECT_EQ(db->purgeDeletedImages(), 0);
    EXPECT_EQ(db->getAllImagePaths(), std::vector<std::string>{"/lib/c.jpg"});

    db->activeDbName.clear();
    // Without an active library, marking fails and this form of purge returns 0, the same as for
    // an empty trash.
    EXPECT_FALSE(db->markImagesForDeletionFast({"/lib/c.jpg"}));
    EXPECT_EQ(db->purgeDeletedImages(), 0);
}

// A cancelled delete puts back exactly the rows it moved: a row that was in the trash before
// the call is not among them and stays there.
TEST_F(DbTest, MarkingTellsWhichRowsItMovedAndTheyCanBePutBack)
{
    db->initImageDB("undo");
    const std::string file = folder() + "/undo.db";
    seed(file,
         {{"/lib/a.jpg", "/lib", "a.jpg"}, {"/lib/b.jpg", "/lib", "b.jpg"}, {"/lib/c.jpg", "/lib", "c.jpg"}});
    // Puts a.jpg in the trash beforehand, so that the next call meets one row already marked and
    // one that is not.
    ASSERT_TRUE(db->markImagesForDeletionFast({"/lib/a.jpg"}));

    ImageMarkResult r;
    ASSERT_TRUE(db->markImagesForDeletion({"/lib/a.jpg", "/lib/b.jpg"}, r));
    // Only b.jpg changed state, so only its id is returned. Restoring from that list leaves a.jpg
    // in the trash.
    EXPECT_EQ(r.newlyMarkedRowIds.size(), 1u);
    EXPECT_EQ(trashed(file), (std::vector<std::string>{"/lib/a.jpg", "/lib/b.jpg"}));

    EXPECT_TRUE(db->restoreImagesFromTrash(r.newlyMarkedRowIds));
    EXPECT_EQ(trashed(file), std::vector<std::string>{"/lib/a.jpg"});
    EXPECT_TRUE(db->restoreImagesFromTrash({}));

    // Starts at a value no purge can give, which proves that the call sets it.
    int removed = -1;
    EXPECT_TRUE(db->purgeDeletedImages(removed));
    EXPECT_EQ(removed, 1);
    // A purge that cannot run says so, apart from an empty trash.
    db->activeDbName.clear();
    EXPECT_FALSE(db->purgeDeletedImages(removed));
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(db->restoreImagesFromTrash(r.newlyMarkedRowIds));
}

TEST_F(DbTest, DeletingALibraryFileRemovesOnlyThatFile)
{
    db->initImageDB("gone");
    db->initImageDB("kept");
    // Creating "kept" last made it the active library, so "gone" has to be selected before the
    // delete.
    db->setActiveDatabase("gone");
    EXPECT_TRUE(db->deleteImageDatabase());
    EXPECT_FALSE(std::filesystem::exists(folder() + "/gone.db"));
    EXPECT_TRUE(std::filesystem::exists(folder() + "/kept.db"));
    EXPECT_FALSE(db->deleteImageDatabase()); // already gone
    db->activeDbName.clear();
    // A missing file is an ordinary false, but having no active library throws.
    EXPECT_THROW(db->deleteImageDatabase(), std::runtime_error);
}

TEST_F(DbTest, SourceFolderComesFromTheRegistryByDefault)
{
    // Passing null drops the fixture's lookup and brings back the default one, which reads the
    // database map.
    db->setSourceFolderLookup(nullptr);
    pictavo_test::WriteFile(
        GetDatabaseMapPath(),
        R"({"_meta": {"version": 1}, "reg": {"filename": "reg.db", "source_folder": "/lib"},)"
        R"( "bad": {"filename": "bad.db", "source_folder": 5}})");
    EXPECT_EQ(db->sourceFolderOf("reg"), "/lib");
    // A source folder that is not a string reads as empty instead of raising an error, the same as
    // an unknown library.
    EXPECT_EQ(db->sourceFolderOf("bad"), "");
    EXPECT_EQ(db->sourceFolderOf("missing"), "");
    db->initImageDB("reg");
    seed(folder() + "/reg.db", {{"sub/a.jpg", "sub", "a.jpg"}});
    // The stored path is relative, so this match works only if /lib was taken from the map.
    EXPECT_TRUE(db->markImagesForDeletionFast({"/lib/sub/a.jpg"}));
    pictavo_test::WriteFile(GetDatabaseMapPath(), "{ cut off");
    // The same library gave /lib a moment ago: the map is read again after it changes, and one
    // that cannot be parsed yields an empty folder.
    EXPECT_EQ(db->sourceFolderOf("reg"), "");
}
