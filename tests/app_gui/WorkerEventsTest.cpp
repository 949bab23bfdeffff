/*
 * Checks how worker threads talk to the window: progress and completion travel as queued events,
 * and cancel requests travel the other way through the same event handler. A scripted worker posts
 * fixed messages from its thread, a recorder in the window's place flattens what arrives into a
 * list, and the tests compare that list with the script. Nothing is delivered until the pending
 * events are pumped on the test's own thread, so the tests join the worker first, then pump, then
 * look. A second worker, held until released, shows when a thread counts as alive.
 */
#include "core/TextUtil.h"
#include "scan/ImageScan.h"
#include "threads/WorkerSet.h"
#include "threads/BaseWorkerThread.h"
#include "update/UpdateTypes.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <atomic>
#include <string>
#include <vector>

// Four letters are packed one per byte, the first in the highest: A, D, U, D are 0x41, 0x44, 0x55,
// 0x44. Checked at compile time, so a changed packing stops the build.
static_assert(MakeTaskCode("ADUD") == 0x41445544);
static_assert(MakeTaskCode("AUDP") == 0x41554450);
static_assert(MakeTaskCode("DELT") == 0x44454C54);
static_assert(MakeTaskCode("SLID") == 0x534C4944);
static_assert(MakeTaskCode("UPDT") == 0x55504454);
static_assert(WorkerTaskCode::ResolveAssetsMoveCode == 8194);

namespace {

/// A task of this test whose completion carries a result of another type than a scan's.
constexpr std::int32_t kPayloadTask = MakeTaskCode("TEST");

// One record for both event types; the fields an event does not carry stay at empty values. The
// order of the members matters, because the handlers below fill it by position.
struct Received {
    wxEventType type;
    int value;
    long code;
    std::string text;
    JobKind kind = JobKind::ImageScan;
    JobProgress progress;
    std::optional<int> added; ///< an image scan's result
    UpdateCheckPayload update;
};

// Stands in for the main window: records what reaches it.
class Recorder : public wxEvtHandler {
public:
    Recorder()
    {
        Bind(EVT_WORKER_PROGRESS, &Recorder::OnProgress, this);
        Bind(EVT_WORKER_DONE, &Recorder::OnDone, this);
    }
    std::vector<Received> got;

private:
    void OnProgress(JobProgressEvent& ev)
    {
        Received r{ev.GetEventType(), 0, 0, ev.progress.text, ev.kind, ev.progress, {}, {}};
        got.push_back(r);
    }
    void OnDone(WorkerDoneEvent& ev)
    {
        Received r{
            ev.GetEventType(), ev.GetInt(), ev.GetExtraLong(), ev.GetString().utf8_string(), {}, {}, {}, {}};
        // The task code travels in the extra long and decides which result type to ask for. A
        // missing update result is recorded as an empty one and a missing scan result leaves added
        // unset, so either shows up as a failed comparison instead of a null access.
        if (ev.GetExtraLong() == kPayloadTask)
            r.update =
                ev.Result<UpdateCheckPayload>() ? *ev.Result<UpdateCheckPayload>() : UpdateCheckPayload();
        else if (const ImageScanResult* result = ev.Result<ImageScanResult>())
            r.added = result->addedCount;
        got.push_back(r);
    }
};

class ScriptedWorker : public BaseWorkerThread {
public:
    // The code picks both the task reported at the end and the type of result sent with it; the
    // two progress messages are the same for either.
    ScriptedWorker(wxEvtHandler* h, int code) : BaseWorkerThread(h), code_(code) {}
    using BaseWorkerThread::BindCancel;
    // Set through BindCancel when a request for this worker arrives. The script does not read it;
    // the cancel tests do.
    std::atomic<bool> cancel{false};

protected:
    ExitCode Entry() override
    {
        JobProgress first;
        // This and the 140 below lie outside 0 to 100 on purpose, so that clamping anywhere on the
        // way would be noticed.
        first.percent = -5;
        first.text = "scanning";
        first.elapsed = "00:00:01";
        first.estimatedTotal = "00:00:10";
        first.remaining = "00:00:09";
        first.counters = ScanCounters{3, 1};
        PostProgress(JobKind::UpdateScan, first);
        JobProgress second;
        second.percent = 140;
        second.text = "more";
        second.resumeSaved = ResumePoint{"Trips", "UpdateScan", 4, 10};
        PostProgress(JobKind::UpdateScan, second);
        if (code_ == kPayloadTask) {
            UpdateCheckPayload p;
            p.ok = true;
            p.updateAvailable = true;
            p.manifest.version = "9.9.9";
            PostDone(100, code_, "00:00:00", p);
        } else {
            ImageScanResult result;
            result.addedCount = 3;
            // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which the test expects as
            // "01:02:05".
            PostDone(100, code_, wxString::FromUTF8(FormatHms(3725)), result);
        }
        return nullptr;
    }

private:
    int code_;
};

// Runs until it is let go.
class HeldWorker : public BaseWorkerThread {
public:
    HeldWorker() : BaseWorkerThread(nullptr) {}
    // Atomic like release, because the test's thread and the worker's thread both touch them: the
    // worker raises started, the test raises release.
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};

protected:
    ExitCode Entry() override
    {
        started = true;
        while (!release) wxMilliSleep(1);
        return nullptr;
    }
};

// Delivers everything queued for h on the calling thread. It needs a running wxApp object, since
// the events after the first are handed out through the application.
void Pump(wxEvtHandler& h)
{
    // A handler hands one event per call and queues itself with the application
    // for the rest, as the window's event loop would process them.
    h.ProcessPendingEvents();
    wxTheApp->ProcessPendingEvents();
}

} // namespace

