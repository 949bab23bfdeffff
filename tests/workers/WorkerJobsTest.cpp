// The window's scans and slide copy started as jobs in one line: a real short scan of a few
// generated pictures and a slide copy, their reports and results handed to the window's
// thread in order, the result once and last.
#include "database/DatabaseManager.h"
#include "gui/WorkerJobs.h"
#include "scan/ScanQueue.h"
#include "support/ImageFixtures.h"
#include "support/ScanLibraryFixture.h"
#include "support/TestEnv.h"
#include "threads/ImageDecodePool.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

using pictavo_test::TempDir;
namespace fs = std::filesystem;

namespace {

/// What reached the window's thread from one job, in order.
template <typename T>
struct Delivered {
    std::vector<JobProgress> reports;
    int results = 0;
    bool reportAfterResult = false;
    bool offTheWindowThread = false;
    std::optional<T> result;
    const std::thread::id windowThread = std::this_thread::get_id();

    typename BackgroundResult<T>::Done Done()
    {
        return [this](std::optional<T> value) {
            ++results;
            offTheWindowThread = offTheWindowThread || std::this_thread::get_id() != windowThread;
            result = std::move(value);
        };
    }
    typename BackgroundResult<T>::Progress Progress()
    {
        return [this](const JobProgress& progress) {
            reportAfterResult = reportAfterResult || results > 0;
            offTheWindowThread = offTheWindowThread || std::this_thread::get_id() != windowThread;
            reports.push_back(progress);
        };
    }
    /// Hands over what the job queued, as the window's loop does, until its result came.
    bool WaitFor()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (results == 0 && std::chrono::steady_clock::now() < deadline) {
            wxTheApp->ProcessPendingEvents();
            if (results == 0) wxMilliSleep(2);
        }
        wxTheApp->ProcessPendingEvents(); // nothing may follow the result
        return results == 1;
    }
};

class WorkerJobsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) initialised = wxInitialize();
    }
    void SetUp() override { db = pictavo_test::OpenScanLibrary(dbDir, "Lib"); }
    void TearDown() override { SetScanDecodeThreads(0); }

    TempDir dbDir;
    TempDir pics;
    DatabaseManager* db = nullptr;
};

TEST_F(WorkerJobsTest, AScanStartedAsAJobImportsThePicturesAndHandsItsResultOverLast)
{
    const std::string root = pics.file("Pics");
    pictavo_test::WriteImageFile(root + "/A/one.jpg", 40, 30, false);
    pictavo_test::WriteImageFile(root + "/A/two.png", 8, 8, true);
    pictavo_test::WriteImageFile(root + "/three.jpg", 12, 10, false, 3);
    SetScanDecodeThreads(2); // thumbnails on the pool, as in the window

    ImageScanRequest request;
    request.sourceFolder = root;
    request.dbName = "Lib";
    request.scanType = ImageScan;
    request.db = db;
    BackgroundResult<ImageScanResult> job;
    Delivered<ImageScanResult> got;
    ASSERT_TRUE(StartImageSideScan(job, request, got.Done(), got.Progress()));
    ASSERT_TRUE(got.WaitFor());

    ASSERT_TRUE(got.result);
    EXPECT_TRUE(got.result->resultReady);
    EXPECT_EQ(got.result->addedCount, 3);
    EXPECT_EQ(got.result->libraryName, "Pics");
    EXPECT_EQ(got.result->failure, "");
    EXPECT_FALSE(got.reportAfterResult);
    EXPECT_FALSE(got.offTheWindowThread);
    ASSERT_FALSE(got.reports.empty());
    for (const JobProgress& report : got.reports) EXPECT_EQ(report.phase, JobPhase::Importing);
    EXPECT_EQ(got.reports.back().percent, 100);
    // Paced or not, the last picture's step is shown before the scan's last words.
    ASSERT_GE(got.reports.size(), 2u);
    EXPECT_EQ(got.reports[got.reports.size() - 2].text, "Scanning image 3 of 3");

    // The same pictures again as an update scan: nothing new.
    request.scanType = UpdateScan;
    request.startNanos = 0;
    Delivered<ImageScanResult> update;
    ASSERT_TRUE(StartImageSideScan(job, request, update.Done(), update.Progress()));
    ASSERT_TRUE(update.WaitFor());
    ASSERT_TRUE(update.result);
    EXPECT_EQ(update.result->scanType, UpdateScan);
    EXPECT_EQ(update.result->addedCount, 0);
}

TEST_F(WorkerJobsTest, ASlideCopyAndAnAudioScanStartedAsJobsHandTheirResultsOver)
{
    const std::string a = pics.file("a.jpg"), b = pics.file("b.png");
    pictavo_test::WriteImageFile(a, 4, 4, false);
    pictavo_test::WriteImageFile(b, 4, 4, true);
    const std::string work = pics.file("work");
    fs::create_directories(work);

    BackgroundResult<SlideCopyOutcome> copy;
    Delivered<SlideCopyOutcome> copied;
    ASSERT_TRUE(StartSlideCopy(copy, {a, b}, work, 2, copied.Done(), copied.Progress()));
    ASSERT_TRUE(copied.WaitFor());
    ASSERT_TRUE(copied.result);
    EXPECT_EQ(copied.result->copied, 2u);
    EXPECT_EQ(copied.result->failure, "");
    ASSERT_EQ(copied.reports.size(), 2u);
    EXPECT_EQ(copied.reports[1].text, "slideshow: copying image 2 of 2");
    EXPECT_EQ(copied.reports[1].percent, 100);
    EXPECT_TRUE(fs::exists(work + "/slide-01.jpg"));

    // A music folder that holds no song: the scan runs and finds nothing.
    fs::create_directories(pics.file("Music"));
    BackgroundResult<AudioScanResult> scan;
    Delivered<AudioScanResult> scanned;
    ASSERT_TRUE(StartAudioLibraryScan(scan, {pics.file("Music"), db}, scanned.Done(), scanned.Progress()));
    ASSERT_TRUE(scanned.WaitFor());
    ASSERT_TRUE(scanned.result);
    EXPECT_EQ(scanned.result->totalOnDisk, 0);
    EXPECT_EQ(scanned.result->inserted, 0);
    EXPECT_FALSE(scanned.reportAfterResult);
}

} // namespace
