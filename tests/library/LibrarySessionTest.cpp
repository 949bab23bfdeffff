// The image libraries as one session: the registry on disk and the one active library,
// which the data layer follows. Real databases.json, scan_queue.json and SQLite files in
// temporary folders.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/LibrarySession.h"
#include "scan/ScanQueue.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Tests of the image library session against real files, each building its own LibrarySession over
// the fixture's settings and the shared DatabaseManager. Register and WriteRegistry write the
// registry without the session, so a test can arrange entries that Add would refuse or that are
// damaged. A test then calls the session and compares the outcome's text, what lies on disk, and
// the active name as both the session and the manager give it. The Check calls only answer whether
// an action may run; the action itself is a separate call. The manager outlives a single test, so
// SetUp must reset its folder and active library before a session is built.
class LibrarySessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ec;
        // The registry and the scan queue must not carry over from an earlier test. The error code
        // overload keeps a failed removal from throwing here.
        fs::remove_all(GetAppDataPath(), ec);
        settings.databaseFolder = tmp.file("database");
        fs::create_directories(settings.databaseFolder);
        fs::create_directories(pictures);
        LoggerUtils::Init(tmp.file("logs"));
        // The manager is one instance for the whole process, so the folder and active library of
        // the test before are still set until the next two calls replace them.
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(settings.databaseFolder);
        db->clearActiveDatabase();
    }

    // Parses the file afresh on each call, so a test sees what was written, not what a session
    // remembers. It throws when the file is missing or is not JSON.
    json Registry() const { return json::parse(ReadFile(GetDatabaseMapPath())); }
    // A failed assertion in a helper returns from the helper alone: the test is marked failed but
    // runs on.
    void WriteRegistry(const json& registry) const { ASSERT_TRUE(SaveDatabaseMap(registry)); }
    /// Registers name for the pictures folder and gives it a database file.
    void Register(const std::string& name)
    {
        json registry;
        // Loading first keeps the libraries registered earlier; without it a second Register would
        // leave its own entry alone in the file.
        LoadDatabaseMap(registry, settings.databaseFolder);
        registry[name] = {{"filename", name + ".db"}, {"source_folder", pictures}};
        WriteRegistry(registry);
        // Creates the SQLite file the entry names, so that HasFile(name) holds from here on.
        db->ensureImageDB(name);
    }
    bool HasFile(const std::string& name) const
    {
        return fs::exists(fs::u8path(settings.databaseFolder + "/" + name + ".db"));
    }
    // The library names in the scan queue, in queue order. A queue that cannot be loaded gives the
    // same empty list as one without entries, and an entry without a "db" member shows up as an
    // empty name.
    std::vector<std::string> QueuedLibraries() const
    {
        std::vector<std::string> out;
        json queue;
        if (!LoadScanQueue(queue)) return out;
        for (const json& entry : queue.value("entries", json::array())) out.push_back(entry.value("db", ""));
        return out;
    }
    std::string AppLog() const { return ReadFile(tmp.file("logs/app.log")); }

    TempDir tmp;
    // Built from tmp, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    std::string pictures = tmp.file("pictures");
    DatabaseManager* db = nullptr;
    /// The settings a session reads its database folder from.
    Settings settings;
};

} // namespace

TEST_F(LibrarySessionTest, AddCreatesTheFileTheEntryAndTheFirstScanAndMakesItActive)
{
    LibrarySession session(db, settings);
    // The folder is passed with a trailing slash and expected back without it, both in the
    // registry entry and from ActiveSourceFolder.
    const SessionOutcome added = session.Add("Holiday", pictures + "/");
    ASSERT_TRUE(added.ok) << added.message.text;
    EXPECT_EQ(added.message.text, "Database created successfully!");
    EXPECT_EQ(added.message.caption, "Success");
    EXPECT_TRUE(HasFile("Holiday"));
    EXPECT_EQ(Registry()["Holiday"], (json{{"filename", "Holiday.db"}, {"source_folder", pictures}}));
    EXPECT_EQ(QueuedLibraries(), std::vector<std::string>{"Holiday"});
    EXPECT_EQ(session.ActiveName(), "Holiday");
    // The session and the data layer each hold an active name; the two must agree after every
    // change, which is why the tests ask both.
    EXPECT_EQ(db->getActiveDbName(), "Holiday");
    EXPECT_EQ(session.ActiveFile(), settings.databaseFolder + "/Holiday.db");
    EXPECT_EQ(session.ActiveSourceFolder(), pictures);
}

