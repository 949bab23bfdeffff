// The scan life-cycle in the real main window: the "Unfinished Scans" dialog at start-up,
// Update Library, Batch Update, and Cancel Scan alone and inside a queued batch. Scans run
// on real workers over pictures the tests write; boxes are answered through wxTEST_DIALOG.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/ResumeScansDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "support/ImageFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/testing.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using nlohmann::json;
using pictavo_test::ExpectMessageBox;
using pictavo_test::PumpUntil;
using pictavo_test::SeenMessageBox;
namespace fs = std::filesystem;

namespace {

/// Reads the rows of "Unfinished Scans", removes one row when asked, then answers it:
/// Resume All, or Close.
class ExpectResumeDialog : public wxExpectModalBase<ResumeScansDialog, ExpectResumeDialog> {
public:
    // The rows go to a vector of the caller, which must outlive the dialog. removeRow is a
    // zero-based list row, and -1 removes nothing.
    ExpectResumeDialog(std::vector<std::string>* rows, bool resumeAll, int removeRow = -1)
        : rows_(rows), resumeAll_(resumeAll), removeRow_(removeRow)
    {
    }

protected:
    // wxWidgets calls this in place of showing the dialog and takes the return value as the
    // answer. The method is const, so results leave through the pointer. The rows are read before
    // any removal and therefore hold what the dialog offered, not what remained.
    int OnInvoked(ResumeScansDialog* dlg) const override
    {
        for (unsigned i = 0; i < dlg->list->GetCount(); ++i)
            rows_->push_back(dlg->list->GetString(i).utf8_string());
        if (removeRow_ >= 0) {
            dlg->list->SetSelection(removeRow_);
            wxCommandEvent click(wxEVT_BUTTON, dlg->removeSelectedButton->GetId());
            dlg->OnRemoveSelected(click);
        }
        // The answer has two parts, the dialog's own flag and the modal return code, and they are
        // set to agree as they would after a real click.
        dlg->resumeAll = resumeAll_;
        return resumeAll_ ? wxID_OK : wxID_CANCEL;
    }

private:
    std::vector<std::string>* rows_;
    bool resumeAll_;
    int removeRow_;
};

/// Answers a message box the way a person would after a while: the box's own modal loop
/// runs first, so events queued meanwhile (a worker's completion) are handled inside it.
class ExpectMessageBoxWhileEventsRun
    : public wxExpectModalBase<wxMessageDialog, ExpectMessageBoxWhileEventsRun> {
public:
    explicit ExpectMessageBoxWhileEventsRun(SeenMessageBox* seen) : seen_(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        // The texts are copied before the events run, because handling those events can open
        // another box while this one is still up.
        seen_->message = dlg->GetMessage().utf8_string();
        seen_->caption = dlg->GetCaption().utf8_string();
        // For these 50 milliseconds queued events reach the window as they would in the modal loop
        // of a box left open.
        pictavo_test::PumpFor(50);
        return wxID_OK;
    }

private:
    SeenMessageBox* seen_;
};

/// A scan worker that runs until it is released, binding the cancel request like a scan.
class HeldScan : public BaseWorkerThread {
public:
    // The flag is bound under the UpdateScan code, which is the code a session of kind Update uses
    // for its cancel.
    explicit HeldScan(wxEvtHandler* handler) : BaseWorkerThread(handler)
    {
        BindCancel(cancel, WorkerTaskCode::UpdateScan);
    }
    // Set from the GUI thread and read by the test. Entry does not look at it, so a canceled
    // HeldScan goes on until release is set, and a test can examine the state in between.
    std::atomic<bool> cancel{false};
    std::atomic<bool> release{false};

protected:
    // Polls every 2 milliseconds. A test that forgets to set release would wait for this thread
    // without end.
    ExitCode Entry() override
    {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return nullptr;
    }
};

// Opens the real main window over temporary folders for each test and closes it afterwards. The
// helpers register libraries, press buttons, read the queue file, and stand in for a worker that
// has just ended. Tests run on the GUI thread and have to pump events for a worker's messages to
// arrive.
class ScanLifeCycleTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    pictavo_test::TempDir pics;
    wxGUIEventLoop loop;
    // Makes the loop the active one for the whole test, which pumping and modal boxes rely on. It
    // is declared after loop because it takes its address, and so it is also destroyed first.
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* dbm = nullptr;

