/*
 * Checks what happens before an update, a single scan or a batch update may start: counting the
 * new pictures and refusing bad requests in a fixed order. The counting tests write small folder
 * trees and compare them with the keys of stored rows. The check tests run tables of inputs
 * against a registry and compare the refusal, or the source folder when there is none. The batch
 * tests use the shared DatabaseManager with a temporary folder: CheckBatchUpdate picks the
 * libraries, then RunBatchUpdatePreflight counts in each and plans the entries.
 */
#include "core/DatabaseMap.h"
#include "database/DatabaseManager.h"
#include "scan/UpdateLibrary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// A folder counts as new when it directly holds at least one new picture, whether or not it also
// holds stored ones.
TEST(UpdateLibraryCount, NewPicturesAndTheirFolders)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;  // under the root
        std::vector<const char*> stored; // relative to the root, as stored rows
        int newImages;
        int newFolders;
    };
    // In the first row the root holds a.jpg and Sub holds two more, which makes 3 pictures in 2
    // folders. In the fourth, S/b.jpg alone is new: S counts although S/a.jpg is stored, and the
    // root does not count because its c.jpg is stored. In the last row e.Png is the one accepted
    // name, so the ending is compared without regard to case, and .jpe is not taken for .jpeg.
    const Case cases[] = {
        {"nothing stored", {"a.jpg", "Sub/b.PNG", "Sub/c.jpeg"}, {}, 3, 2},
        {"root counts as a folder", {"a.jpg"}, {}, 1, 1},
        {"two in one folder count it once", {"S/a.jpg", "S/b.jpg"}, {}, 2, 1},
        {"stored ones (trashed too) are not new",
         {"S/a.jpg", "S/b.jpg", "c.jpg"},
         {"S/a.jpg", "c.jpg"},
         1,
         1},
        {"keys ignore ASCII case", {"S/A.JPG"}, {"s/a.jpg"}, 0, 0},
        {"only jpg, jpeg and png", {"a.gif", "b.jpe", "c", "d.txt", "e.Png"}, {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string root = dir.file("Pics");
        fs::create_directories(root);
        for (const char* f : c.files) WriteFile(root + "/" + f, "x");
        std::vector<std::string> stored;
        // Rows hold full paths, so the root is put in front here, and StoredImageKeys gets the
        // same root to make keys that compare with the files found below it.
        for (const char* s : c.stored) stored.push_back(root + "/" + s);
        const NewImageCount count = CountNewImages(root, StoredImageKeys(root, stored), nullptr);
        EXPECT_FALSE(count.failed || count.canceled);
        EXPECT_EQ(count.newImages, c.newImages);
        EXPECT_EQ(count.newFolders, c.newFolders);
    }
}

TEST(UpdateLibraryCount, PulsesEvery2048EntriesAndCancels)
{
    TempDir dir;
    // 2100 lies between 2048 and 4096, so exactly one pulse is due, and the 52 files after it show
    // that counting goes on when the callback agrees.
    for (int i = 0; i < 2100; ++i) WriteFile(dir.file("p" + std::to_string(i) + ".jpg"), "");
    int pulses = 0;
    // The callback counts its own calls and returns true, since the incremented number is above
    // zero.
    const NewImageCount all = CountNewImages(dir.path(), {}, [&](int, int) { return ++pulses > 0; });
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(all.newImages, 2100);
    const NewImageCount stopped = CountNewImages(dir.path(), {}, [](int, int) { return false; });
    EXPECT_TRUE(stopped.canceled);
    // A canceled count keeps what it had reached: 2048, the entry at which the first pulse came.
    EXPECT_EQ(stopped.newImages, 2048);
}

TEST(UpdateLibraryCount, AMissingFolderFails)
{
    TempDir dir;
    // A missing root is reported through the failed flag and does not leave CountNewImages as an
    // exception.
    const NewImageCount count = CountNewImages(dir.file("gone"), {}, nullptr);
    EXPECT_TRUE(count.failed);
}

TEST(UpdateLibraryChecks, EachCheckRefusesInOrderBeforeAnythingChanges)
{
    TempDir dir;
    const std::string pics = dir.file("pics");
    fs::create_directories(pics);
    // Lib is complete, Gone names a folder that is not created, and NoSource has no folder at all.
    // The "_meta" key sits beside the libraries but must not pass as one.
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        json{{"_meta", {{"version", 1}}},
             {"Lib", {{"filename", "Lib.db"}, {"source_folder", pics}}},
             {"Gone", {{"filename", "Gone.db"}, {"source_folder", dir.file("nothing")}}},
             {"NoSource", {{"filename", "NoSource.db"}}}});
    struct Case {
        bool playing, running;
        std::optional<std::string> selection;
        bool mapLoaded;
        const char* caption;
        const char* text; // "" for no refusal
    };
    // The first row breaks several rules at once and must still name playback, and the second must
    // name the running scan although selection and registry are missing too. That fixes the order:
    // a reordered check would give another text. NoSource gets the same answer as a library the
    // registry lacks, while Gone gets as far as the folder test.
    const Case cases[] = {
        {true, true, std::nullopt, false, "Scan", "Stop audio playback before starting a scan."},
        {false, true, std::nullopt, false, "Error", "An update or scan is already in progress."},
        {false, false, std::nullopt, true, "Error",
         "No database selected. Please select a database to update."},
        {false, false, std::string("_meta"), true, "Error", "Invalid database selection."},
        {false, false, std::string("../up"), true, "Error", "Invalid database selection."},
        {false, false, std::string("Lib"), false, "Error", "Failed to load database mapping file (AppData)."},
        {false, false, std::string("NoSource"), true, "Error",
         "Selected database not found in the mapping file."},
        {false, false, std::string("Gone"), true, "Error",
         "The source folder for the selected database is invalid or does not exist."},
        {false, false, std::string("Lib"), true, "", ""},
    };
    for (const Case& c : cases) {
        UpdateLibraryInputs in;
        in.playing = c.playing;
        in.scanRunning = c.running;
        in.selection = c.selection;
        // A null map stands for a registry that could not be loaded.
        in.databaseMap = c.mapLoaded ? &map : nullptr;
        const UpdateLibraryCheck check = CheckUpdateLibrary(in);
        // An empty expected text means the row must be accepted, and then the folder found is
        // compared instead.
        if (*c.text) {
            ASSERT_TRUE(check.refusal) << c.text;
            EXPECT_EQ(check.refusal->caption, c.caption);
            EXPECT_EQ(check.refusal->text, c.text);
        } else {
            EXPECT_FALSE(check.refusal);
            EXPECT_EQ(check.sourceFolder, pics);
        }
    }
}

