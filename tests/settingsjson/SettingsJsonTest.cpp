// settings.json without a window: first start, reading back, clamps, damaged
// files, failed saves and the take-over of a copy in the working directory.
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory and log. The settings themselves are variables
// outside the fixture (databaseFolder, fontSize and so on), so they outlive a test. SetUp puts
// back only some of them; a test that relies on another one must set it itself.
class SettingsJsonTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers below call dir.file(), and members are built in
    // declaration order.
    TempDir dir;
    std::string folder = dir.file("Pictavo");
    std::string workDir = dir.file("work");
    // Has to name settings.json inside folder, since Load works from folder while the tests write
    // and check path.
    std::string path = dir.file("Pictavo/settings.json");
    // Second half of the settings state, handed to load and save beside the outside variables.
    // Tests read it after Load to see what was filled in.
    SettingsWindowValues win;

    // Creates the working directory but not the settings folder, so a test begins without a
    // settings file unless it writes one.
    void SetUp() override
    {
        fs::create_directories(workDir);
        LoggerUtils::Init(dir.file("logs"));
        // The values start-up gives before the first load.
        databaseFolder = dir.file("docs/database");
        // Lies under the temporary directory because loading creates the export folder on disk.
        exportFolder = dir.file("docs/export");
        imageDestinationFolder = dir.file("docs/image");
        audioDestinationFolder = dir.file("docs/audio-work");
        audioSourceFolder.clear();
        triviaBaseFolder.clear();
        font = "Arial";
        fontSize = 10;
        resolutionWidth = 1920;
        triviaBgPercent = 30;
        imageTrashByDb.clear();
    }

    std::string AppLog() const { return ReadFile(dir.file("logs/app.log")); }

    SettingsLoadResult Load() { return settingsjson::LoadSettingsFromFolder(folder, workDir, win); }

    // Writes raw text rather than going through the save code, so tests can place damaged JSON or
    // wrong types.
    void WriteSettings(const std::string& text) { WriteFile(path, text); }
};

TEST_F(SettingsJsonTest, FirstStartWritesEveryKeyAndTheNextStartReadsThemBack)
{
    // With no file the load reports loaded as false but still supplies defaults, which the next
    // three checks read.
    const SettingsLoadResult first = Load();
    EXPECT_FALSE(first.loaded);
    EXPECT_EQ(win.audioVolume, 0.8);
    EXPECT_EQ(transitionDurationSecondsSetting, 0.5);
    EXPECT_TRUE(useTransitions);

    // What the window's first save does: triviaBgPercent from its spin (50), the
    // check box ticked and the choice on "Blue".
    triviaBgPercent = 50;
    win.exportEDL = true;
    win.edlMarkerColor = "Blue";
    ASSERT_TRUE(settingsjson::SaveSettingsToFolder(folder, win).ok);

    const json doc = json::parse(ReadFile(path));
    for (const char* key : {"imageDuration",
                            "transitionDuration",
                            "transitionMode",
                            "databaseFolder",
                            "font",
                            "fontSize",
                            "exportFolder",
                            "assetFolder",
                            "audioSourceFolder",
                            "audioDestinationFolder",
                            "defaultVideoDurationHours",
                            "defaultVideoDurationMinutes",
                            "defaultVideoDurationSeconds",
                            "defaultImageDuration",
                            "scanAudioOnStartup",
                            "resolutionWidth",
                            "resolutionHeight",
                            "imageDestinationFolder",
                            "useTransitions",
                            "transitionDurationSecondsSetting",
                            "treeFont",
                            "treeFontSize",
                            "listBoxFont",
                            "listBoxFontSize",
                            "generatedListBoxFont",
                            "generatedListBoxFontSize",
                            "showSplashScreen",
                            "treeFontColor",
                            "listBoxFontColor",
                            "panelBgColor",
                            "tabsBgColor",
                            "labelsFontColor",
                            "generatedListFontColor",
                            "treeBgColor",
                            "listBoxBgColor",
                            "generatedListBgColor",
                            "audioDeviceType",
                            "audioDeviceName",
                            "audioVolume",
                            "useUniqueSongs",
                            "triviaBgPercent",
                            "exportEDL",
                            "edlMarkerColor",
                            "hasAudioTrash",
                            "imageTrashByDb",
                            "triviaBaseFolder"})
        EXPECT_TRUE(doc.contains(key)) << key;
    // Together with the loop this pins the exact key set: 46 names are listed, so a 47th key in
    // the file fails here even though each listed one is found. A new setting needs both the name
    // and the count changed.
    EXPECT_EQ(doc.size(), 46u);
    EXPECT_EQ(doc["triviaBgPercent"], 50);
    EXPECT_EQ(doc["exportEDL"], true);
    EXPECT_EQ(doc["edlMarkerColor"], "Blue");
    EXPECT_EQ(doc["assetFolder"], doc["exportFolder"]);

    // Next start: change the values in memory, load, and get the file's values back.
    const std::string savedDatabase = databaseFolder;
    // The values in memory now differ from the file (99 against 10), so a match after the load can
    // only come from reading it back.
    fontSize = 99;
    databaseFolder = "/elsewhere";
    win = SettingsWindowValues{};
    const SettingsLoadResult second = Load();
    // The three results are separate: loaded means the file was parsed, applied means its values
    // were taken over, and errors can hold an entry even when applied is true, as the trivia
    // folder test shows.
    EXPECT_TRUE(second.loaded);
    EXPECT_TRUE(second.applied);
    EXPECT_TRUE(second.errors.empty());
    EXPECT_EQ(fontSize, 10);
    EXPECT_EQ(databaseFolder, savedDatabase);
    EXPECT_EQ(triviaBgPercent, 50);
    EXPECT_EQ(win.exportEDL, std::optional<bool>(true));
    EXPECT_EQ(win.edlMarkerColor, std::optional<std::string>("Blue"));
}

