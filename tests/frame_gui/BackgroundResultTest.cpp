// A worker's result handed to the window's thread: once, on that thread, and never after the
// run was cancelled, started anew or its holder destroyed while the worker still ran.
#include "gui/BackgroundResult.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <chrono>
#include <memory>
#include <optional>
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

} // namespace
