/*
 * Checks the state the window keeps about its current scan and the resume request made from it. A
 * session goes from Start through an optional RequestCancel to End, and Prepare clears a stop
 * request without making the session active. The last test hands a session's request to
 * RecordScanResumeState and reads the entry back from the queue file.
 */
#include "scan/ScanResume.h"
#include "scan/ScanSession.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(ScanSession, KindsKeepTheTextsOfTheQueueFile)
{
    const struct {
        ScanKind kind;
        const char* text;
    } cases[] = {{ScanKind::None, ""}, {ScanKind::Image, "ImageScan"}, {ScanKind::Update, "UpdateScan"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScanKindText(c.kind), c.text);
        EXPECT_EQ(ScanKindOf(c.text), c.kind) << c.text;
    }
    // The match is exact: other case, a trailing blank or a shortened name give None, not the
    // nearest kind.
    for (const char* other : {"AudioScan", "imagescan", "ImageScan ", "Update"})
        EXPECT_EQ(ScanKindOf(other), ScanKind::None) << other;
}

TEST(ScanSession, AStopRequestLastsUntilTheScanEndsOrANewOneStarts)
{
    ScanSession session;
    EXPECT_FALSE(session.Active());
    EXPECT_FALSE(session.Running(false));
    EXPECT_TRUE(session.Running(true)); // a worker still alive holds the libraries too
    // Before the first Start the kind is None, and the cancel code is then that of an image scan.
    EXPECT_EQ(session.CancelTaskCode(), ImageScan);

    session.Start(ScanKind::Update);
    EXPECT_TRUE(session.Active() && session.Running(false));
    EXPECT_EQ(session.CancelTaskCode(), UpdateScan);
    session.RequestCancel();
    EXPECT_TRUE(session.CancelOnExit());

    session.End();
    EXPECT_FALSE(session.Active());
    EXPECT_FALSE(session.CancelOnExit());
    // The kind stays what the last scan was: a cancel recorded late still names it.
    EXPECT_EQ(session.Kind(), ScanKind::Update);

    // A request made while no scan runs is kept as well, so without Prepare it would reach the
    // next scan.
    session.RequestCancel();
    session.Prepare();
    EXPECT_FALSE(session.CancelOnExit());
    EXPECT_FALSE(session.Active());
}

TEST(ScanSession, AResumeRecordOfAnUnknownPointTakesTheCountedImages)
{
    std::error_code ec;
    fs::remove(ScanQueuePath(), ec);
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        {{"_meta", {{"version", 1}}}, {"Alps", {{"filename", "Alps.db"}, {"source_folder", "/pics/alps"}}}});

    ScanSession session;
    session.Start(ScanKind::Update);
    // Next and total are unknown and the queue file was removed above, so the position becomes 0
    // and the counted 42 images become the total.
    const ScanResumeStateRequest request = session.ResumeRequest("Alps", -1, -1, false, "cancel", 42);
    EXPECT_EQ(request.currentScanType, "UpdateScan");
    const ScanResumeStateResult result = RecordScanResumeState(request, &map);
    EXPECT_TRUE(result.recorded);
    EXPECT_EQ(result.statusText, "Resume state saved (cancel): Alps UpdateScan (0/42)");

    const std::optional<ScanQueueEntry> entry = RecordedResumeEntry("Alps", "UpdateScan");
    ASSERT_TRUE(entry);
    // The session was given the library's name but no folder, so this path comes from the
    // registry.
    EXPECT_EQ(entry->sourceFolder, "/pics/alps");
    EXPECT_EQ(entry->total, 42);
    EXPECT_EQ(entry->nextIndex, 0);
    fs::remove(ScanQueuePath(), ec);
}

} // namespace