TEST_F(SettingsJsonTest, WrittenFormHasSortedKeysFourSpacesAndNoFinalLineBreak)
{
    // The keys go in as b before a and d before c, so the expected text proves the sorting at both
    // levels. The comparison is exact, so a trailing line break would fail it.
    const std::string text = settingsjson::SettingsWrittenForm(json{{"b", 1}, {"a", {{"d", 2}, {"c", 3}}}});
    EXPECT_EQ(text, "{\n    \"a\": {\n        \"c\": 3,\n        \"d\": 2\n    },\n    \"b\": 1\n}");
}

TEST_F(SettingsJsonTest, ValuesAreConvertedAndClamped)
{
    struct Case {
        const char* json;
        int triviaBgPercent;
        double audioVolume;
        int imageDuration;
    };
    // The percentage is clamped to the nearest limit (0 gives 1, 80 gives 50), but a volume
    // outside its range falls back to 0.8 instead of the nearest end. Durations drop their
    // fraction (7.9 gives 7), true counts as 1, and 1e30 stops at the largest int. The last row
    // follows one that left 25 and 2147483647, so its 30 and 10 are defaults for missing keys, not
    // leftovers.
    const Case cases[] = {
        {R"({"triviaBgPercent": 0, "audioVolume": 1.5, "imageDuration": 7.9})", 1, 0.8, 7},
        {R"({"triviaBgPercent": 80, "audioVolume": -0.2, "imageDuration": true})", 50, 0.8, 1},
        {R"({"triviaBgPercent": 25, "audioVolume": 0.3, "imageDuration": 1e30})", 25, 0.3, 2147483647},
        {R"({})", 30, 0.8, 10},
    };
    for (const Case& c : cases) {
        WriteSettings(c.json);
        win = SettingsWindowValues{};
        const SettingsLoadResult r = Load();
        ASSERT_TRUE(r.applied) << c.json;
        EXPECT_EQ(triviaBgPercent, c.triviaBgPercent) << c.json;
        EXPECT_DOUBLE_EQ(win.audioVolume, c.audioVolume) << c.json;
        EXPECT_EQ(imageDuration, c.imageDuration) << c.json;
    }
}

