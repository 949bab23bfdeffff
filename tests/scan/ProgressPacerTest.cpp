// Which of a scan's per-file steps reach the window: every change of percent, otherwise one
// per interval, and the newest step held back is handed over before anything that follows.
#include "scan/ProgressPacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = ProgressPacer::Clock;
using std::chrono::milliseconds;

ProgressStep StepOf(int percent, const std::string& message)
{
    ProgressStep step;
    step.percent = percent;
    step.message = message;
    return step;
}

} // namespace

TEST(ProgressPacerTest, StepsAreSentOnAChangeOfPercentOrOncePerInterval)
{
    struct Case {
        int percent;
        int atMs;
        bool sent;
    };
    // The interval is 50 ms; the first step is always sent.
    const Case cases[] = {
        {0, 0, true},   {0, 10, false}, {0, 49, false},  {0, 50, true},  {0, 60, false},  {1, 61, true},
        {1, 62, false}, {2, 63, true},  {2, 112, false}, {2, 113, true}, {2, 120, false}, {2, 500, true},
    };
    ProgressPacer pacer(milliseconds(50));
    const Clock::time_point start{};
    for (const Case& c : cases) {
        const std::string message = "step at " + std::to_string(c.atMs);
        const auto sent = pacer.Step(StepOf(c.percent, message), start + milliseconds(c.atMs));
        EXPECT_EQ(sent.has_value(), c.sent) << message;
        if (sent) {
            EXPECT_EQ(sent->message, message);
        }
    }
}

TEST(ProgressPacerTest, TheNewestHeldStepIsHandedOverOnceAndASentStepDropsIt)
{
    ProgressPacer pacer(milliseconds(50));
    const Clock::time_point start{};
    ASSERT_TRUE(pacer.Step(StepOf(5, "Scanning image 1 of 20"), start));
    EXPECT_FALSE(pacer.Step(StepOf(5, "Scanning image 2 of 20"), start + milliseconds(1)));
    EXPECT_FALSE(pacer.Step(StepOf(5, "Scanning image 3 of 20"), start + milliseconds(2)));

    const auto held = pacer.TakeHeld();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->message, "Scanning image 3 of 20");
    EXPECT_FALSE(pacer.TakeHeld()) << "handed over only once";

    // A step sent because its percent changed is newer than the one held: nothing stays held.
    EXPECT_FALSE(pacer.Step(StepOf(5, "Scanning image 4 of 20"), start + milliseconds(3)));
    ASSERT_TRUE(pacer.Step(StepOf(25, "Scanning image 5 of 20"), start + milliseconds(4)));
    EXPECT_FALSE(pacer.TakeHeld());
}

TEST(ProgressPacerTest, AHeldStepKeepsItsCountersAndTimes)
{
    ProgressPacer pacer(milliseconds(50));
    const Clock::time_point start{};
    ASSERT_TRUE(pacer.Step(StepOf(7, "updating file 3 of 40"), start));
    ProgressStep step = StepOf(7, "updating file 4 of 40 | new files=40 | new folders=2");
    step.elapsed = "00:00:01";
    step.estimated = "00:00:14";
    step.remaining = "00:00:13";
    step.counters = {40, 2};
    EXPECT_FALSE(pacer.Step(step, start + milliseconds(1)));
    const auto held = pacer.TakeHeld();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->message, step.message);
    EXPECT_EQ(held->elapsed, "00:00:01");
    EXPECT_EQ(held->estimated, "00:00:14");
    EXPECT_EQ(held->remaining, "00:00:13");
    EXPECT_EQ(held->counters.files, 40);
    EXPECT_EQ(held->counters.folders, 2);
}
