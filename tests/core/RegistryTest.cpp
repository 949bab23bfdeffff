/*
 * Exercises the start-up handling of the per-user registry, the JSON file that records the
 * database folder under "_meta" beside the library entries. The tests put raw text at
 * registryPath(), run the load, reconcile, save or migrate functions, then compare both the map in
 * memory and the bytes on disk. The fixture wipes the application data folder before a test and
 * points the log at a temporary folder, because the failure paths are checked through their log
 * lines. The last test needs no files: it checks which key and value pairs count as a library
 * entry.
 */
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Each test gets an empty per-user registry and its own database folder and log.
class RegistryTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so databaseFolder already holds its path. The old
    // application data goes first; otherwise a registry left by an earlier test would decide what
    // the next one finds.
    void SetUp() override
    {
        // Taking an error code makes the removal report file system errors through ec instead of
        // throwing. The code is not examined, so a missing folder is as good as an emptied one.
        std::error_code ec;
        fs::remove_all(GetAppDataPath(), ec);
        // databaseFolder is only a path until this call; the legacy test puts its old registry
        // file in it.
        fs::create_directories(databaseFolder);
        LoggerUtils::Init(logDir.path());
    }
    std::string registryPath() const { return GetDatabaseMapPath(); }
    std::string appLog() const { return ReadFile(logDir.file("app.log")); }

    // Must stay declared above databaseFolder: members are initialised in declaration order, and
    // that member's initialiser calls dbDir.file().
    TempDir dbDir;
    TempDir logDir;
    /// The database folder the registry records.
    std::string databaseFolder = dbDir.file("db");
};

TEST_F(RegistryTest, FirstStartWritesOnlyMetaWithTheDatabaseFolder)
{
    // Neither a registry nor a legacy databases.json exists at this point, so the call has to
    // write a fresh map.
    EnsureAndMigrateDatabaseMap(databaseFolder);
    // Comparing parsed JSON ignores layout; the text comparison further down is what pins
    // indentation, key order and the missing final newline.
    const json saved = json::parse(ReadFile(registryPath()));
    EXPECT_EQ(saved, MakeFreshDatabaseMap(databaseFolder));
    // Four-space indentation, members in key order, no trailing newline.
    EXPECT_EQ(ReadFile(registryPath()), "{\n    \"_meta\": {\n        \"database_folder\": \"" +
                                            databaseFolder + "\",\n        \"version\": 1\n    }\n}");
}

TEST_F(RegistryTest, LegacyRegistryMovesOutOfTheDatabaseFolder)
{
    // Before the move, the registry lived inside the database folder under this name.
    const std::string legacy = databaseFolder + "/databases.json";
    const std::string content = R"({"lib":{"filename":"lib.db","source_folder":"/pics"}})";
    WriteFile(legacy, content);
    EnsureAndMigrateDatabaseMap(databaseFolder);
    // The text arrives byte for byte, still without "_meta": migration only moves the file, and
    // adding "_meta" is left to the reconciliation.
    EXPECT_EQ(ReadFile(registryPath()), content);
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_NE(appLog().find("Migrated databases.json to AppData location: " + registryPath()),
              std::string::npos);
}

