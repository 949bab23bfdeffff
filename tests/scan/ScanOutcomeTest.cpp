// What a scan hands its finisher when it ends, from real scans over real folders into real
// libraries, and what the finisher decides from it: completed, canceled or failed, which
// library, whether the queue entry goes, what the batch totals count.
#include "core/ScanLog.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanQueue.h"
#include "support/SongFiles.h"
#include "support/ScanLibraryFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pictavo_test;
namespace fs = std::filesystem;

namespace {

using pictavo_test::FirstBytes;

// Cancels a scan at a chosen point by watching its progress messages. Progress sets the flag, and
// the scan sees it at its next CancelRequested call. The flag is not reset, so one object serves
// one scan.
class CancelAt : public ScanControl {
public:
    bool CancelRequested() override { return cancel; }
    void Progress(int, const std::string& message, const std::string&, const std::string&,
                  const std::string&) override
    {
        // The comparison is exact, so a change in the wording of a progress message means the
        // cancel never fires. An empty cancelAfter lets the scan run to its end.
        if (!cancelAfter.empty() && message == cancelAfter) cancel = true;
    }
    void Error(const std::string&) override {}
    std::string cancelAfter;
    bool cancel = false;
};

class QuietAudio : public AudioScanControl {
public:
    // The stop is tied to the number of messages and not to time, which makes the point where the
    // scan ends repeatable. With the default of -1 the first test fails and no stop is requested.
    bool StopRequested() override { return stopAfter >= 0 && messages >= stopAfter; }
    void Progress(int, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
        ++messages;
    }
    void Error(const std::string&) override {}
    int stopAfter = -1; ///< >= 0: the thread is asked to end once this many messages went out
    int messages = 0;
};

class ScanOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override { db = pictavo_test::OpenScanLibrary(dbDir, "Lib"); }

    // Runs one scan to its end on the calling thread, with a new control each time. Calls within
    // one test share the library, so a later scan sees what an earlier one stored.
    ImageScanResult Scan(const std::string& folder, int type, const std::string& cancelAfter = {})
    {
        ImageScanRequest request;
        request.sourceFolder = folder;
        request.dbName = "Lib";
        request.scanType = type;
        request.db = db;
        request.startNanos = ScanClockNanos();
        CancelAt control;
        control.cancelAfter = cancelAfter;
        FunctionThumbnailer thumbnails{FirstBytes};
        return RunLibraryScan(request, control, thumbnails);
    }

    TempDir dbDir;
    TempDir files;
    DatabaseManager* db = nullptr;
};

} // namespace

TEST_F(ScanOutcomeTest, ImageAndUpdateScansHandTheirFinisherLibraryCountsAndResumePoint)
{
    const std::string root = files.file("Holiday");
    // The remainder of i spreads the pictures over two folders: IMG_0 and IMG_2 go to "Day 0",
    // IMG_1 and IMG_3 to "Day 1". The scan therefore has to go into subfolders to reach a count of
    // 4.
    for (int i = 0; i < 4; ++i)
        WriteFile(root + "/Day " + std::to_string(i % 2) + "/IMG_" + std::to_string(i) + ".jpg", "JPEG");

    // A finished scan: the library it wrote into, what it added, and its entry goes.
    const ImageScanResult full = Scan(root, ImageScan);
    EXPECT_EQ(full.scanType, ImageScan);
    EXPECT_EQ(full.dbName, "Lib");
    // libraryName comes from the scanned folder, while dbName is the name in the request. The two
    // differ here so that a mix-up would show.
    EXPECT_EQ(full.libraryName, "Holiday");
    EXPECT_TRUE(full.resultReady);
    EXPECT_EQ(full.addedCount, 4);
    // The last argument is the library selected when the scan ends. The result names its own
    // library, so the verdict must say "Lib" and ignore a selection that changed during the scan.
    ImageScanVerdict v = JudgeImageScanEnd(&full, false, "Selected Meanwhile");
    EXPECT_EQ(v.end, ScanEnd::Completed);
    EXPECT_EQ(v.library, "Lib");
    EXPECT_TRUE(v.removeQueueEntry);
    EXPECT_EQ(v.addedLibrary, "Lib");
    EXPECT_EQ(v.added, 4);

    // An update scan canceled after its first new picture: where it resumes, what it kept.
    for (int i = 4; i < 7; ++i) WriteFile(root + "/New/IMG_" + std::to_string(i) + ".jpg", "JPEG");
    // Three pictures are new, and the cancel is set by the message for the first. That one is
    // still stored, so addedCount is 1, and the resume index is 1, which counted from zero is the
    // second of the three.
    const ImageScanResult canceled =
        Scan(root, UpdateScan, "updating file 1 of 3 | new files=3 | new folders=1");
    EXPECT_EQ(canceled.scanType, UpdateScan);
    EXPECT_TRUE(canceled.canceled);
    EXPECT_FALSE(canceled.resultReady);
    EXPECT_EQ(canceled.addedCount, 1);
    EXPECT_EQ(canceled.resumeNext, 1);
    EXPECT_EQ(canceled.resumeTotal, 3);
    // The cancel request is passed as false, yet the verdict is Canceled, because the result's own
    // flag decides. The entry has to stay in the queue, as it is what a later run resumes from.
    v = JudgeImageScanEnd(&canceled, false, "Lib");
    EXPECT_EQ(v.end, ScanEnd::Canceled);
    EXPECT_FALSE(v.removeQueueEntry);
    EXPECT_EQ(v.resumeNext, 1);
    EXPECT_EQ(v.resumeTotal, 3);
    EXPECT_EQ(v.added, 1); // the row it stored stays in the library

    // A folder that is gone: failed, with the scan's own reason; the entry stays.
    const ImageScanResult missing = Scan(files.file("Gone"), ImageScan);
    // "Gone" is never created. A folder that cannot be read must end as a failure and not as a
    // finished scan with no pictures.
    EXPECT_FALSE(missing.resultReady);
    EXPECT_FALSE(missing.canceled);
    // Only the start of the reason is fixed here. The whole text is then compared with the
    // verdict's, which has to pass it on unchanged.
    EXPECT_EQ(missing.failure.rfind("the picture folder could not be read", 0), 0u) << missing.failure;
    v = JudgeImageScanEnd(&missing, false, "Lib");
    EXPECT_EQ(v.end, ScanEnd::Failed);
    EXPECT_EQ(v.failure, missing.failure);
    EXPECT_FALSE(v.removeQueueEntry);
}