TEST(StartScanChecks, EachCheckRefusesInOrderAndTheRegistryIsReadOnlyWhenNeeded)
{
    TempDir dir;
    const std::string pics = dir.file("pics");
    fs::create_directories(pics);
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        json{{"_meta", {{"version", 1}}},
             {"Lib", {{"filename", "Lib.db"}, {"source_folder", pics}}},
             {"Gone", {{"filename", "Gone.db"}, {"source_folder", dir.file("nothing")}}},
             {"Number", {{"filename", "Number.db"}, {"source_folder", 3}}},
             {"NoSource", {{"filename", "NoSource.db"}}}});
    using Icon = ScanRefusal::Icon;
    struct Case {
        bool playing, running;
        const char* library;
        bool mapLoaded;
        const char* caption;
        const char* text; // "" for no refusal
        Icon icon;
        int reads; // how often the registry was read
    };
    // The reads column separates two groups. Playback, a running scan, an empty name and "_meta"
    // are refused without touching the registry, so they expect 0; from there on one read must do
    // for all remaining checks. Number has a folder value of the wrong type and is treated like a
    // missing one. The icon of the last row is not compared, because an accepted scan has no
    // refusal to carry it.
    const Case cases[] = {
        {true, true, "Lib", true, "Scan", "Stop audio playback before starting a scan.", Icon::Information,
         0},
        {false, true, "Lib", true, "Error", "A scan is already in progress.", Icon::Warning, 0},
        {false, false, "", true, "Error", "No database selected. Please select a database to scan.",
         Icon::Error, 0},
        {false, false, "_meta", true, "Error", "Invalid database selection.", Icon::Error, 0},
        {false, false, "Lib", false, "Error", "Failed to load database mapping file.", Icon::Error, 1},
        {false, false, "Other", true, "Error", "Selected database not found in mapping file.", Icon::Error,
         1},
        {false, false, "NoSource", true, "Error", "Selected database not found in mapping file.", Icon::Error,
         1},
        {false, false, "Number", true, "Error", "Selected database not found in mapping file.", Icon::Error,
         1},
        {false, false, "Gone", true, "Error",
         "The source folder for the selected database is invalid or does not exist.", Icon::Error, 1},
        {false, false, "Lib", true, "", "", Icon::Error, 1},
    };
    for (const Case& c : cases) {
        int reads = 0;
        StartScanInputs in;
        in.playing = c.playing;
        in.scanRunning = c.running;
        in.library = c.library;
        // The registry is passed as a callback so that the check decides if and when to read it.
        // The lambda refers to the local reads and c, so it must not be used after this pass of
        // the loop.
        in.readDirectory = [&]() -> std::optional<LibraryDirectory> {
            ++reads;
            return c.mapLoaded ? std::optional<LibraryDirectory>(map) : std::nullopt;
        };
        const StartScanCheck check = CheckStartScan(in);
        // Compared for accepted and refused rows alike, so a second read or a read made too early
        // fails here.
        EXPECT_EQ(reads, c.reads) << c.library << " " << c.text;
        if (*c.text) {
            ASSERT_TRUE(check.refusal) << c.text;
            EXPECT_EQ(check.refusal->caption, c.caption);
            EXPECT_EQ(check.refusal->text, c.text);
            EXPECT_EQ(check.refusal->icon, c.icon) << c.text;
        } else {
            EXPECT_FALSE(check.refusal);
            EXPECT_EQ(check.name, "Lib");
            EXPECT_EQ(check.sourceFolder, pics);
        }
    }
}

