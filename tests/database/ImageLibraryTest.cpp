/*
 * Checks how the manager creates, migrates, fills and protects library files, comparing what its
 * calls return with what raw SQL or the file system shows. Tests usually select a library with
 * initImageDB, act through the manager, then look at the file itself. Selecting a library by name
 * alone creates nothing, and several tests use that to reach missing or refused libraries. Failure
 * style is part of what is checked: some calls throw, while others report false, zero or an empty
 * result.
 */
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DbFixture.h"

namespace fs = std::filesystem;

namespace {
// The zero byte in the middle would cut the data short if it were handled as a C string.
const std::vector<unsigned char> kThumb = {0xFF, 0xD8, 0xFF, 0x00, 0x01};
}

TEST_F(DbTest, InstanceIsSharedAndFolderSwitchFollowsTheFileSystem)
{
    EXPECT_EQ(DatabaseManager::getInstance(), db);
    const std::string before = db->dbFolder;
    db->setDatabaseFolder(folder() + "/"); // same folder, other spelling
    EXPECT_EQ(db->dbFolder, before);
    // A failed switch must leave the previous folder in use, so the stored value is compared again
    // after the throw.
    EXPECT_THROW(db->setDatabaseFolder(folder() + "/missing"), fs::filesystem_error);
    EXPECT_EQ(db->dbFolder, before);
    EXPECT_THROW(db->setDatabaseFolder(""), std::invalid_argument);
    // A current folder that no longer exists does not block the switch.
    pictavo_test::TempDir other;
    // From here on folder() names a directory that is gone, while the manager still points at it.
    fs::remove_all(folder());
    db->setDatabaseFolder(other.path());
    EXPECT_EQ(db->dbFolder, other.path());
    EXPECT_THROW(db->setActiveDatabase(""), std::invalid_argument);
    // The active name is still empty from setup, because the refused empty name was not stored.
    EXPECT_THROW(db->getImageDbPath(), std::runtime_error);
}

TEST_F(DbTest, FreshLibraryHasTheFullSchemaAndIndexes)
{
    db->initImageDB("Holiday");
    EXPECT_EQ(db->activeDbName, "Holiday");
    const std::string file = folder() + "/Holiday.db";
    ASSERT_TRUE(fs::exists(file));
    // group_concat folds the columns into one row, so a missing, extra or reordered column changes
    // the single string compared.
    EXPECT_EQ(rawQuery(file, "SELECT group_concat(name, ',') FROM pragma_table_info('images')"),
              std::vector<std::string>{"id,library_name,file_path,category,folder,filename,thumbnail,format,"
                                       "added_date,deleted,orientation"});
    // Only the presence of the four named indexes is required; further matches in the result do no
    // harm.
    const auto idx = rawQuery(
        file, "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%' ORDER BY name");
    for (const char* want : {"idx_images_folder_filename", "idx_images_path_pref", "idx_images_path_key",
                             "idx_images_folder_key"})
        EXPECT_NE(std::find(idx.begin(), idx.end(), want), idx.end()) << want;
    EXPECT_TRUE(db->getActiveImagePaths().empty());
}