TEST(WorkerEventsTest, ProgressAndCompletionArriveInOrderWithTheirPayloads)
{
    // One run per result type: the same path has to carry a scan's result and an update check's.
    for (int code : {int(WorkerTaskCode::ImageScan), int(kPayloadTask)}) {
        Recorder window;
        auto* worker = new ScriptedWorker(&window, code);
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        // The thread is joinable and has to be joined before the delete; after this, all three
        // events are in the queue.
        worker->Wait();
        delete worker; // events queued before the end still arrive afterwards
        Pump(window);
        // Two progress messages and one completion. Asserted, because the indexing below would
        // otherwise run past the end.
        ASSERT_EQ(window.got.size(), 3u);
        EXPECT_EQ(window.got[0].type, EVT_WORKER_PROGRESS);
        EXPECT_EQ(window.got[0].kind, JobKind::UpdateScan);
        EXPECT_EQ(window.got[0].progress.percent, -5); // passed through, not clamped
        EXPECT_EQ(window.got[0].text, "scanning");
        EXPECT_EQ(window.got[0].progress.elapsed, "00:00:01");
        EXPECT_EQ(window.got[0].progress.estimatedTotal, "00:00:10");
        EXPECT_EQ(window.got[0].progress.remaining, "00:00:09");
        EXPECT_EQ(window.got[0].progress.counters.files, 3);
        EXPECT_EQ(window.got[0].progress.counters.folders, 1);
        EXPECT_FALSE(window.got[0].progress.resumeSaved);
        EXPECT_EQ(window.got[1].progress.percent, 140);
        ASSERT_TRUE(window.got[1].progress.resumeSaved);
        EXPECT_EQ(window.got[1].progress.resumeSaved->library, "Trips");
        EXPECT_EQ(window.got[1].progress.resumeSaved->next, 4);
        EXPECT_EQ(window.got[2].type, EVT_WORKER_DONE);
        EXPECT_EQ(window.got[2].value, 100);
        EXPECT_EQ(window.got[2].code, code);
        if (code == kPayloadTask) {
            EXPECT_EQ(window.got[2].text, "00:00:00");
            EXPECT_TRUE(window.got[2].update.ok && window.got[2].update.updateAvailable);
            EXPECT_EQ(window.got[2].update.manifest.version, "9.9.9");
        } else {
            EXPECT_EQ(window.got[2].text, "01:02:05");
            EXPECT_EQ(window.got[2].added, 3);
        }
    }
}

TEST(WorkerEventsTest, WorkerWithoutHandlerPostsNothing)
{
    auto* worker = new ScriptedWorker(nullptr, WorkerTaskCode::ImageScan);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    // Null is what Entry returns, so the script ran to its end although it had nobody to post to.
    EXPECT_EQ(worker->Wait(), nullptr);
    delete worker;
}

TEST(WorkerEventsTest, CancelReachesOnlyTheWorkerItNames)
{
    Recorder window;
    bool reachedWindow = false;
    // Bound before the workers bind theirs. The toolkit asks the latest binding first, so this one
    // is reached when both workers have passed the request on.
    window.Bind(EVT_WORKER_CANCEL, [&](wxThreadEvent&) { reachedWindow = true; });
    // Neither worker is started here: a cancel is handled on the window's side and needs no
    // running thread.
    ScriptedWorker scan(&window, WorkerTaskCode::ImageScan);
    ScriptedWorker slides(&window, kPayloadTask);
    scan.BindCancel(scan.cancel, WorkerTaskCode::ImageScan);
    // Bound last, so it is asked first; it must pass on requests for others.
    slides.BindCancel(slides.cancel, kPayloadTask);

    QueueWorkerCancel(&window, WorkerTaskCode::ImageScan);
    Pump(window);
    EXPECT_TRUE(scan.cancel);
    EXPECT_FALSE(slides.cancel);
    EXPECT_FALSE(reachedWindow);

    QueueWorkerCancel(&window, WorkerTaskCode::UpdateScan); // nobody's: falls through
    Pump(window);
    EXPECT_TRUE(reachedWindow);
    EXPECT_FALSE(slides.cancel);
}

TEST(WorkerEventsTest, CancelAfterTheWorkerIsGoneReachesNoDeletedObject)
{
    Recorder window;
    int fellThrough = 0;
    window.Bind(EVT_WORKER_CANCEL, [&](wxThreadEvent&) { ++fellThrough; });
    {
        ScriptedWorker slides(&window, kPayloadTask);
        slides.BindCancel(slides.cancel, kPayloadTask);
        // Queued while the worker exists but not delivered until after the scope has destroyed it.
        QueueWorkerCancel(&window, kPayloadTask);
    }
    Pump(window);
    // The worker's binding went with it, so the waiting request reaches the window's own handler,
    // exactly once.
    EXPECT_EQ(fellThrough, 1);
}

TEST(WorkerEventsTest, AliveOnlyWhileItsThreadRuns)
{
    EXPECT_FALSE(WorkerSet::IsAlive(nullptr));
    HeldWorker worker;
    EXPECT_FALSE(WorkerSet::IsAlive(&worker)); // made, not started
    ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
    while (!worker.started) wxMilliSleep(1);
    EXPECT_TRUE(WorkerSet::IsAlive(&worker));
    // Must come before Wait, which would otherwise block for good on a thread that loops until
    // released.
    worker.release = true;
    worker.Wait();
    EXPECT_FALSE(WorkerSet::IsAlive(&worker)); // ended
}