TEST_F(ScanOutcomeTest, TheAudioScanHandsItsFinisherItsCountsOrWhyItFailed)
{
    const std::string music = files.file("Music");
    WavFile wav;
    // The counts below depend on these files, so the test ends here if one cannot be written.
    ASSERT_TRUE(WriteWav(music + "/Artist/Album/One.wav", wav));
    ASSERT_TRUE(WriteWav(music + "/Artist/Album/Two.wav", wav));
    QuietAudio control;

    // The library holds no songs yet, which makes this the initial scan: both files on disk are
    // inserted.
    const AudioScanResult first = RunAudioScan(music, *db, control);
    EXPECT_TRUE(first.ran);
    EXPECT_TRUE(first.initial);
    EXPECT_EQ(first.totalOnDisk, 2);
    EXPECT_EQ(first.inserted, 2);
    EXPECT_EQ(first.failed, 0);
    EXPECT_TRUE(first.failure.empty());
    AudioScanReport report = DescribeAudioScanEnd(&first, "00:00:04");
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(report.caption, "Audio Scan");
    EXPECT_EQ(report.text, "Audio scan complete.\n\nStored: 2\nAlready in the library: 0\nSkipped: 0\n"
                           "Errors: 0\n\nElapsed Time: 00:00:04");
    EXPECT_EQ(report.status, "Audio scan complete. (100%)");

    ASSERT_TRUE(WriteWav(music + "/Artist/Album/Three.wav", wav));
    // Three songs are on disk and two are stored, so count, the number left to handle, is 1. The
    // finisher's text shows the same split as stored 1 and already in the library 2.
    const AudioScanResult update = RunAudioScan(music, *db, control);
    EXPECT_FALSE(update.initial);
    EXPECT_EQ(update.totalOnDisk, 3);
    EXPECT_EQ(update.count, 1);
    EXPECT_EQ(update.inserted, 1);
    EXPECT_EQ(update.alreadyStored, 2);
    EXPECT_EQ(DescribeAudioScanEnd(&update, "00:00:01").text,
              "Audio scan complete.\n\nStored: 1\nAlready in the library: 2\nSkipped: 0\nErrors: 0\n\n"
              "Elapsed Time: 00:00:01");

    // Asked to end after its start message and one song (the window is closing).
    ASSERT_TRUE(WriteWav(music + "/Artist/Album/Four.wav", wav));
    ASSERT_TRUE(WriteWav(music + "/Artist/Album/Five.wav", wav));
    QuietAudio closing;
    // The start message is the first and the first song's message the second, so the stop is
    // requested with one of the two new songs handled.
    closing.stopAfter = 2;
    const AudioScanResult stopped = RunAudioScan(music, *db, closing);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.processed, 1);
    EXPECT_EQ(stopped.inserted, 1);
    // A scan that was asked to stop leaves no failure text, so the finisher does not describe it
    // as failed.
    EXPECT_TRUE(stopped.failure.empty());
    EXPECT_FALSE(DescribeAudioScanEnd(&stopped, "00:00:01").failed);

    // The earlier control can be used again although its message count has grown, because its
    // stopAfter is still -1.
    const AudioScanResult gone = RunAudioScan(files.file("No Music"), *db, control);
    EXPECT_FALSE(gone.ran);
    EXPECT_EQ(gone.failure.rfind("the music folder could not be read", 0), 0u) << gone.failure;
    report = DescribeAudioScanEnd(&gone, "00:00:01");
    EXPECT_TRUE(report.failed);
    // The reason is stored without a full stop. The finisher adds it, and the message text repeats
    // the status line above the elapsed time.
    EXPECT_EQ(report.status, "Audio scan failed: " + gone.failure + ".");
    EXPECT_EQ(report.text, report.status + "\n\nElapsed Time: 00:00:01");

    // A completion that carries no result is taken as the end of the scan.
    EXPECT_EQ(DescribeAudioScanEnd(nullptr, "00:00:02").status, "Audio scan complete. (100%)");
}

