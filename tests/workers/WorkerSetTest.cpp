// The window's set of workers: which run, what a shutdown asks of them, and that every
// one is waited for and deleted in the end.
#include "gui/BackgroundResult.h"
#include "threads/BaseWorkerThread.h"
#include "threads/WorkerSet.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

/// Runs until told to finish or asked to end through its deletion test.
class LoopWorker : public BaseWorkerThread {
public:
    LoopWorker() : BaseWorkerThread(nullptr) {}
    std::atomic<bool> finish{false};
    std::atomic<bool> askedToEnd{false};

    static LoopWorker* Started()
    {
        auto* w = new LoopWorker;
        w->Run();
        return w;
    }
    void FinishAndWaitForEnd()
    {
        finish = true;
        while (IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

protected:
    ExitCode Entry() override
    {
        while (!finish) {
            if (TestDestroy()) {
                askedToEnd = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }
};

class WorkerSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) initialised = wxInitialize();
    }
};

using Slot = BaseWorkerThread* WorkerSet::*;
const Slot kSlots[] = {&WorkerSet::imageScanThread};

} // namespace

TEST_F(WorkerSetTest, ARunningWorkerInAnySlotOrTheRegistryCounts)
{
    for (Slot slot : kSlots) {
        WorkerSet set;
        EXPECT_FALSE(set.AnyRunning());
        auto* w = LoopWorker::Started();
        set.*slot = w;
        EXPECT_TRUE(set.AnyRunning());
        EXPECT_FALSE(set.ReapFinishedWorkers());
        EXPECT_EQ(set.*slot, w);
        w->FinishAndWaitForEnd();
        EXPECT_FALSE(set.AnyRunning());
        EXPECT_TRUE(set.ReapFinishedWorkers());
        EXPECT_EQ(set.*slot, nullptr);
    }
    WorkerSet set;
    auto* tracked = LoopWorker::Started();
    set.TrackWorker(7, tracked);
    EXPECT_TRUE(set.AnyRunning());
    tracked->FinishAndWaitForEnd();
    EXPECT_TRUE(set.ReapFinishedWorkers());
    EXPECT_EQ(set.TrackedWorkerCount(), 0u);
}

TEST_F(WorkerSetTest, AShutdownAsksEveryWorkerToEndAndWaitsForAJobThatCannot)
{
    WorkerSet set;
    {
        WorkerSet ended;
        auto* audio = new LoopWorker; // ended before the shutdown: released at once
        audio->Run();
        audio->FinishAndWaitForEnd();
        ended.imageScanThread = audio;
        ended.AskAllToEnd();
        EXPECT_EQ(ended.imageScanThread, nullptr);
    }
    auto* scan = LoopWorker::Started();
    auto* remover = LoopWorker::Started();
    set.imageScanThread = scan;
    set.TrackWorker(3, remover);
    // Like an update check: told that its holder goes, it cannot stop and is waited for.
    std::atomic<bool> letGo{false};
    std::atomic<bool> sawEnding{false};
    BackgroundResult<int> check;
    set.TrackJob(check);
    ASSERT_TRUE(check.Start(
        [&](JobControl& control) {
            while (!letGo) {
                if (control.Ending()) sawEnding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return 1;
        },
        [](std::optional<int>) {}, nullptr));

    set.AskAllToEnd();
    EXPECT_TRUE(scan->askedToEnd);
    EXPECT_TRUE(remover->askedToEnd);
    EXPECT_EQ(set.imageScanThread, scan); // kept for the reaping
    scan->FinishAndWaitForEnd();
    remover->FinishAndWaitForEnd();
    EXPECT_TRUE(check.WorkerAlive());
    EXPECT_FALSE(set.ReapFinishedWorkers()); // the job is waited for

    // It was told that its holder goes, and still runs until it is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!sawEnding && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(sawEnding);
    EXPECT_TRUE(check.WorkerAlive());
    letGo = true;
    while (check.WorkerAlive()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(set.ReapFinishedWorkers());
    EXPECT_EQ(set.imageScanThread, nullptr);
    EXPECT_FALSE(check.Running()); // its result, still queued, is dropped
    EXPECT_EQ(set.TrackedWorkerCount(), 0u);
}

TEST_F(WorkerSetTest, ACompletionReleasesAFinishedWorkerOfItsCodeFirst)
{
    WorkerSet set;
    auto* running = LoopWorker::Started();
    auto* finished = LoopWorker::Started();
    finished->FinishAndWaitForEnd();
    set.TrackWorker(5, running);
    set.TrackWorker(5, finished);
    set.TrackWorker(6, nullptr); // nothing to register
    EXPECT_EQ(set.TrackedWorkerCount(), 2u);
    set.ReleaseTrackedWorker(9); // no worker of that code
    EXPECT_EQ(set.TrackedWorkerCount(), 2u);
    set.ReleaseTrackedWorker(5);
    EXPECT_EQ(set.TrackedWorkerCount(), 1u);
    EXPECT_TRUE(set.AnyRunning()); // the running one is still held

    // The end of the window: every worker is asked to end, waited for and deleted.
    auto* scan = LoopWorker::Started();
    set.imageScanThread = scan;
    set.EndAllWorkers();
    EXPECT_EQ(set.imageScanThread, nullptr);
    EXPECT_EQ(set.TrackedWorkerCount(), 0u);
    EXPECT_FALSE(set.AnyRunning());
}