    void SetUp() override
    {
        // The folders must be set before the window opens, or it would start with other settings
        // and libraries. For the same reason the old registry and queue files are removed first: a
        // left-over entry could raise a resume question no test expects.
        pictavo_test::UseSettingsFoldersIn(docs);
        dbm = DatabaseManager::getInstance();
        dbm->setDatabaseFolder(docs.file("database"));
        std::error_code ec;
        fs::remove(GetDatabaseMapPath(), ec);
        fs::remove(ScanQueuePath(), ec);
        frame = pictavo_test::OpenMainWindow();
        pictavo_test::TakeLoggedMessages();
    }
    void TearDown() override
    {
        if (!frame) return; // closed by the test
        // A worker posts its events to the window, so the window may go only after the worker is
        // gone. The wait ends after 20 seconds if that does not happen.
        PumpUntil([&] { return frame->Parts().Workers().imageScanThread == nullptr; }, 20000);
        pictavo_test::DisposeWindow(frame);
    }

    /// A library whose folder holds `pictures` pictures of which the first `stored` are in
    /// its database already.
    std::string Library(const std::string& name, int pictures, int stored)
    {
        const std::string folder = pics.file(name);
        json map;
        // The first library of a test creates the registry, and later ones add to the one already
        // saved, so several calls leave all their libraries registered.
        if (!LoadDatabaseMap(map, docs.file("database"))) map = MakeFreshDatabaseMap(docs.file("database"));
        map[name] = {{"filename", name + ".db"}, {"source_folder", folder}};
        EXPECT_TRUE(SaveDatabaseMap(map));
        dbm->initImageDB(name);
        // Library("Lib", 5, 2) writes img_0 to img_4 and stores img_0 and img_1, which leaves
        // three new pictures for an update scan.
        for (int i = 0; i < pictures; ++i) {
            const std::string file = folder + "/img_" + std::to_string(i) + ".jpg";
            pictavo_test::WriteImageFile(file, 8, 6, false, i);
            if (i < stored)
                dbm->addImageInto(name, name, file, name, folder, "img_" + std::to_string(i) + ".jpg", {});
        }
        // The choice control has to be refilled after the registry was saved, or Select could not
        // find the new name in it.
        frame->Parts().Image().InitializeDatabaseSelection();
        return folder;
    }
    void Select(const std::string& name)
    {
        // Setting the selection from code sends no choice event in wxWidgets, so the handler does
        // not run. The active database and the image part are therefore switched by hand, which
        // also avoids the resume question a real selection can bring up.
        frame->m_databaseChoice->SetSelection(
            frame->m_databaseChoice->FindString(wxString::FromUTF8(name), true));
        dbm->setActiveDatabase(name);
        frame->Parts().Image().FollowLibrary(name);
    }
    // Pumps events for up to 30 seconds until the scan is over, and returns false when time runs
    // out. All three conditions are needed: the batch flag, for one, keeps the gap between two
    // scans of a batch from passing for the end.
    bool ScansDone()
    {
        return PumpUntil(
            [&] {
                return frame->Parts().Workers().imageScanThread == nullptr && !frame->Parts().Scan().Session().Active() &&
                       !frame->Parts().Scan().Session().Batch().batchScansActive;
            },
            30000);
    }
    /// A click of button, delivered through the button's own routes.
    void Click(wxButton* button) { pictavo_test::Press(button); }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    std::size_t Rows(const std::string& name) { return dbm->getAllImagePathsOf(name).size(); }
    static json Queue()
    {
        // Read from the file on each call, so tests compare what was recorded on disk and not what
        // the window holds in memory. Loading must also succeed when a test has removed the file,
        // which then counts as no entries.
        json doc;
        EXPECT_TRUE(LoadScanQueue(doc));
        return doc["entries"];
    }
    /// Makes an image scan whose thread has already ended the frame's running scan, as it
    /// stands when that scan's completion event is on its way.
    void AdoptEndedImageScan()
    {
        // Release is set before Run, so the thread ends at once, and Wait makes sure it has ended
        // before the window receives it. The window's handling of the completion event is what
        // clears the pointer later, so the helper must not delete the thread.
        auto* finished = new HeldScan(frame);
        finished->release = true;
        finished->Run();
        finished->Wait();
        frame->Parts().Workers().imageScanThread = finished;
        // No scan was started through the window, so the session is told by hand that one is
        // active and of which kind.
        frame->Parts().Scan().Session().SetActive(true);
        frame->Parts().Scan().Session().SetKind(ScanKind::Image);
    }
    /// The completion event an image scan sends after elapsed time, with its result.
    static WorkerDoneEvent ImageScanDone(const char* elapsed, const ImageScanResult& result)
    {
        WorkerDoneEvent done(EVT_WORKER_DONE);
        // Sent with 100 for canceled and failed scans too. The window has to go by the result, and
        // tests of both outcomes check that the label does not claim 100%.
        done.SetInt(100);
        done.SetExtraLong(WorkerTaskCode::ImageScan);
        done.SetString(elapsed);
        done.SetResult(result);
        return done;
    }
    /// The result of an image scan of db: finished, or canceled at next of total, or failed.
    static ImageScanResult Finished(const std::string& db, int added)
    {
        // The base for the other two results. Canceled and Failed start from it and take
        // resultReady back, so exactly one of the three outcomes is described.
        ImageScanResult r;
        r.scanType = ImageScan;
        r.dbName = r.libraryName = db;
        r.addedCount = added;
        r.resultReady = true;
        return r;
    }
    static ImageScanResult Canceled(const std::string& db, int added, int next, int total)
    {
        ImageScanResult r = Finished(db, added);
        r.resultReady = false;
        r.canceled = true;
        // The position is the index of the next picture to import, so 2 of 5 means that indexes 0
        // and 1 are done.
        r.resumeNext = next;
        r.resumeTotal = total;
        return r;
    }
    static ImageScanResult Failed(const std::string& db, const std::string& why)
    {
        ImageScanResult r = Finished(db, 0);
        // Neither ready nor canceled: the reason text is what remains to tell the window that the
        // scan failed.
        r.resultReady = false;
        r.failure = why;
        return r;
    }
};

