// The settings session with real files, without a window: loading once key by key, keeping
// a damaged file aside before it is replaced, leaving a file alone when nothing changed,
// keeping keys it does not know, and writing at once when a setting changes.
#include "core/LoggerUtils.h"
#include "core/SettingsJson.h"
#include "core/SettingsSession.h"
#include "support/SettingsStart.h"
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

class SettingsSessionTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string folder = dir.file("Pictavo");
    std::string path = dir.file("Pictavo/settings.json");

    void SetUp() override { LoggerUtils::Init(dir.file("logs")); }

    /// Start-up's documents folders, in the test's own folder.
    Settings Start() const { return pictavo_test::StartFoldersUnder(dir.file("docs")); }

    /// A user's file as the program writes it, every key away from its default.
    json UsersDocument() const
    {
        Settings s = Start();
        s.fontSize = 14;
        s.font = "Courier";
        s.useUniqueSongs = true;
        s.audioVolume = 0.25;
        s.exportFolder = dir.file("mine/export");
        s.audioSourceFolder = dir.file("mine/Music");
        s.databaseFolder = dir.file("mine/db");
        s.imageDestinationFolder = dir.file("mine/work/image");
        s.audioDestinationFolder = dir.file("mine/work/audio");
        s.triviaBgPercent = 10;
        s.exportEDL = false;
        s.edlMarkerColor = "Red";
        s.defaultImageDuration = 7;
        s.imageTrashByDb = {"Holidays"};
        return settingsjson::SettingsDocumentOf(s);
    }

    std::string AppLog() const { return ReadFile(dir.file("logs/app.log")); }
};

TEST_F(SettingsSessionTest, ADamagedKeyKeepsEveryOtherKeyAndTheFileIsKeptAsideOnceBeforeItIsReplaced)
{
    struct Case {
        const char* key;
        json stored;
        bool missing;
        json repaired;
    };
    const Case cases[] = {
        {"fontSize", "12", false, 10},      {"useUniqueSongs", 1, false, false},
        {"audioVolume", "0.5", false, 0.8}, {"exportFolder", json(), false, dir.file("docs/export")},
        {"triviaBgPercent", 80, false, 50}, {"defaultImageDuration", json(), true, 10},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        json damaged = UsersDocument();
        if (c.missing)
            damaged.erase(c.key);
        else
            damaged[c.key] = c.stored;
        const std::string usersText = damaged.dump(4);
        WriteFile(path, usersText);

        SettingsSession session(folder, Start());
        const SessionOutcome loaded = session.Load();
        if (c.missing) {
            // An older version's file lacks keys: filled in and logged, with no box.
            EXPECT_TRUE(loaded.message.text.empty()) << loaded.message.text;
        } else {
            EXPECT_NE(loaded.message.text.find(std::string("  - ") + c.key + " ("), std::string::npos) << c.key;
            EXPECT_EQ(loaded.message.caption, "Settings");
        }
        EXPECT_NE(
            AppLog().find(
                std::string("WARNING: Settings that could not be used took their default values: ") + c.key),
            std::string::npos)
            << c.key;
        // Nothing is written while loading.
        EXPECT_EQ(ReadFile(path), usersText) << c.key;

        // What a close does: the repaired settings go to disk, the user's text beside them.
        session.Save();
        EXPECT_EQ(ReadFile(path + ".corrupt"), usersText) << c.key;
        const json saved = json::parse(ReadFile(path));
        EXPECT_EQ(saved[c.key], c.repaired) << c.key;
        json others = saved;
        json usersOthers = UsersDocument();
        for (json* doc : {&others, &usersOthers}) {
            doc->erase(c.key);
            if (std::string(c.key) == "exportFolder") doc->erase("assetFolder");
        }
        EXPECT_EQ(others, usersOthers) << c.key;

        // Kept aside once: the next change replaces the repaired file alone.
        session.SetUniqueSongs(false);
        EXPECT_FALSE(fs::exists(path + ".corrupt.2")) << c.key;
        EXPECT_EQ(ReadFile(path + ".corrupt"), usersText) << c.key;
    }
}

TEST_F(SettingsSessionTest, AFileIsLeftByteForByteWhenNothingChanged)
{
    // The program's own writing, and a hand-written file with keys the program does not know.
    json handWritten = UsersDocument();
    handWritten["futureOption"] = {{"level", 3}};
    const std::string texts[] = {settingsjson::SettingsWrittenForm(UsersDocument()),
                                 handWritten.dump(2) + "\n"};
    for (const std::string& text : texts) {
        WriteFile(path, text);
        SettingsSession session(folder, Start());
        EXPECT_TRUE(session.Load().message.text.empty());
        session.Save();
        session.Save();
        EXPECT_EQ(ReadFile(path), text);
        EXPECT_FALSE(fs::exists(path + ".corrupt"));
    }
}

TEST_F(SettingsSessionTest, AChangeIsWrittenAtOnceWithTheUnknownKeysKept)
{
    json doc = UsersDocument();
    doc["futureOption"] = {{"level", 3}};
    WriteFile(path, doc.dump(4));
    SettingsSession session(folder, Start());
    session.Load();

    const SessionOutcome changed = session.SetTriviaBgPercent(33);
    EXPECT_EQ(changed.status, "Blank BG count: 33");
    const json saved = json::parse(ReadFile(path));
    EXPECT_EQ(saved["triviaBgPercent"], 33);
    EXPECT_EQ(saved["futureOption"], doc["futureOption"]);
    EXPECT_EQ(saved["fontSize"], 14);
    EXPECT_EQ(ReadFile(path),
              settingsjson::SettingsWrittenForm(saved)); // sorted, four spaces, no final newline
}