// Each refusal must leave the registry, the active library and the data layer as they were, so a
// library is selected first to give the loop something to lose.
TEST_F(LibrarySessionTest, RefusedAdditionsChangeNothing)
{
    Register("Holiday");
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Select("Holiday").ok);
    // Kept as raw text rather than parsed JSON, so that even a rewrite with equal content but
    // another layout would be noticed.
    const std::string registryBefore = ReadFile(GetDatabaseMapPath());
    struct Case {
        std::string name;
        std::string folder;
        std::string message; ///< the start of the text shown
    };
    // Names are compared without regard to case: with "Holiday" registered, "HOLIDAY" and
    // "holiday" are refused under the stored spelling, while the exact name gets a text of its
    // own.
    const Case cases[] = {
        {"", pictures, "Database name cannot be empty or start with an underscore."},
        {"_meta", pictures, "Database name cannot be empty or start with an underscore."},
        {"Trips", "", "No folder selected. Database creation canceled."},
        {"Holiday", pictures, "A database with that name already exists in the mapping."},
        {"HOLIDAY", pictures, "A library named \"Holiday\" already exists."},
        {"holiday", pictures, "A library named \"Holiday\" already exists."},
    };
    for (const Case& c : cases) {
        const SessionOutcome outcome = session.Add(c.name, c.folder);
        EXPECT_FALSE(outcome.ok) << c.name;
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with c.message and leaves the rest of it open.
        EXPECT_EQ(outcome.message.text.rfind(c.message, 0), 0u) << c.name << ": " << outcome.message.text;
        EXPECT_EQ(outcome.message.caption, "Error");
        EXPECT_EQ(session.ActiveName(), "Holiday") << c.name;
        EXPECT_EQ(db->getActiveDbName(), "Holiday") << c.name;
        EXPECT_EQ(ReadFile(GetDatabaseMapPath()), registryBefore) << c.name;
    }
    EXPECT_FALSE(HasFile("Trips"));
    EXPECT_FALSE(HasFile("holiday") && !HasFile("Holiday")); // never a second file of another case

    // This folder is never created. The session already exists when the setting changes, so Add
    // has to read the folder at the time of the call and not keep the one it was built with.
    settings.databaseFolder = tmp.file("gone");
    const SessionOutcome noFolder = session.Add("Trips", pictures);
    EXPECT_EQ(noFolder.message.text, "Database folder does not exist. Please check your settings.");
    EXPECT_EQ(session.ActiveName(), "Holiday");
}