TEST_F(ScanLifeCycleTest, StartUpOffersOnlyRegisteredLibrariesAndResumeAllRunsThemToTheEnd)
{
    const std::string alps = Library("Alps", 3, 0);
    json queue = {{"entries",
                   {{{"db", "Alps"},
                     {"scan_type", "ImageScan"},
                     {"source_folder", alps},
                     {"paths", {"img_0.jpg", "img_1.jpg", "img_2.jpg"}},
                     {"next_index", 1},
                     {"total", 3},
                     {"pending_discovery", false}},
                    {{"db", "Gone"},
                     {"scan_type", "UpdateScan"},
                     {"source_folder", pics.file("Gone")},
                     {"paths", json::array()},
                     {"next_index", 0},
                     {"total", 4},
                     {"pending_discovery", true}}}},
                  {"version", 1}};
    ASSERT_TRUE(SaveScanQueue(queue));

    std::vector<std::string> rows;
    SeenMessageBox summary;
    // wxTEST_DIALOG runs the block and answers the boxes in the order listed. A box that is
    // missing, or one more than expected, fails the test, so the resume dialog must come first and
    // the summary second.
    wxTEST_DIALOG(
        {
            frame->Parts().Scan().CheckScanResumeOnStartup();
            ASSERT_TRUE(ScansDone());
        },
        ExpectResumeDialog(&rows, true), ExpectMessageBox(&summary));
    EXPECT_EQ(rows, (std::vector<std::string>{"Alps | ImageScan  (1/3)"}));
    // Resume All runs its entries as a batch even when a single one is left, hence the batch
    // summary instead of the box of a single scan.
    EXPECT_EQ(summary.caption, "Batch Scans");
    // Of three paths with the next index 1, img_1 and img_2 are imported, which gives 2.
    EXPECT_NE(summary.message.find(" - Alps: 2\n"), std::string::npos) << summary.message;
    EXPECT_EQ(Rows("Alps"), 2u);  // resumed from the recorded index
    EXPECT_TRUE(Queue().empty()); // the missing library was pruned, the finished scan removed itself
}

TEST_F(ScanLifeCycleTest, UpdateLibraryAddsTheThreeNewPictures)
{
    Library("Lib", 5, 2);
    Select("Lib");
    SeenMessageBox done;
    wxTEST_DIALOG(
        {
            Click(frame->m_updateLibraryButton);
            EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "New Files: 3");
            EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "New Folders: 1");
            ASSERT_TRUE(ScansDone());
        },
        ExpectMessageBox(&done));
    EXPECT_EQ(done.caption, "Update Library");
    EXPECT_EQ(done.message.rfind("Image library update complete.", 0), 0u) << done.message;
    EXPECT_EQ(Rows("Lib"), 5u);
    // The count per library is kept for a single scan as well, not just inside a batch.
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchAddedByLibrary["Lib"], 3);
    EXPECT_TRUE(Queue().empty());

    // Up to date now: nothing starts.
    Click(frame->m_updateLibraryButton);
    EXPECT_EQ(Status(), "No new image files found. Library is up to date.");
    EXPECT_EQ(frame->Parts().Workers().imageScanThread, nullptr);
}

