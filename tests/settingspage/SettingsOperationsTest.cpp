// The Settings page's operations on the settings session, without a window: each stores its
// value, writes settings.json at once and says what the page shows; the folder changes
// refuse first (a table of outcomes) and move only after the question.
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "core/SettingsSession.h"
#include "database/DatabaseManager.h"
#include "support/SettingsStart.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
using Icon = SessionMessage::Icon;
namespace fs = std::filesystem;

namespace {

// Drives a SettingsSession directly and compares three things around each call: the outcome it
// returns, the values it holds in memory and the settings.json read back from disk. SetUp builds a
// fresh session in a temporary folder and loads it, so tests share no settings file. Inside a
// table test the rows run in order on one session, so a later row starts from what earlier rows
// stored. Moving the database or trivia folder takes two calls: a check that changes nothing, then
// a move that is fed the check's result. The DatabaseManager used by the move test is one instance
// for the whole process, so that test has to set its folder itself.
class SettingsOperationsTest : public ::testing::Test {
protected:
    // Declared before session, so it is destroyed after it: the session is gone by the time the
    // temporary folder's own clean-up runs.
    TempDir dir;
    // The session's own folder. It lies beside "docs", where SetUp puts the start folders, so
    // settings.json and the user's folders do not mix.
    std::string folder = dir.file("Pictavo");
    std::unique_ptr<SettingsSession> session;

    void SetUp() override
    {
        // Logging is pointed into the temporary folder before the session exists, so a line logged
        // during construction or Load lands there as well.
        LoggerUtils::Init(dir.file("logs"));
        session = std::make_unique<SettingsSession>(folder, pictavo_test::StartFoldersUnder(dir.file("docs")));
        // Tests read settings.json before they change anything, so they rely on a file that parses
        // being there once Load has returned.
        session->Load();
    }

