// The main window's worker receivers under a real toolkit: a worker posting the
// reports and results the features send, every completion code reaching its
// branch, the jobs' ends, the scan batches' summaries and cancel requests reaching only
// their target.
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/AudioScan.h"
#include "scan/ImageScan.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/StandInPlayback.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <thread>

using pictavo_test::ExpectMessageBox;
using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;
using pictavo_test::SeenMessageBox;

namespace {

/// A task code no finisher knows: a worker of some other kind.
constexpr std::int32_t kOtherTask = MakeTaskCode("OTHR");

/// Runs a script of posts on its own thread, as a feature's worker would.
class ScriptWorker : public BaseWorkerThread {
public:
    // A null script is accepted: FinishedWorker and the cancel test pass one, and Entry tests for
    // it. The handler goes straight to the base class and is where the posts arrive; here that is
    // the main window.
    ScriptWorker(wxEvtHandler* handler, std::function<void(ScriptWorker&)> script)
        : BaseWorkerThread(handler), script_(std::move(script))
    {
    }
    using BaseWorkerThread::BindCancel;
    using BaseWorkerThread::PostDone;
    using BaseWorkerThread::PostEvent;
    // The flag that BindCancel ties to a task code. Nothing in this class reads it, so a test can
    // look at it afterwards to see which worker a cancel request reached.
    std::atomic<bool> cancel{false};

    /// One progress report of a job of that kind; textHasPercent as its sender sets it.
    void Report(JobKind kind, int percent, const std::string& text, const std::string& elapsed = "a",
                const std::string& estimated = "b", const std::string& remaining = "c",
                ScanCounters counters = {}, bool textHasPercent = false)
    {
        JobProgress progress;
        progress.percent = percent;
        progress.text = text;
        progress.elapsed = elapsed;
        progress.estimatedTotal = estimated;
        progress.remaining = remaining;
        progress.counters = counters;
        progress.textHasPercent = textHasPercent;
        PostProgress(kind, std::move(progress));
    }

protected:
    // Runs on the worker's own thread, so a script may only post and must leave the window's
    // controls alone. The window's answers appear when the test thread pumps its event loop.
    ExitCode Entry() override
    {
        // Calling an empty std::function throws std::bad_function_call, so a worker without a
        // script just ends.
        if (script_) script_(*this);
        return nullptr;
    }

private:
    std::function<void(ScriptWorker&)> script_;
};

/// A worker that has already run and ended, for the pointers the window holds.
BaseWorkerThread* FinishedWorker(wxEvtHandler* handler)
{
    // Neither waited for nor deleted here: the pointer goes to the caller, who stores it where the
    // window keeps its running scan. The completion handler is then expected to empty that slot.
    auto* w = new ScriptWorker(handler, nullptr);
    // The loop after this polls until the thread has ended, so the window is handed a worker that
    // can no longer post anything.
    w->Run();
    while (w->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return w;
}

// Runs the event loop for 30 ms, for reports that are shown as soon as they are delivered. Texts
// written at a bounded rate may come later, so the tests wait for those with PumpUntil.
void Pump()
{
    PumpFor(30);
}

/// The result a scan that ran to its end hands its finisher.
ImageScanResult FinishedScan(int type, const std::string& db, const std::string& lib, int added)
{
    // The type is a WorkerTaskCode value, and the tests give it the same code as the completion
    // event that carries the result. A test attaches the result with SetResult; Done alone makes
    // an event without one.
    ImageScanResult result;
    result.scanType = type;
    result.dbName = db;
    result.libraryName = lib;
    result.addedCount = added;
    result.resultReady = true;
    return result;
}

// Builds a completion as a worker would post it: the task code in the extra long, which selects
// the branch, and the elapsed time in the string. The default "00:01:02" comes back in a message
// box as "Elapsed Time: 00:01:02".
WorkerDoneEvent Done(long code, const wxString& text = "00:01:02", int value = 100)
{
    WorkerDoneEvent ev(EVT_WORKER_DONE);
    ev.SetInt(value);
    ev.SetExtraLong(code);
    ev.SetString(text);
    return ev;
}

// A queue entry with only the fields the batch tests need. The audio scan test gives just a name,
// because there it only counts whether the entries are still queued.
ScanQueueEntry Entry(const std::string& db, const std::string& source = "", const std::string& type = "")
{
    ScanQueueEntry entry;
    entry.db = db;
    entry.sourceFolder = source;
    entry.scanType = type;
    return entry;
}

// Opens a real main window for each test and drives it from the test thread. No application main
// loop runs: events posted by workers wait until a test pumps, while Complete and the direct
// Finish calls take effect before they return.
class WorkerReceiversTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Makes the loop the active one for the whole test, so that pumping and modal boxes have a
    // loop to work with. It must be declared after the loop it points to: members are destroyed in
    // reverse order, so it lets go of the loop before the loop is gone.
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        // The settings folders are redirected before the window opens, so that the window starts
        // on the temporary folder. Swapping the two lines would open it on whatever folders were
        // set before.
        pictavo_test::UseSettingsFoldersIn(docs);
        frame = pictavo_test::OpenMainWindow();
    }
    // The window goes while the event loop and the temporary folder still exist, because the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override { pictavo_test::DisposeWindow(frame); }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    /// Delivers one completion as the event loop would.
    void Complete(WorkerDoneEvent ev) { frame->GetEventHandler()->ProcessEvent(ev); }
};

} // namespace