TEST_F(ScanLifeCycleTest, BatchUpdateRunsEveryLibraryWithNewPicturesThenRestoresNothingToDo)
{
    // A lacks one picture, B lacks two and C none, so the batch has two steps and adds 3 in total,
    // and the active library C is not one of them.
    Library("A", 3, 2);
    Library("B", 2, 0);
    Library("C", 1, 1);
    Select("C");
    SeenMessageBox summary;
    wxTEST_DIALOG(
        {
            Click(frame->m_batchUpdateLibrariesButton);
            EXPECT_EQ(Status(), "Batch update started: 2 library(ies).");
            ASSERT_TRUE(ScansDone());
        },
        ExpectMessageBox(&summary));
    EXPECT_EQ(summary.caption, "Batch Scans");
    EXPECT_EQ(summary.message.rfind("All batch scans complete.\nScans: 2", 0), 0u) << summary.message;
    EXPECT_NE(summary.message.find(" - A: 1\n - B: 2\nTotal images added: 3"), std::string::npos)
        << summary.message;
    EXPECT_EQ(Rows("A"), 3u);
    EXPECT_EQ(Rows("B"), 2u);

    // Nothing new anywhere: the pre-flight leaves the library that was active.
    Select("C");
    SeenMessageBox nothing;
    // The box opens within the click itself, because with nothing to import no worker starts and
    // there is nothing to wait for.
    wxTEST_DIALOG(Click(frame->m_batchUpdateLibrariesButton), ExpectMessageBox(&nothing));
    EXPECT_EQ(nothing.message, "All libraries are up to date.\nNo new images were found.");
    EXPECT_EQ(dbm->getActiveDbName(), "C");
    EXPECT_FALSE(frame->Parts().Scan().Session().Batch().batchScansActive);
}

// The three answers mean different things. No leaves the scan alone. Yes sends the cancel to the
// running scan and lets the batch stand. Cancel marks the whole batch as canceled and is recorded
// under its own reason, and the worker's flag stays down at that moment. Both Yes and Cancel leave
// a stop request in the session and one entry in the queue.
TEST_F(ScanLifeCycleTest, CancelInsideABatchAnsweredYesNoOrCancel)
{
    Library("Lib", 1, 0);
    Select("Lib");
    struct Case {
        int answer;
        bool cancelSent, cancelAll, recorded;
        const char* status;
    };
    // The 0/7 comes from two places: the queue file is removed before each case, so there is no
    // recorded position and 0 is used, and 7 is the global picture count set below.
    const Case cases[] = {
        {wxID_NO, false, false, false, ""},
        {wxID_YES, true, false, true, "Resume state saved (cancel): Lib UpdateScan (0/7)"},
        {wxID_CANCEL, false, true, true, "Resume state saved (cancel-batch): Lib UpdateScan (0/7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::error_code ec;
        fs::remove(ScanQueuePath(), ec);
        frame->SetStatusText("", 0);
        auto* scan = new HeldScan(frame);
        ASSERT_EQ(scan->Run(), wxTHREAD_NO_ERROR);
        frame->Parts().Workers().imageScanThread = scan;
        frame->Parts().Scan().Session().SetActive(true);
        frame->Parts().Scan().Session().SetKind(ScanKind::Update);
        // Clears the stop request the case before may have left; otherwise CancelOnExit would
        // already be true when the answer is No.
        frame->Parts().Scan().Session().Prepare();
        g_scanTotalImages = 7; // the pre-count of the running scan
        frame->Parts().Scan().Session().Batch().batchScansActive =
            frame->Parts().Scan().Session().Batch().batchSummaryEnabled = true;
        frame->Parts().Scan().Session().Batch().batchCancelAll = false;

        SeenMessageBox asked;
        wxTEST_DIALOG(Click(frame->m_cancelScanButton), ExpectMessageBox(&asked, c.answer));
        // Gives messages posted by the click time to arrive, so the checks below see the settled
        // state.
        pictavo_test::PumpFor(30);
        EXPECT_EQ(asked.caption, "Cancel Batch Scan");
        EXPECT_EQ(scan->cancel.load(), c.cancelSent);
        EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchCancelAll, c.cancelAll);
        EXPECT_EQ(frame->Parts().Scan().Session().CancelOnExit(), c.answer != wxID_NO);
        EXPECT_EQ(Queue().size(), c.recorded ? 1u : 0u);
        EXPECT_EQ(Status(), c.status);

        // No completion event is sent for this worker, so the test has to end and delete it. The
        // pointer and flags are cleared too: TearDown would otherwise wait for a thread that is
        // gone, and the next case would start inside an active batch.
        scan->release = true;
        scan->Wait();
        delete scan;
        frame->Parts().Workers().imageScanThread = nullptr;
        frame->Parts().Scan().Session().SetActive(false);
        frame->Parts().Scan().Session().Batch().batchScansActive =
            frame->Parts().Scan().Session().Batch().batchSummaryEnabled = false;
    }
}