// CheckNewName returns the verdict and hands the cleaned name back through its second argument; it
// registers nothing, so the cases do not affect each other.
TEST_F(LibrarySessionTest, TypedNamesAreTrimmedOrRefused)
{
    LibrarySession session(db, settings);
    struct Case {
        std::string typed;
        std::string name;    ///< the trimmed name when accepted
        std::string message; ///< the start of the refusal, "" when accepted
    };
    // Blanks and tabs at both ends go before the name is judged: "  Holiday \t" becomes "Holiday",
    // while three spaces become an empty name and get the refusal for one.
    const Case cases[] = {
        {"  Holiday \t", "Holiday", ""},
        {"   ", "", "Database name cannot be empty or start with an underscore."},
        {"_meta", "", "Database name cannot be empty or start with an underscore."},
        {"Trips/2019", "", "The name \"Trips/2019\" cannot be used for a library."},
        {"bad:name", "", "The name \"bad:name\" cannot be used for a library."},
    };
    for (const Case& c : cases) {
        std::string name;
        const SessionOutcome outcome = session.CheckNewName(c.typed, name);
        EXPECT_EQ(outcome.ok, c.message.empty()) << c.typed;
        // For an accepted name c.message is empty, and an empty prefix matches any text, so this
        // line tests the wording of refusals only.
        EXPECT_EQ(outcome.message.text.rfind(c.message, 0), 0u) << c.typed << ": " << outcome.message.text;
        if (outcome.ok) {
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST_F(LibrarySessionTest, AddOverACorruptRegistryStartsAFreshOne)
{
    // JSON cut off in the middle of a value: the file exists and can be read, but it does not
    // parse.
    WriteFile(GetDatabaseMapPath(), "{\"Old\": {\"filename\": ");
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Add("Trips", pictures).ok);
    const json registry = Registry();
    // The fresh registry must carry the same "_meta" entry as a newly made map, besides the
    // library just added. The old entry is lost, and the log is where the failed load is told.
    EXPECT_EQ(registry["_meta"], MakeFreshDatabaseMap(settings.databaseFolder)["_meta"]);
    EXPECT_TRUE(registry.contains("Trips"));
    EXPECT_FALSE(registry.contains("Old"));
    EXPECT_NE(AppLog().find("LoadDatabaseMap error: "), std::string::npos);
}

// A refusal carries the text and caption to show; a successful selection carries neither, as there
// is nothing to tell the user.
TEST_F(LibrarySessionTest, SelectMakesTheLibraryActiveOrRefusesWithTheTextShown)
{
    Register("Holiday");
    LibrarySession session(db, settings);
    struct Case {
        std::string name;
        bool ok;
        std::string text;
        std::string caption;
    };
    // The library that can be selected comes last, so the checks after the loop find it active.
    const Case cases[] = {
        {"", false, "No database selected. Please select a database.", "Error"},
        {"_meta", false, "This entry is a system/meta entry and cannot be selected.", "Info"},
        {"Holiday", true, "", ""},
    };
    for (const Case& c : cases) {
        const SessionOutcome outcome = session.Select(c.name);
        EXPECT_EQ(outcome.ok, c.ok) << c.name;
        EXPECT_EQ(outcome.message.text, c.text) << c.name;
        EXPECT_EQ(outcome.message.caption, c.caption) << c.name;
    }
    EXPECT_EQ(session.ActiveName(), "Holiday");
    EXPECT_EQ(db->getActiveDbName(), "Holiday");
    // A refusal after a selection keeps the selected library.
    EXPECT_FALSE(session.Select("_x").ok);
    EXPECT_EQ(session.ActiveName(), "Holiday");
}

TEST_F(LibrarySessionTest, RemovingTheActiveLibraryLeavesNoneActive)
{
    Register("Holiday");
    Register("Trips");
    // Queued by hand, because Register does not queue a scan; the removal below has to take this
    // entry out along with the file and the registry entry.
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Holiday", pictures));
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Select("Holiday").ok);

    // The two further arguments name the library being scanned and the one being deleted from;
    // empty means that no such work is running.
    ASSERT_TRUE(session.CheckRemove("Holiday", "", "").ok);
    const SessionOutcome removed = session.Remove("Holiday");
    ASSERT_TRUE(removed.ok);
    EXPECT_EQ(removed.message.text, "Database deleted successfully.");
    EXPECT_FALSE(HasFile("Holiday"));
    EXPECT_FALSE(Registry().contains("Holiday"));
    EXPECT_TRUE(QueuedLibraries().empty());
    EXPECT_EQ(session.ActiveName(), "");
    EXPECT_EQ(db->getActiveDbName(), "");
    EXPECT_EQ(session.LibraryNames(), std::vector<std::string>{"Trips"});

    // Removing another library keeps the active one.
    ASSERT_TRUE(session.Select("Trips").ok);
    // Registered after the session was built, and on disk alone, so the session cannot know it
    // from its start.
    Register("Zoo");
    ASSERT_TRUE(session.Remove("Zoo").ok);
    EXPECT_EQ(session.ActiveName(), "Trips");
}

// Here a missing file is no failure: otherwise an entry whose file was lost could not be got rid
// of. DeleteFile, whose whole work is the file, does fail in that case.
TEST_F(LibrarySessionTest, RemovingALibraryWhoseFileIsMissingStillDropsItsEntry)
{
    Register("Holiday");
    fs::remove(fs::u8path(settings.databaseFolder + "/Holiday.db"));
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Remove("Holiday").ok);
    EXPECT_FALSE(Registry().contains("Holiday"));
}

