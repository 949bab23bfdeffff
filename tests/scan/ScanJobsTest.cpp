// The scans as background work, without a window: one call with a JobControl, typed reports
// of the scan's kind, the cancel and the holder's end before the start, and the scan's own
// result returned.
#include "database/DatabaseManager.h"
#include "scan/ScanJobs.h"
#include "scan/ScanQueue.h"
#include "support/ScanLibraryFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

using pictavo_test::FirstBytes;

/// A job's control that is cancelled or ending as told, and keeps every report.
class RecordingJob : public JobControl {
public:
    bool Cancelled() const override { return cancelled; }
    bool Ending() const override { return ending; }
    void Report(const JobProgress& progress) override { reports.push_back(progress); }

    bool cancelled = false;
    bool ending = false;
    std::vector<JobProgress> reports;
};

class ScanJobsTest : public ::testing::Test {
protected:
    // Each test gets a newly opened library under the name "Lib". Request() asks for that same
    // name, which is why the results below are compared with it.
    void SetUp() override { db = pictavo_test::OpenScanLibrary(dbDir, "Lib"); }

    ImageScanRequest Request(int scanType) const
    {
        ImageScanRequest request;
        // This only names the folder and creates nothing. A test that wants pictures to be found
        // writes them below pics.file("Pics") before it scans.
        request.sourceFolder = pics.file("Pics");
        request.dbName = "Lib";
        request.scanType = scanType;
        request.db = db;
        request.startNanos = ScanClockNanos();
        return request;
    }

    TempDir dbDir;
    TempDir pics;
    DatabaseManager* db = nullptr;
    // Thumbnails are made by the FirstBytes function, so files that hold plain text such as
    // "ONE-bytes" can be stored as pictures and counted.
    FunctionThumbnailer thumbnails{FirstBytes};
};

TEST_F(ScanJobsTest, AnImageSideScanReportsItsKindAndReturnsItsResult)
{
    const std::string root = pics.file("Pics");
    WriteFile(root + "/A/one.jpg", "ONE-bytes");
    WriteFile(root + "/b.png", "PNG-bytes");

    RecordingJob job;
    const ImageScanResult first = RunImageSideScan(Request(ImageScan), job, thumbnails);
    EXPECT_TRUE(first.resultReady);
    EXPECT_EQ(first.addedCount, 2);
    EXPECT_EQ(first.dbName, "Lib");
    EXPECT_EQ(first.failure, "");
    // This must stop the test when it fails: back() on an empty vector further down would be
    // undefined behaviour.
    ASSERT_FALSE(job.reports.empty());
    for (const JobProgress& report : job.reports) EXPECT_EQ(report.phase, JobPhase::Importing);
    // The last step reported is the scan's last, with the library's counters.
    EXPECT_EQ(job.reports.back().percent, 100);
    // rfind with position 0 can match at the start of the text alone, so this is a prefix test.
    // The counters that follow the prefix are left open.
    EXPECT_EQ(job.reports.back().text.rfind("Scan complete.", 0), 0u) << job.reports.back().text;

    WriteFile(root + "/c.jpg", "NEW-bytes");
    RecordingJob update;
    // The second scan runs over the same folder and library. Of the three pictures now on disk two
    // are already stored, so one is added, and the reports change from Importing to Updating.
    const ImageScanResult added = RunImageSideScan(Request(UpdateScan), update, thumbnails);
    EXPECT_EQ(added.scanType, UpdateScan);
    EXPECT_EQ(added.addedCount, 1);
    ASSERT_FALSE(update.reports.empty());
    for (const JobProgress& report : update.reports) EXPECT_EQ(report.phase, JobPhase::Updating);
}

TEST_F(ScanJobsTest, ACancelOrAnEndBeforeTheStartScansNothing)
{
    WriteFile(pics.file("Pics") + "/one.jpg", "ONE-bytes");
    // The two flags are independent. When both are set the ending holder wins: the job still
    // stops, but nothing is reported, just as when the holder alone is going.
    const struct {
        const char* name;
        bool cancelled, ending;
        bool toldCanceled; ///< "Scan canceled." reported once
    } cases[] = {
        {"cancelled", true, false, true},
        {"holder going", false, true, false},
        {"both", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int type : {int(ImageScan), int(UpdateScan)}) {
            RecordingJob job;
            job.cancelled = c.cancelled;
            job.ending = c.ending;
            const ImageScanResult result = RunImageSideScan(Request(type), job, thumbnails);
            // The result says canceled in the three cases, even where only ending was set. Scan
            // type and library name are still filled in, so the receiver can tell which job it
            // was.
            EXPECT_TRUE(result.canceled);
            EXPECT_EQ(result.scanType, type);
            EXPECT_EQ(result.dbName, "Lib");
            EXPECT_EQ(result.addedCount, 0);
            ASSERT_EQ(job.reports.size(), c.toldCanceled ? 1u : 0u);
            if (c.toldCanceled) {
                EXPECT_EQ(job.reports[0].text, "Scan canceled.");
            }
        }
        RecordingJob audio;
        audio.cancelled = c.cancelled;
        audio.ending = c.ending;
        const AudioScanResult songs = RunAudioLibraryScan({pics.file("Music"), db}, audio);
        // A scan that was stopped before its start is told apart from a failed one: ran is false
        // and the failure text stays empty.
        EXPECT_FALSE(songs.ran);
        EXPECT_EQ(songs.failure, "");
        EXPECT_EQ(audio.reports.size(), c.toldCanceled ? 1u : 0u);
    }
    EXPECT_EQ(ScanJobKind(ImageScan), JobKind::ImageScan);
    EXPECT_EQ(ScanJobKind(UpdateScan), JobKind::UpdateScan);
    EXPECT_EQ(ScanJobKind(AudioScan), JobKind::AudioScan);
}

TEST_F(ScanJobsTest, AnAudioScanWithoutADataLayerFailsInsteadOfThrowing)
{
    RecordingJob job;
    // The job is neither cancelled nor ending, so the missing database is what stops the scan. The
    // reason comes back in the result and no progress is reported before it.
    const AudioScanResult result = RunAudioLibraryScan({pics.file("Music"), nullptr}, job);
    EXPECT_EQ(result.failure, "no data layer");
    EXPECT_TRUE(job.reports.empty());
}

} // namespace