TEST_F(SettingsJsonTest, SpinValuesAreHeldToTheirControlsRanges)
{
    struct Case {
        const char* json;
        int hours, minutes, seconds, image;
    };
    // Each field is held on its own: hours to 0..24, minutes and seconds to 0..60, image duration
    // to 0..20. So 61 minutes becomes 60 without carrying into the hours, and ±1e300, far beyond
    // int, still lands on a limit. The third row shows that values in range pass unchanged.
    const Case cases[] = {
        {R"({"defaultVideoDurationHours": 2147483647, "defaultVideoDurationMinutes": 61,
             "defaultVideoDurationSeconds": 1e300, "defaultImageDuration": 21})",
         24, 60, 60, 20},
        {R"({"defaultVideoDurationHours": -5, "defaultVideoDurationMinutes": -1e300,
             "defaultVideoDurationSeconds": -1, "defaultImageDuration": -3})",
         0, 0, 0, 0},
        {R"({"defaultVideoDurationHours": 1, "defaultVideoDurationMinutes": 10,
             "defaultVideoDurationSeconds": 5, "defaultImageDuration": 8})",
         1, 10, 5, 8},
    };
    for (const Case& c : cases) {
        WriteSettings(c.json);
        ASSERT_TRUE(Load().applied) << c.json;
        EXPECT_EQ(defaultVideoDurationHours, c.hours) << c.json;
        EXPECT_EQ(defaultVideoDurationMinutes, c.minutes) << c.json;
        EXPECT_EQ(defaultVideoDurationSeconds, c.seconds) << c.json;
        EXPECT_EQ(defaultImageDuration, c.image) << c.json;
    }
}

