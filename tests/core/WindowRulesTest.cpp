// Rules the window follows for its place on the screen, its labels and its folder choosers,
// without a window.
#include "core/FolderChooserStart.h"
#include "core/FontLimits.h"
#include "core/LabelText.h"
#include "core/WindowPlacement.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(WindowPlacement, StaysWhereItIsInsideTheWorkAreaAndMovesOnlyWhenItMust)
{
    // A 1600 x 1000 screen whose top 24 pixels hold a panel.
    const ScreenRect area{0, 24, 1600, 976};
    // The wanted size is taken as far as there is room at the present place; only the needed size
    // can force a move. At y 200 there are 800 pixels below: needing 700 keeps the place, while
    // needing 900 moves the window up to 1000 - 900 = 100. Sideways it is the same: at x 900 a
    // needed width of 1300 moves it to 300, and it gets 1300, not the wanted 1400. A need beyond
    // the area is cut to the area.
    struct Case {
        const char* what;
        ScreenRect now;
        int wantW, wantH, needW, needH;
        ScreenRect placed;
    } cases[] = {
        {"fits where it is", {100, 24, 1400, 908}, 1400, 908, 1282, 908, {100, 24, 1400, 908}},
        {"grows only to the bottom edge", {100, 24, 1400, 908}, 1400, 1000, 1400, 908, {100, 24, 1400, 976}},
        {"wanted more than the room below: keeps its place, takes the room", {100, 200, 1400, 700}, 1400,
         908, 1300, 700, {100, 200, 1400, 800}},
        {"needs more than the room below: moves up just enough", {100, 200, 1400, 700}, 1400, 908, 1300, 900,
         {100, 100, 1400, 900}},
        {"never larger than the area", {0, 24, 1400, 775}, 1700, 1100, 1691, 993, {0, 24, 1600, 976}},
        {"dragged partly past the right edge: moved back in", {900, 40, 1400, 900}, 1400, 900, 1300, 900,
         {300, 40, 1300, 900}},
        {"above the area: brought down to it", {50, 0, 800, 600}, 800, 600, 800, 600, {50, 24, 800, 600}},
    };
    for (const Case& c : cases) {
        const ScreenRect got = PlaceWindowInWorkArea(c.now, c.wantW, c.wantH, c.needW, c.needH, area);
        EXPECT_EQ(got.x, c.placed.x) << c.what;
        EXPECT_EQ(got.y, c.placed.y) << c.what;
        EXPECT_EQ(got.width, c.placed.width) << c.what;
        EXPECT_EQ(got.height, c.placed.height) << c.what;
        // Whatever happens, the whole window is in the area.
        EXPECT_GE(got.x, area.x) << c.what;
        EXPECT_GE(got.y, area.y) << c.what;
        EXPECT_LE(got.x + got.width, area.x + area.width) << c.what;
        EXPECT_LE(got.y + got.height, area.y + area.height) << c.what;
    }
}

// Each ampersand is doubled so that the label shows it instead of taking it as a shortcut mark.
// Doubled ones are not recognised as already escaped, "&&" becoming "&&&&", so a text must be
// escaped exactly once.
TEST(LabelText, EveryAmpersandIsShownAndNothingElseChanges)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Disable Unique & Add", "Disable Unique && Add"},
        {"Rock & Roll Classics", "Rock && Roll Classics"},
        {"&&", "&&&&"},
        {"Keep Unique", "Keep Unique"},
        {"", ""},
        {"Caf\xC3\xA9 & Jazz", "Caf\xC3\xA9 && Jazz"},
    };
    for (const auto& [text, label] : cases) EXPECT_EQ(EscapeLabelMnemonics(text), label) << text;
}

// Sizes up to and including the limit pass unchanged; 40 is above it and is drawn at the limit.
TEST(FontLimits, StoredSizesAboveTheLargestAreDrawnAtIt)
{
    EXPECT_EQ(LabelFontSizeShown(10), 10);
    EXPECT_EQ(LabelFontSizeShown(kLargestFontSize), kLargestFontSize);
    EXPECT_EQ(LabelFontSizeShown(40), kLargestFontSize);
}

TEST(FolderChooserStart, TheFieldsFolderElseTheFirstDefaultThatExists)
{
    pictavo_test::TempDir dir;
    const std::string field = dir.file("field");
    const std::string fallback = dir.file("fallback");
    std::filesystem::create_directories(field);
    std::filesystem::create_directories(fallback);
    // Only named, never created, so it stands for a folder that no longer exists.
    const std::string gone = dir.file("gone");
    const std::string file = dir.file("a-file.txt");
    pictavo_test::WriteFile(file, "x");

    EXPECT_EQ(FolderChooserStart(field, {fallback}), field);
    // Defaults are tried in their order, and a missing one is skipped rather than ending the
    // search.
    EXPECT_EQ(FolderChooserStart("", {gone, fallback}), fallback);
    EXPECT_EQ(FolderChooserStart(gone, {fallback}), fallback);
    EXPECT_EQ(FolderChooserStart(file, {fallback}), fallback); // a file is no folder to open in
    // With neither the field nor a default usable, the chooser starts at the root, so the result
    // is never empty.
    EXPECT_EQ(FolderChooserStart(gone, {gone}), "/");
}
