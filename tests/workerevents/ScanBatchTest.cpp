// The first-scan and queued-scan batches as finished scans move them on.
#include "scan/ScanBatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using Clock = std::chrono::steady_clock;

namespace {

// Only the name and type vary: Entry("A") gets the folder "/pics/A" and an image scan, while the
// queued batches pass "UpdateScan".
ScanQueueEntry Entry(const std::string& db, const std::string& type = "ImageScan")
{
    ScanQueueEntry entry;
    entry.db = db;
    entry.sourceFolder = "/pics/" + db;
    entry.scanType = type;
    return entry;
}

/// Records the scans a step starts; refuses the libraries named in refuse.
struct Starter {
    // Names in the order they were accepted; a refused one leaves no trace here, so the tests read
    // refusals from the step's dropped list instead.
    std::vector<std::string> started;
    std::vector<std::string> refuse;
    // The return value tells the batch step whether the scan is under way. On false the step drops
    // the entry and tries the next one within the same call.
    bool operator()(const ScanQueueEntry& entry)
    {
        const std::string& db = entry.db;
        if (std::find(refuse.begin(), refuse.end(), db) != refuse.end()) return false;
        started.push_back(db);
        return true;
    }
};

// Each test gets its own fixture object, so state starts fresh. Times are given as offsets from
// one t0, which makes the elapsed texts exact however long the test itself takes.
class ScanBatchTest : public ::testing::Test {
protected:
    ScanBatchState state;
    Clock::time_point t0 = Clock::now();

    // Sets up the batch as if its first library were already being scanned: a running library
    // stays at the front of the queue until its completion removes it. Entries are appended, so
    // any left in the queue from before remain, and the added totals are not touched.
    void BeginFirstScanBatch(std::vector<std::string> libs)
    {
        state.firstScanBatchActive = true;
        for (const auto& l : libs) state.firstScanQueue.push_back(Entry(l));
        state.firstScanBatchTotal = static_cast<int>(libs.size());
        state.firstScanBatchDone = 0;
        state.firstScanBatchStartTime = t0;
    }
    // Here too the first entry stands for the scan already running. Unlike the first-scan helper
    // it empties the old entries, but it leaves the added counts alone, so those of an earlier
    // single scan carry over into the summary.
    void BeginQueuedBatch(std::vector<std::string> libs)
    {
        state.batchScansActive = true;
        state.batchSummaryEnabled = true;
        state.batchCancelAll = false;
        state.batchEntries.clear();
        for (const auto& l : libs) state.batchEntries.push_back(Entry(l, "UpdateScan"));
        state.batchTotal = static_cast<int>(libs.size());
        state.batchDone = 0;
        state.batchStartTime = t0;
    }
    /// One image scan of lib finishing inside the first-scan batch.
    BatchStep FinishFirst(const std::string& lib, int added, bool cancelled, Starter& start, int atSecond)
    {
        // The count has to be noted before the batch advances: the last step builds the summary
        // from the totals and then clears them, so a later note would be missing from the text.
        NoteImageScanFinished(state, lib, added);
        // std::ref makes the step call the test's own Starter; a copy would take the started names
        // away with it.
        return AdvanceFirstScanBatch(state, lib, cancelled, t0 + std::chrono::seconds(atSecond),
                                     std::ref(start));
    }
};

} // namespace

TEST_F(ScanBatchTest, FirstScanBatchOfThreeEndsWithItsSummary)
{
    // Totals left from an earlier batch are cleared at this batch's first completion.
    state.firstScanAddedByLibrary["Old"] = 99;
    // The map and the sum are stored separately, so both are given stale values; a total of 12
    // without "Old" in the summary shows that both were cleared.
    state.firstScanAddedTotal = 99;
    BeginFirstScanBatch({"Zoo", "Alps", "Beach"});
    Starter start;

    BatchStep s1 = FinishFirst("Zoo", 5, false, start, 10);
    EXPECT_TRUE(s1.nextStarted);
    EXPECT_FALSE(s1.summary);
    BatchStep s2 = FinishFirst("Alps", 7, false, start, 20);
    EXPECT_TRUE(s2.nextStarted);
    EXPECT_EQ(start.started, (std::vector<std::string>{"Alps", "Beach"}));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, hence 01:02:05, measured from the batch's
    // start and not from the previous step.
    BatchStep s3 = FinishFirst("Beach", 0, false, start, 3725);
    EXPECT_FALSE(s3.nextStarted);
    ASSERT_TRUE(s3.summary);
    EXPECT_EQ(s3.summary->caption, "Batch Image Scans");
    EXPECT_EQ(s3.summary->text,
              "Initial image scans complete.\n\nLibraries: 3\nElapsed: 01:02:05"
              "\n\nImages added per library:\n - Alps: 7\n - Beach: 0\n - Zoo: 5\nTotal images added: 12");
    EXPECT_EQ(s3.summary->status, "Initial batch image scans complete.");
    EXPECT_FALSE(state.firstScanBatchActive);
    EXPECT_EQ(state.firstScanBatchTotal, 0);
    EXPECT_EQ(state.firstScanBatchDone, 0);
    EXPECT_TRUE(state.firstScanAddedByLibrary.empty());
    EXPECT_EQ(state.firstScanAddedTotal, 0);
    // Back to false, so that the next batch again clears leftover totals at its first completion.
    EXPECT_FALSE(state.firstScanTotalsReset);
    EXPECT_TRUE(state.firstScanQueue.empty());
    // First-scan additions never reach the queued-scan totals.
    EXPECT_TRUE(state.batchAddedByLibrary.empty());
}