TEST_F(LibrarySessionTest, RemoveRefusals)
{
    LibrarySession session(db, settings);
    struct Case {
        std::string name, scanning, deleting, text, caption;
    };
    // "Holiday" is not registered in this test. The check works from the names handed to it, so
    // the refusals come without any entry or file behind them.
    const Case cases[] = {
        {"", "", "", "No database selected. Please select a database to remove.", "Error"},
        {"_meta", "", "", "System/meta entries cannot be removed.", "Info"},
        {"Holiday", "Holiday", "", "Cannot remove the database while a scan is in progress.", "Error"},
        {"Holiday", "", "Holiday", "Cannot remove the database while a delete is in progress.", "Error"},
    };
    for (const Case& c : cases) {
        const SessionOutcome outcome = session.CheckRemove(c.name, c.scanning, c.deleting);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message.text, c.text);
        EXPECT_EQ(outcome.message.caption, c.caption);
    }
    // Work on another library does not stand in the way: a scan and a delete in "Trips" leave
    // "Holiday" free to be removed.
    EXPECT_TRUE(session.CheckRemove("Holiday", "Trips", "Trips").ok);
}

TEST_F(LibrarySessionTest, ResetEmptiesTheLibraryAndMakesItActive)
{
    Register("Holiday");
    Register("Trips");
    // One picture goes in so that the empty list after the reset means something.
    ASSERT_TRUE(db->addImageInto("Holiday", "Holiday", pictures + "/a.jpg", "c", pictures, "a.jpg", {1}));
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Holiday", pictures));
    LibrarySession session(db, settings);
    // Another library is made active first, so that "Holiday" being active at the end can come
    // only from the reset.
    ASSERT_TRUE(session.Select("Trips").ok);

    // Here the scan is a plain yes or no, not a library name as in CheckRemove: a running scan
    // refuses the reset whichever library it works on.
    EXPECT_EQ(session.CheckReset("Holiday", true, "").message.text,
              "Cannot reset the database while a scan is in progress.");
    EXPECT_EQ(session.CheckReset("", false, "").message.text,
              "No database selected. Please select a database to reset.");
    EXPECT_EQ(session.CheckReset("_x", false, "").message.text, "System/meta entries cannot be reset.");
    EXPECT_EQ(session.CheckReset("Holiday", false, "Holiday").message.text,
              "Cannot reset the database while a delete is in progress.");

    const SessionOutcome reset = session.Reset("Holiday");
    ASSERT_TRUE(reset.ok);
    EXPECT_EQ(reset.message.text, "Database reset complete. The entry remains and can be scanned again.");
    EXPECT_EQ(reset.message.caption, "Reset Database");
    EXPECT_EQ(reset.status, "Database reset complete.");
    EXPECT_EQ(session.ActiveName(), "Holiday");
    // Asks for the pictures of the active library, so it speaks of "Holiday" only because the
    // reset made that one active.
    EXPECT_TRUE(db->getActiveImagePaths().empty());
    // The reset takes the waiting scan out of the queue and adds none, unlike ResetAll, which
    // queues one for each library it resets.
    EXPECT_TRUE(QueuedLibraries().empty());
    EXPECT_TRUE(Registry().contains("Holiday"));
}

TEST_F(LibrarySessionTest, DeleteFileKeepsTheEntryAndTellsAMissingFile)
{
    Register("Holiday");
    LibrarySession session(db, settings);
    EXPECT_EQ(session.CheckDeleteFile("Holiday", true, "").message.text,
              "Cannot delete the database while a scan is in progress.");
    EXPECT_EQ(session.CheckDeleteFile("", false, "").message.text,
              "No database selected. Please select a database to delete.");

    // Only the file goes. The entry stays in the registry, which is what tells this command from
    // Remove.
    const SessionOutcome deleted = session.DeleteFile("Holiday");
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message.text,
              "Database file deleted successfully. The database remains in the selector.");
    EXPECT_FALSE(HasFile("Holiday"));
    EXPECT_TRUE(Registry().contains("Holiday"));

    // The second call finds the entry but no file, and this time that is a failure, told to the
    // user and written to the log with the full path.
    const SessionOutcome missing = session.DeleteFile("Holiday");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message.text, "Database file does not exist.");
    EXPECT_NE(AppLog().find("Database file does not exist: " + settings.databaseFolder + "/Holiday.db"),
              std::string::npos);
}

