/*
 * Checks the arithmetic behind a set of trivia slides, without rendering any. The slot plan turns
 * an entry count and a background percentage into blanks, a total and a number width; the blank
 * positions are computed from that plan, and the file names use such a width. Further tests fix
 * the alignment choice, line positions, preview size and summary text, whose image counts must
 * agree with the plan. The expected values are exact, so a change in rounding shows up here.
 */
#include "trivia/TriviaPlan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(TriviaSlotPlanTest, EntriesPercentagesAndBlankPositions)
{
    struct Row {
        int entries, maxEntries, percent;
        int n, p, b, T, w;
        std::vector<int> blanks; // all blank file numbers, or first three + last when long
    };
    // Blanks are the percentage of the used entries, rounded up: 7 entries at 30% give 2.1, so 3
    // blanks and 10 files. The percentage is held between 1 and 50, and no entries means no
    // blanks. The expected positions fit k * T / (b + 1), rounded down, for k from 1 to b: with T
    // = 10 and b = 3 that is 2.5, 5 and 7.5, giving 2, 5 and 7. The width is at least two digits.
    const std::vector<Row> rows = {
        {1, 20, 30, 1, 30, 1, 2, 2, {1}},
        {2, 20, 50, 2, 50, 1, 3, 2, {1}},
        {3, 20, 50, 3, 50, 2, 5, 2, {1, 3}},
        {7, 20, 30, 7, 30, 3, 10, 2, {2, 5, 7}},
        {10, 20, 1, 10, 1, 1, 11, 2, {5}},
        {20, 20, 30, 20, 30, 6, 26, 2, {3, 7, 11, 14, 18, 22}},
        {100, 500, 30, 100, 30, 30, 130, 3, {4, 8, 12, 125}},
        {500, 500, 50, 500, 50, 250, 750, 3, {2, 5, 8, 747}},
        {40, 20, 30, 20, 30, 6, 26, 2, {3, 7, 11, 14, 18, 22}}, // only the first 20 entries
        {20, 20, 0, 20, 1, 1, 21, 2, {10}},                     // percentage clamped up
        {20, 20, 75, 20, 50, 10, 30, 2, {2, 5, 8, 27}},         // and down
        {0, 20, 30, 0, 30, 0, 0, 2, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.entries) + " entries, max " + std::to_string(r.maxEntries) + ", " +
                     std::to_string(r.percent) + "%");
        const TriviaSlotPlan plan = MakeTriviaSlotPlan(r.entries, r.maxEntries, r.percent);
        EXPECT_EQ(plan.entriesUsed, r.n);
        EXPECT_EQ(plan.percent, r.p);
        EXPECT_EQ(plan.blanks, r.b);
        EXPECT_EQ(plan.total, r.T);
        EXPECT_EQ(plan.numberWidth, r.w);
        const std::vector<int> blanks = TriviaBlankNumbers(plan);
        // Stops the test on a wrong count, because the iterator arithmetic and back() below need
        // enough elements.
        ASSERT_EQ(static_cast<int>(blanks.size()), r.b);
        // A long row lists just four numbers, so its size differs from the blank count and the
        // comparison uses the first three and the last.
        if (static_cast<int>(r.blanks.size()) == r.b) {
            EXPECT_EQ(blanks, r.blanks);
        } else {
            EXPECT_EQ(std::vector<int>(blanks.begin(), blanks.begin() + 3),
                      std::vector<int>(r.blanks.begin(), r.blanks.begin() + 3));
            EXPECT_EQ(blanks.back(), r.blanks.back());
        }
    }
}

TEST(TriviaSlotPlanTest, NumberWidthFollowsTotal)
{
    // At 1%, both 98 and 99 entries round up to one blank. The totals are therefore 99 and 100,
    // and the second needs a third digit.
    EXPECT_EQ(MakeTriviaSlotPlan(98, 500, 1).total, 99);
    EXPECT_EQ(MakeTriviaSlotPlan(98, 500, 1).numberWidth, 2);
    EXPECT_EQ(MakeTriviaSlotPlan(99, 500, 1).total, 100);
    EXPECT_EQ(MakeTriviaSlotPlan(99, 500, 1).numberWidth, 3);
}

