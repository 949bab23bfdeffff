// The window's set of workers: which run, what a shutdown asks of them, and that every
// one is waited for and deleted in the end.
#include "threads/BaseWorkerThread.h"
#include "threads/WorkerSet.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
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
const Slot kSlots[] = {&WorkerSet::imageScanThread, &WorkerSet::audioScanThread, &WorkerSet::audioCopyThread,
                       &WorkerSet::updateCheckThread};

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

TEST_F(WorkerSetTest, AShutdownAsksEveryWorkerButTheUpdateCheck)
{
    WorkerSet set;
    auto* scan = LoopWorker::Started();
    auto* check = LoopWorker::Started();
    auto* copy = new LoopWorker; // ended before the shutdown
    copy->Run();
    copy->FinishAndWaitForEnd();
    auto* remover = LoopWorker::Started();
    set.imageScanThread = scan;
    set.updateCheckThread = check;
    set.audioCopyThread = copy;
    set.TrackWorker(3, remover);

    set.AskAllToEnd();
    EXPECT_TRUE(scan->askedToEnd);
    EXPECT_TRUE(remover->askedToEnd);
    EXPECT_EQ(set.imageScanThread, scan); // kept for the reaping
    EXPECT_EQ(set.audioCopyThread, nullptr);
    EXPECT_TRUE(check->IsRunning());
    EXPECT_FALSE(set.ReapFinishedWorkers()); // the update check is waited for

    check->FinishAndWaitForEnd();
    EXPECT_FALSE(check->askedToEnd);
    EXPECT_TRUE(set.ReapFinishedWorkers());
    EXPECT_EQ(set.imageScanThread, nullptr);
    EXPECT_EQ(set.updateCheckThread, nullptr);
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
    auto* copy = LoopWorker::Started();
    set.audioCopyThread = copy;
    set.EndAllWorkers();
    EXPECT_EQ(set.audioCopyThread, nullptr);
    EXPECT_EQ(set.TrackedWorkerCount(), 0u);
    EXPECT_FALSE(set.AnyRunning());
}