TEST_F(WorkerReceiversTest, ScanWorkerMessagesMoveGaugeCountersAndTimes)
{
    // No scan is started here: the session's flag alone stands for a running one.
    frame->Parts().Scan().Session().SetActive(true);
    auto* worker = new ScriptWorker(frame, [](ScriptWorker& w) {
        // The counters come beside the text, as a scan sends them.
        w.Report(JobKind::ImageScan, 0, "image scan start | total images=40 | total folders=6", "00:00:00",
                 "00:00:00", "00:00:00", ScanCounters{std::nullopt, 6});
        // The later reports leave their counters at the default, so the 7 and 2 given here are the
        // last numbers the labels receive.
        w.Report(JobKind::UpdateScan, 7, "updating file 3 of 40 | new files=7 | new folders=2", "00:00:01",
                 "00:00:14", "00:00:13", ScanCounters{7, 2});
        w.Report(JobKind::ImageScan, 50, "Scanning image 5 of 10", "00:00:05", "00:00:10", "00:00:05");
        // Only the percentage is out of range in this report. The gauge and the percent label must
        // stay at 50, while the elapsed and remaining times and the status text are still taken
        // from it.
        w.Report(JobKind::ImageScan, 120, "Scanning image 12 of 10", "00:00:06", "00:00:10", "00:00:04");
    });
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    // The worker is joined and deleted before the loop is pumped, so the queued reports must be
    // complete in themselves and may not refer back to their sender.
    worker->Wait();
    delete worker;
    Pump();
    // Label texts of a burst are written at a bounded rate too; the newest always land.
    EXPECT_TRUE(PumpUntil([&] { return frame->m_remainingTimeValue->GetLabel() == "00:00:04"; }, 2000));
    EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "New Files: 7");
    // The first report's 6 folders have been replaced by the 2 of the update report.
    EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "Total Folders: 2");
    EXPECT_EQ(frame->m_imageGauge->GetValue(), 50); // 120 is refused by the gauge; range stays
    EXPECT_EQ(frame->m_imageGauge->GetRange(), 100);
    EXPECT_EQ(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 50%");
    EXPECT_EQ(frame->m_timeScanningValue->GetLabel(), "00:00:06");
    EXPECT_EQ(frame->m_estimatedTotalTimeValue->GetLabel(), "00:00:10");
    EXPECT_EQ(frame->m_remainingTimeValue->GetLabel(), "00:00:04");
    // Status texts of a burst are written at a bounded rate; the last one always lands.
    EXPECT_TRUE(PumpUntil([&] { return Status() == "Scanning image 12 of 10"; }, 2000)) << Status();
}

TEST_F(WorkerReceiversTest, BurstStatusNeverOverwritesACompletion)
{
    frame->Parts().Scan().Session().SetActive(true);
    auto* worker = new ScriptWorker(frame, [](ScriptWorker& w) {
        // Integer division gives 20 reports to nearly every percentage: report 1 is 0%, report
        // 1000 is 50% and report 2000 is 100%. The burst is far faster than the status bar is
        // written, so a text is still waiting when the completion arrives.
        for (int i = 1; i <= 2000; ++i)
            w.Report(JobKind::ImageScan, i * 100 / 2000, "Scanning image " + std::to_string(i) + " of 2000");
        // Posted last from the same thread, so it comes behind the whole burst. The unknown task
        // code leads to the general ending, whose text is easy to tell from a progress text.
        w.PostDone(100, kOtherTask, "00:00:01");
    });
    worker->Run();
    worker->Wait();
    delete worker;
    // The answer is not checked here, because the status is compared below once late progress
    // texts have had time to do damage.
    PumpUntil([&] { return Status() == "Background task complete."; }, 3000);
    Pump();
    PumpFor(150); // past any pending progress text
    EXPECT_EQ(Status(), "Background task complete.");
    // The burst left the gauge at 100; the general ending puts it back to 0.
    EXPECT_EQ(frame->m_imageGauge->GetValue(), 0);
}