TEST_F(ScanLifeCycleTest, ACanceledScanIsReportedAsCanceledAndCancelWithoutAScanRecordsNothing)
{
    Library("Lib", 1, 0);
    Select("Lib");
    // With no worker, the click must stop at a status text. Writing a record here would offer a
    // scan that never ran.
    Click(frame->m_cancelScanButton);
    EXPECT_EQ(Status(), "No image scan is running.");
    EXPECT_TRUE(Queue().empty());

    // Puts the position on disk before the completion arrives, as a worker would have done. The
    // window's part is then to leave that entry in place.
    ASSERT_TRUE(WriteScanResumeRecord("Lib", pics.file("Lib"), "ImageScan", {"a", "b", "c", "d", "e"}, 2, 5));
    AdoptEndedImageScan();
    frame->Parts().Scan().Session().RequestCancel();
    WorkerDoneEvent done = ImageScanDone("00:01:02", Canceled("Lib", 2, 2, 5));
    SeenMessageBox seen;
    // ProcessEvent handles the event before it returns, so the box opens inside this call and no
    // pumping is needed.
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(done), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "Image Scan");
    EXPECT_EQ(seen.message, "Image scan canceled.\nIt will resume at 2 of 5.\n\nElapsed Time: 00:01:02");
    EXPECT_EQ(Status(), "Image scan canceled. It will resume at 2 of 5.");
    EXPECT_NE(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 100%");
    ASSERT_EQ(Queue().size(), 1u); // kept for resuming
    EXPECT_EQ(Queue()[0]["next_index"], 2);
}

TEST_F(ScanLifeCycleTest, TheCanceledStatusOutlastsTheResumeBoxOfTheSameCancel)
{
    Library("Lib", 1, 0);
    Select("Lib");
    // The names may repeat, because no picture is imported here; the list merely has to be as long
    // as the total of 300 so that position 72 lies within it.
    std::vector<std::string> paths(300, "x.jpg");
    ASSERT_TRUE(WriteScanResumeRecord("Lib", pics.file("Lib"), "ImageScan", paths, 72, 300));
    AdoptEndedImageScan();
    frame->Parts().Scan().Session().RequestCancel();

    // What a canceled scan sends, in its order: the resume record's message, then its end.
    JobProgress point;
    point.percent = 0;
    point.text = "resume saved: db=Lib type=ImageScan (72/300)";
    point.resumeSaved = ResumePoint{"Lib", "ImageScan", 72, 300};
    JobProgressEvent saved(EVT_WORKER_PROGRESS, JobKind::ImageScan, point);
    WorkerDoneEvent done = ImageScanDone("00:00:09", Canceled("Lib", 72, 72, 300));
    // wxQueueEvent takes over the object it is given, so each event is cloned onto the heap. Both
    // are queued before any is handled, and they arrive in this order.
    wxQueueEvent(frame, saved.Clone());
    wxQueueEvent(frame, done.Clone());

    SeenMessageBox resume, canceled;
    // The first box pumps events while it is open, so the completion is handled inside it and its
    // own box opens before the first one returns. Whatever the outer handler does after its box
    // closes then runs last, and this must not overwrite the canceled text.
    wxTEST_DIALOG(ASSERT_TRUE(PumpUntil([&] { return frame->Parts().Workers().imageScanThread == nullptr; })),
                  ExpectMessageBoxWhileEventsRun(&resume), ExpectMessageBox(&canceled));
    EXPECT_EQ(resume.caption, "Scan Resume");
    EXPECT_EQ(canceled.caption, "Image Scan");
    pictavo_test::PumpFor(600); // past any deferred status write
    EXPECT_EQ(Status(), "Image scan canceled. It will resume at 72 of 300.");
}