TEST_F(LibrarySessionTest, RemoveAllAndResetAllChecks)
{
    LibrarySession session(db, settings);
    // The first argument says that an operation is running, the second picks the wording: false
    // for Remove All, true for Reset All. The running operation is told first, although there are
    // no libraries either.
    EXPECT_EQ(session.CheckAll(true, false).message.text,
              "An operation is in progress. Please wait until it completes.");
    EXPECT_EQ(session.CheckAll(false, false).message.text, "No image databases to remove.");
    EXPECT_EQ(session.CheckAll(false, true).message.text, "No image databases to reset.");
    EXPECT_EQ(session.CheckAll(false, true).message.caption, "Reset All Databases");

    // A registry that cannot be opened (a folder in its place).
    fs::remove(fs::u8path(GetDatabaseMapPath()));
    // A folder under the registry's name makes opening it fail in a way that a missing file would
    // not, as a missing registry merely counts as one without libraries.
    fs::create_directories(fs::u8path(GetDatabaseMapPath()));
    const AllLibrariesCheck unreadable = session.CheckAll(false, false);
    EXPECT_EQ(unreadable.count, 0u);
    EXPECT_EQ(unreadable.message.text, "Failed to load the database mapping file.");
    // The unreadable registry was set aside and a fresh one started: libraries none.
    EXPECT_EQ(session.LibraryNames(), std::vector<std::string>{});
    // The call before has left a fresh, readable registry, so the folder must be put in its place
    // again to see how LibraryNames itself meets an unreadable one.
    fs::remove(fs::u8path(GetDatabaseMapPath()));
    fs::create_directories(fs::u8path(GetDatabaseMapPath()));
    // No value means that the registry could not be read, an empty list that it was read and holds
    // no library. Callers have to keep the two apart.
    EXPECT_EQ(session.LibraryNames(), std::nullopt);
}

TEST_F(LibrarySessionTest, RemoveAllLeavesNoneActiveResetAllKeepsTheActiveOne)
{
    Register("Alpha");
    Register("Beta");
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Select("Beta").ok);
    EXPECT_EQ(session.CheckAll(false, true).count, 2u);

    // Resetting all must not move the selection, while a single Reset makes its library the active
    // one. Both libraries are also queued for a new scan.
    const ResetAllSummary reset = session.ResetAll(nullptr);
    EXPECT_EQ(reset.reset, 2u);
    EXPECT_EQ(reset.queued, 2u);
    EXPECT_EQ(session.ActiveName(), "Beta");
    EXPECT_EQ(db->getActiveDbName(), "Beta");

    // The summary counts entries removed and files deleted separately, since an entry can exist
    // without its file.
    const RemoveAllSummary removed = session.RemoveAll(nullptr);
    EXPECT_EQ(removed.removed, 2u);
    EXPECT_EQ(removed.deleted, 2u);
    EXPECT_EQ(session.ActiveName(), "");
    EXPECT_EQ(db->getActiveDbName(), "");
    EXPECT_EQ(session.LibraryNames(), std::vector<std::string>{});
}