TEST(TriviaFileNameTest, PatternsGiveDistinctPngNames)
{
    struct Case {
        std::string pattern;
        int slot;
        int width;
        std::string expected;
    };
    // Slots count from zero and file numbers from one, so slot 129 gives 130. An existing .png
    // ending is kept in its own letter case, while .jpg is treated as part of the name and gets
    // .png after it. The dot in "set.v2/Quiz" belongs to the folder, so the number still goes at
    // the end.
    const std::vector<Case> cases = {
        {"World History-${num}.png", 0, 2, "World History-01.png"},
        {"${subject}-${num}.png", 4, 2, "Science-05.png"},
        {"Quiz-${num}.PNG", 0, 2, "Quiz-01.PNG"},
        {"Quiz-${num}.jpg", 0, 2, "Quiz-01.jpg.png"},
        {"q${num}", 129, 3, "q130.png"},
        {"q${num}-${num}.png", 0, 3, "q001-001.png"},
        // Without a number every slot would share one name and overwrite the previous slide.
        {"Quiz.png", 0, 2, "Quiz-01.png"},
        {"Quiz.png", 1, 2, "Quiz-02.png"},
        {"Quiz", 6, 2, "Quiz-07.png"},
        {"${subject}", 0, 2, "Science-01.png"},
        {"set.v2/Quiz", 0, 2, "set.v2/Quiz-01.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriviaSlotFileName(c.pattern, "Science", c.slot, c.width), c.expected) << c.pattern;

    // Even a pattern with no placeholder must give 26 slots 26 different names.
    std::set<std::string> names;
    for (int j = 0; j < 26; ++j) names.insert(TriviaSlotFileName("same.png", "S", j, 2));
    EXPECT_EQ(names.size(), 26u);
}

TEST(TriviaFileNameTest, DefaultPatternAndBatchSubfolders)
{
    // A single file has its subject written into the pattern; batch mode keeps the placeholder, so
    // one pattern can serve files with different subjects.
    EXPECT_EQ(DefaultTriviaPattern("World History", false), "World History-${num}.png");
    EXPECT_EQ(DefaultTriviaPattern("World History", true), "${subject}-${num}.png");

    std::set<std::string> used;
    // Each call records its result in used, so the order of these calls matters. Names are
    // compared without regard to case, as "science" and "Science" would be one folder on some file
    // systems; the suffix counts up while the requested spelling stays.
    EXPECT_EQ(UniqueTriviaSubfolderName("Science", used), "Science");
    EXPECT_EQ(UniqueTriviaSubfolderName("Sports", used), "Sports");
    EXPECT_EQ(UniqueTriviaSubfolderName("science", used), "science_2");
    EXPECT_EQ(UniqueTriviaSubfolderName("Science", used), "Science_3");
}

TEST(TriviaAlignmentTest, RandomHashForSeed12345)
{
    const int seed = 12345;
    struct Row {
        int index;
        int h;
        int v;
    };
    // The random choice depends on index and seed alone, so a slide can be drawn again with the
    // same alignment. These rows fix the actual results: changing the hash would move text on
    // slides made with an existing seed. Index -1 gives the same result as index 0.
    const std::vector<Row> rows = {
        {0, TriviaHAlignLeft, TriviaVAlignBottom},  {1, TriviaHAlignCenter, TriviaVAlignMiddle},
        {2, TriviaHAlignRight, TriviaVAlignBottom}, {3, TriviaHAlignLeft, TriviaVAlignMiddle},
        {-1, TriviaHAlignLeft, TriviaVAlignBottom},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EffectiveTriviaHAlign(TriviaHAlignRandom, r.index, seed), r.h) << r.index;
        EXPECT_EQ(EffectiveTriviaVAlign(TriviaVAlignRandom, r.index, seed), r.v) << r.index;
    }
    // A fixed alignment ignores the index and seed, and a value outside the known range falls back
    // to left or top.
    EXPECT_EQ(EffectiveTriviaHAlign(TriviaHAlignRight, 1, seed), TriviaHAlignRight);
    EXPECT_EQ(EffectiveTriviaVAlign(TriviaVAlignMiddle, 0, seed), TriviaVAlignMiddle);
    EXPECT_EQ(EffectiveTriviaHAlign(7, 0, seed), TriviaHAlignLeft);
    EXPECT_EQ(EffectiveTriviaVAlign(-2, 0, seed), TriviaVAlignTop);

    // With fixed alignments and false as the second argument, slot 5 maps to index 0. A random
    // horizontal alignment, or true as the second argument, keeps the slot's own index.
    EXPECT_EQ(TriviaRenderIndexForSlot(5, false, TriviaHAlignLeft, TriviaVAlignTop), 0);
    EXPECT_EQ(TriviaRenderIndexForSlot(5, false, TriviaHAlignRandom, TriviaVAlignTop), 5);
    EXPECT_EQ(TriviaRenderIndexForSlot(5, true, TriviaHAlignLeft, TriviaVAlignTop), 5);
}

TEST(TriviaLayoutTest, WorkedNumbersAtFullHd)
{
    // 1920 x 1080, margin 80, line height 80 (an "Ay" of 64 pixels).
    const std::vector<int> three = {1000, 1000, 1000};
    // The margin is taken from both sides: 1920 - 2 * 80 = 1760.
    EXPECT_EQ(TriviaMaxLineWidth(1920, 80), 1760);
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignLeft, TriviaVAlignTop)[0].y, 80);
    // Three lines are 240 pixels high. Middle starts at (1080 - 240) / 2 = 420, ignoring the
    // margin; bottom starts at 1080 - 80 - 240 = 760.
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignLeft, TriviaVAlignMiddle)[0].y, 420);
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignLeft, TriviaVAlignBottom)[0].y, 760);
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignLeft, TriviaVAlignTop)[1].x, 80);
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignCenter, TriviaVAlignTop)[1].x, 460);
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, three, 80, TriviaHAlignRight, TriviaVAlignTop)[1].x, 840);

    const std::vector<int> thirteen(13, 100);
    const auto top = LayoutTriviaLines(1920, 1080, 80, thirteen, 80, TriviaHAlignLeft, TriviaVAlignTop);
    // The twelfth line starts at 80 + 11 * 80 = 960. A thirteenth would start at 1040, past the
    // bottom margin at 1000, and is left out.
    ASSERT_EQ(top.size(), 12u);
    EXPECT_EQ(top.back().y, 960);

    const std::vector<int> twenty(20, 100);
    const auto bottom = LayoutTriviaLines(1920, 1080, 80, twenty, 80, TriviaHAlignLeft, TriviaVAlignBottom);
    // Bottom alignment drops no lines here: 1600 pixels of text end at 1000, so the first line
    // starts at -600, above the slide.
    ASSERT_EQ(bottom.size(), 20u);
    EXPECT_EQ(bottom.front().y, -600);
    EXPECT_EQ(bottom.back().y + 80, 1000);

    // An over-long word: Right starts left of the margin, Center at the margin.
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, {2000}, 80, TriviaHAlignRight, TriviaVAlignTop)[0].x, -160);
    // Plain centring would give (1920 - 2000) / 2 = -40, so the left margin takes over.
    EXPECT_EQ(LayoutTriviaLines(1920, 1080, 80, {2000}, 80, TriviaHAlignCenter, TriviaVAlignTop)[0].x, 80);
    EXPECT_EQ(TriviaMaxLineWidth(1920, 960), 0);
    EXPECT_TRUE(LayoutTriviaLines(1920, 1080, 80, {}, 80, TriviaHAlignLeft, TriviaVAlignTop).empty());
}