TEST_F(ScanLifeCycleTest, AFinishedScanClearsTheQueueEntryOfItsOwnLibrary)
{
    const std::string a = Library("A", 1, 0);
    const std::string b = Library("B", 1, 0);
    ASSERT_TRUE(WriteScanResumeRecord("A", a, "ImageScan", {"img_0.jpg"}, 0, 1));
    ASSERT_TRUE(WriteScanResumeRecord("B", b, "ImageScan", {"img_0.jpg"}, 0, 1));
    // The scan wrote into A; B is the library selected when its completion arrives.
    Select("B");
    AdoptEndedImageScan();
    // The result names A while the window shows B. Removing the entry by the current selection
    // would delete B's record and leave A's behind.
    WorkerDoneEvent done = ImageScanDone("00:00:01", Finished("A", 1));
    SeenMessageBox seen;
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(done), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "Image Scan");
    const json queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]["db"], "B"); // the selected library's resume record stays
}

TEST_F(ScanLifeCycleTest, SelectingALibraryWithAnUnfinishedScanOffersToResumeIt)
{
    // Stores img_0 and leaves img_1 and img_2, the two paths the entry below lists, so resuming
    // from index 0 must end with three rows and two added.
    const std::string lib = Library("Lib", 3, 1);
    json queue = {{"entries",
                   {{{"db", "Lib"},
                     {"scan_type", "UpdateScan"},
                     {"source_folder", lib},
                     {"paths", {"img_1.jpg", "img_2.jpg"}},
                     {"next_index", 0},
                     {"total", 2},
                     {"pending_discovery", false}}}},
                  {"version", 1}};
    ASSERT_TRUE(SaveScanQueue(queue));
    frame->m_databaseChoice->SetSelection(frame->m_databaseChoice->FindString("Lib", true));
    SeenMessageBox prompt, done;
    // SetSelection alone sends nothing, so the choice event is delivered by hand. Its handler asks
    // the question, and the answer Yes starts the scan whose completion opens the second box.
    wxTEST_DIALOG(
        {
            wxCommandEvent choice(wxEVT_CHOICE, frame->m_databaseChoice->GetId());
            pictavo_test::Deliver(frame->m_databaseChoice, choice);
            ASSERT_TRUE(ScansDone());
        },
        ExpectMessageBox(&prompt, wxID_YES), ExpectMessageBox(&done));
    EXPECT_EQ(prompt.caption, "Resume Scan");
    EXPECT_EQ(prompt.message, "An unfinished UpdateScan exists for 'Lib' (0 of 2).\n\nResume now?");
    EXPECT_EQ(done.message.rfind("Image library update complete.", 0), 0u) << done.message;
    EXPECT_EQ(Rows("Lib"), 3u);
    EXPECT_EQ(frame->Parts().Scan().Session().Batch().batchAddedByLibrary["Lib"], 2);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(ScanLifeCycleTest, RemovingEntriesInTheDialogRewritesTheQueue)
{
    Library("A", 0, 0);
    Library("B", 0, 0);
    // The entries leave out paths, position and total, and the dialog must still list them. Both
    // libraries are registered above, or they would be filtered out before the dialog opens.
    json queue = {{"entries",
                   {{{"db", "A"}, {"scan_type", "ImageScan"}, {"pending_discovery", true}},
                    {{"db", "B"}, {"scan_type", "ImageScan"}, {"pending_discovery", true}}}},
                  {"version", 1}};
    ASSERT_TRUE(SaveScanQueue(queue));
    std::vector<std::string> rows;
    // Removes row 0, which is A, and answers Close. The queue must be rewritten although nothing
    // is resumed; the rows read still number two because they were taken before the removal.
    wxTEST_DIALOG(frame->Parts().Scan().CheckScanResumeOnStartup(), ExpectResumeDialog(&rows, false, 0));
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0]["db"], "B");
    EXPECT_EQ(frame->Parts().Workers().imageScanThread, nullptr); // Close resumes nothing
}

