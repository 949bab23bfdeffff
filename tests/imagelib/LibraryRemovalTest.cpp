// Removing and resetting image libraries over real files: which files may be deleted (never
// one outside the database folder, whatever databases.json says), Remove All with its
// counters, and Reset All re-queueing every library as a pending first scan.
#include "core/DatabaseMap.h"
#include "database/DatabaseManager.h"
#include "library/LibraryRemoval.h"
#include "scan/ScanQueue.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::WriteFile;

namespace {

// Gives each test a real database folder and, next to it, a file that no removal may touch. Tests
// point registry entries at that outside file and then read it back to see that its content
// survived.
class LibraryRemoval : public ::testing::Test {
protected:
    pictavo_test::TempDir tmp;
    std::string folder;
    std::string outside;

    void SetUp() override
    {
        folder = tmp.file("database");
        fs::create_directories(folder);
        outside = tmp.file("outside.db");
        WriteFile(outside, "not yours");
        std::error_code ec;
        // Entries left from an earlier test would upset the queue counts. The error code keeps a
        // failed removal from throwing.
        fs::remove(ScanQueuePath(), ec);
    }

    json Entry(const std::string& filename, const std::string& source = "/pics") const
    {
        return {{"filename", filename}, {"source_folder", source}};
    }
};

} // namespace

TEST_F(LibraryRemoval, OnlyFilesInsideTheDatabaseFolderMayBeDeleted)
{
    // The link's own name and place look right, so it can be refused only by following it to its
    // target.
    fs::create_symlink(outside, folder + "/Linked.db");
    struct Case {
        const char* name;
        const char* filename;
        std::vector<bool> allowed; ///< the library's own file, then the registry's other one
    };
    // The library's own file is its name plus ".db". A registry filename that is empty or equal to
    // it adds nothing, so one result comes back; any other adds a second. Each is judged by
    // itself: for the library named ".." its own file is refused while "Trips.db" is allowed.
    const Case cases[] = {
        {"Trips", "Trips.db", {true}},
        {"Trips", "", {true}},
        {"Trips", "Other.db", {true, true}},
        {"Trips", "../outside.db", {true, false}},
        {"Trips", "sub/Trips.db", {true, false}},
        {"Trips", "Trips.txt", {true, false}},
        {"Trips", "/etc/passwd", {true, false}},
        {"..", "Trips.db", {false, true}},
        {"Trips", "Linked.db", {true, false}}, // a link that leads out of the folder
    };
    for (const Case& c : cases) {
        const json entry = Entry(c.filename);
        const std::vector<LibraryDbFile> files = LibraryDatabaseFiles(folder, c.name, &entry);
        ASSERT_EQ(files.size(), c.allowed.size()) << c.filename;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].allowed, c.allowed[i]) << c.name << " / " << c.filename << " #" << i;
            // A refusal text is present exactly when the file is not allowed.
            EXPECT_EQ(files[i].refusal.empty(), files[i].allowed);
        }
    }
    EXPECT_EQ(LibraryDatabaseFiles(folder, "Trips", nullptr).front().path, folder + "/Trips.db");
}

TEST_F(LibraryRemoval, RegistryFilenameOutsideTheFolderIsRefusedAndNamed)
{
    WriteFile(folder + "/Trips.db", "db");
    WriteFile(folder + "/Trips.db-wal", "wal");
    const json entry = Entry("../outside.db");
    const LibraryFileRemoval removal = RemoveLibraryFiles(folder, "Trips", &entry);
    // The write-ahead log goes together with its database but is not listed, so the list holds one
    // path for two files removed.
    EXPECT_EQ(removal.deleted, std::vector<std::string>{folder + "/Trips.db"});
    EXPECT_FALSE(fs::exists(folder + "/Trips.db-wal"));
    ASSERT_EQ(removal.refused.size(), 1u);
    EXPECT_NE(removal.refused[0].find("../outside.db"), std::string::npos);
    // A refused file makes the whole removal not ok, even though the library's own file was
    // deleted.
    EXPECT_FALSE(removal.ok());
    EXPECT_EQ(ReadFile(outside), "not yours");

    EXPECT_EQ(LibraryRemovalRefusal("Trips", "Trips", ""),
              "Cannot remove the database while a scan is in progress.");
    EXPECT_EQ(LibraryRemovalRefusal("Trips", "", "Trips"),
              "Cannot remove the database while a delete is in progress.");
    // Work on another library does not stand in the way; only the library's own scan or delete
    // does.
    EXPECT_EQ(LibraryRemovalRefusal("Trips", "Other", "Other"), "");
}

