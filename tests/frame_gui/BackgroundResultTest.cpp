// A worker's result handed to the window's thread: once, on that thread, and never after the
// run was cancelled, started anew or its holder destroyed while the worker still ran; its
// progress reports before it, in their order; a cancel request the work sees, its result
// still handed over.
#include "gui/BackgroundResult.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <chrono>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

class BackgroundResultTest : public ::testing::Test {
protected:
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
};

TEST_F(BackgroundResultTest, TheResultComesOnceOnTheWindowsThreadAndAThrowGivesNothing)
{
    BackgroundResult<int> result;
    int calls = 0;
    std::optional<int> got;
    std::thread::id deliveredOn;
    const auto done = [&](std::optional<int> value) {
        ++calls;
        got = value;
        deliveredOn = std::this_thread::get_id();
    };
    ASSERT_TRUE(result.Start([] { return 7; }, done));
    EXPECT_TRUE(result.Running());
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return calls > 0; }));
    pictavo_test::PumpFor(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_FALSE(result.Running());

    ASSERT_TRUE(result.Start([]() -> int { throw std::runtime_error("unreadable"); }, done));
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return calls > 1; }));
    EXPECT_FALSE(got.has_value());
}

TEST_F(BackgroundResultTest, ARunCancelledRestartedOrLeftBehindIsNeverHandedOver)
{
    int calls = 0;
    int last = 0;
    const auto done = [&](std::optional<int> value) {
        ++calls;
        last = value.value_or(-1);
    };
    const auto slow = [](int value) {
        return [value] {
            std::this_thread::sleep_for(100ms);
            return value;
        };
    };
    {
        BackgroundResult<int> result;
        ASSERT_TRUE(result.Start(slow(1), done));
        ASSERT_TRUE(result.Start([] { return 2; }, done)); // the first run is dropped
        ASSERT_TRUE(pictavo_test::PumpUntil([&] { return calls > 0; }));
        ASSERT_TRUE(result.Start(slow(3), done));
        result.Cancel();
        EXPECT_FALSE(result.Running());
        pictavo_test::PumpFor(150);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(last, 2);
    }
    // Its holder goes while the worker still reads: it waits, and nothing is called back.
    auto result = std::make_unique<BackgroundResult<int>>();
    ASSERT_TRUE(result->Start(slow(4), done));
    result.reset();
    pictavo_test::PumpFor(150);
    EXPECT_EQ(calls, 1);
}

TEST_F(BackgroundResultTest, WorkThatWatchesForAStopEndsWhenCancelledOrReplaced)
{
    int calls = 0;
    const auto done = [&](std::optional<bool>) { ++calls; };
    BackgroundResult<bool> result;
    // Work that would run a minute unless asked to stop.
    const auto waiting = [&result] {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!result.StopRequested() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return result.StopRequested();
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(result.Start(waiting, done));
    EXPECT_FALSE(result.StopRequested());
    ASSERT_TRUE(result.Start(waiting, done)); // the first run is asked to stop and waited for
    EXPECT_FALSE(result.StopRequested());     // the new one is not
    result.Cancel();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    pictavo_test::PumpFor(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(BackgroundResultTest, ReportsComeInOrderBeforeTheResultAndACancelRequestIsSeen)
{
    BackgroundResult<int> job;
    std::vector<int> seen;
    std::optional<int> got;
    int calls = 0;
    std::thread::id reportedOn;
    // Reports its steps until asked to stop, then hands over how far it came.
    const auto counting = [](JobControl& control) {
        int step = 0;
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!control.Cancelled() && std::chrono::steady_clock::now() < end) {
            JobProgress progress;
            progress.percent = ++step;
            control.Report(progress);
            std::this_thread::sleep_for(1ms);
        }
        return step;
    };
    ASSERT_TRUE(job.Start(
        counting,
        [&](std::optional<int> value) {
            ++calls;
            got = value;
        },
        [&](const JobProgress& progress) {
            EXPECT_EQ(calls, 0); // never after the result
            seen.push_back(progress.percent);
            reportedOn = std::this_thread::get_id();
        }));
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(reportedOn, std::this_thread::get_id());
    EXPECT_TRUE(job.RequestCancel());
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got.has_value());
    // Every report the work made arrived, in its order, and the result counts them.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(*got));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i) + 1);
    EXPECT_FALSE(job.RequestCancel()); // nothing runs any more

    // Asked to end (its holder closes): the work sees it, and nothing reported after a Cancel
    // comes through.
    std::atomic<bool> sawEnding{false};
    std::size_t reportsBefore = 0;
    ASSERT_TRUE(job.Start(
        [&](JobControl& control) {
            while (!control.Ending()) std::this_thread::sleep_for(1ms);
            sawEnding = true;
            control.Report(JobProgress());
            return 0;
        },
        [&](std::optional<int>) { ++calls; }, [&](const JobProgress&) { ++reportsBefore; }));
    EXPECT_TRUE(job.WorkerAlive());
    job.AskToEnd();
    // No events are handled while waiting: its report is still queued when the Cancel comes.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!sawEnding && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(sawEnding);
    job.Cancel();
    EXPECT_FALSE(job.WorkerAlive());
    pictavo_test::PumpFor(30); // a delivery still queued would run here
    EXPECT_EQ(reportsBefore, 0u);
    EXPECT_EQ(calls, 1);
}

} // namespace