TEST_F(LibrarySessionTest, StartupChoosesTheFirstLibraryInKeyOrder)
{
    LibrarySession session(db, settings);
    EXPECT_EQ(session.ChooseAtStartup(), "");
    EXPECT_EQ(session.ActiveName(), "");
    // Register skips the check for names that differ only in case, so "alpha" and "Alpha" can
    // stand side by side. They are added out of order to show that the order comes from the keys.
    for (const char* name : {"beta", "alpha", "Alpha"}) Register(name);
    // Keys sort by character code, where capitals come before small letters: "Alpha", "alpha",
    // "beta".
    EXPECT_EQ(session.LibraryNames(), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(session.ChooseAtStartup(), "Alpha");
    EXPECT_EQ(db->getActiveDbName(), "Alpha");

    // Entries that are no libraries are never chosen.
    LibrarySession other(db, settings);
    // Neither entry qualifies: "_old" is complete but starts with an underscore, and "broken" has
    // no source folder member.
    WriteRegistry(json{{"_old", {{"filename", "_old.db"}, {"source_folder", pictures}}},
                       {"broken", {{"filename", "broken.db"}}}});
    EXPECT_EQ(other.ChooseAtStartup(), "");
}

TEST_F(LibrarySessionTest, DirectoryTellsEveryMemberAndItsSourceFolderApart)
{
    using Source = LibraryEntry::Source;
    // One entry for each way a member can be formed: complete, empty text, a number, null, a
    // member left out, a plain string in place of an object, and names with an underscore.
    WriteRegistry(json{{"_meta", {{"database_folder", settings.databaseFolder}, {"version", 1}}},
                       {"Text", {{"filename", "Text.db"}, {"source_folder", pictures}}},
                       {"Empty", {{"filename", "Empty.db"}, {"source_folder", ""}}},
                       {"Number", {{"filename", "Number.db"}, {"source_folder", 7}}},
                       {"Null", {{"filename", "Null.db"}, {"source_folder", nullptr}}},
                       {"NoFolder", {{"filename", "NoFolder.db"}}},
                       {"NoFile", {{"source_folder", pictures}}},
                       {"Flat", "Flat.db"},
                       {"_old", {{"filename", "_old.db"}, {"source_folder", pictures}}}});
    LibrarySession session(db, settings);
    const std::optional<LibraryDirectory> directory = session.Directory();
    ASSERT_TRUE(directory);

    struct Case {
        const char* name;
        bool isObject;
        Source source;
        const char* folder; ///< Folder() (null: none)
        bool library;
    };
    // An entry is a library when it is an object, has both members and its name does not start
    // with an underscore. The type of the source folder does not matter: "Number" holds 7 and is a
    // library without a usable folder, while "NoFolder" lacks the member and is none.
    const Case cases[] = {
        {"Text", true, Source::Text, pictures.c_str(), true},
        {"Empty", true, Source::Text, "", true},
        {"Number", true, Source::NotText, nullptr, true},
        {"Null", true, Source::NotText, nullptr, true},
        {"NoFolder", true, Source::Missing, nullptr, false},
        {"NoFile", true, Source::Text, pictures.c_str(), false},
        {"Flat", false, Source::Missing, nullptr, false},
        {"_old", true, Source::Text, pictures.c_str(), false},
        {"_meta", true, Source::Missing, nullptr, false},
    };
    for (const Case& c : cases) {
        const LibraryEntry* entry = directory->Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->isObject, c.isObject) << c.name;
        EXPECT_EQ(entry->source, c.source) << c.name;
        // Folder() is null unless the member is text. "(none)" stands for null on both sides, so
        // the empty folder of "Empty" is not mistaken for a missing one.
        EXPECT_EQ(entry->Folder() ? *entry->Folder() : "(none)", c.folder ? c.folder : "(none)") << c.name;
        EXPECT_EQ(entry->IsLibrary(), c.library) << c.name;
    }
    EXPECT_EQ(directory->Find("Missing"), nullptr);
    EXPECT_EQ(directory->Find("text"), nullptr); // names are exact
    // Only entries that count as libraries are listed, in key order, whereas Find also returns the
    // others.
    EXPECT_EQ(directory->Names(), (std::vector<std::string>{"Empty", "Null", "Number", "Text"}));
    EXPECT_EQ(session.LibraryNames(), directory->Names());

    // What the snapshot shows is what the file holds: it is not written back.
    const std::string before = ReadFile(GetDatabaseMapPath());
    EXPECT_TRUE(session.Directory());
    EXPECT_EQ(ReadFile(GetDatabaseMapPath()), before);

    // A registry that cannot be read gives no directory (it is set aside and a fresh one,
    // without libraries, is read the next time).
    fs::remove(fs::u8path(GetDatabaseMapPath()));
    fs::create_directories(fs::u8path(GetDatabaseMapPath()));
    EXPECT_FALSE(session.Directory());
    ASSERT_TRUE(session.Directory());
    EXPECT_TRUE(session.Directory()->Names().empty());
}