TEST_F(DbTest, OlderLibraryWithPathColumnIsMigrated)
{
    const std::string file = folder() + "/old.db";
    // This layout has path instead of file_path and lacks added_date, deleted and orientation. The
    // two rows let the test see what migration does to existing data.
    rawExec(file,
            "CREATE TABLE images (id INTEGER PRIMARY KEY AUTOINCREMENT, library_name TEXT, path TEXT UNIQUE "
            "NOT NULL,"
            " category TEXT, folder TEXT, filename TEXT NOT NULL, thumbnail BLOB, format TEXT NOT NULL);"
            "INSERT INTO images(path, folder, filename, format) VALUES ('/pics/B.jpg','/pics','B.jpg','jpg'),"
            " ('/pics/a.jpg','/pics','a.jpg','jpg');");
    db->initImageDB("old");
    EXPECT_EQ(rawQuery(file, "SELECT orientation, deleted FROM images ORDER BY id"),
              (std::vector<std::string>{"0|0", "0|0"}));
    // SQLite keeps the text of the CREATE statement, so this shows the index was built on path,
    // and even a spacing change in that statement would fail here.
    EXPECT_EQ(rawQuery(file, "SELECT sql FROM sqlite_master WHERE name='idx_images_path_pref'"),
              std::vector<std::string>{"CREATE INDEX idx_images_path_pref ON images(path)"});
    // Reads address the old column name; the stored case is kept.
    EXPECT_EQ(db->getActiveImagePaths(), (std::vector<std::string>{"/pics/B.jpg", "/pics/a.jpg"}));
    EXPECT_TRUE(db->setImageOrientation("/pics/a.jpg", 90));
    EXPECT_EQ(db->getImageOrientation("/pics/a.jpg"), 90);
    // Marking hides the row from the active list, leaving one of the two paths.
    EXPECT_TRUE(db->markImagesForDeletionFast({"/pics/B.jpg"}));
    EXPECT_EQ(db->getActiveImagePaths(), std::vector<std::string>{"/pics/a.jpg"});
}

TEST_F(DbTest, AddImageStoresBytesFormatAndReplacesByPath)
{
    db->initImageDB("lib");
    // The upper-case .JPEG extension is stored as format jpg, as the lookup below confirms.
    EXPECT_TRUE(db->addImage("Root", "/Pics/Sub/IMG_1.JPEG", "Sub", "/Pics/Sub", "IMG_1.JPEG", kThumb));
    EXPECT_TRUE(db->addImage("Root", "/Pics/Sub/b.png", "Sub", "/Pics/Sub", "b.png", {}));
    EXPECT_FALSE(db->addImage("Root", "/Pics/Sub/c.gif", "Sub", "/Pics/Sub", "c.gif", kThumb));

    ImageThumbnail t = db->getThumbnail("/Pics/Sub/IMG_1.JPEG", "", "");
    EXPECT_EQ(t.data, kThumb);
    EXPECT_EQ(t.format, "jpg");
    // With an empty path, the lookup goes by folder and filename. The row exists with no thumbnail
    // bytes, so only the format tells it apart from a miss.
    t = db->getThumbnail("", "/Pics/Sub", "b.png");
    EXPECT_TRUE(t.data.empty());
    EXPECT_EQ(t.format, "png");
    EXPECT_EQ(db->getThumbnail("", "/Pics/Sub", "").format, ""); // folder alone: no lookup
    EXPECT_EQ(db->getThumbnail("", "", "IMG_1.JPEG").data, kThumb);

    const std::string file = folder() + "/lib.db";
    // Sets both values directly in the file so that the second add has something to reset.
    rawExec(file, "UPDATE images SET orientation=90, deleted=1 WHERE filename='IMG_1.JPEG'");
    const auto idBefore = rawQuery(file, "SELECT id FROM images WHERE filename='IMG_1.JPEG'");
    EXPECT_TRUE(db->addImage("Root", "/Pics/Sub/IMG_1.JPEG", "Sub", "/Pics/Sub", "IMG_1.JPEG", kThumb));
    // A new id shows that the old row was replaced rather than updated, which is why orientation
    // and deleted are back at 0 below.
    EXPECT_NE(rawQuery(file, "SELECT id FROM images WHERE filename='IMG_1.JPEG'"), idBefore);
    EXPECT_EQ(rawQuery(file, "SELECT orientation, deleted FROM images WHERE filename='IMG_1.JPEG'"),
              std::vector<std::string>{"0|0"});
    EXPECT_EQ(db->getAllImagePaths(), (std::vector<std::string>{"/Pics/Sub/IMG_1.JPEG", "/Pics/Sub/b.png"}));

    EXPECT_TRUE(db->clearImageDatabase());
    EXPECT_TRUE(db->getAllImagePaths().empty());
    // Clearing removes the rows but keeps the library file.
    EXPECT_TRUE(fs::exists(file));
}