TEST_F(WorkerReceiversTest, BurstCountersLandUnlessRelabelledMeanwhile)
{
    // Sends one whole update scan's reports and pumps only briefly, so the newest label texts may
    // still be pending on return. The second use below depends on that.
    const auto burst = [&](int files) {
        frame->Parts().Scan().Session().SetActive(true);
        // The count is captured by value, so the script running on the other thread has its own
        // copy.
        auto* worker = new ScriptWorker(frame, [files](ScriptWorker& w) {
            // The last report decides what the labels must show: with 3000 files it carries 3000 /
            // 2 = 1500 new files, 3000 / 100 = 30 folders and 100%.
            for (int i = 1; i <= files; ++i)
                w.Report(JobKind::UpdateScan, i * 100 / files,
                         wxString::Format("updating file %d of %d | new files=%d | new folders=%d", i, files,
                                          i / 2, i / 100)
                             .utf8_string(),
                         "a", "b", "c", ScanCounters{i / 2, i / 100});
        });
        worker->Run();
        worker->Wait();
        delete worker;
        Pump();
    };
    burst(3000);
    EXPECT_TRUE(PumpUntil([&] { return frame->m_totalFilesLabel->GetLabel() == "New Files: 1500"; }, 2000))
        << frame->m_totalFilesLabel->GetLabel();
    EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "Total Folders: 30");
    EXPECT_EQ(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 100%");

    // A scan start relabels while the texts of the burst before it still wait: its texts stay.
    burst(2000);
    // Writes the label from outside, as a starting scan would. The burst's last report carried
    // 2000 / 2 = 1000 new files, so a pending text written without looking would turn this into
    // "New Files: 1000".
    frame->m_totalFilesLabel->SetLabel("Total Files: 12");
    // Long enough for a pending label text to come due; checking at once would pass even if the
    // label were overwritten a moment later.
    PumpFor(150);
    EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "Total Files: 12");
}

TEST_F(WorkerReceiversTest, DeleteAudioAndResumeReports)
{
    // Starts from no scan and enabled controls, so a disabled start button further down can only
    // come from the delete's report.
    frame->Parts().Scan().Session().SetActive(false);
    frame->SetControlsBusy(false);
    auto* worker = new ScriptWorker(frame, [](ScriptWorker& w) {
        // The text already holds its percentage and the last argument says so; the status bar must
        // then show it unchanged, without a second "(50%)".
        w.Report(JobKind::ImageDelete, 50, "delete: 10/20 (50%)", "00:00:03", "00:00:06", "00:00:03", {},
                 true);
    });
    worker->Run();
    worker->Wait();
    delete worker;
    Pump();
    EXPECT_FALSE(frame->m_startScanButton->IsEnabled()); // busy state entered
    EXPECT_EQ(frame->m_imageGauge->GetValue(), 50);
    EXPECT_EQ(frame->m_timeScanningValue->GetLabel(), "00:00:03"); // times even without a scan
    EXPECT_TRUE(PumpUntil([&] { return Status() == "delete: 10/20 (50%)"; }, 2000)) << Status();
    // Leaves the busy state again, so that the start button still being enabled after the audio
    // report proves that an audio delete does not enter it.
    frame->SetControlsBusy(false);

    // A range of 250 and the label "x" are values no report would produce. The audio report must
    // bring the range back to 100 and leave the image page's time label alone.
    frame->m_audioGauge->SetRange(250);
    frame->m_timeScanningValue->SetLabel("x");
    auto* audio = new ScriptWorker(frame, [](ScriptWorker& w) {
        // The audio gauge caps a value above its range: 130 becomes 100. The image gauge differs,
        // as it refuses such a value and keeps the one it had.
        w.Report(JobKind::AudioDelete, 130, "audio-delete: 4/8 (50%) [errors]", "00:00:03", "00:00:06",
                 "00:00:03", {}, true);
    });
    audio->Run();
    audio->Wait();
    delete audio;
    Pump();
    EXPECT_EQ(frame->m_audioGauge->GetRange(), 100);
    EXPECT_EQ(frame->m_audioGauge->GetValue(), 100);
    EXPECT_EQ(frame->m_timeScanningValue->GetLabel(), "x");
    EXPECT_EQ(frame->m_imageGauge->GetValue(), 50); // the image page is untouched
    EXPECT_TRUE(frame->m_startScanButton->IsEnabled());

    SeenMessageBox box;
    // The box opens from inside the event handler, so both posting and pumping have to happen
    // under the dialog hook. One expectation covers one box: a second, opened by the report
    // without a resume point, would fail the test.
    wxTEST_DIALOG(
        {
            auto* resume = new ScriptWorker(frame, [](ScriptWorker& w) {
                // The same words without a recorded point open no box; the point does.
                w.Report(JobKind::ImageScan, 40, "resume saved: db=Trips type=ImageScan (4/10)");
                // Built by hand because Report has no parameter for a resume point.
                JobProgress saved;
                saved.percent = 40;
                saved.text = "resume saved: db=Trips type=ImageScan (4/10)";
                saved.resumeSaved = ResumePoint{"Trips", "ImageScan", 4, 10};
                w.PostProgress(JobKind::ImageScan, saved);
            });
            resume->Run();
            resume->Wait();
            delete resume;
            Pump();
        },
        ExpectMessageBox(&box));
    EXPECT_EQ(box.caption, "Scan Resume");
    EXPECT_EQ(box.message, "resume saved: db=Trips type=ImageScan (4/10)");
    EXPECT_TRUE(box.style & wxICON_INFORMATION);
    // This report never sets textHasPercent, so its 40 is added to the text: "(4/10)" is followed
    // by "(40%)" in the status bar, while the box shows the text without it.
    EXPECT_TRUE(
        PumpUntil([&] { return Status() == "resume saved: db=Trips type=ImageScan (4/10) (40%)"; }, 2000))
        << Status();
}