TEST(TriviaPreviewSizeTest, WholeSlideFitsTheAreaInItsProportions)
{
    struct Case {
        int slideW, slideH, areaW, areaH, wantW, wantH;
    };
    // The side that limits the fit fills its area and the other is rounded to the nearest pixel:
    // 440 * 1080 / 1920 = 247.5 gives 248. A side that rounds to nothing still gets one pixel.
    const Case cases[] = {
        {1920, 1080, 440, 280, 440, 248}, // wide slide: the width decides
        {1080, 1920, 440, 280, 158, 280}, // tall slide: the height decides
        {1920, 1080, 1920, 1080, 1920, 1080},
        {640, 480, 1280, 960, 1280, 960},  // a small slide grows to the area
        {7680, 4320, 441, 1000, 441, 248}, // largest slide, exact in 64 bits
        {7680, 240, 100, 100, 100, 3},
        {1920, 1080, 0, -5, 1, 1}, // no area yet: one pixel, never zero or negative
        {320, 4320, 10, 10, 1, 10},
    };
    for (const Case& c : cases) {
        const TriviaPixelSize fit = FitTriviaPreviewSize(c.slideW, c.slideH, c.areaW, c.areaH);
        EXPECT_EQ(fit.width, c.wantW) << c.slideW << "x" << c.slideH << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(fit.height, c.wantH) << c.slideW << "x" << c.slideH << " in " << c.areaW << "x" << c.areaH;
    }
}

TEST(TriviaSummaryTest, AnnouncesPlannedImagesAndBlanks)
{
    TriviaSummaryInput in;
    in.batchMode = true;
    in.fileCount = 3;
    in.entryCount = 20;
    in.maxEntries = 20;
    in.bgPercent = 30;
    in.subject = "World History";
    in.outputFolder = "/out";
    in.pattern = "${subject}-${num}.png";
    // 20 entries at 30% give 6 blanks and 26 images. The test sets no size or margin, so that line
    // shows the defaults.
    EXPECT_EQ(BuildTriviaSummary(in), "Batch mode: 3 file(s) selected\n"
                                      "Entries parsed (for preview file): 20\n"
                                      "Will generate: 26 image(s) (6 blank)\n"
                                      "Subject: World History\n"
                                      "Output: /out\n"
                                      "Pattern: ${subject}-${num}.png\n"
                                      "Size: 1920x1080, margin: 80px\n"
                                      "Background %: 30%\n");
    in.batchMode = false;
    in.entryCount = 0;
    in.bgPercent = 99;
    const std::string s = BuildTriviaSummary(in);
    // The line break right after the count proves that the blank note is left out when there are
    // no images.
    EXPECT_NE(s.find("Will generate: 0 image(s)\n"), std::string::npos);
    // The summary shows the percentage after limiting, not the 99 that was entered.
    EXPECT_NE(s.find("Background %: 50%\n"), std::string::npos);
    EXPECT_EQ(s.find("Batch mode"), std::string::npos);
}
