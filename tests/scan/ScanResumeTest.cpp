/*
 * Checks the rules that decide which unfinished scans are offered again, how they are worded, and
 * where they go on. Queue entries are built as JSON, filtered against a library registry, turned
 * into row and prompt texts, and reduced to the entries a dialog answer resumes. The later tests
 * write a real queue file through WriteScanResumeRecord and RecordScanResumeState and drive a
 * batch by hand through one ScanBatchState. That state carries over between the batch calls, so
 * their order matters.
 */
#include "core/ScanLog.h"
#include "scan/ScanBatch.h"
#include "scan/ScanQueue.h"
#include "scan/ScanResume.h"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Builds a queue entry with the fields a scan record carries. The folder follows from the name, so
// "Alps" gives "/p/Alps", and the path list stays empty because the callers look at names and
// counters.
json QueueEntry(const std::string& db, const std::string& type, int next, int total, bool pending)
{
    return json{
        {"db", db},           {"scan_type", type}, {"source_folder", "/p/" + db}, {"paths", json::array()},
        {"next_index", next}, {"total", total},    {"pending_discovery", pending}};
}

TEST(ScanResume, OnlyEntriesOfRegisteredLibrariesAreOffered)
{
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        json{{"_meta", {{"version", 1}}}, {"Alps", {{"filename", "Alps.db"}, {"source_folder", "/a"}}}});
    // Four of the five elements must fall out: a library the registry lacks, the type AudioScan, a
    // name with a path in front of a registered one, and a plain string. The string shows that an
    // element that is no object is passed over instead of ending the whole list.
    const json queue = {
        {"entries",
         {QueueEntry("Alps", "ImageScan", 0, 0, true), QueueEntry("Gone", "UpdateScan", 2, 9, false),
          QueueEntry("Alps", "AudioScan", 0, 0, false), QueueEntry("../Alps", "ImageScan", 0, 0, true),
          json("not an entry")}},
        {"version", 1}};
    const std::vector<json> offered = OfferableResumeEntries(queue, &map);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]["db"], "Alps");
    EXPECT_TRUE(OfferableResumeEntries(queue, nullptr).empty()); // no registry, no library to open
}

TEST(ScanResume, RowTextsAndPrompt)
{
    // A pending entry gets both the "[pending]" mark and the trailing star. Without the mark its
    // place stays empty, which is why the second text has two blanks before the counters.
    EXPECT_EQ(ResumeRowText(QueueEntry("Alps", "ImageScan", 0, 0, true)),
              "Alps | ImageScan [pending] (0/0) *");
    EXPECT_EQ(ResumeRowText(QueueEntry("Alps", "UpdateScan", 120, 500, false)),
              "Alps | UpdateScan  (120/500)");
    ScanQueueEntry entry;
    ASSERT_TRUE(ScanQueueEntry::FromJson(QueueEntry("Alps", "UpdateScan", 3, 7, false), entry));
    EXPECT_EQ(ResumePromptText(entry), "An unfinished UpdateScan exists for 'Alps' (3 of 7).\n\nResume now?");
}

TEST(ScanResume, WhatTheDialogsAnswerResumes)
{
    const std::vector<json> rows = {QueueEntry("A", "ImageScan", 0, 0, true),
                                    QueueEntry("B", "UpdateScan", 1, 4, false),
                                    QueueEntry("C", "ImageScan", 0, 0, true)};
    struct Case {
        bool all;
        std::vector<int> selected;
        std::vector<std::string> dbs;
        bool batch;
    };
    // With all set, the selection is not needed. Otherwise the rows come back in list order, so
    // {2, 0} gives A before C. The batch flag depends on what is left after filtering: {7, 1}
    // loses row 7 and leaves one entry, so it is no batch.
    const Case cases[] = {
        {true, {}, {"A", "B", "C"}, true}, {false, {}, {}, false},        {false, {1}, {"B"}, false},
        {false, {2, 0}, {"A", "C"}, true}, {false, {7, 1}, {"B"}, false}, // rows outside the list are ignored
    };
    for (const Case& c : cases) {
        const ResumeChoice choice = PlanResumeChoice(rows, c.all, c.selected);
        std::vector<std::string> dbs;
        for (const auto& e : choice.entries) dbs.push_back(e.db);
        EXPECT_EQ(dbs, c.dbs);
        EXPECT_EQ(choice.batch, c.batch);
    }
}