// What start-up's "_meta" reconciliation does to each shape of registry on disk.
TEST_F(RegistryTest, MetaReconciliationAcrossRegistryShapes)
{
    // Only compared as text, so the folder does not have to exist on the machine running the test.
    const std::string F = "/data/db";
    // fileText is put on disk before the load, and loads is what LoadDatabaseMap must return.
    // expectedAfter must then hold in memory and on disk alike. rewritten is compared only after a
    // successful load, since a failed load replaces the file by itself.
    struct Case {
        const char* name;
        std::string fileText;
        bool loads;
        json expectedAfter;
        bool rewritten;
    };
    const json lib = {{"filename", "a.db"}, {"source_folder", "/p"}};
    // Two rows show what survives a repair. With a number as folder, "_meta" is rebuilt and
    // "extra" disappears; with "/old" as folder, only the folder changes to "/data/db" and "x"
    // stays. Entries outside "_meta", such as "a", are carried through unchanged.
    const std::vector<Case> cases = {
        {"already current",
         R"({"_meta":{"database_folder":"/data/db","version":1}})",
         true,
         {{"_meta", {{"database_folder", F}, {"version", 1}}}},
         false},
        {"no _meta",
         R"({"a":{"filename":"a.db","source_folder":"/p"}})",
         true,
         {{"a", lib}, {"_meta", {{"database_folder", F}, {"version", 1}}}},
         true},
        {"_meta not an object",
         R"({"_meta":[1,2]})",
         true,
         {{"_meta", {{"database_folder", F}, {"version", 1}}}},
         true},
        {"folder is a number",
         R"({"_meta":{"database_folder":5,"extra":true}})",
         true,
         {{"_meta", {{"database_folder", F}, {"version", 1}}}},
         true},
        {"other folder, extra members",
         R"({"_meta":{"database_folder":"/old","x":1,"version":1}})",
         true,
         {{"_meta", {{"database_folder", F}, {"version", 1}, {"x", 1}}}},
         true},
        {"top level is an array",
         R"([1,2,3])",
         false,
         {{"_meta", {{"database_folder", F}, {"version", 1}}}},
         true},
        {"cut off mid-object",
         R"({"_meta":{"database_fol)",
         false,
         {{"_meta", {{"database_folder", F}, {"version", 1}}}},
         true},
    };
    databaseFolder = F;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Two rows in a row fail to load. Without this removal the second could be compared with
        // the copy kept aside for the first.
        fs::remove(registryPath() + ".corrupt", ec);
        WriteFile(registryPath(), c.fileText);
        json registry;
        // registry is filled on failure too: after a false return it must hold the fresh map,
        // which the comparison after the branches checks.
        const bool loaded = LoadDatabaseMap(registry, databaseFolder);
        // A wrong result here ends the whole test and not just this row, as the branches below
        // depend on it.
        ASSERT_EQ(loaded, c.loads);
        if (loaded) {
            const bool changed = ReconcileDatabaseMapMeta(registry, databaseFolder);
            EXPECT_EQ(changed, c.rewritten);
            if (changed) {
                // Reconciling changes the map it is given and reports that it did; writing the
                // result to disk is a separate step for the caller.
                ASSERT_TRUE(SaveDatabaseMap(registry));
            }
        } else {
            // An unreadable registry is kept aside, never lost, and replaced at once.
            EXPECT_EQ(ReadFile(registryPath() + ".corrupt"), c.fileText);
            EXPECT_NE(appLog().find("LoadDatabaseMap error: "), std::string::npos);
        }
        EXPECT_EQ(registry, c.expectedAfter);
        EXPECT_EQ(json::parse(ReadFile(registryPath())), c.expectedAfter);
        // The temporary file beside the registry must be gone once a save, or the replacement
        // after a failed load, is complete.
        EXPECT_FALSE(fs::exists(registryPath() + ".tmp"));
    }
}

TEST_F(RegistryTest, UnchangedRegistryIsNotRewritten)
{
    databaseFolder = "/same";
    const std::string text = R"({"_meta":{"database_folder":"/same","version":1}})";
    WriteFile(registryPath(), text);
    // The time stamp is needed besides the text: rewriting identical bytes would pass the text
    // comparison but still touch the file.
    const auto before = fs::last_write_time(registryPath());
    json registry;
    ASSERT_TRUE(LoadDatabaseMap(registry, databaseFolder));
    EXPECT_FALSE(ReconcileDatabaseMapMeta(registry, databaseFolder));
    EXPECT_EQ(ReadFile(registryPath()), text);
    EXPECT_EQ(fs::last_write_time(registryPath()), before);
}

TEST_F(RegistryTest, FailedSaveKeepsTheLiveFileAndIsLogged)
{
    // A rename cannot replace a non-empty folder: the save must fail cleanly.
    fs::create_directories(registryPath() + "/keep");
    EXPECT_FALSE(SaveDatabaseMap(MakeFreshDatabaseMap("/x")));
    EXPECT_TRUE(fs::is_directory(registryPath() + "/keep"));
    EXPECT_FALSE(fs::exists(registryPath() + ".tmp"));
    EXPECT_NE(appLog().find("SaveDatabaseMap error: "), std::string::npos);
    // Clears the folder out of the way so that a regular file can take the same path for the
    // successful save.
    fs::remove_all(registryPath());

    // An existing file shows that a save replaces the old content instead of only creating a new
    // file.
    WriteFile(registryPath(), "{}");
    // A list of pairs that each start with a string becomes a JSON object. Its members are kept
    // sorted by key, so "a" is written before "b" although it was given second.
    ASSERT_TRUE(SaveDatabaseMap(json{{"b", 1}, {"a", 2}}));
    EXPECT_EQ(ReadFile(registryPath()), "{\n    \"a\": 2,\n    \"b\": 1\n}");
}

// The key is judged as well as the value: an empty name or one starting with an underscore is
// refused even with a complete object. Of the two members only the presence counts, so numbers in
// place of strings are still accepted.
TEST(IsLibraryEntryTest, AcceptsOnlyNamedObjectsWithBothMembers)
{
    const json full = {{"filename", "a.db"}, {"source_folder", "/p"}};
    struct Case {
        std::string key;
        json value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"_meta", full, false},
        {"_old", full, false},
        {"", full, false},
        {"lib", {{"filename", "a.db"}}, false},
        {"lib", "a string", false},
        {"lib", full, true},
        {"lib", {{"filename", 1}, {"source_folder", 2}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLibraryEntry(c.key, c.value), c.expected) << c.key << " " << c.value.dump();
}

} // namespace