TEST_F(ScanLifeCycleTest, ALibrarySelectedWithItsFileMissingIsScannedIntoAFreshFile)
{
    Library("Lib", 3, 0);
    // Library has just created this file through initImageDB, so it is removed while the registry
    // still names the library.
    const fs::path file = fs::u8path(dbm->getImageDbPathFor("Lib"));
    fs::remove(file); // deleted by hand, or lost with a database-folder change
    frame->m_databaseChoice->SetSelection(frame->m_databaseChoice->FindString("Lib", true));
    wxCommandEvent choice(wxEVT_CHOICE, frame->m_databaseChoice->GetId());
    choice.SetEventObject(frame->m_databaseChoice);
    frame->m_databaseChoice->ProcessWindowEvent(choice);
    EXPECT_FALSE(fs::exists(file)); // selecting only reads

    SeenMessageBox done;
    // Starting the scan is the step that may create the file again. The three rows at the end show
    // that the import reached the new file.
    wxTEST_DIALOG(
        {
            wxCommandEvent click(wxEVT_BUTTON, frame->m_startScanButton->GetId());
            click.SetEventObject(frame->m_startScanButton);
            frame->m_startScanButton->ProcessWindowEvent(click);
            ASSERT_TRUE(ScansDone());
        },
        ExpectMessageBox(&done));
    EXPECT_EQ(done.message.rfind("Image scan complete.", 0), 0u) << done.message;
    EXPECT_EQ(Rows("Lib"), 3u);
}

TEST_F(ScanLifeCycleTest, AFailedScanIsReportedAsFailedAndKeepsItsQueueEntry)
{
    Library("Lib", 1, 0);
    Select("Lib");
    ASSERT_TRUE(WriteScanResumeRecord("Lib", pics.file("Lib"), "ImageScan", {"a", "b", "c"}, 0, 3));
    AdoptEndedImageScan();
    // Makes sure no stop request is pending, so the outcome rests on the failure text in the
    // result alone.
    frame->Parts().Scan().Session().Prepare();
    WorkerDoneEvent done =
        ImageScanDone("00:00:03", Failed("Lib", "no picture could be stored in library 'Lib' (3 errors)"));
    SeenMessageBox seen;
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(done), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "Image Scan");
    // The reason from the result is placed inside the sentence and the full stop added after it.
    // The status bar repeats only that first line.
    EXPECT_EQ(seen.message,
              "Image scan failed: no picture could be stored in library 'Lib' (3 errors).\n"
              "It stays in the scan queue; see the scan log for each file.\n\nElapsed Time: 00:00:03");
    EXPECT_EQ(Status(), "Image scan failed: no picture could be stored in library 'Lib' (3 errors).");
    EXPECT_NE(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 100%");
    // An unfinished scan must stay available, so failure keeps the entry; success is what removes
    // it.
    ASSERT_EQ(Queue().size(), 1u);
}

TEST_F(ScanLifeCycleTest, AScanThatFailsShowsItsOwnBoxAndNoLogBoxOverIt)
{
    Library("Lib", 1, 0);
    Select("Lib");
    // The picture folder is gone by the time the scan walks it: the walk fails.
    pictavo_test::WindowProgramLog programLog;
    // Records each box that opens instead of expecting a fixed one, so a second box from the log
    // would be noticed as well.
    pictavo_test::RecordingDialogHook boxes;
    // The worker is created directly with a folder that was never made. Going through the Start
    // button would check and count the folder before any worker ran.
    auto* worker = new ScanWorkerThread(frame, pics.file("gone"), ImageScan, dbm, "Lib");
    frame->Parts().Workers().imageScanThread = worker;
    frame->Parts().Scan().Session().SetActive(true);
    frame->Parts().Scan().Session().SetKind(ScanKind::Image);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(ScansDone());
    // Brings out log messages still waiting, so that a box caused by them would open before the
    // boxes are counted.
    programLog.Flush();
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.shown.back();
    EXPECT_EQ(boxes.shown[0].rfind("Image scan failed: ", 0), 0u) << boxes.shown[0];
}

TEST_F(ScanLifeCycleTest, StartScanOverAFolderThatLinksBackToItselfCountsWhatItStores)
{
    const std::string folder = Library("Loop", 2, 0);
    fs::create_directory_symlink(".", folder + "/x");   // counted forever when followed
    fs::create_directory_symlink("..", folder + "/up"); // and so is the way up
    Select("Loop");
    SeenMessageBox done;
    wxTEST_DIALOG(
        {
            wxCommandEvent click(wxEVT_BUTTON, frame->m_startScanButton->GetId());
            click.SetEventObject(frame->m_startScanButton);
            frame->m_startScanButton->ProcessWindowEvent(click);
            EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "Total Files: 2");
            EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "Total Folders: 0");
            ASSERT_TRUE(ScansDone());
        },
        ExpectMessageBox(&done));
    EXPECT_EQ(done.message.rfind("Image scan complete.", 0), 0u) << done.message;
    EXPECT_EQ(Rows("Loop"), 2u);
}

} // namespace