// Checks the rules on hand-made results, without a scan or a library. This reaches combinations
// that are hard to bring about with real folders, such as a negative count.
TEST(ScanOutcomeRules, WhatTheFinisherDecidesFromAResult)
{
    const auto result = [](bool ready, bool canceled, const char* db, const char* lib, int added,
                           const char* failure = "") {
        ImageScanResult r;
        r.resultReady = ready;
        r.canceled = canceled;
        r.dbName = db;
        r.libraryName = lib;
        r.addedCount = added;
        // Canceled results carry the fixed resume point 3 of 9, which the loop below looks for in
        // the verdict. Other results carry zeros.
        r.resumeNext = canceled ? 3 : 0;
        r.resumeTotal = canceled ? 9 : 0;
        r.failure = failure;
        return r;
    };
    struct Case {
        const char* name;
        // An empty optional becomes a null pointer in the call below, which is how an end without
        // a result is passed in.
        std::optional<ImageScanResult> result;
        bool cancelRequested;
        ScanEnd end;
        const char* library;
        bool removeEntry;
        const char* addedLibrary;
        int added;
    };
    // The result comes before the request: ready gives Completed and canceled gives Canceled,
    // while a result with neither flag is Failed, even if a cancel was requested. The request
    // decides only when there is no result.
    const Case cases[] = {
        {"finished", result(true, false, "Lib", "pics", 5), false, ScanEnd::Completed, "Lib", true, "Lib", 5},
        // It finished before it noticed the request: finished, its entry goes.
        {"finished despite a request", result(true, false, "Lib", "pics", 5), true, ScanEnd::Completed, "Lib",
         true, "Lib", 5},
        {"canceled", result(false, true, "Lib", "", 2), true, ScanEnd::Canceled, "Lib", false, "Lib", 2},
        {"canceled before it started", result(false, true, "Lib", "", 0), true, ScanEnd::Canceled, "Lib",
         false, "Lib", 0},
        {"failed", result(false, false, "Lib", "", 0, "no picture could be stored"), false, ScanEnd::Failed,
         "Lib", false, "Lib", 0},
        {"failed without a reason", result(false, false, "Lib", "", 0), true, ScanEnd::Failed, "Lib", false,
         "Lib", 0},
        // No library name: the selected one is the scan's, the folder's name counts the images.
        {"unnamed library", result(true, false, "", "pics", 1), false, ScanEnd::Completed, "Current", true,
         "pics", 1},
        {"nothing to count under", result(true, false, "", "", 1), false, ScanEnd::Completed, "Current", true,
         "", 1},
        {"negative count", result(true, false, "Lib", "pics", -1), false, ScanEnd::Completed, "Lib", true, "",
         -1},
        // No result at all: the cancel request decides, nothing is counted.
        {"no result", std::nullopt, false, ScanEnd::Completed, "Current", true, "", 0},
        {"no result, canceled", std::nullopt, true, ScanEnd::Canceled, "Current", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageScanVerdict v =
            JudgeImageScanEnd(c.result ? &*c.result : nullptr, c.cancelRequested, "Current");
        EXPECT_EQ(v.end, c.end);
        EXPECT_EQ(v.library, c.library);
        EXPECT_EQ(v.removeQueueEntry, c.removeEntry);
        EXPECT_EQ(v.addedLibrary, c.addedLibrary);
        EXPECT_EQ(v.added, c.added);
        // The verdict for a cancel without a result has no resume point to compare, so that case
        // is left out here.
        if (c.end == ScanEnd::Canceled && c.result) {
            EXPECT_EQ(v.resumeNext, 3);
            EXPECT_EQ(v.resumeTotal, 9);
        }
        if (c.end == ScanEnd::Failed) {
            // The optional can be read without a test because the Failed cases in the table each
            // hold a result.
            EXPECT_EQ(v.failure, c.result->failure);
        }
    }
}