    // Reads and parses the file anew on each call, so a value that was set in memory but not
    // written is noticed. A missing or malformed file makes parse throw, which fails the test. A
    // missing key reads as null, because the returned document is not const, and then differs from
    // the expected value.
    json Saved() const { return json::parse(ReadFile(session->FilePath())); }
};

TEST_F(SettingsOperationsTest, EachFieldStoresItsValueSavesAtOnceAndSaysSo)
{
    // One setter call and its expected traces. stored is json so that numbers, bools and strings
    // fit one column; it is the value after correction, which can differ from the argument in
    // change.
    struct Case {
        const char* key;
        std::function<SessionOutcome(SettingsSession&)> change;
        json stored;
        const char* status;
    };
    // Row order matters. "Red" has to come before "Nothing", because an unknown colour name leaves
    // the stored one in place. The text "eff=0.50s" holds only while the duration is untouched, so
    // mode 1 comes before the row that stores 1.5. Three rows go past a limit and expect the
    // nearest allowed value: 99 hours become 24, -4 seconds become 0 and 70 percent become 50.
    const Case cases[] = {
        {"defaultVideoDurationHours", [](SettingsSession& s) { return s.SetDefaultVideoHours(2); }, 2,
         "Default video duration hours updated to: 2"},
        {"defaultVideoDurationHours", [](SettingsSession& s) { return s.SetDefaultVideoHours(99); }, 24,
         "Default video duration hours updated to: 24"},
        {"defaultVideoDurationMinutes", [](SettingsSession& s) { return s.SetDefaultVideoMinutes(45); }, 45,
         "Default video duration minutes updated to: 45"},
        {"defaultVideoDurationSeconds", [](SettingsSession& s) { return s.SetDefaultVideoSeconds(-4); }, 0,
         "Default video duration seconds updated to: 0"},
        {"defaultImageDuration", [](SettingsSession& s) { return s.SetDefaultImageDuration(7); }, 7,
         "Default image duration updated to: 7"},
        {"transitionMode", [](SettingsSession& s) { return s.SetTransitionMode(0); }, 0,
         "Transition mode updated to: 0 (OFF, eff=0.00s)"},
        {"transitionMode", [](SettingsSession& s) { return s.SetTransitionMode(1); }, 1,
         "Transition mode updated to: 1 (ON, eff=0.50s)"},
        {"transitionDurationSecondsSetting", [](SettingsSession& s) { return s.SetTransitionSeconds(1.5); },
         1.5, ""},
        {"triviaBgPercent", [](SettingsSession& s) { return s.SetTriviaBgPercent(70); }, 50,
         "Blank BG count: 50"},
        {"showSplashScreen", [](SettingsSession& s) { return s.SetShowSplashScreen(false); }, false,
         "Splash screen disabled."},
        {"exportEDL", [](SettingsSession& s) { return s.SetExportEdl(false); }, false, "EDL export: OFF"},
        {"edlMarkerColor", [](SettingsSession& s) { return s.SetEdlMarkerColor("Red"); }, "Red",
         "EDL marker color: ResolveColorRed"},
        {"edlMarkerColor", [](SettingsSession& s) { return s.SetEdlMarkerColor("Nothing"); }, "Red",
         "EDL marker color: ResolveColorRed"},
        {"useUniqueSongs", [](SettingsSession& s) { return s.SetUniqueSongs(true); }, true,
         "Unique Songs mode enabled."},
        {"tabsBgColor", [](SettingsSession& s) { return s.SetPageColour(PageColour::Tabs, "#102030"); },
         "#102030", "Tabs background updated."},
        {"panelBgColor", [](SettingsSession& s) { return s.SetPageColour(PageColour::Panels, "#405060"); },
         "#405060", "Panel background updated."},
    };
    for (const Case& c : cases) {
        const SessionOutcome outcome = c.change(*session);
        // Holds for corrected and ignored values too: the setters answer ok and report the value
        // that is now stored, not the one asked for.
        EXPECT_TRUE(outcome.ok) << c.key;
        EXPECT_EQ(outcome.status, c.status) << c.key;
        // An empty message text means that the page has no box to show; the status line is the
        // only feedback here.
        EXPECT_TRUE(outcome.message.text.empty()) << c.key;
        EXPECT_EQ(Saved()[c.key], c.stored) << c.key;
    }
    // Passes when useTransitions is true. Mode 0 ran before mode 1 in the table, so this is the
    // state that the later of the two left behind.
    EXPECT_FALSE(session->Values().useTransitions == false); // mode 1 switched them on again
}

TEST_F(SettingsOperationsTest, PlainFoldersTakeAnExistingFolderAndRefuseAnythingElse)
{
    const std::string folderPicked = dir.file("picked");
    fs::create_directories(folderPicked);
    // A path that exists but is a regular file, so a mere existence test in the setter would not
    // be enough to refuse it.
    WriteFile(dir.file("a-file"), "x");
    struct Case {
        const char* key;
        // A pointer to member function. The setters share one signature, so a single loop body can
        // run each of them.
        SettingsOutcome (SettingsSession::*set)(const std::string&);
        const char* status;
    };
    const Case cases[] = {
        {"imageDestinationFolder", &SettingsSession::SetImageWorkFolder,
         "Image destination folder updated to: "},
        {"audioDestinationFolder", &SettingsSession::SetAudioWorkFolder,
         "Audio destination folder updated to: "},
        {"audioSourceFolder", &SettingsSession::SetAudioSourceFolder, "Audio source folder updated to: "},
    };
    for (const Case& c : cases) {
        // Taken from disk before the refused calls, so the check below shows that a refusal leaves
        // the stored folder alone whatever it was.
        const json before = Saved()[c.key];
        // A file, a path that does not exist and an empty string must all end in the same refusal,
        // with the same text and icon.
        for (const std::string& bad : {dir.file("a-file"), dir.file("missing"), std::string()}) {
            // The outer parentheses are required: a function call binds tighter than the .*
            // operator.
            const SettingsOutcome refused = ((*session).*c.set)(bad);
            EXPECT_FALSE(refused.ok) << c.key << " " << bad;
            EXPECT_EQ(refused.message.text, "The selected path is not a valid directory.");
            EXPECT_EQ(refused.message.icon, Icon::Error);
            EXPECT_FALSE(refused.restoreField); // the field keeps what was picked
            EXPECT_EQ(Saved()[c.key], before);
        }
        // Follows the refusals on the same session, so a refusal must not block a later good pick.
        // The same folder is given to every setter in the table, so these settings may share one.
        const SettingsOutcome taken = ((*session).*c.set)(folderPicked);
        EXPECT_TRUE(taken.ok) << c.key;
        EXPECT_EQ(taken.status, c.status + folderPicked);
        EXPECT_EQ(Saved()[c.key], folderPicked);
    }
}

TEST_F(SettingsOperationsTest, TheExportFolderKeepsClearOfTheUsersFoldersAndIsSavedTwice)
{
    const std::string music = session->Values().audioSourceFolder;
    // The music folder itself, the folder above the stored export folder, and the file-system
    // root. The last two show that a folder is refused for what lies beneath it too, not just when
    // it equals a protected one.
    for (const std::string& refusedFolder : {music, dir.path() + "/docs", std::string("/")}) {
        const SettingsOutcome refused = session->SetExportFolder(refusedFolder);
        EXPECT_FALSE(refused.ok) << refusedFolder;
        EXPECT_EQ(refused.message.caption, "Export Folder");
        EXPECT_TRUE(refused.restoreField); // the field shows the stored folder again
        // The start value lies in docs, and it has to be in the file after each refusal, not
        // merely in memory.
        EXPECT_EQ(Saved()["exportFolder"], dir.file("docs/export"));
    }
    const std::string projects = dir.file("projects");
    // Created next to docs, not inside it, so it has no overlap with the folders that were refused
    // above.
    fs::create_directories(projects);
    const SettingsOutcome taken = session->SetExportFolder(projects);
    EXPECT_TRUE(taken.ok) << taken.message.text;
    EXPECT_EQ(taken.status, "Asset folder updated to: " + projects);
    EXPECT_EQ(Saved()["exportFolder"], projects);
    // Both keys must carry the new folder. Writing just one would leave two answers in
    // settings.json to the same question.
    EXPECT_EQ(Saved()["assetFolder"], projects);
}

TEST_F(SettingsOperationsTest, AFontPickStoresOnlyWhatChangedAndSavesOnlyThen)
{
    // The whole text of the file is kept, so the comparison below covers every key and not only
    // the tree's.
    const std::string before = ReadFile(session->FilePath());
    // The dialog closed without a change, or was cancelled: the picked values are the stored ones.
    FontAndColours same = session->FontOf(FontArea::Tree);
    const SessionOutcome unchanged = session->SetFontAndColours(FontArea::Tree, same);
    // Here ok is false although nothing went wrong: it means that there was nothing to store. The
    // status text tells this case from a real change.
    EXPECT_FALSE(unchanged.ok);
    EXPECT_EQ(unchanged.status, "No changes to tree settings.");
    EXPECT_EQ(ReadFile(session->FilePath()), before);

    // Starts from the stored values and changes face, size and background. The text colour stays
    // as it was, and its "#000000" in the file below shows that an untouched field keeps its
    // value.
    FontAndColours picked = same;
    picked.face = "Serif";
    picked.size = 12;
    picked.background = "#FF8000";
    const SessionOutcome changed = session->SetFontAndColours(FontArea::Tree, picked);
    EXPECT_TRUE(changed.ok);
    EXPECT_EQ(changed.status, "Updated tree font & colors.");
    EXPECT_EQ(Saved()["treeFont"], "Serif");
    EXPECT_EQ(Saved()["treeFontSize"], 12);
    EXPECT_EQ(Saved()["treeBgColor"], "#FF8000");
    EXPECT_EQ(Saved()["treeFontColor"], "#000000");

    // The labels have no background; the generated list's dialog starts from the available list's.
    EXPECT_EQ(session->FontOf(FontArea::Labels).background, "");
    // Changed before the generated list is examined, so that list is read while the available list
    // already holds a new font.
    FontAndColours list = session->FontOf(FontArea::AvailableList);
    list.face = "Mono";
    list.size = 9;
    list.text = "#112233";
    EXPECT_EQ(session->SetFontAndColours(FontArea::AvailableList, list).status,
              "Updated available list font & colors.");
    // Handing back exactly what FontOf returned must count as no change. If the setter compared
    // against something other than FontOf's values, it would store and save here.
    EXPECT_EQ(
        session->SetFontAndColours(FontArea::GeneratedList, session->FontOf(FontArea::GeneratedList)).status,
        "No changes to generated list settings.");
    EXPECT_EQ(session->SetFontAndColours(FontArea::Labels, session->FontOf(FontArea::Labels)).status,
              "No changes to labels/buttons font & color.");
}

TEST_F(SettingsOperationsTest, DatabaseFolderChangeRefusesFirstAsATableOfOutcomes)
{
    const std::string oldFolder = session->Values().databaseFolder;
    const std::string newFolder = dir.file("newdb");
    fs::create_directories(newFolder);
    // The file that a move would take along. Its content "h" is read again after each row to show
    // that the check moved nothing.
    WriteFile(oldFolder + "/Holidays.db", "h");
    WriteFile(dir.file("a-file"), "x");
    const std::string clashFolder = dir.file("clash");
    // Same name as the file in the old folder but different content. The clash row depends on this
    // write to bring the folder into being, as nothing else creates it.
    WriteFile(clashFolder + "/Holidays.db", "theirs");

    struct Case {
        const char* name;
        std::string picked;
        // Three flags. Going by the rows, they stand for playback, a running scan and other work,
        // in that order; an empty {} means that nothing is going on.
        DatabaseFolderActivity activity;
        bool ok;
        // Only the start is compared, since some messages continue with paths and file names that
        // differ from run to run.
        const char* textStart;
        Icon icon;
        bool restoreField;
    };
    // The activity rows pick newFolder, which the last row accepts, so the activity alone explains
    // their refusal. The clash and the accepted row both begin with "Old Folder:"; ok, icon and
    // restoreField tell them apart. The same folder with a trailing slash is refused, yet the
    // field is left alone, because it already names the active folder.
    const Case cases[] = {
        {"playing",
         newFolder,
         {true, false, false},
         false,
         "Stop audio playback before changing the database folder.",
         Icon::Information,
         true},
        {"not a folder", dir.file("a-file"), {}, false, "Selected path is invalid.", Icon::Error, true},
        {"empty", "", {}, false, "Selected path is invalid.", Icon::Error, true},
        {"same folder, other spelling",
         oldFolder + "/",
         {},
         false,
         "The selected folder is already the active database folder.",
         Icon::Information,
         false},
        {"scan",
         newFolder,
         {false, true, false},
         false,
         "A database or audio scan is in progress. Please wait until it completes.",
         Icon::Warning,
         true},
        {"other work",
         newFolder,
         {false, false, true},
         false,
         "Other work is still running",
         Icon::Warning,
         true},
        {"a file of the same name waits there", clashFolder, {}, false, "Old Folder:\n", Icon::Warning, true},
        {"asked", newFolder, {}, true, "Old Folder:\n", Icon::Information, false},
    };
    for (const Case& c : cases) {
        const DatabaseFolderCheck check = session->CheckDatabaseFolderChange(c.picked, c.activity);
        EXPECT_EQ(check.outcome.ok, c.ok) << c.name;
        // A starts-with test: rfind limited to position 0 returns 0 on a match and npos otherwise.
        EXPECT_EQ(check.outcome.message.text.rfind(c.textStart, 0), 0u)
            << c.name << ": " << check.outcome.message.text;
        EXPECT_EQ(check.outcome.message.icon, c.icon) << c.name;
        EXPECT_EQ(check.outcome.restoreField, c.restoreField) << c.name;
        // Nothing moved, nothing stored.
        EXPECT_EQ(ReadFile(oldFolder + "/Holidays.db"), "h") << c.name;
        EXPECT_EQ(session->Values().databaseFolder, oldFolder) << c.name;
    }
    // Repeats the accepted call for details that have no column in the table. That it is accepted
    // again shows that a check can be made more than once.
    const DatabaseFolderCheck asked = session->CheckDatabaseFolderChange(newFolder, {});
    EXPECT_EQ(asked.outcome.message.caption, "Confirm Database Folder Change");
    EXPECT_NE(asked.outcome.message.text.find("  - Holidays.db\n\nProceed with move?"), std::string::npos);
}

TEST_F(SettingsOperationsTest, DatabaseFolderMovesTheFilesSwitchesTheDataLayerAndIsStored)
{
    const std::string oldFolder = session->Values().databaseFolder;
    const std::string newFolder = dir.file("newdb");
    fs::create_directories(newFolder);
    WriteFile(oldFolder + "/Holidays.db", "h");
    DatabaseManager* db = DatabaseManager::getInstance();
    // The data layer has to be on the old folder first; otherwise the check after the move could
    // not show that the move switched it.
    db->setDatabaseFolder(oldFolder);

    const DatabaseFolderCheck check = session->CheckDatabaseFolderChange(newFolder, {});
    // Stops the test on a refusal, because the plan is handed to the move only after the check has
    // agreed.
    ASSERT_TRUE(check.outcome.ok);
    int reports = 0;
    // The callback ignores its arguments and just counts. It refers to a local variable, which is
    // sound because the count is read right after the call in the same scope.
    const SettingsOutcome moved =
        session->MoveDatabaseFolder(check.plan, *db, [&](int, const std::string&) { ++reports; });
    EXPECT_TRUE(moved.ok) << moved.message.text;
    EXPECT_EQ(moved.message.text, "Database folder changed successfully.");
    EXPECT_EQ(moved.status, "Database folder moved to: " + newFolder);
    // At least one report is required; the exact number is left open.
    EXPECT_GT(reports, 0);
    EXPECT_EQ(ReadFile(newFolder + "/Holidays.db"), "h");
    // Together with the line above this proves a move and not a copy: the content is in the new
    // folder and the old file is gone.
    EXPECT_FALSE(fs::exists(oldFolder + "/Holidays.db"));
    EXPECT_EQ(db->getDatabaseFolder(), newFolder);
    // This test writes no audio_library.db itself, so the file has to come from the data layer.
    EXPECT_TRUE(fs::exists(newFolder + "/audio_library.db"));
    EXPECT_EQ(Saved()["databaseFolder"], newFolder);

    // A file of the same name in the folder picked: refused before anything moves.
    const std::string third = dir.file("third");
    WriteFile(newFolder + "/Work.db", "w");
    WriteFile(third + "/Work.db", "theirs");
    // The session now counts newFolder as the current one, so Work.db there clashes with the
    // Work.db in third.
    const DatabaseFolderCheck blocked = session->CheckDatabaseFolderChange(third, {});
    EXPECT_FALSE(blocked.outcome.ok);
    EXPECT_EQ(Saved()["databaseFolder"], newFolder);
    // The instance lives on after this test, so it is taken off the folder that the move put it
    // on.
    db->setDatabaseFolder(oldFolder);
}

TEST_F(SettingsOperationsTest, TriviaFolderRefusesThenMovesTheTreeAndStoresTheBase)
{
    const std::string oldBase = session->Values().triviaBaseFolder;
    // The only file in the old tree, which is why the result below reads "Moved: 1".
    WriteFile(oldBase + "/Trivia/Images/BG/bg.png", "png");
    WriteFile(dir.file("a-file"), "x");
    EXPECT_EQ(session->CheckTriviaFolderChange(dir.file("a-file")).outcome.message.text,
              "Selected path is invalid.");
    // "/." names the same folder with different text, so the comparison must go by the folder and
    // not by the string.
    const TriviaFolderCheck same = session->CheckTriviaFolderChange(oldBase + "/.");
    EXPECT_FALSE(same.outcome.ok);
    EXPECT_EQ(same.outcome.message.text, "The selected folder is already the active trivia base folder.");

    const std::string newBase = dir.file("newtrivia");
    fs::create_directories(newBase);
    const TriviaFolderCheck check = session->CheckTriviaFolderChange(newBase);
    ASSERT_TRUE(check.outcome.ok);
    EXPECT_EQ(check.outcome.message.caption, "Confirm Trivia Folder Change");
    // The whole check goes in, not a part of it as with the database folder. The second argument
    // is null, and the move must work without it.
    const SettingsOutcome moved = session->MoveTriviaFolder(check, nullptr);
    EXPECT_EQ(moved.message.caption, "Trivia Folder");
    // Compares the start only, so further lines after the two counts do not matter.
    EXPECT_EQ(moved.message.text.rfind("Trivia folder move complete.\nMoved: 1\nFailed: 0", 0), 0u)
        << moved.message.text;
    EXPECT_EQ(moved.status, "Trivia base folder moved to: " + newBase);
    EXPECT_EQ(ReadFile(newBase + "/Trivia/Images/BG/bg.png"), "png");
    EXPECT_EQ(Saved()["triviaBaseFolder"], newBase);
}

} // namespace