TEST_F(ScanLifeCycleTest, ExitDuringAnImageOrUpdateScanStopsItKeepsItsResumePointAndShowsNoBox)
{
    // Enough pictures that each scan is still importing when Exit is confirmed.
    constexpr int kPictures = 6000;
    // Written once for all cases, since making 6000 pictures is the slow part; each case empties
    // the database again instead.
    const std::string folder = Library("Big", kPictures, 0);
    const std::string small = Library("Small", 3, 0);
    struct Case {
        const char* type;
        bool update;
        bool batch; // the first step of a queued batch, "Small" to follow
    };
    const Case cases[] = {
        {"ImageScan", false, false}, {"UpdateScan", true, false}, {"ImageScan", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.batch ? " in a batch" : ""));
        // Each case ends by closing the window, so from the second one on a new window is needed.
        // The first uses the one SetUp opened.
        if (!frame) frame = pictavo_test::OpenMainWindow();
        Select("Big");
        // The call names no library, so it must come after Select has made Big the active one.
        // Without it the second case would find the pictures of the first already stored, and the
        // row count would no longer match the position.
        ASSERT_TRUE(dbm->clearImageDatabase());
        if (c.batch) {
            ScanQueueEntry big, next;
            big.db = "Big";
            big.sourceFolder = folder;
            big.scanType = "ImageScan";
            next = big;
            next.db = "Small";
            next.sourceFolder = small;
            // Small is queued behind Big so that the exit happens with a step still waiting.
            frame->Parts().Scan().StartQueuedScanBatch({big, next});
        } else if (c.update) {
            frame->Parts().Scan().StartUpdateScan("Big", folder);
        } else {
            frame->Parts().Scan().StartImageScan("Big", folder, false);
        }
        ASSERT_NE(frame->Parts().Workers().imageScanThread, nullptr);
        // The progress text shows that importing has begun. Closing earlier could leave the
        // position at 0, which the checks below rule out.
        ASSERT_TRUE(PumpUntil(
            [&] { return Status().rfind(c.update ? "updating file" : "Scanning image", 0) == 0; }, 20000))
            << Status();

        // Every box that opens from here on, beyond the question, is counted (and closed).
        pictavo_test::CountingDialogHook boxes;
        // Becomes null when the window is destroyed, which may happen some time after Close
        // returns. The plain pointer gives no such sign.
        wxWeakRef<PictavoBaseFrame> ref(frame);
        wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Exit Confirmation"));
        // The scan has stopped while the window waited for it, long before its last picture.
        ASSERT_TRUE(PumpUntil([&] { return !ref; }));
        // Tells TearDown, and the top of the next pass, that this window no longer exists.
        frame = nullptr;
        EXPECT_EQ(boxes.shown, 0);

        // Its resume point is where it stopped: every picture before it is in the library.
        const json queue = Queue();
        // One entry in the batch case too: the step that was running is recorded, and Small is
        // not.
        ASSERT_EQ(queue.size(), 1u);
        const json& entry = queue[0];
        EXPECT_EQ(entry["db"], "Big");
        EXPECT_EQ(entry["scan_type"], c.type);
        EXPECT_EQ(entry["pending_discovery"], false);
        // The record keeps the full path list, including pictures already imported; the position
        // alone says where to go on.
        EXPECT_EQ(entry["paths"].size(), static_cast<std::size_t>(kPictures));
        EXPECT_EQ(entry["total"], kPictures);
        const int next = entry["next_index"].get<int>();
        EXPECT_GT(next, 0);
        EXPECT_LT(next, kPictures);
        // Ties the record to the database: a next index of 500 means that indexes 0 to 499 are
        // stored, so 500 rows. Fewer rows would mean pictures lost on resuming, and more would
        // mean pictures visited twice.
        EXPECT_EQ(Rows("Big"), static_cast<std::size_t>(next));
        // A closing window starts no further scan.
        EXPECT_EQ(Rows("Small"), 0u);
        std::error_code ec;
        // The next case must start without a resume record, or its new window could offer this
        // scan again.
        fs::remove(ScanQueuePath(), ec);
    }
}