TEST(LibraryNameTest, RefusesNamesThatCannotBeAFileInTheFolder)
{
    struct Case {
        std::string name;
        bool ok;
    };
    // The name with an embedded zero is built with an explicit length of 3; from the bare literal
    // it would end after the first letter and be an acceptable name.
    const Case cases[] = {
        {"default", true},
        {"Family 2024", true},
        {"été-photos", true},
        {"a.b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../evil", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"tab\tname", false},
        {"c:", false},
        {"a*b", false},
        {"a?b", false},
        {"a\"b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(IsValidLibraryName(c.name, &reason), c.ok) << c.name;
        // The reason must be filled exactly when the name is refused and stay empty when it is
        // accepted.
        EXPECT_EQ(reason.empty(), c.ok) << c.name;
    }
}

TEST_F(DbTest, RefusedLibraryNamesNeverBecomePaths)
{
    pictavo_test::TempDir outside;
    const std::string victim = outside.path() + "/victim.db";
    pictavo_test::WriteFile(victim, "keep");
    // If both temporary folders share a parent, joining this name to the database folder and
    // adding .db leads to the victim file.
    const std::string escape = "../" + fs::path(outside.path()).filename().string() + "/victim";

    db->initImageDB("good");
    EXPECT_THROW(db->initImageDB(escape), std::invalid_argument);
    EXPECT_EQ(db->activeDbName, "good"); // a refused name does not become active
    EXPECT_THROW(db->getImageDbPathFor(escape), std::invalid_argument);

    // Selecting the name does not throw; the refusal comes when a path is built from it. The calls
    // below turn that refusal into false, zero or an empty list.
    db->setActiveDatabase(escape); // e.g. from a hand-edited scan_queue.json
    EXPECT_THROW(db->getImageDbPath(), std::invalid_argument);
    EXPECT_FALSE(db->deleteImageDatabase());
    EXPECT_TRUE(db->getActiveImagePaths().empty());
    EXPECT_FALSE(db->markImagesForDeletionFast({"/x.jpg"}));
    EXPECT_EQ(db->purgeDeletedImages(), 0);
    EXPECT_EQ(pictavo_test::ReadFile(victim), "keep");
}

TEST_F(DbTest, UnopenableFilesAndFoldersFailCleanly)
{
    // A folder in place of the library file.
    fs::create_directories(folder() + "/blocked.db");
    EXPECT_THROW(db->initImageDB("blocked"), std::runtime_error);
    // Unlike a refused name, a valid name becomes active even when its file cannot be opened, so
    // the calls below run against the blocked library.
    EXPECT_EQ(db->activeDbName, "blocked");
    EXPECT_TRUE(db->getActiveImagePaths().empty());
    // The full path list throws on an open failure, where the active list above just comes back
    // empty.
    EXPECT_THROW(db->getAllImagePaths(), std::runtime_error);
    EXPECT_FALSE(db->clearImageDatabase());
    EXPECT_FALSE(db->markImagesForDeletionFast({"/x.jpg"}));
    EXPECT_EQ(db->getImageOrientation("/x.jpg"), 0);
    EXPECT_FALSE(db->setImageOrientation("/x.jpg", 90));

    // A database folder that has become a plain file.
    fs::remove_all(folder());
    pictavo_test::WriteFile(folder(), "not a folder");
    // Caught by hand because the message is compared too, and it must name the full path of the
    // file.
    try {
        db->initImageDB("lib");
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to open database: " + folder() + "/lib.db");
    }
    EXPECT_THROW(db->initAudioDB(), std::runtime_error);
    EXPECT_FALSE(db->addAudio("/m/a.mp3", "a.mp3", "", "", "", 1.0));
    int n = 0;
    EXPECT_FALSE(db->backupGenresToCache(n));
    // The plain file has to go first, since a directory cannot be created over it; teardown then
    // finds a folder again.
    fs::remove(folder());
    fs::create_directories(folder());
}

TEST_F(DbTest, ReadOnlyLibraryFileRefusesWrites)
{
    if (geteuid() == 0) GTEST_SKIP() << "running as root: file permissions do not stop writes";
    db->initImageDB("ro");
    ASSERT_TRUE(db->addImage("R", "/p/a.jpg", "p", "/p", "a.jpg", kThumb));
    // Permissions are dropped only after one row is stored, so the mark below has a real row to
    // fail on and the final read has something to return.
    fs::permissions(folder() + "/ro.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(db->addImage("R", "/p/b.jpg", "p", "/p", "b.jpg", kThumb));
    EXPECT_FALSE(db->markImagesForDeletionFast({"/p/a.jpg"}));
    EXPECT_EQ(db->purgeDeletedImages(), 0);
    EXPECT_EQ(db->getActiveImagePaths(), std::vector<std::string>{"/p/a.jpg"});
}

TEST_F(DbTest, ReadingOrChangingAMissingLibraryNeverCreatesItsFile)
{
    // A library selected after its file went (a folder change, a file deleted by hand).
    db->setActiveDatabase("gone");
    const std::string image = folder() + "/gone.db";
    const std::string audio = db->getAudioDbPath();
    int count = 0;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // The cases run in order against the same two missing files, so a file created by one of them
    // would also fail the cases after it.
    const Case cases[] = {
        {"active paths", [&] { EXPECT_TRUE(db->getActiveImagePaths().empty()); }},
        {"thumbnail", [&] { EXPECT_TRUE(db->getThumbnail("/p/a.jpg", "", "").data.empty()); }},
        {"orientation", [&] { EXPECT_EQ(db->getImageOrientation("/p/a.jpg"), 0); }},
        {"set orientation", [&] { EXPECT_FALSE(db->setImageOrientation("/p/a.jpg", 90)); }},
        {"mark deleted", [&] { EXPECT_FALSE(db->markImagesForDeletionFast({"/p/a.jpg"})); }},
        {"add image",
         [&] {
             // Either outcome is accepted, a false result or a runtime_error; what matters is the
             // file check after the call.
             try {
                 EXPECT_FALSE(db->addImage("L", "/p/a.jpg", "p", "/p", "a.jpg", {}));
             } catch (const std::runtime_error&) {
             }
         }},
        {"songs", [&] { EXPECT_TRUE(db->getAllAudioWithGenres(-1).empty()); }},
        {"song rows", [&] { EXPECT_TRUE(db->getAllAudio().empty()); }},
        {"song paths", [&] { EXPECT_TRUE(db->getAllAudioPaths().empty()); }},
        {"genres", [&] { EXPECT_TRUE(db->getAllGenres().empty()); }},
        {"new genre",
         [&] {
             int id = 0;
             EXPECT_FALSE(db->getOrCreateGenreId("Rock", id));
         }},
        {"trash songs", [&] { EXPECT_FALSE(db->markAudioDeletedByIds({1})); }},
        {"purge songs", [&] { EXPECT_EQ(db->purgeDeletedAudio(), 0); }},
        {"add song", [&] { EXPECT_FALSE(db->addAudio("/m/a.mp3", "a.mp3", "", "", "", 1.0)); }},
        {"genre backup", [&] { EXPECT_FALSE(db->backupGenresToCache(count)); }},
    };
    for (const Case& c : cases) {
        // Adds the case name to failures, including those raised inside the lambda.
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_FALSE(fs::exists(image));
        EXPECT_FALSE(fs::exists(audio));
    }
}

TEST_F(DbTest, AnEmptyLibraryFileIsGivenItsSchemaWithoutChangingTheActiveLibrary)
{
    db->initImageDB("Active");
    // SQLite opens a zero-byte file as a valid database without tables, so the file existing does
    // not mean the images table does.
    pictavo_test::WriteFile(folder() + "/Empty.db", ""); // what an older read left behind
    db->ensureImageDB("Empty");
    EXPECT_EQ(db->activeDbName, "Active");
    // The insert can succeed only if the table was created, and it goes to the named library while
    // the other one stays active.
    EXPECT_TRUE(db->addImageInto("Empty", "E", "/p/a.jpg", "p", "/p", "a.jpg", {}));
    EXPECT_EQ(db->getAllImagePathsOf("Empty"), std::vector<std::string>{"/p/a.jpg"});
}