TEST(ScanResume, ACanceledScanIsDescribedWithWhereItResumes)
{
    const CanceledScanReport image = DescribeCanceledScan(false, 40, 100, "00:00:05");
    EXPECT_EQ(image.caption, "Image Scan");
    EXPECT_EQ(image.text, "Image scan canceled.\nIt will resume at 40 of 100.\n\nElapsed Time: 00:00:05");
    EXPECT_EQ(image.status, "Image scan canceled. It will resume at 40 of 100.");
    // With 0 of 0 there is no point to name, so the text announces a new start instead of "0 of
    // 0".
    const CanceledScanReport update = DescribeCanceledScan(true, 0, 0, "00:00:01");
    EXPECT_EQ(update.caption, "Update Library");
    EXPECT_EQ(update.status, "Update scan canceled. It will start again from the beginning.");
}

TEST(ScanResume, ACancelNeverMovesBackTheRecordedPoint)
{
    std::error_code ec;
    // A queue file left by another test would put foreign entries before the one read as
    // entries[0] below. The error_code overload reports a failure without throwing.
    fs::remove(ScanQueuePath(), ec);
    ASSERT_TRUE(WriteScanResumeRecord("Alps", "/a", "ImageScan", {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, 2, 4));
    ScanResumeStateRequest cancel;
    cancel.library = "Alps";
    cancel.currentScanType = "ImageScan";
    // -1 marks a position or total the caller does not know. The record written above then
    // supplies them, so the status shows 2/4 and the four paths survive.
    cancel.next = -1;
    cancel.total = -1;
    cancel.reason = "cancel";
    cancel.scanTotalImages = 4;
    const LibraryDirectory map =
        LibraryDirectory::FromRegistry(json{{"Alps", {{"filename", "Alps.db"}, {"source_folder", "/a"}}}});
    const ScanResumeStateResult result = RecordScanResumeState(cancel, &map);
    EXPECT_EQ(result.statusText, "Resume state saved (cancel): Alps ImageScan (2/4)");
    json doc;
    ASSERT_TRUE(LoadScanQueue(doc));
    EXPECT_EQ(doc["entries"][0]["next_index"], 2);
    EXPECT_EQ(doc["entries"][0]["paths"].size(), 4u);

    // A scan start does set the point back to its beginning.
    cancel.next = 0;
    // With next now 0 instead of -1, the position is known and replaces the recorded 2. The total
    // is still -1; the record and scanTotalImages both hold 4.
    cancel.pendingDiscovery = true;
    cancel.reason = "start";
    EXPECT_EQ(RecordScanResumeState(cancel, &map).statusText,
              "Resume state saved (start): Alps ImageScan (0/4)");
}

TEST(ScanResume, AQueuedBatchDropsEntriesThatCannotStart)
{
    auto entry = [](const std::string& db) {
        ScanQueueEntry e;
        e.db = db;
        e.scanType = "UpdateScan";
        return e;
    };
    const auto now = std::chrono::steady_clock::now();
    ScanBatchState state;
    std::vector<std::string> tried;
    BatchStep step =
        BeginQueuedScanBatch(state, {entry("A"), entry("B"), entry("C")}, now, [&](const ScanQueueEntry& e) {
            tried.push_back(e.db);
            return e.db == "B";
        });
    EXPECT_TRUE(step.nextStarted);
    EXPECT_EQ(step.dropped, (std::vector<std::string>{"A"}));
    // The total counts the entries handed in, dropped ones included: 3 here, while batchEntries
    // keeps B and C. The running entry stays at the front of that list.
    EXPECT_EQ(state.batchTotal, 3);
    ASSERT_EQ(state.batchEntries.size(), 2u);
    EXPECT_EQ(state.batchEntries.front().db, "B");

    // B ends, C cannot start: the batch ends with its summary.
    CountQueuedBatchScan(state);
    step = AdvanceQueuedScanBatch(state, now, [](const ScanQueueEntry&) { return false; });
    EXPECT_FALSE(step.nextStarted);
    ASSERT_TRUE(step.summary);
    EXPECT_EQ(step.summary->caption, "Batch Scans");
    EXPECT_FALSE(state.batchScansActive);

    // Nothing can start at all: the batch ends at once, with its summary.
    step = BeginQueuedScanBatch(state, {entry("X")}, now, [](const ScanQueueEntry&) { return false; });
    EXPECT_FALSE(state.batchScansActive);
    ASSERT_TRUE(step.summary);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // "Scans: 0" also shows that the scan counted for the batch before, in the same state, is not
    // carried over.
    EXPECT_EQ(step.summary->text.rfind("All batch scans complete.\nScans: 0", 0), 0u);
}

} // namespace
