// The settings value read from and written to its document, key by key, without files:
// a damaged key takes its default (or is held to its range) and is named, every other key
// keeps the user's value, and keys this program does not know are kept.
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "support/SettingsStart.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

using nlohmann::json;
using settingsjson::KeyProblem;

namespace {

/// The values start-up holds before the first load: its documents folders.
Settings StartValues()
{
    return pictavo_test::StartFoldersUnder("/docs/Pictavo");
}

/// A user's settings: every key away from its default, so a key that fell back shows.
json UsersDocument()
{
    Settings s;
    s.imageDuration = 7;
    s.transitionDuration = 3;
    s.transitionMode = 0;
    s.databaseFolder = "/home/u/db";
    s.font = "Courier";
    s.fontSize = 14;
    s.exportFolder = "/home/u/export";
    s.audioSourceFolder = "/home/u/Music";
    s.audioDestinationFolder = "/home/u/work/audio";
    s.defaultVideoDurationHours = 1;
    s.defaultVideoDurationMinutes = 2;
    s.defaultVideoDurationSeconds = 3;
    s.defaultImageDuration = 8;
    s.scanAudioOnStartup = true;
    s.resolutionWidth = 3840;
    s.resolutionHeight = 2160;
    s.imageDestinationFolder = "/home/u/work/image";
    s.useTransitions = false;
    s.transitionDurationSecondsSetting = 1.5;
    s.treeFont = "Serif";
    s.treeFontSize = 11;
    s.listBoxFont = "Mono";
    s.listBoxFontSize = 12;
    s.generatedListBoxFont = "Sans";
    s.generatedListBoxFontSize = 13;
    s.showSplashScreen = false;
    s.treeFontColor = "#112233";
    s.listBoxFontColor = "#223344";
    s.panelBgColor = "#334455";
    s.tabsBgColor = "#445566";
    s.labelsFontColor = "#556677";
    s.generatedListFontColor = "#667788";
    s.treeBgColor = "#778899";
    s.listBoxBgColor = "#8899AA";
    s.generatedListBgColor = "#99AABB";
    s.audioDeviceType = "ALSA";
    s.audioDeviceName = "Speakers";
    s.audioVolume = 0.25;
    s.useUniqueSongs = true;
    s.triviaBgPercent = 12;
    s.exportEDL = false;
    s.edlMarkerColor = "Red";
    s.hasAudioTrash = true;
    s.imageTrashByDb = {"Holidays", "Work"};
    s.triviaBaseFolder = "/home/u/trivia";
    return settingsjson::SettingsDocumentOf(s);
}

TEST(SettingsReadTest, ADamagedKeyTakesItsDefaultAndEveryOtherKeyKeepsTheUsersValue)
{
    struct Case {
        const char* key;
        json stored; ///< null json() with missing = true removes the key
        bool missing;
        const char* problem;
        json expected; ///< the key's value after the load
    };
    const json users = UsersDocument();
    const Case cases[] = {
        // The values the fault was seen with: each used to reset eleven other keys.
        {"fontSize", "12", false, "wrong type", 10},
        {"useUniqueSongs", 1, false, "wrong type", false},
        {"audioVolume", "0.5", false, "wrong type", 0.8},
        {"exportFolder", json(), false, "null", "/docs/Pictavo/export"},
        // Wrong types and nulls of every kind of key.
        {"databaseFolder", 5, false, "wrong type", "/docs/Pictavo/database"},
        {"showSplashScreen", json(), false, "null", true},
        {"transitionDurationSecondsSetting", "long", false, "wrong type", 0.5},
        {"treeFontSize", json::array(), false, "wrong type", 14}, // the file's fontSize
        {"imageTrashByDb", "Holidays", false, "wrong type", json::array()},
        {"imageTrashByDb", json::array({"Holidays", 3}), false, "wrong type", json::array({"Holidays"})},
        {"edlMarkerColor", json::object(), false, "wrong type", "Blue"},
        // Out of range: clamped where the key is held to a range, else its default.
        {"triviaBgPercent", 80, false, "out of range", 50},
        {"triviaBgPercent", 0, false, "out of range", 1},
        {"audioVolume", 1.5, false, "out of range", 0.8},
        {"audioVolume", -0.2, false, "out of range", 0.8},
        {"defaultVideoDurationHours", 99, false, "out of range", 24},
        {"defaultImageDuration", -3, false, "out of range", 0},
        {"imageDuration", 1e30, false, "out of range", INT_MAX},
        {"resolutionWidth", -5000000000LL, false, "out of range", INT_MIN},
        {"edlMarkerColor", "Turquoise", false, "out of range", "Blue"},
        // Missing: the key's own fallback, which may be another key of the same file.
        {"fontSize", json(), true, "missing", 10},
        {"treeFont", json(), true, "missing", "Courier"},
        {"generatedListFontColor", json(), true, "missing", "#223344"},
        {"panelBgColor", json(), true, "missing", ""},
        {"exportEDL", json(), true, "missing", false},
        {"triviaBaseFolder", json(), true, "missing", "/docs/Pictavo"},
    };
    for (const Case& c : cases) {
        json doc = users;
        if (c.missing)
            doc.erase(c.key);
        else
            doc[c.key] = c.stored;
        const settingsjson::SettingsRead read = settingsjson::ReadSettings(doc, StartValues());
        const json back = settingsjson::SettingsDocumentOf(read.values);
        EXPECT_EQ(read.problems, std::vector<KeyProblem>({{c.key, c.problem}})) << c.key << " " << c.stored;
        EXPECT_EQ(back[c.key], c.expected) << c.key << " " << c.stored;
        json others = back;
        json usersOthers = users;
        others.erase(c.key);
        usersOthers.erase(c.key);
        if (std::string(c.key) == "exportFolder") {
            others.erase("assetFolder");
            usersOthers.erase("assetFolder");
        }
        EXPECT_EQ(others, usersOthers) << c.key << " " << c.stored;
    }
}

TEST(SettingsReadTest, TheKeysOwnConversionsAreNoProblem)
{
    struct Case {
        const char* key;
        json stored;
        json expected;
    };
    const Case cases[] = {
        {"imageDuration", 7.9, 7},                    // a fraction is cut toward zero
        {"imageDuration", true, 1},                   // true and false count as 1 and 0
        {"edlMarkerColor", " red ", "Red"},           // the offered colour the name stands for
        {"edlMarkerColor", "", "Blue"},               // an empty name keeps the colour
        {"generatedListBoxFont", "", "Mono"},         // the available list's font
        {"generatedListBoxFontSize", 0, 12},          // likewise its size
        {"exportFolder", "", "/docs/Pictavo/export"}, // an empty folder keeps start-up's
        {"triviaBaseFolder", "", "/docs/Pictavo"},
    };
    for (const Case& c : cases) {
        json doc = UsersDocument();
        doc[c.key] = c.stored;
        const settingsjson::SettingsRead read = settingsjson::ReadSettings(doc, StartValues());
        EXPECT_TRUE(read.problems.empty()) << c.key << ": " << settingsjson::DescribeProblems(read.problems);
        EXPECT_EQ(settingsjson::SettingsDocumentOf(read.values)[c.key], c.expected) << c.key;
    }
}

TEST(SettingsReadTest, AHealthyDocumentComesBackAsItWasWithUnknownKeysKept)
{
    json doc = UsersDocument();
    doc["pluginSettings"] = {{"zoom", 3}, {"list", {1, 2}}};
    doc["aFutureSwitch"] = true;
    const settingsjson::SettingsRead read = settingsjson::ReadSettings(doc, StartValues());
    EXPECT_TRUE(read.problems.empty()) << settingsjson::DescribeProblems(read.problems);
    EXPECT_EQ(read.values.fontSize, 14);
    EXPECT_EQ(read.values.imageTrashByDb, (std::set<std::string>{"Holidays", "Work"}));
    EXPECT_EQ(settingsjson::SettingsDocumentOf(read.values), doc);
    EXPECT_EQ(settingsjson::SettingsWrittenForm(settingsjson::SettingsDocumentOf(read.values)),
              settingsjson::SettingsWrittenForm(doc));

    // "assetFolder" is written from the export folder, never read or kept as it stood.
    doc["assetFolder"] = "/somewhere/else";
    EXPECT_EQ(settingsjson::SettingsDocumentOf(
                  settingsjson::ReadSettings(doc, StartValues()).values)["assetFolder"],
              "/home/u/export");
}

TEST(SettingsReadTest, AnEmptyOrForeignDocumentGivesEveryKeyItsFallback)
{
    for (const json& doc : {json::object(), json::array({1, 2}), json("text"), json()}) {
        const settingsjson::SettingsRead read = settingsjson::ReadSettings(doc, StartValues());
        EXPECT_EQ(read.problems.size(), 45u) << doc;
        for (const KeyProblem& p : read.problems) EXPECT_EQ(p.what, "missing") << p.key;
        EXPECT_EQ(read.values.exportFolder, "/docs/Pictavo/export");
        EXPECT_EQ(read.values.panelBgColor, ""); // no colour, not white
        EXPECT_EQ(read.values.triviaBgPercent, 30);
        EXPECT_EQ(read.values.edlMarkerColor, "Blue");
        EXPECT_TRUE(read.values.otherKeys.empty());
    }
}

TEST(SettingsReadTest, AFirstStartStoresWhatThePageShowsFirst)
{
    const Settings first = settingsjson::FactorySettings(StartValues());
    const json doc = settingsjson::SettingsDocumentOf(first);
    EXPECT_EQ(doc.size(), 46u);
    EXPECT_EQ(doc["triviaBgPercent"], 50);
    EXPECT_EQ(doc["exportEDL"], true);
    EXPECT_EQ(doc["edlMarkerColor"], "Blue");
    EXPECT_EQ(doc["audioVolume"], 0.8);
    EXPECT_EQ(doc["databaseFolder"], "/docs/Pictavo/database");
    EXPECT_EQ(doc["assetFolder"], doc["exportFolder"]);
    EXPECT_EQ(doc["triviaBaseFolder"], "/docs/Pictavo");
    // What a first start wrote reads back with no problem at all.
    EXPECT_TRUE(settingsjson::ReadSettings(doc, StartValues()).problems.empty());
}

TEST(SettingsReadTest, WrittenFormHasSortedKeysFourSpacesAndNoFinalLineBreak)
{
    const std::string text = settingsjson::SettingsWrittenForm(json{{"b", 1}, {"a", {{"d", 2}, {"c", 3}}}});
    EXPECT_EQ(text, "{\n    \"a\": {\n        \"c\": 3,\n        \"d\": 2\n    },\n    \"b\": 1\n}");
}

} // namespace