TEST_F(SettingsSessionTest, WithoutAReadableFileTheFactorySettingsAreWrittenAtOnce)
{
    struct Case {
        const char* text; ///< nullptr: no file
        bool keptAside;
    };
    const Case cases[] = {{nullptr, false}, {"", true}, {"{not json", true}, {"[1, 2]", true}, {"42", true}};
    for (const Case& c : cases) {
        fs::remove_all(folder);
        if (c.text) WriteFile(path, c.text);
        SettingsSession session(folder, Start());
        const SessionOutcome loaded = session.Load();
        EXPECT_EQ(fs::exists(path + ".corrupt"), c.keptAside) << (c.text ? c.text : "no file");
        if (c.keptAside) {
            EXPECT_EQ(ReadFile(path + ".corrupt"), c.text);
            EXPECT_NE(loaded.message.text.find("could not be read"), std::string::npos);
        }
        const json saved = json::parse(ReadFile(path));
        EXPECT_EQ(saved.size(), 46u);
        EXPECT_EQ(saved["triviaBgPercent"], 50);
        EXPECT_EQ(saved["exportEDL"], true);
        EXPECT_EQ(saved["edlMarkerColor"], "Blue");
        EXPECT_EQ(saved["databaseFolder"], dir.file("docs/database"));
        EXPECT_TRUE(fs::is_directory(dir.file("docs/Trivia/Images/BG")));
    }
}

TEST_F(SettingsSessionTest, AFailedSaveKeepsTheFileAndSaysSo)
{
    WriteFile(path, settingsjson::SettingsWrittenForm(UsersDocument()));
    SettingsSession session(folder, Start());
    session.Load();
    const std::string before = ReadFile(path);
    // A folder where the temporary file must go makes the write fail.
    fs::create_directories(path + ".tmp");
    session.SetUniqueSongs(false);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_NE(AppLog().find("ERROR: Failed to save settings: "), std::string::npos);
    const SessionOutcome told = session.Save(true);
    EXPECT_FALSE(told.ok);
    EXPECT_EQ(told.message.text, "Failed to save settings.");
    EXPECT_EQ(told.message.caption, "Error");
    fs::remove_all(path + ".tmp");

    // The change was kept in the session and goes to disk with the next save.
    const SessionOutcome saved = session.Save(true);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message.text, "Settings saved successfully!");
    EXPECT_EQ(json::parse(ReadFile(path))["useUniqueSongs"], false);
}

TEST_F(SettingsSessionTest, TheImageTrashReminderIsOnDiskAsSoonAsItChanges)
{
    WriteFile(path, settingsjson::SettingsWrittenForm(UsersDocument()));
    SettingsSession session(folder, Start());
    session.Load();

    session.MarkImageTrash("Work");
    EXPECT_EQ(json::parse(ReadFile(path))["imageTrashByDb"], json::array({"Holidays", "Work"}));
    EXPECT_TRUE(session.ImageTrashHolds("Work"));
    session.ClearImageTrash("Holidays");
    EXPECT_EQ(json::parse(ReadFile(path))["imageTrashByDb"], json::array({"Work"}));
    session.SetAudioTrash(true);
    EXPECT_EQ(json::parse(ReadFile(path))["hasAudioTrash"], true);

    // A new session (the next start) finds them.
    SettingsSession next(folder, Start());
    next.Load();
    EXPECT_TRUE(next.ImageTrashHolds("Work"));
    EXPECT_FALSE(next.ImageTrashHolds("Holidays"));
    EXPECT_TRUE(next.Values().hasAudioTrash);
}

TEST_F(SettingsSessionTest, WorkingDirectoryCopyIsTakenOnlyWhenPlainlyOursAndNeverDeleted)
{
    const std::string workDir = dir.file("work");
    const std::string local = workDir + "/settings.json";
    const std::string ours = R"({"fontSize": 14, "font": "Mono", "imageDuration": 5})";

    WriteFile(local, R"({"fontSize": 14})"); // one matching key: not plainly ours
    {
        SettingsSession session(folder, Start(), workDir);
        session.Load();
        EXPECT_EQ(session.Values().fontSize, 10);
    }
    EXPECT_TRUE(fs::exists(local));
    fs::remove(path);

    WriteFile(local, ours);
    {
        SettingsSession session(folder, Start(), workDir);
        session.Load();
        EXPECT_EQ(session.Values().fontSize, 14);
    }
    EXPECT_EQ(ReadFile(local), ours); // still there, untouched
    EXPECT_EQ(json::parse(ReadFile(path))["font"], "Mono");

    // With a per-user file present, the working-directory copy is ignored.
    WriteFile(path, settingsjson::SettingsWrittenForm(UsersDocument()));
    SettingsSession session(folder, Start(), workDir);
    session.Load();
    EXPECT_EQ(session.Values().font, "Courier");
    EXPECT_EQ(ReadFile(local), ours);
}

} // namespace
