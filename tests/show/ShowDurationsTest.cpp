/*
 * Checks the arithmetic that links a video's length, its number of slides and their overlap, and
 * the carrying of hours, minutes and seconds into input spins. Slide counts are tested in both
 * directions, a count from a length and a length from a count: 600 s with 10 s slides and 2 s
 * overlap needs 75 slides, because 74 last just 594 s. The tests call plain functions and share no
 * state, so their order does not matter.
 */
#include "show/ShowDurations.h"
#include "show/VideoDuration.h"

#include <gtest/gtest.h>

TEST(ShowDurations, ImagesNeededForADuration)
{
    struct Case {
        int total, image;
        double transition;
        int expected;
    };
    // Rounded up: the slides last at least the video, so no music is left without a picture.
    const Case cases[] = {
        {0, 10, 0, 0},    {600, 0, 0, 0},    {5, 10, 0, 1},      {1, 10, 2, 1},      {17, 10, 2, 2},
        {18, 10, 2, 2},   {600, 10, 0, 60},  {600, 10, 10, 60},  {600, 10, 2, 75},   {600, 10, 0.5, 64},
        {605, 10, 0, 61}, {600, 10, 12, 60}, {180, 10, 0.5, 19}, {3725, 10, 0, 373},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImagesNeeded(c.total, c.image, c.transition), c.expected)
            << c.total << " s, " << c.image << " s per slide, " << c.transition << " s overlap";
}

TEST(ShowDurations, ImagesNeededAreTheFewestSlidesThatCoverTheVideo)
{
    for (const double xf : {0.0, 0.5, 1.0, 2.5, 4.0})
        for (int img = 1; img <= 20; ++img) {
            // An overlap as long as a slide adds no time per further slide, and a longer one takes
            // time away, so no count could cover a long video. The overlap is then left out, as in
            // the cases above where 10 or 12 s of overlap on 10 s slides still gives 60.
            const bool overlap = xf > 0 && xf < img;
            // Exact length of n slides, neighbours overlapping by xf.
            const auto lasts = [&](int n) { return n * img - (overlap && n > 1 ? (n - 1) * xf : 0.0); };
            for (int total = 1; total <= 2000; ++total) {
                const int n = ComputeImagesNeeded(total, img, xf);
                ASSERT_GE(lasts(n), total)
                    << total << " s, " << img << " s per slide, " << xf << " s overlap";
                if (n > 1) {
                    ASSERT_LT(lasts(n - 1), total)
                        << total << " s, " << img << " s per slide, " << xf << " s overlap";
                }
            }
        }
}

TEST(ShowDurations, DurationOfSlidesAndTheEffectiveOverlap)
{
    EXPECT_EQ(CalculatedDurationSeconds(74, 10, 2, true), 594);
    EXPECT_EQ(CalculatedDurationSeconds(1, 10, 2, true), 10);
    EXPECT_EQ(CalculatedDurationSeconds(74, 10, 2, false), 740);
    EXPECT_EQ(CalculatedDurationSeconds(1500, 20, 0.5, true), 29251); // 29250.5 rounds up
    EXPECT_EQ(CalculatedDurationSeconds(63, 10, 0.5, true), 599);
    EXPECT_EQ(CalculatedDurationSeconds(0, 10, 2, true), 0);

    // A switched-off flag or mode 0 gives no overlap whatever the seconds are, and 45 s is cut to
    // the cap of 30 s.
    EXPECT_EQ(EffectiveTransitionFor(true, 1, 0.5), 0.5);
    EXPECT_EQ(EffectiveTransitionFor(true, 1, 45), 30);
    EXPECT_EQ(EffectiveTransitionFor(true, 0, 2), 0);
    EXPECT_EQ(EffectiveTransitionFor(false, 1, 2), 0);
    EXPECT_EQ(EffectiveTransitionFor(true, 1, 0), 0);
}

TEST(VideoDurationSpins, SecondsCarryIntoHoursAndStayWithinTheSpins)
{
    struct Case {
        int h, m, s, maxHours;
        SpinDuration expected;
    };
    // The parts act as one total: 0:60:60 is 3660 s, so 1:01:00. Negative parts count as zero, and
    // a total past the highest hour stops at that hour's last second, so 25:01:00 becomes 24:59:59
    // and 3725 s with no hours becomes 0:59:59.
    const Case cases[] = {
        {0, 70, 0, 24, {1, 10, 0}},     {0, 60, 60, 24, {1, 1, 0}}, {1, 2, 5, 24, {1, 2, 5}},
        {24, 60, 60, 24, {24, 59, 59}}, {0, 0, 0, 24, {0, 0, 0}},   {-1, -5, 30, 24, {0, 0, 30}},
        {0, 0, 3725, 0, {0, 59, 59}},
    };
    for (const Case& c : cases) {
        const SpinDuration d = CarryIntoSpins(c.h, c.m, c.s, c.maxHours);
        EXPECT_EQ(d.hours, c.expected.hours) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(d.minutes, c.expected.minutes) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(d.seconds, c.expected.seconds) << c.h << ":" << c.m << ":" << c.s;
    }
    const SpinDuration fromSongs = SplitForSpins(3725, 24);
    EXPECT_EQ(SpinDurationSeconds(fromSongs), 3725);
    EXPECT_EQ(SplitForSpins(30000, 24).hours, 8); // 1500 slides of 20 s: 8:20:00
    EXPECT_EQ(SplitForSpins(30000, 24).minutes, 20);
}

TEST(VideoDurationSpins, CalculatedDurationOfSlides)
{
    struct Case {
        int n, img;
        double xf;
        bool active;
        long long seconds;
    };
    const Case cases[] = {
        {74, 10, 2, true, 594},      {1, 10, 2, true, 10},         {5, 10, 0, true, 50},
        {1500, 20, 0, false, 30000}, {1500, 20, 0.5, true, 29251}, {63, 10, 0.5, true, 599},
        {0, 10, 2, true, 0},         {10, 10, 2, false, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculatedDurationSeconds(c.n, c.img, c.xf, c.active), c.seconds) << c.n << " slides";
}