// Gives each test its own database and picture folders. The DatabaseManager is a single shared
// object, so SetUp must point it at the new folder before a test creates libraries.
class BatchUpdatePreflight : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(dbDir.path());
    }
    TempDir dbDir, pics;
    DatabaseManager* db = nullptr;
};

TEST_F(BatchUpdatePreflight, FindsTheLibrariesWithNewPicturesAndLeavesTheActiveOne)
{
    const std::string a = pics.file("A"), b = pics.file("B"), c = pics.file("C");
    WriteFile(a + "/one.jpg", "x");
    WriteFile(b + "/one.jpg", "x");
    WriteFile(b + "/two.png", "x");
    WriteFile(c + "/new.jpg", "x");
    db->initImageDB("Alpha");
    // Alpha's one picture is stored, so it has nothing new. Beta stores one.jpg below and leaves
    // two.png, which makes its planned total 1.
    db->addImageInto("Alpha", "A", a + "/one.jpg", "A", a, "one.jpg", {});
    db->initImageDB("Beta");
    db->addImageInto("Beta", "B", b + "/one.jpg", "B", b, "one.jpg", {});
    // Counting goes through several libraries, so one is made active first to show afterwards that
    // the pre-flight left that choice alone.
    db->setActiveDatabase("Alpha");
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        json{{"_meta", {{"version", 1}}},
             {"Alpha", {{"filename", "Alpha.db"}, {"source_folder", a}}},
             {"Beta", {{"filename", "Beta.db"}, {"source_folder", b}}},
             {"Gamma", {{"filename", "Gamma.db"}, {"source_folder", c}}}, // no database file yet
             {"Lost", {{"filename", "Lost.db"}, {"source_folder", pics.file("none")}}}});

    BatchUpdateInputs in;
    in.databaseMap = &map;
    const BatchUpdateCheck check = CheckBatchUpdate(in);
    ASSERT_FALSE(check.refusal);
    // Gamma passes although its database file does not exist: this check needs a source folder,
    // and the pre-flight copes with the missing file by treating new.jpg as new.
    ASSERT_EQ(check.libraries.size(), 3u); // Lost has no folder
    std::vector<std::string> analysed;
    // The callback runs before each library with a zero-based index, the number of libraries and
    // the name; returning true lets the count go on. Inside it, i equals the number of names seen
    // so far.
    const BatchUpdatePlan plan = RunBatchUpdatePreflight(
        *db, dbDir.path(), check.libraries, [&](std::size_t i, std::size_t n, const std::string& name) {
            EXPECT_EQ(n, 3u);
            EXPECT_EQ(i, analysed.size());
            analysed.push_back(name);
            return true;
        });
    EXPECT_EQ(analysed, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_EQ(plan.entries[0].db, "Beta");
    EXPECT_EQ(plan.entries[0].total, 1);
    EXPECT_EQ(plan.entries[0].scanType, "UpdateScan");
    // The plan holds a count but no paths: the entry is marked pending, so the scan itself has to
    // find the pictures.
    EXPECT_TRUE(plan.entries[0].pendingDiscovery && plan.entries[0].paths.empty());
    EXPECT_EQ(plan.entries[1].db, "Gamma");
    EXPECT_EQ(db->getActiveDbName(), "Alpha");
    EXPECT_FALSE(fs::exists(dbDir.file("Gamma.db"))); // counting creates no file

    // Cancel before the second library: nothing is planned.
    const BatchUpdatePlan canceled =
        RunBatchUpdatePreflight(*db, dbDir.path(), check.libraries,
                                [](std::size_t i, std::size_t, const std::string&) { return i < 1; });
    EXPECT_TRUE(canceled.canceled);
    EXPECT_TRUE(canceled.entries.empty());
}

TEST(BatchUpdateChecks, RefusalsInOrder)
{
    // An empty directory is not the same as a null one: null means the registry failed to load,
    // empty means it loaded and offers nothing to update.
    const LibraryDirectory empty;
    struct Case {
        bool playing, running, batch;
        const LibraryDirectory* map;
        const char* text;
    };
    // Each row clears one more obstacle than the row before, so the text that appears is that of
    // the first check still failing.
    const Case cases[] = {
        {true, true, true, nullptr, "Stop audio playback before starting a batch update."},
        {false, true, true, nullptr, "A scan is already in progress."},
        {false, false, true, nullptr, "Another batch scan is already in progress."},
        {false, false, false, nullptr, "Failed to load the database mapping file (AppData)."},
        {false, false, false, &empty, "No valid libraries found to update."},
    };
    for (const Case& c : cases) {
        // The braces fill the members by position: playing, running, batch, map. Reordering the
        // members of BatchUpdateInputs would silently swap the three flags.
        const BatchUpdateCheck check =
            CheckBatchUpdate(BatchUpdateInputs{c.playing, c.running, c.batch, c.map});
        ASSERT_TRUE(check.refusal) << c.text;
        EXPECT_EQ(check.refusal->caption, "Batch Update");
        EXPECT_EQ(check.refusal->text, c.text);
    }
}

} // namespace