TEST_F(ScanBatchTest, CancellingTheSecondLibraryEndsTheBatchAndKeepsTheThird)
{
    BeginFirstScanBatch({"A", "B", "C"});
    Starter start;
    FinishFirst("A", 1, false, start, 1);
    // The cancelled library still counts as done and keeps what it added: 2 of 3 completed, and 1
    // + 2 = 3 images.
    BatchStep s = FinishFirst("B", 2, true, start, 2);
    EXPECT_EQ(start.started, (std::vector<std::string>{"B"})); // nothing started after the cancel
    ASSERT_TRUE(s.summary);
    EXPECT_EQ(s.summary->text, "Initial image scans canceled.\nCompleted: 2 of 3\nElapsed: 00:00:02"
                               "\n\nImages added per library:\n - A: 1\n - B: 2\nTotal images added: 3");
    EXPECT_EQ(s.summary->status, "Initial batch image scans canceled.");
    // B has left the queue although it was cancelled; C stays in it.
    ASSERT_EQ(state.firstScanQueue.size(), 1u);
    EXPECT_EQ(state.firstScanQueue.front().db, "C");
}

TEST_F(ScanBatchTest, FirstScanStepsThatCannotStartAreDroppedNotWaitedFor)
{
    BeginFirstScanBatch({"A", "Broken", "AlsoBroken", "D"});
    Starter start;
    start.refuse = {"Broken", "AlsoBroken"};
    BatchStep s = FinishFirst("A", 1, false, start, 1);
    EXPECT_TRUE(s.nextStarted);
    EXPECT_EQ(s.dropped, (std::vector<std::string>{"Broken", "AlsoBroken"}));
    EXPECT_EQ(start.started, (std::vector<std::string>{"D"}));
    // A and both refused names are gone, while D remains because it is now the running scan.
    ASSERT_EQ(state.firstScanQueue.size(), 1u);
    EXPECT_EQ(state.firstScanQueue.front().db, "D");

    // When the last ones cannot start either, the batch ends with its summary.
    BeginFirstScanBatch({});
    // Assigning replaces the queue, which still held D from the first half. D is the running scan,
    // so Broken is the only one left to try.
    state.firstScanQueue = {Entry("D"), Entry("Broken")};
    s = FinishFirst("D", 4, false, start, 5);
    EXPECT_FALSE(s.nextStarted);
    ASSERT_TRUE(s.summary);
    EXPECT_NE(s.summary->text.find("Initial image scans complete."), std::string::npos);
    EXPECT_FALSE(state.firstScanBatchActive);
}

TEST_F(ScanBatchTest, QueuedBatchRunsEachEntryThenSummarises)
{
    state.batchAddedByLibrary["Earlier"] = 2; // a single scan before this batch (Batch Update keeps it)
    state.batchAddedTotal = 2;
    BeginQueuedBatch({"A", "B"});
    Starter start;

    NoteUpdateScanFinished(state, "A", 3);
    // Advancing does not count the finished scan, so this call must come first; the first-scan
    // batch needs no such separate call.
    CountQueuedBatchScan(state);
    BatchStep s1 = AdvanceQueuedScanBatch(state, t0 + std::chrono::seconds(4), std::ref(start));
    EXPECT_TRUE(s1.nextStarted);
    EXPECT_EQ(start.started, (std::vector<std::string>{"B"}));

    NoteUpdateScanFinished(state, "B", 1);
    CountQueuedBatchScan(state);
    BatchStep s2 = AdvanceQueuedScanBatch(state, t0 + std::chrono::seconds(61), std::ref(start));
    ASSERT_TRUE(s2.summary);
    EXPECT_EQ(s2.summary->caption, "Batch Scans");
    // Two scans ran but three libraries are listed, since the earlier scan's count is included: 3
    // + 1 + 2 = 6.
    EXPECT_EQ(s2.summary->text,
              "All batch scans complete.\nScans: 2\nTotal Time: 00:01:01"
              "\n\nImages added per library:\n - A: 3\n - B: 1\n - Earlier: 2\nTotal images added: 6");
    EXPECT_EQ(s2.summary->status, "All batch scans complete.");
    EXPECT_FALSE(state.batchScansActive);
    EXPECT_FALSE(state.batchSummaryEnabled);
    EXPECT_EQ(state.batchDone, 0);
    EXPECT_EQ(state.batchTotal, 0);
    EXPECT_TRUE(state.batchAddedByLibrary.empty());
    EXPECT_EQ(state.batchAddedTotal, 0);
}

