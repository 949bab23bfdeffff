// The settings value's own rules: its first values, the transition it derives and the
// documents folders a start falls back to.
#include "core/Settings.h"
#include "platform/PlatformPaths.h"

#include <gtest/gtest.h>

// The effective length is zero unless the switch is on, the mode is not 0 and the duration is
// above zero; it is then capped at 30, so 45.0 gives 30.0 and 0.5 stays 0.5. Cross-fading needs
// mode 1 as well as a positive length: mode 2 with 1.5 seconds keeps its length but does not
// cross-fade.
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
        Settings s;
        s.useTransitions = c.use;
        s.transitionMode = c.mode;
        s.transitionDurationSecondsSetting = c.seconds;
        EXPECT_DOUBLE_EQ(s.EffectiveTransitionSeconds(), c.effective) << c.mode << " " << c.seconds;
        EXPECT_EQ(s.CrossFadeEnabled(), c.crossFade) << c.mode << " " << c.seconds;
    }
}

TEST(SettingsTest, InitialValuesMatchTheFactoryTable)
{
    // Default construction alone must give these values; nothing is loaded first. The database
    // folder starts empty here, whereas DocumentsStartSettings() fills it in.
    const Settings s;
    EXPECT_EQ(s.font, "Arial");
    EXPECT_EQ(s.treeFont, "Arial");
    EXPECT_EQ(s.generatedListBoxFont, "Arial");
    EXPECT_EQ(s.panelBgColor, "#FFFFFF");
    EXPECT_EQ(s.labelsFontColor, "#000000");
    EXPECT_EQ(s.triviaBgPercent, 30);
    EXPECT_TRUE(s.showSplashScreen);
    EXPECT_TRUE(s.exportEDL);
    EXPECT_EQ(s.edlMarkerColor, "Blue");
    EXPECT_TRUE(s.databaseFolder.empty());
    // Only the two ends of the genre list are pinned, which catches a reordering there without
    // repeating the list.
    EXPECT_EQ(kBuiltInGenres.front(), std::string("Rock"));
    EXPECT_EQ(kBuiltInGenres.back(), std::string("Show Tunes"));
}

TEST(SettingsTest, StartFoldersLieUnderDocumentsAndNeverShareTheMusicFolder)
{
    // Built from the same platform call as the settings, so the expectation follows the documents
    // folder of the machine.
    const std::string base = platform::DocumentsDir() + "/Pictavo";
    const Settings start = DocumentsStartSettings();
    EXPECT_EQ(start.databaseFolder, base + "/database");
    EXPECT_EQ(start.exportFolder, base + "/export");
    EXPECT_EQ(start.imageDestinationFolder, base + "/image");
    EXPECT_EQ(start.audioSourceFolder, base + "/audio");
    // The work folder is emptied before copies: it must not be the music folder.
    EXPECT_EQ(start.audioDestinationFolder, base + "/audio-work");
    EXPECT_EQ(start.triviaBaseFolder, base);
}