TEST_F(SettingsJsonTest, EmptyObjectKeepsFoldersAndDerivesFallbacks)
{
    const std::string before = exportFolder;
    WriteSettings(R"({"listBoxFontColor": "#112233", "listBoxFont": "Mono", "generatedListBoxFont": ""})");
    ASSERT_TRUE(Load().applied);
    // A missing folder key keeps the value in memory, unlike the missing colours below, which
    // become empty.
    EXPECT_EQ(exportFolder, before);
    EXPECT_TRUE(fs::is_directory(before));
    EXPECT_EQ(panelBgColor, "");
    EXPECT_EQ(treeBgColor, "");
    // The generated list borrows from the list box when it has no value of its own. A missing
    // colour and a font present but empty both count as none.
    EXPECT_EQ(generatedListFontColor, "#112233");
    EXPECT_EQ(generatedListBoxFont, "Mono");
    EXPECT_EQ(win.exportEDL, std::optional<bool>(false));

    WriteSettings(R"({"listBoxFontColor": ""})");
    ASSERT_TRUE(Load().applied);
    // With the list box colour empty too there is nothing to borrow, so the chain ends at black.
    EXPECT_EQ(generatedListFontColor, "#000000");
}

TEST_F(SettingsJsonTest, TypeErrorStopsAtTheKeyAndFallsBackToDefaults)
{
    WriteSettings(
        R"({"font": "Courier", "fontSize": "big", "resolutionWidth": 640, "useUniqueSongs": true})");
    useUniqueSongs = true;
    // Three different numbers tell the outcomes apart: 1234 would mean untouched, 640 read from
    // the file, and 1920 reset to the default.
    resolutionWidth = 1234;
    const SettingsLoadResult r = Load();
    EXPECT_TRUE(r.loaded);
    EXPECT_FALSE(r.applied);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(AppLog().find("ERROR: Error applying settings: "), std::string::npos);
    EXPECT_EQ(font, "Arial"); // read, then reset by the factory defaults
    EXPECT_EQ(fontSize, 10);
    EXPECT_EQ(resolutionWidth, 1920);
    EXPECT_FALSE(useUniqueSongs);
    EXPECT_FALSE(triviaBaseFolder.empty()); // the remaining steps ran
}

TEST_F(SettingsJsonTest, RootThatIsNotAnObjectIsAnApplyError)
{
    // All four are valid JSON, so loaded is true and the failure belongs to the apply step, unlike
    // text that cannot be parsed.
    for (const char* text : {"[1, 2, 3]", "\"text\"", "42", "null"}) {
        WriteSettings(text);
        // Cleared on each pass so that the folder found afterwards was set by this load.
        triviaBaseFolder.clear();
        const SettingsLoadResult r = Load();
        EXPECT_TRUE(r.loaded) << text;
        EXPECT_FALSE(r.applied) << text;
        EXPECT_EQ(r.errors.size(), 1u) << text;
        EXPECT_EQ(triviaBaseFolder, DocumentsPictavoFolder()) << text;
        EXPECT_TRUE(fs::is_directory(triviaBaseFolder + "/Trivia/Images/BG")) << text;
    }
}

TEST_F(SettingsJsonTest, TriviaBaseFolderThatIsNotTextIsReportedAndDefaulted)
{
    WriteSettings(R"({"fontSize": 12, "triviaBaseFolder": 5})");
    const SettingsLoadResult r = Load();
    // A bad trivia folder does not undo the rest: fontSize stays 12 and applied stays true, while
    // the error is still reported and logged.
    EXPECT_TRUE(r.applied);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(fontSize, 12);
    EXPECT_EQ(triviaBaseFolder, DocumentsPictavoFolder());
    EXPECT_NE(AppLog().find("Error applying settings: "), std::string::npos);
}

TEST_F(SettingsJsonTest, UnparsableFileCountsAsAbsent)
{
    // Each unreadable file is kept for the user; a later one never replaces an earlier copy.
    const std::pair<const char*, const char*> cases[] = {
        {"", ".corrupt"}, {"{not json", ".corrupt.2"}, {"{\"a\": 1,", ".corrupt.3"}};
    // The passes build on each other: copies from earlier rows stay on disk, which is what moves
    // the suffix on to .corrupt.2 and .corrupt.3. The row order therefore matters.
    for (const auto& [text, suffix] : cases) {
        WriteSettings(text);
        const SettingsLoadResult r = Load();
        EXPECT_FALSE(r.loaded) << text;
        EXPECT_NE(AppLog().find("Failed to load settings from AppData: "), std::string::npos);
        EXPECT_EQ(r.keptUnreadableAs, path + suffix);
        EXPECT_EQ(ReadFile(path + suffix), text);
        // The unreadable file is moved, not copied, so the next load finds no settings file at
        // path.
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST_F(SettingsJsonTest, FailedSaveKeepsTheOldFile)
{
    WriteSettings(R"({"fontSize": 12})");
    // A folder where the temporary file must go makes the write fail.
    fs::create_directories(path + ".tmp");
    const SettingsSaveResult blocked = settingsjson::SaveSettingsToFolder(folder, win);
    EXPECT_FALSE(blocked.ok);
    // Tells the two kinds of failure apart: a blocked write leaves this text empty, whereas a
    // refusal by the JSON writer fills it.
    EXPECT_TRUE(blocked.exceptionText.empty());
    EXPECT_EQ(ReadFile(path), R"({"fontSize": 12})");
    // Clears the obstacle so that the second failure can only come from the font text, and so that
    // the last check on the temporary file means something.
    fs::remove_all(path + ".tmp");

    // Text the JSON writer refuses (not UTF-8) fails before anything is written.
    const std::string keptFont = font;
    // The byte 0xff never occurs in valid UTF-8. The length 4 counts the three letters and that
    // byte.
    font = std::string("bad\xff", 4);
    const SettingsSaveResult refused = settingsjson::SaveSettingsToFolder(folder, win);
    // Restored before the checks because font outlives this test.
    font = keptFont;
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.exceptionText.empty());
    EXPECT_EQ(ReadFile(path), R"({"fontSize": 12})");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SettingsJsonTest, WorkingDirectoryCopyIsTakenOnlyWhenPlainlyOursAndNeverDeleted)
{
    const std::string local = workDir + "/settings.json";
    const std::string ours = R"({"fontSize": 14, "font": "Mono", "imageDuration": 5})";

    WriteFile(local, R"({"fontSize": 14})"); // one matching key: not plainly ours
    EXPECT_FALSE(Load().loaded);
    EXPECT_TRUE(fs::exists(local));
    // Makes sure the next load again starts without a per-user file, the condition for looking at
    // the working directory. Removing a file that is not there is no error.
    fs::remove(path);

    WriteFile(local, ours);
    const SettingsLoadResult r = Load();
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(fontSize, 14);
    EXPECT_EQ(ReadFile(local), ours); // still there, untouched
    // The take-over also writes the values to the per-user file, so later starts no longer depend
    // on the working directory.
    EXPECT_EQ(json::parse(ReadFile(path))["font"], "Mono");

    // With a per-user file present, the working-directory copy is ignored.
    WriteSettings(R"({"fontSize": 9})");
    Load();
    // 9 is the per-user value and 14 the one in the working directory, so the number shows which
    // file was read.
    EXPECT_EQ(fontSize, 9);
    EXPECT_EQ(ReadFile(local), ours);
}

} // namespace