TEST_F(LibraryRemoval, RemoveAllCountsEveryOutcomeAndEmptiesTheRegistry)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"}) WriteFile(folder + "/" + name + ".db", "db");
    json registry = MakeFreshDatabaseMap(folder);
    registry["Alpha"] = Entry("Alpha.db");
    registry["Beta"] = Entry("Beta.db");
    registry["Gamma"] = Entry("Gamma.db");
    registry["Missing"] = Entry("Missing.db");
    registry["Sneaky"] = Entry("../outside.db");
    // A key with a leading underscore is not a library: it gets no progress step, is not counted,
    // and is still in the registry afterwards.
    registry["_notes"] = Entry("x.db");
    ASSERT_TRUE(SaveDatabaseMap(registry));
    // Gives the removal a queue entry to clear; the empty queue at the end would prove nothing
    // without it.
    UpsertScanQueueEntry("Alpha", "/pics", "ImageScan", 0, 0, true);

    std::vector<std::string> steps;
    const RemoveAllSummary summary =
        RemoveAllLibraries(registry, folder, [&](std::size_t i, std::size_t n, const std::string& name) {
            steps.push_back(std::to_string(i) + "/" + std::to_string(n) + " " + name);
        });
    // The index is reported from zero and the total leaves out the underscore keys, so five
    // libraries run from 0/5 to 4/5.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"0/5 Alpha", "1/5 Beta", "2/5 Gamma", "3/5 Missing", "4/5 Sneaky"}));
    // Counts registry entries, not files: three files deleted, one absent and one refused make
    // five. "Sneaky" has no file of its own either, but it is counted once, as a failure.
    EXPECT_EQ(summary.removed, 5u);
    EXPECT_EQ(summary.deleted, 3u);
    EXPECT_EQ(summary.missing, 1u);
    EXPECT_EQ(summary.failures, 1u);
    EXPECT_TRUE(summary.registrySaved);
    EXPECT_EQ(ReadFile(outside), "not yours");
    for (const char* name : {"Alpha", "Beta", "Gamma"}) EXPECT_FALSE(fs::exists(folder + "/" + name + ".db"));

    const std::string text = RemoveAllSummaryText(summary);
    // Only the beginning is compared, up to the refused filename; the reason that follows is left
    // open.
    EXPECT_EQ(text.rfind("Remove All complete.\n\nDatabases removed: 5\nFiles deleted: 3\nFiles missing: 1\n"
                         "Delete failures: 1\n\nNot deleted:\nSneaky: '../outside.db'",
                         0),
              0u)
        << text;
    EXPECT_EQ(RemoveAllStatusText(summary), "Removed 5 databases. Files deleted=3, missing=1, failures=1");

    json saved;
    // Read back from disk, so this checks what was saved and not only the object in memory.
    ASSERT_TRUE(LoadDatabaseMap(saved, folder));
    EXPECT_TRUE(LibraryDirectory::FromRegistry(saved).Names().empty());
    EXPECT_TRUE(saved.contains("_meta"));
    EXPECT_TRUE(saved.contains("_notes"));
    json queue;
    ASSERT_TRUE(LoadScanQueue(queue));
    EXPECT_TRUE(queue["entries"].empty());
}

TEST_F(LibraryRemoval, ResetAllEmptiesEveryLibraryAndQueuesItsFirstScan)
{
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(folder);
    db->setSourceFolderLookup([](const std::string&) { return std::string("/pics"); });
    json registry = MakeFreshDatabaseMap(folder);
    registry["Alpha"] = Entry("Alpha.db", "/pics/alpha");
    registry["Beta"] = Entry("Beta.db", "/pics/beta");
    // With no source folder this library can be emptied but not scanned. It therefore counts as
    // reset and as a queue failure, which explains 3 reset, 2 queued and 1 not queued.
    registry["NoSource"] = Entry("NoSource.db", "");
    for (const char* name : {"Alpha", "Beta", "NoSource"}) {
        db->initImageDB(name);
        // One row in each library, so that an empty list after the reset means something.
        ASSERT_TRUE(db->addImage(name, std::string("/pics/") + name + "/a.jpg", "c", "/pics", "a.jpg", {1}));
    }
    // The reset works through every library and must leave this one active again. Beta is not the
    // last one handled, so an active name simply left over would be noticed.
    db->setActiveDatabase("Beta");
    // An unfinished scan of Alpha is replaced by a fresh first scan.
    UpsertScanQueueEntry("Alpha", "/pics/alpha", "UpdateScan", 10, 4, false);

    const ResetAllSummary summary = ResetAllLibraries(*db, LibraryDirectory::FromRegistry(registry), nullptr);
    EXPECT_EQ(summary.reset, 3u);
    EXPECT_EQ(summary.failures, 0u);
    EXPECT_EQ(summary.queued, 2u);
    EXPECT_EQ(summary.queueFailures, 1u);
    EXPECT_EQ(db->getActiveDbName(), "Beta");
    for (const char* name : {"Alpha", "Beta", "NoSource"}) {
        EXPECT_TRUE(fs::exists(folder + "/" + name + ".db")) << name;
        // The database files stay in place; it is their rows that are gone.
        EXPECT_TRUE(db->getAllImagePathsOf(name).empty()) << name;
    }

    std::vector<ScanQueueEntry> pending;
    CollectPendingFirstScans(pending);
    // "NoSource" has no entry here, and Alpha appears as a first scan although it was queued as an
    // update.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].db, "Alpha");
    EXPECT_EQ(pending[0].sourceFolder, "/pics/alpha");
    EXPECT_EQ(pending[1].db, "Beta");
    json queue;
    ASSERT_TRUE(LoadScanQueue(queue));
    EXPECT_EQ(queue["entries"].size(), 2u); // the update scan entry is gone
    EXPECT_EQ(
        ResetAllSummaryText(summary),
        "Reset All complete.\n\nDatabases reset: 3\nFailures: 0\nQueued for scan: 2\nQueue failures: 1");
    EXPECT_EQ(ResetAllStatusText(summary), "Reset image DBs. ok=3, failed=0, queued=2, queueFailed=1");
    // The manager is shared with other tests, which would otherwise be given "/pics" as the folder
    // of every library.
    db->setSourceFolderLookup(nullptr);
}
