#include "core/Settings.h"
#include "platform/PlatformPaths.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(SettingsTest, EffectiveTransitionFollowsModeSwitchAndCap)
{
    struct Case {
        bool use;
        int mode;
        double seconds;
        double effective;
        bool crossFade;
    };
    const Case cases[] = {
        {true, 1, 45.0, 30.0, true}, {true, 1, 0.5, 0.5, true},   {true, 2, 1.5, 1.5, false},
        {true, 0, 1.5, 0.0, false},  {false, 1, 1.5, 0.0, false}, {true, 1, 0.0, 0.0, false},
        {true, 1, -2.0, 0.0, false},
    };
    for (const Case& c : cases) {
        useTransitions = c.use;
        transitionMode = c.mode;
        transitionDurationSecondsSetting = c.seconds;
        RecomputeEffectiveTransition();
        EXPECT_DOUBLE_EQ(EffectiveTransitionSeconds, c.effective) << c.mode << " " << c.seconds;
        EXPECT_EQ(CrossFadeEnabled, c.crossFade) << c.mode << " " << c.seconds;
    }
}

TEST(SettingsTest, InitialValuesMatchTheFactoryTable)
{
    EXPECT_EQ(font, "Arial");
    EXPECT_EQ(treeFont, "Arial");
    EXPECT_EQ(generatedListBoxFont, "Arial");
    EXPECT_EQ(panelBgColor, "#FFFFFF");
    EXPECT_EQ(labelsFontColor, "#000000");
    EXPECT_EQ(triviaBgPercent, 30);
    EXPECT_TRUE(showSplashScreen);
    EXPECT_EQ(kBuiltInGenres.front(), std::string("Rock"));
    EXPECT_EQ(kBuiltInGenres.back(), std::string("Show Tunes"));
}

TEST(SettingsTest, DefaultsKeepSetFoldersAndNeverShareTheMusicFolder)
{
    const std::string base = platform::DocumentsDir() + "/Pictavo";
    pictavo_test::TempDir own;
    databaseFolder = own.file("mydb");
    exportFolder.clear();
    imageDestinationFolder.clear();
    audioDestinationFolder.clear();
    audioSourceFolder = own.file("music");
    treeFontSize = 0;
    fontSize = 14;
    triviaBaseFolder.clear();
    useUniqueSongs = true;

    ApplyDefaultSettings();

    EXPECT_EQ(databaseFolder, own.file("mydb"));
    EXPECT_FALSE(fs::exists(base + "/database"));
    EXPECT_EQ(exportFolder, base + "/export");
    EXPECT_EQ(imageDestinationFolder, base + "/image");
    // The work folder is emptied before copies: it must not be the music folder.
    EXPECT_EQ(audioDestinationFolder, base + "/audio-work");
    EXPECT_NE(audioDestinationFolder, audioSourceFolder);
    EXPECT_TRUE(fs::is_directory(audioDestinationFolder));
    EXPECT_TRUE(fs::is_directory(audioSourceFolder));
    EXPECT_EQ(fontSize, 10);
    EXPECT_EQ(treeFontSize, 10);
    EXPECT_EQ(triviaBaseFolder, base);
    EXPECT_TRUE(fs::is_directory(base + "/Trivia/Images/BG"));
    EXPECT_FALSE(useUniqueSongs);
}
