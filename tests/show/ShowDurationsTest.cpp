#include "show/ShowDurations.h"

#include <gtest/gtest.h>

TEST(ShowDurations, ImagesNeededForADuration)
{
    struct Case {
        int total, image;
        double transition;
        int expected;
    };
    const Case cases[] = {
        {0, 10, 0, 0},    {600, 0, 0, 0},     {5, 10, 0, 1},    {1, 10, 2, 1},
        {17, 10, 2, 1},   {18, 10, 2, 2},     {600, 10, 0, 60}, {600, 10, 10, 60},
        {600, 10, 2, 74}, {600, 10, 0.5, 63}, {605, 10, 0, 60}, {600, 10, 12, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImagesNeeded(c.total, c.image, c.transition), c.expected)
            << c.total << " s, " << c.image << " s per slide, " << c.transition << " s overlap";
}

TEST(ShowDurations, DurationOfSlidesAndTheEffectiveOverlap)
{
    EXPECT_EQ(CalculatedDurationSeconds(74, 10, 2, true), 594);
    EXPECT_EQ(CalculatedDurationSeconds(1, 10, 2, true), 10);
    EXPECT_EQ(CalculatedDurationSeconds(74, 10, 2, false), 740);
    EXPECT_EQ(CalculatedDurationSeconds(1500, 20, 0.5, true), 29251); // 29250.5 rounds up
    EXPECT_EQ(CalculatedDurationSeconds(63, 10, 0.5, true), 599);
    EXPECT_EQ(CalculatedDurationSeconds(0, 10, 2, true), 0);

    EXPECT_EQ(EffectiveTransitionFor(true, 1, 0.5), 0.5);
    EXPECT_EQ(EffectiveTransitionFor(true, 1, 45), 30);
    EXPECT_EQ(EffectiveTransitionFor(true, 0, 2), 0);
    EXPECT_EQ(EffectiveTransitionFor(false, 1, 2), 0);
    EXPECT_EQ(EffectiveTransitionFor(true, 1, 0), 0);
}