TEST_F(WorkerReceiversTest, EachCompletionCodeReachesItsBranch)
{
    // One completion and what the window must show for it. An empty box text means that no dialog
    // may open, and the caption is then not looked at.
    struct Case {
        long code;
        const char* box; // "" for none
        const char* caption;
        const char* status;
    };
    const Case cases[] = {
        {12345, "", "", "Background task complete."},
        {WorkerTaskCode::ImageScan, "", "", "Background task complete."}, // no image scan running
        {WorkerTaskCode::ResolveAssetsMoveCode, "Resolve Assets move complete!\n\nElapsed Time: 00:01:02",
         "Resolve Assets", "Resolve Assets move complete."},
    };
    frame->Parts().PrefsSession().SetUniqueSongs(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The old status and a gauge at 30 are markers: a completion that reached no branch would
        // leave both standing.
        frame->SetStatusText("before", 0);
        frame->m_imageGauge->SetValue(30);
        SeenMessageBox seen;
        // A modal box waits for an answer, so the cases that open one have to run under the dialog
        // hook. The others run without it.
        if (*c.box) {
            wxTEST_DIALOG(Complete(Done(c.code)), ExpectMessageBox(&seen));
            EXPECT_EQ(seen.message, c.box);
            EXPECT_EQ(seen.caption, c.caption);
        } else {
            Complete(Done(c.code));
        }
        EXPECT_EQ(Status(), c.status);
        // Only the general ending is held to resetting the image gauge; the Resolve Assets case
        // makes no statement about it.
        if (std::string(c.status) == "Background task complete.") {
            EXPECT_EQ(frame->m_imageGauge->GetValue(), 0);
        }
    }
}