TEST_F(ScanBatchTest, CancelAllDropsTheRestAndUnstartableEntriesAreSkipped)
{
    BeginQueuedBatch({"A", "B", "C"});
    Starter start;
    CountQueuedBatchScan(state);
    // Set after the batch is begun, because beginning one resets this flag.
    state.batchCancelAll = true;
    BatchStep s = AdvanceQueuedScanBatch(state, t0 + std::chrono::seconds(9), std::ref(start));
    EXPECT_TRUE(start.started.empty());
    ASSERT_TRUE(s.summary);
    // No added count was noted in this test, so the text ends after the elapsed time without a
    // listing.
    EXPECT_EQ(s.summary->text, "Batch scans canceled.\nCompleted: 1 of 3\nElapsed: 00:00:09");
    EXPECT_EQ(s.summary->status, "Batch scans canceled.");
    // Cancelling all empties the queue, whereas a cancelled first-scan batch keeps its remaining
    // libraries.
    EXPECT_TRUE(state.batchEntries.empty());
    EXPECT_FALSE(state.batchCancelAll);

    BeginQueuedBatch({"A", "Gone", "C"});
    start.refuse = {"Gone"};
    CountQueuedBatchScan(state);
    s = AdvanceQueuedScanBatch(state, t0, std::ref(start));
    EXPECT_TRUE(s.nextStarted);
    EXPECT_EQ(s.dropped, (std::vector<std::string>{"Gone"}));
    EXPECT_EQ(start.started, (std::vector<std::string>{"C"}));

    // Without a summary the batch ends quietly.
    BeginQueuedBatch({"Only"});
    // Must follow the begin helper, which switches the summary on.
    state.batchSummaryEnabled = false;
    s = AdvanceQueuedScanBatch(state, t0, std::ref(start));
    EXPECT_FALSE(s.summary);
    EXPECT_FALSE(state.batchScansActive);
    // No batch: nothing happens at all.
    s = AdvanceQueuedScanBatch(state, t0, std::ref(start));
    EXPECT_FALSE(s.nextStarted || s.summary);
}

TEST_F(ScanBatchTest, AddedCountsNeedANameAndACount)
{
    struct Case {
        std::string library;
        int added;
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"A", 3, {{"A", 3}}},
        {"a", 0, {{"a", 0}}}, // a scan that added nothing is still listed
        {"A", -1, {}},
        {"", 4, {}}, // no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library + " " + std::to_string(c.added));
        // A new state for each row; otherwise the 3 added for "A" would still be there when the -1
        // row expects an empty map.
        ScanBatchState s;
        AccumulateScanAddedCount(s, c.library, c.added, false);
        EXPECT_EQ(s.batchAddedByLibrary, c.expected);
        EXPECT_TRUE(s.firstScanAddedByLibrary.empty());
        // The last argument picks the totals: false adds to the queued-scan ones, true to the
        // first-scan ones. The same input rules apply to both.
        AccumulateScanAddedCount(s, c.library, c.added, true);
        EXPECT_EQ(s.firstScanAddedByLibrary, c.expected);
    }
    // With no libraries there is not even a heading, so a summary can append the result
    // unconditionally.
    EXPECT_EQ(AddedImagesListing({}, 0), "");
    // Byte order, not letter order: capitals first.
    EXPECT_EQ(AddedImagesListing({{"b", 1}, {"B", 2}, {"a", 3}}, 6),
              "\n\nImages added per library:\n - B: 2\n - a: 3\n - b: 1\nTotal images added: 6");
    // An end before the start counts as zero rather than giving a negative time.
    EXPECT_EQ(FormatBatchElapsed(t0, t0 - std::chrono::seconds(5)), "00:00:00");
    // Hours do not roll over into days and may take more than two digits.
    EXPECT_EQ(FormatBatchElapsed(t0, t0 + std::chrono::hours(100)), "100:00:00");
    EXPECT_EQ(FormatBatchElapsed(t0, t0 + std::chrono::milliseconds(1999)), "00:00:01"); // truncates
}

TEST(ScanBatchTexts, FirstScanBatchSummary)
{
    struct Case {
        bool canceled;
        int done;
        int total;
        const char* elapsed;
        std::map<std::string, int> added;
        int addedTotal;
        const char* text;
    };
    // A completed batch reports the number done, here 2 although the total is 3; a cancelled one
    // reports both numbers.
    const Case cases[] = {
        {false,
         2,
         3,
         "00:00:07",
         {{"beta", 2}, {"Alpha", 5}},
         7,
         "Initial image scans complete.\n\nLibraries: 2\nElapsed: 00:00:07"
         "\n\nImages added per library:\n - Alpha: 5\n - beta: 2\nTotal images added: 7"},
        {true,
         1,
         3,
         "00:01:00",
         {},
         0,
         "Initial image scans canceled.\nCompleted: 1 of 3\nElapsed: 00:01:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstScanBatchSummary(c.canceled, c.done, c.total, c.elapsed, c.added, c.addedTotal),
                  c.text);
}
