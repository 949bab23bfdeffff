/*
 * Checks how a raw track title is cleaned for display and then made fit to be a folder name. The
 * table runs whole titles through both steps in that order, and the second test calls the single
 * text operations, which change their argument in place.
 */
#include "export/TrackTitles.h"

#include <gtest/gtest.h>

TEST(TrackTitles, WorkedExamples)
{
    struct Row {
        const char* title;
        const char* cleaned;
        const char* folder;
    };
    // A plain number up to 50 counts as a track number, so "50 Song" loses it and "51 Song" does
    // not. Four digits with a leading zero are removed as well, but 2024 stays. A title that would
    // have nothing left after its number is kept whole.
    const Row rows[] = {
        {"01 - Intro [Live]", "Intro", "Intro"},
        {"1-05 Song Title", "Song Title", "Song Title"},
        {"01.02 Song", "Song", "Song"},
        {"3 . 4 Song", "Song", "Song"},
        {"2-11 - Blue (Radio Edit)", "Blue", "Blue"},
        {"0003_My_Song (Remastered 2011)", "My Song", "My Song"},
        {"0001 Song", "Song", "Song"},
        {"001 Song", "001 Song", "001 Song"},
        {"50 Song", "Song", "Song"},
        {"51 Song", "51 Song", "51 Song"},
        {"7 Years", "Years", "Years"},
        {"99 Luftballons", "99 Luftballons", "99 Luftballons"},
        {"2024 Remaster", "2024 Remaster", "2024 Remaster"},
        {"1999", "1999", "1999"},
        {"00001", "00001", "00001"},
        {"0001-", "0001-", "0001-"},
        {"07 -", "07 -", "07 -"},
        {"12 (Live)", "Live)", "Live)"},
        {"Song - [Acoustic]", "Song", "Song"},
        {"Intro ([x])", "Intro", "Intro"},
        {"[Live] Song", "[Live] Song", "[Live] Song"},
        {"(Intro)", "(Intro)", "(Intro)"},
        {"Track_07_-_Title", "Track 07 - Title", "Track 07 - Title"},
        {"Song  Title__Two", "Song Title Two", "Song Title Two"},
        {"10. Artist - Song: Live?", "Artist - Song: Live?", "Artist - Song_ Live_"},
        {"A/B Test", "A/B Test", "A_B Test"},
        {"   ", "", "Untitled"},
        {"Song\tTitle", "Song Title", "Song Title"},
        {"03 Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
         "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const auto& r : rows) {
        const std::string cleaned = CleanTrackTitle(r.title);
        EXPECT_EQ(cleaned, r.cleaned) << "title: " << r.title;
        // The cleaned title is the input here, not the raw one. Characters such as / : and ?
        // become underscores, and an empty title becomes "Untitled".
        EXPECT_EQ(SanitizeFolderName(cleaned), r.folder) << "title: " << r.title;
    }
    EXPECT_EQ(SanitizeFolderName("? *"), "_ _");
    EXPECT_EQ(SanitizeFolderName(" \t "), "Untitled");
}

TEST(TrackTitles, BuildingBlocks)
{
    std::string t = "[x]  y (z) ";
    CutAtBracket(t);
    EXPECT_EQ(t, "[x]  y (z) "); // a leading bracket leaves the text untouched, white space included
    // The dash and spaces before the bracket go with it.
    t = "Song  - (x)";
    CutAtBracket(t);
    EXPECT_EQ(t, "Song");
    // Runs shrink to one space, but the ends are not trimmed.
    t = "  a \t b  ";
    CollapseWhitespace(t);
    EXPECT_EQ(t, " a b ");
    // With no title behind the number, the function returns false and leaves the text alone.
    t = "1-05";
    EXPECT_FALSE(StripDiscTrackPrefix(t));
    EXPECT_EQ(t, "1-05");
    t = "07 -";
    EXPECT_FALSE(StripTrackNumberPrefix(t));
    EXPECT_EQ(t, "07 -");
    t = "07 - X";
    EXPECT_TRUE(StripTrackNumberPrefix(t));
    EXPECT_EQ(t, "X");
}