TEST_F(WorkerReceiversTest, TheJobsEndsSayWhatTheirOutcomesHold)
{
    // The audio jobs' ends are called directly with an outcome, without a worker or an event. The
    // icon is part of the expectation because it separates a warning from a plain notice.
    struct Case {
        const char* name;
        std::function<void()> finish;
        const char* box;
        const char* caption;
        const char* status;
        long icon;
    };
    // A delete stopped after 25 songs. The count must appear in the box, since those songs are
    // already in the trash despite the cancel.
    AudioDeleteOutcome cancelled;
    cancelled.canceled = true;
    cancelled.done = 25;
    const Case cases[] = {
        {"copy complete",
         [&] {
             // Three songs copied and none failed, which is the plain success.
             frame->Parts().AudioLibrary().FinishAudioCopy({3, 0, false}, "00:01:02");
         },
         "Audio copy complete!\n\nElapsed Time: 00:01:02", "Audio Copy", "Audio copy complete.",
         wxICON_INFORMATION},
        {"copy incomplete",
         [&] {
             // Two copied and one failed: a single failure is enough to change the text, the
             // status and the icon to a warning.
             frame->Parts().AudioLibrary().FinishAudioCopy({2, 1, false}, "00:01:02");
         },
         "Audio copy finished, but not every song arrived.\n\nCopied: 2\nFailed: 1\n\nThe generated list is "
         "kept so you can try again.\n\nElapsed Time: 00:01:02",
         "Audio Copy", "Audio copy incomplete: 2 copied, 1 failed.", wxICON_WARNING},
        {"delete complete",
         [&] { frame->Parts().AudioLibrary().FinishAudioDelete(AudioDeleteOutcome(), "00:01:02"); },
         "Audio delete operation complete.\n\nElapsed Time: 00:01:02", "Audio Delete",
         "Audio delete complete.", wxICON_INFORMATION},
        {"delete cancelled", [&] { frame->Parts().AudioLibrary().FinishAudioDelete(cancelled, "00:00:04"); },
         "Audio delete cancelled.\n\nSongs moved to the trash before the cancel: 25\n\nElapsed Time: "
         "00:00:04",
         "Audio Delete", "Audio delete cancelled.", wxICON_INFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetStatusText("before", 0);
        frame->m_audioGauge->SetValue(30);
        SeenMessageBox seen;
        // The outcome's box opens within finish(), so the call itself is made under the hook.
        wxTEST_DIALOG(c.finish(), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.message, c.box);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(seen.style & c.icon);
        EXPECT_EQ(Status(), c.status);
        // Holds for all four cases, including the incomplete and the cancelled one: the gauge
        // never keeps the 30 set above.
        EXPECT_EQ(frame->m_audioGauge->GetValue(), 0);
    }
}

TEST_F(WorkerReceiversTest, PlaybackCompletionOnlyForTheCurrentRun)
{
    // Two real runs on the stand-in device: the first replaced by the second.
    ASSERT_TRUE(pictavo_test::StartStandInPlayback(*frame, docs.file("long.wav")));
    // Remembered before the second start, to prove below that the new playback got a run number of
    // its own. Without that, the reports of the two runs could not be told apart.
    const std::uint64_t replaced = frame->Parts().Playback().CurrentRun();
    AudioTrack song;
    song.filePath = docs.file("second.wav");
    song.fileName = "second.wav";
    ASSERT_TRUE(pictavo_test::WriteWavTone(song.filePath, 600, 8000));
    // Called while the first run still holds the worker, so this replaces it instead of starting
    // from silence.
    frame->Parts().Playback().Play({song}, 0);
    const std::uint64_t run = frame->Parts().Playback().CurrentRun();
    ASSERT_NE(run, replaced);
    ASSERT_TRUE(frame->Parts().Playback().HoldsWorker());

    // Whatever the replaced run left queued is handled before the current run's reports:
    // once one of those is shown, the replaced run has told nothing.
    bool toldAnEnd = false;
    // The flag is sticky because the status bar holds one text only: an end told by the replaced
    // run could be overwritten by the new run's report before the wait is over.
    ASSERT_TRUE(PumpUntil(
        [&] {
            toldAnEnd = toldAnEnd || Status().rfind("Audio playback complete", 0) == 0;
            return Status().find("second.wav (1/1)") != std::string::npos;
        },
        10000))
        << Status();
    EXPECT_FALSE(toldAnEnd);
    EXPECT_TRUE(frame->Parts().Playback().HoldsWorker());
    EXPECT_TRUE(frame->Parts().Playback().Playing());

    // The current run, stopped, tells its end once.
    frame->m_audioGauge->SetValue(40);
    // Stopping acts at once: the status, the released worker and the gauge are checked before the
    // loop runs again. The run's own completion arrives later through the loop and replaces "Audio
    // stopped.".
    frame->Parts().Playback().Stop(true);
    EXPECT_EQ(Status(), "Audio stopped.");
    EXPECT_FALSE(frame->Parts().Playback().HoldsWorker());
    EXPECT_FALSE(frame->Parts().Playback().Playing());
    EXPECT_EQ(frame->m_audioGauge->GetValue(), 0);
    // Matched by its beginning only, since the seconds depend on how long the run really played.
    ASSERT_TRUE(PumpUntil([&] { return Status().rfind("Audio playback complete. Elapsed: 00:00:", 0) == 0; }))
        << Status();
    // A marker text: a second completion of the same run would overwrite it while the loop is
    // pumped.
    frame->SetStatusText("after", 0);
    PumpFor(100);
    EXPECT_EQ(Status(), "after");
}

TEST_F(WorkerReceiversTest, ImageDeleteEditsTheTreeOrWarns)
{
    wxTreeCtrl* tree = frame->m_imageTree;
    // The tree is built by hand so that the paths are known. Folder paths end in a slash and carry
    // false, pictures carry true; the delete finds its items by these relative paths.
    tree->DeleteAllItems();
    const wxTreeItemId root = tree->AddRoot("Lib");
    const wxTreeItemId a = tree->AppendItem(root, "a", -1, -1, new CustomTreeItemData("a/", false));
    tree->AppendItem(a, "1.jpg", -1, -1, new CustomTreeItemData("a/1.jpg", true));
    tree->AppendItem(a, "2.jpg", -1, -1, new CustomTreeItemData("a/2.jpg", true));
    const wxTreeItemId b = tree->AppendItem(root, "b", -1, -1, new CustomTreeItemData("b/", false));
    const wxTreeItemId bc = tree->AppendItem(b, "c", -1, -1, new CustomTreeItemData("b/c/", false));
    tree->AppendItem(bc, "3.jpg", -1, -1, new CustomTreeItemData("b/c/3.jpg", true));
    frame->m_randomSlideShowButton->Enable();
    frame->m_selectedImagesValue->SetLabel(": 3");
    frame->Parts().Image().FollowLibrary("Trips");

    TrashOutcome done;
    // The list holds a duplicate and a path that is not in the tree, and neither may disturb the
    // result. The status counts markedCount, which is 2, and not the four paths.
    done.deletedRelPaths = {"a/1.jpg", "b/c/3.jpg", "b/c/3.jpg", "zz.jpg"};
    done.markedCount = 2;
    // Folder a loses 1.jpg but keeps 2.jpg, so it stays. Folder c loses its only picture and goes,
    // which empties b, so b goes too and the root is left with a alone.
    frame->Parts().Image().FinishImageDelete(done, "Trips", true);
    EXPECT_EQ(tree->GetChildrenCount(root, false), 1u); // b and b/c emptied and removed
    EXPECT_EQ(tree->GetChildrenCount(a, false), 1u);
    EXPECT_EQ(Status(), "Delete complete: marked 2 record(s). Use 'Empty Trash' to purge.");
    EXPECT_EQ(frame->m_emptyImageTrashButton->GetBackgroundColour(), *wxYELLOW);
    EXPECT_FALSE(frame->Parts().Prefs().imageTrashByDb.empty());
    EXPECT_EQ(frame->m_selectedImagesValue->GetLabel(), ": 0");
    EXPECT_FALSE(frame->m_randomSlideShowButton->IsEnabled());

    // Nothing marked: the user is warned, and the button still tells whether the library has
    // trash: first the records of the delete above, then (the list emptied) none.
    for (const bool hadTrash : {true, false}) {
        // Walks a copy of the set, because ClearImageTrash changes the stored one and removing an
        // entry during the walk would invalidate the iterator.
        if (!hadTrash)
            for (const std::string& library : std::set<std::string>(frame->Parts().Prefs().imageTrashByDb))
                frame->Parts().PrefsSession().ClearImageTrash(library);
        SeenMessageBox seen;
        // An outcome with nothing marked leads to the warning in both rounds; only the button's
        // colour differs between them.
        wxTEST_DIALOG(frame->Parts().Image().FinishImageDelete(TrashOutcome(), "Trips", true), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.caption, "Delete");
        EXPECT_EQ(
            seen.message,
            "No matching records were found to mark as deleted.\n\nCheck the log for preflight counts and "
            "sample paths.");
        EXPECT_TRUE(seen.style & wxICON_WARNING);
        EXPECT_EQ(frame->m_emptyImageTrashButton->GetBackgroundColour() == *wxYELLOW, hadTrash);
    }

    // A cancelled delete leaves tree and trash alone but still clears the selection count.
    frame->m_selectedImagesValue->SetLabel(": 5");
    // The outcome still lists a path and a count of 1, but restoredOnCancel must win: 2.jpg stays
    // under a, and the status says that nothing was moved.
    TrashOutcome restored;
    restored.restoredOnCancel = true;
    restored.markedCount = 1;
    restored.deletedRelPaths = {"a/2.jpg"};
    frame->Parts().Image().FinishImageDelete(restored, "Trips", true);
    EXPECT_EQ(Status(), "Delete canceled: nothing was moved to the trash.");
    EXPECT_EQ(tree->GetChildrenCount(a, false), 1u);
    EXPECT_EQ(frame->m_selectedImagesValue->GetLabel(), ": 0");
}

TEST_F(WorkerReceiversTest, SingleImageAndUpdateScansEndTheScanState)
{
    frame->Parts().Scan().Session().SetActive(true);
    // The window gets a real worker that has ended, as it would hold one when a scan's completion
    // arrives. The handler must empty the slot.
    frame->Parts().Workers().imageScanThread = FinishedWorker(frame);
    // Puts the window in the state a running scan leaves it in, so that the enabled start button
    // below shows the scan's end released it.
    frame->SetControlsBusy(true);
    WorkerDoneEvent ev = Done(WorkerTaskCode::ImageScan, "00:01:02");
    // The database name and the library name differ in case on purpose: the added count of 4 must
    // be filed under "Trips", the database's name.
    ev.SetResult(FinishedScan(WorkerTaskCode::ImageScan, "Trips", "trips", 4));
    SeenMessageBox seen;
    wxTEST_DIALOG(Complete(ev), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Image scan complete.\n\nElapsed Time: 00:01:02");
    EXPECT_EQ(seen.caption, "Image Scan");
    EXPECT_EQ(frame->Parts().Workers().imageScanThread, nullptr);
    EXPECT_FALSE(frame->Parts().Scan().Session().Active());
    EXPECT_TRUE(frame->m_startScanButton->IsEnabled());
    EXPECT_EQ(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 100%");
    EXPECT_EQ(Status(), "Scan complete. (100%)");
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchAddedByLibrary,
              (std::map<std::string, int>{{"Trips", 4}}));

    frame->Parts().Scan().Session().SetActive(true);
    // Carries no result, unlike the image scan above: the update's end must show its box and close
    // the session without one.
    WorkerDoneEvent up = Done(WorkerTaskCode::UpdateScan, "00:00:09");
    wxTEST_DIALOG(Complete(up), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Image library update complete.\n\nElapsed Time: 00:00:09");
    EXPECT_EQ(seen.caption, "Update Library");
    EXPECT_FALSE(frame->Parts().Scan().Session().Active());
}

TEST_F(WorkerReceiversTest, BatchesEndWithTheirSummaries)
{
    // The last library of a first-scan batch: no single box, the batch summary instead.
    frame->Parts().Scan().Session().Batch().firstScanBatchActive = true;
    // One of two libraries is done, so the completion below makes it two of two and triggers the
    // summary. Its total joins the 3 pictures kept for Alps with the 2 of Beach, giving 5.
    frame->Parts().Scan().Session().Batch().firstScanBatchTotal = 2;
    frame->Parts().Scan().Session().Batch().firstScanBatchDone = 1;
    frame->Parts().Scan().Session().Batch().firstScanTotalsReset = true;
    frame->Parts().Scan().Session().Batch().firstScanAddedByLibrary = {{"Alps", 3}};
    frame->Parts().Scan().Session().Batch().firstScanAddedTotal = 3;
    // Started just now, so the summary's elapsed time comes out as 00:00:00 and can be compared as
    // fixed text.
    frame->Parts().Scan().Session().Batch().firstScanBatchStartTime = std::chrono::steady_clock::now();
    // Nothing left to start: the queue's entries were taken by the earlier libraries.
    frame->Parts().Scan().Session().Batch().firstScanQueue.clear();
    frame->Parts().Scan().Session().SetActive(true);
    WorkerDoneEvent ev = Done(WorkerTaskCode::ImageScan);
    // The library name is empty, so the summary's line for Beach has to come from the database
    // name.
    ev.SetResult(FinishedScan(WorkerTaskCode::ImageScan, "Beach", "", 2));
    SeenMessageBox seen;
    wxTEST_DIALOG(Complete(ev), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "Batch Image Scans");
    EXPECT_EQ(
        seen.message,
        "Initial image scans complete.\n\nLibraries: 2\nElapsed: 00:00:00\n\nImages added per library:\n"
        " - Alps: 3\n - Beach: 2\nTotal images added: 5");
    EXPECT_FALSE(frame->Parts().Scan().Session().Batch().firstScanBatchActive);
    EXPECT_FALSE(frame->Parts().Scan().Session().Active()); // the common end ran
    EXPECT_EQ(Status(), "Scan complete. (100%)");

    // The last entry of a summarised queued-scan batch.
    frame->Parts().Scan().Session().Batch().batchScansActive = frame->Parts().Scan().Session().Batch().batchSummaryEnabled =
        true;
    // A batch of a single entry with none done: this completion is both its first and its last, so
    // the summary follows at once.
    frame->Parts().Scan().Session().Batch().batchEntries = {Entry("Trips", "/t", "UpdateScan")};
    frame->Parts().Scan().Session().Batch().batchTotal = 1;
    frame->Parts().Scan().Session().Batch().batchDone = 0;
    frame->Parts().Scan().Session().Batch().batchStartTime = std::chrono::steady_clock::now();
    // Clears what earlier scans added, so that the summary lists Trips with 6 and nothing else.
    frame->Parts().Scan().Session().Batch().batchAddedByLibrary.clear();
    frame->Parts().Scan().Session().Batch().batchAddedTotal = 0;
    frame->Parts().Scan().Session().SetActive(true);
    WorkerDoneEvent up = Done(WorkerTaskCode::UpdateScan);
    up.SetResult(FinishedScan(WorkerTaskCode::UpdateScan, "Trips", "", 6));
    wxTEST_DIALOG(Complete(up), ExpectMessageBox(&seen)); // only the summary: the single box is suppressed
    EXPECT_EQ(seen.caption, "Batch Scans");
    EXPECT_EQ(seen.message, "All batch scans complete.\nScans: 1\nTotal Time: 00:00:00\n\nImages added per "
                            "library:\n - Trips: 6\n"
                            "Total images added: 6");
    EXPECT_EQ(Status(), "All batch scans complete.");
    EXPECT_FALSE(frame->Parts().Scan().Session().Batch().batchScansActive);
}

TEST_F(WorkerReceiversTest, AudioScanLeavesTheImageScanAndItsBatchAlone)
{
    frame->Parts().Scan().Session().SetActive(true);
    // A cancel request that is still open is part of the image scan's state. The end of an audio
    // scan must not clear it, as the image scan would then run on.
    frame->Parts().Scan().Session().RequestCancel();
    // An image batch with its summary on: the audio scan still shows its own box.
    frame->Parts().Scan().Session().Batch().batchSummaryEnabled = true;
    frame->Parts().Scan().Session().Batch().firstScanBatchActive = true;
    frame->Parts().Scan().Session().Batch().firstScanQueue = {Entry("A"), Entry("B")};
    frame->Parts().Scan().Session().Batch().batchScansActive = true;
    frame->Parts().Scan().Session().Batch().batchEntries = {Entry("A"), Entry("B")};
    frame->Parts().Scan().Session().Batch().batchTotal = 2;

    SeenMessageBox seen;
    // A null result is accepted and counts as a completed scan; the next test passes a result that
    // holds a failure.
    wxTEST_DIALOG(frame->Parts().AudioLibrary().FinishAudioScan(nullptr, "00:00:41"), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Audio scan complete.\n\nElapsed Time: 00:00:41");
    EXPECT_EQ(seen.caption, "Audio Scan");
    EXPECT_TRUE(frame->Parts().Scan().Session().Active());
    EXPECT_TRUE(frame->Parts().Scan().Session().CancelOnExit());
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchEntries.size(), 2u);
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().firstScanQueue.size(), 2u);
    // Together with the two queues still holding both entries, this shows that the audio scan was
    // not counted as a step of the image batch.
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchDone, 0);
    EXPECT_TRUE(frame->Parts().Scan().Session().Batch().batchScansActive &&
                frame->Parts().Scan().Session().Batch().firstScanBatchActive);
    EXPECT_TRUE(frame->Parts().Scan().Session().Batch().batchSummaryEnabled);
    EXPECT_EQ(Status(), "Audio scan complete. (100%)");
}

TEST_F(WorkerReceiversTest, AFailedAudioScanSaysSoInsteadOfComplete)
{
    AudioScanResult failed;
    // A text in this field turns the end into a failure. It has no full stop of its own; the box
    // and the status add one.
    failed.failure = "the audio library cannot be opened: disk I/O error";
    SeenMessageBox seen;
    wxTEST_DIALOG(frame->Parts().AudioLibrary().FinishAudioScan(&failed, "00:00:02"), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "Audio Scan");
    EXPECT_EQ(
        seen.message,
        "Audio scan failed: the audio library cannot be opened: disk I/O error.\n\nElapsed Time: 00:00:02");
    EXPECT_EQ(Status(), "Audio scan failed: the audio library cannot be opened: disk I/O error.");
}

TEST_F(WorkerReceiversTest, CancelScanReachesOnlyTheScan)
{
    // Neither worker is ever run: binding the cancel flags to the window is enough, and the
    // requests are handled on the test thread. Both can therefore live on the stack.
    ScriptWorker scan(frame, nullptr);
    ScriptWorker slides(frame, nullptr);
    scan.BindCancel(scan.cancel, WorkerTaskCode::UpdateScan);
    // Bound after the scan, so asked first: it must pass the scan's request on.
    slides.BindCancel(slides.cancel, kOtherTask);

    // The session's kind has to match the code the scan was bound with, because the request is
    // addressed by task code.
    frame->Parts().Scan().Session().SetKind(ScanKind::Update);
    frame->Parts().Scan().RequestImageScanCancel();
    Pump();
    EXPECT_TRUE(scan.cancel);
    EXPECT_FALSE(slides.cancel);

    // Reset for the second half, so that a flag still set from the first request cannot be taken
    // for an answer to the next one.
    scan.cancel = false;
    // The other direction: a request for the other task must set only its worker's flag and pass
    // the scan by.
    QueueWorkerCancel(frame, kOtherTask);
    Pump();
    EXPECT_TRUE(slides.cancel);
    EXPECT_FALSE(scan.cancel);
}
