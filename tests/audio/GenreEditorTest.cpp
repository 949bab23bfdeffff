// The genre editor's actions against a real audio library: refusals, the add, rename
// and remove paths, and a library that cannot be opened reported in the status line.
#include "audio/GenreEditor.h"
#include "database/DatabaseManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fixture keeps two stores of genre names: the audio library, opened in a fresh temporary
// folder, and the users list. An action has to keep the two in step, so the tests read both
// afterwards.
class GenreEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseManager::getInstance();
        // The folder is chosen before initAudioDB so that the library is opened inside this test's
        // own temporary folder.
        db->setDatabaseFolder(dir.path());
        db->initAudioDB();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // working library.
        ASSERT_TRUE(db->addAudio("/m/a.mp3", "a.mp3", "Artist", "Album", "A", 100.0));
    }
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names;
        for (const auto& [id, name] : db->getAllGenres()) names.push_back(name);
        return names;
    }
    pictavo_test::TempDir dir;
    DatabaseManager* db = nullptr;
    const std::vector<std::string> builtIns = {"Rock", "Jazz", "Hip Hop"};
    // "Chill" stands in this list but is never added to the library, which makes it the orphan
    // that the rename and remove steps rely on.
    std::vector<std::string> users = {"Chill"};
};

TEST_F(GenreEditorTest, ListAndFilter)
{
    // Built-in genres come first and user genres after them, each in the order given: rows 0 to 2
    // are built in, rows 3 and 4 are not.
    const auto entries = BuildGenreEntries(builtIns, {"Chill", "Rockabilly"});
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].builtIn);
    EXPECT_FALSE(entries[4].builtIn);
    EXPECT_EQ(GenreEntryRowText(entries[0]), "Rock  (built-in)");
    EXPECT_EQ(GenreEntryRowText(entries[3]), "Chill");

    // The filter ignores case and outer blanks and matches anywhere in the name. An inner blank
    // counts: "p h" is found across the gap in "Hip Hop".
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {{"", {"Rock", "Jazz", "Hip Hop", "Chill", "Rockabilly"}},
                 {"  ROCK ", {"Rock", "Rockabilly"}},
                 {"p h", {"Hip Hop"}},
                 {"nothing", {}}};
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const auto& e : FilterGenreEntries(entries, c.text)) names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST_F(GenreEditorTest, AddRenameRemoveAndTheirRefusals)
{
    GenreEditorActions actions(db, builtIns, users);
    // The steps build on each other and must run in table order; each lambda acts only when the
    // loop calls it. The users list goes from Chill to Chill, Lo-Fi, Ambient, then Lo-Fi becomes
    // Lofi Beats, and the two removals leave that name alone.
    struct Step {
        const char* what;
        std::function<GenreEditResult()> run;
        std::string status;
        bool changed;
    } steps[] = {
        {"empty name", [&] { return actions.Add("   "); }, "Name cannot be empty.", false},
        {"built-in in other case", [&] { return actions.Add("rock"); }, "Genre already exists.", false},
        {"new, trimmed", [&] { return actions.Add("  Lo-Fi "); }, "Added genre 'Lo-Fi'", true},
        {"second user genre", [&] { return actions.Add("Ambient"); }, "Added genre 'Ambient'", true},
        {"case-only rename", [&] { return actions.Rename("Lo-Fi", "LO-FI"); }, "Name unchanged.", false},
        {"rename onto another", [&] { return actions.Rename("Lo-Fi", "ambient"); },
         "Another genre already uses that name.", false},
        {"rename", [&] { return actions.Rename("Lo-Fi", "Lofi Beats"); }, "Renamed genre to 'Lofi Beats'",
         true},
        {"rename a genre the library lacks", [&] { return actions.Rename("Chill", "Calm"); },
         "Could not resolve original genre id.", false},
        {"remove", [&] { return actions.Remove("Ambient"); }, "Removed genre 'Ambient'", true},
        {"remove an orphan", [&] { return actions.Remove("Chill"); },
         "Removed orphaned genre 'Chill' from user list (not found in database).", true},
    };
    for (const Step& s : steps) {
        const GenreEditResult r = s.run();
        EXPECT_EQ(r.status, s.status) << s.what;
        EXPECT_EQ(r.changed, s.changed) << s.what;
    }
    EXPECT_EQ(users, std::vector<std::string>{"Lofi Beats"});
    // The library never held "Chill", so it reaches the same single name by another way: two adds,
    // one rename and one remove.
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Lofi Beats"});
}

TEST_F(GenreEditorTest, ALibraryThatCannotBeOpenedIsReportedAndChangesNothing)
{
    // A folder where the library file should be: the data layer cannot open it.
    pictavo_test::TempDir broken;
    std::filesystem::create_directories(broken.file("audio_library.db"));
    db->setDatabaseFolder(broken.path());
    GenreEditorActions actions(db, builtIns, users);
    const GenreEditResult r = actions.Add("Ambient");
    EXPECT_FALSE(r.changed);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the error text open.
    EXPECT_EQ(r.status.rfind("Audio library error: ", 0), 0u) << r.status;
    EXPECT_EQ(users, std::vector<std::string>{"Chill"});
    // With a readable library "Chill" would go as an orphan. A library that fails to open must not
    // be mistaken for one that lacks the genre, or the user's list would lose names.
    EXPECT_FALSE(actions.Remove("Chill").changed);
    EXPECT_EQ(users, std::vector<std::string>{"Chill"});

    // Without a database manager an action returns an empty status instead of an error text.
    GenreEditorActions none(nullptr, builtIns, users);
    EXPECT_EQ(none.Add("Ambient").status, "");
}

} // namespace