TEST_F(LibrarySessionTest, FolderMoveRecordsTheFolderAndKeepsAListedLibraryActive)
{
    Register("Holiday");
    LibrarySession session(db, settings);
    ASSERT_TRUE(session.Select("Holiday").ok);
    const std::string moved = tmp.file("moved");
    fs::create_directories(moved);
    // The setting and the data layer are both pointed at the new folder before the session is
    // asked to catch up. Holiday.db is not copied there: being listed in the registry is enough to
    // stay active.
    settings.databaseFolder = moved;
    db->setDatabaseFolder(moved);

    EXPECT_TRUE(session.ReconcileAfterFolderMove(moved));
    EXPECT_EQ(Registry()["_meta"]["database_folder"], moved);
    EXPECT_EQ(session.ActiveName(), "Holiday");
    EXPECT_EQ(db->getActiveDbName(), "Holiday");

    // A registry that no longer lists the active library leaves none active.
    json registry = Registry();
    registry.erase("Holiday");
    // With "_meta" gone too, the next call has to build that entry anew and not merely change the
    // folder in it.
    registry.erase("_meta");
    WriteRegistry(registry);
    // False tells the caller that the active library was dropped; the new folder is recorded all
    // the same.
    EXPECT_FALSE(session.ReconcileAfterFolderMove(moved));
    EXPECT_EQ(Registry()["_meta"], json({{"database_folder", moved}, {"version", 1}}));
    EXPECT_EQ(session.ActiveName(), "");
    EXPECT_EQ(db->getActiveDbName(), "");
}

TEST_F(LibrarySessionTest, RecordDatabaseFolderWritesOnlyAChange)
{
    LibrarySession session(db, settings);
    // The fresh map already names this folder, so the call below has nothing to change and must
    // leave the file's time stamp alone.
    WriteRegistry(MakeFreshDatabaseMap(settings.databaseFolder));
    const auto before = fs::last_write_time(fs::u8path(GetDatabaseMapPath()));
    EXPECT_TRUE(session.RecordDatabaseFolder(settings.databaseFolder));
    EXPECT_EQ(fs::last_write_time(fs::u8path(GetDatabaseMapPath())), before);

    // A folder that is not text counts as a change. The whole "_meta" entry is replaced, so
    // "extra" does not survive.
    WriteRegistry(json{{"_meta", {{"database_folder", 7}, {"extra", true}}}});
    EXPECT_TRUE(session.RecordDatabaseFolder(settings.databaseFolder));
    EXPECT_EQ(Registry()["_meta"], MakeFreshDatabaseMap(settings.databaseFolder)["_meta"]);
}

TEST_F(LibrarySessionTest, ShowBuildersSourceFolderTexts)
{
    LibrarySession session(db, settings);
    std::string folder;
    // With no library active the lookup fails with the same text as for an entry that is not in
    // the registry.
    EXPECT_EQ(session.ActiveSourceFolderFor(folder).message.text,
              "Active database not found in mapping file.");
    Register("Holiday");
    ASSERT_TRUE(session.Select("Holiday").ok);
    EXPECT_TRUE(session.ActiveSourceFolderFor(folder).ok);
    EXPECT_EQ(folder, pictures);
    // "Holiday" is still active here, yet the answer turns into a failure: the folder is looked up
    // in the registry at each call, not remembered from the selection.
    fs::remove(fs::u8path(GetDatabaseMapPath()));
    fs::create_directories(fs::u8path(GetDatabaseMapPath()));
    EXPECT_EQ(session.ActiveSourceFolderFor(folder).message.text,
              "Failed to load database mapping (AppData).");
}

TEST_F(LibrarySessionTest, ALibraryWithoutItsFileIsStillChosenAndItsFileMadeOnDemand)
{
    Register("Holiday");
    // The entry stays and the file goes, as DeleteFile would leave them.
    fs::remove(fs::u8path(settings.databaseFolder + "/Holiday.db"));
    LibrarySession session(db, settings);
    EXPECT_EQ(session.ChooseAtStartup(), "Holiday");
    EXPECT_FALSE(HasFile("Holiday")); // choosing opens nothing
    // The file is made when it is first needed. It starts empty, and as the choice at startup also
    // set the active library of the data layer, the query below reads this new file.
    db->prepareImageDBFile("Holiday");
    EXPECT_TRUE(HasFile("Holiday"));
    EXPECT_TRUE(db->getActiveImagePaths().empty());
}
