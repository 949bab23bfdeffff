/*
 * Runs whole folder scans against a temporary SQLite library and checks the outcome from three
 * sides: the result struct, the rows read back from the database file, and the saved scan queue.
 * Progress messages drive the timing, because the control objects cancel or throw from inside the
 * progress callback once a given text arrives, so the exact wording of those messages is part of
 * what is tested. The queue file, scan log and global totals are shared state outside the fixture,
 * so tests that depend on them clear or reseed them between passes.
 */
#include "core/ScanLog.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "support/ScanLibraryFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using nlohmann::json;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

using pictavo_test::FirstBytes;

// Keeps what the scan reports and asks it to stop once a chosen progress text was seen.
class RecordingControl : public ScanControl {
public:
    bool CancelRequested() override { return cancel; }
    void Progress(int percent, const std::string& message, const std::string&, const std::string&,
                  const std::string&) override
    {
        percents.push_back(percent);
        texts.push_back(message);
        // The flag latches: nothing resets it, so a cancelled control stays cancelled and each
        // scan needs its own. An empty cancelAfter means never cancel.
        if (!cancelAfter.empty() && message == cancelAfter) cancel = true;
    }
    void Error(const std::string& text) override { errors.push_back(text); }

    std::string cancelAfter;
    bool cancel = false;
    std::vector<int> percents;
    std::vector<std::string> texts;
    std::vector<std::string> errors;
};

struct Row {
    std::string library, path, category;
    std::string thumb;
};

// Reads through its own read-only connection, so it sees what has reached the file rather than
// what the scan reports. Ordering by id gives insertion order, which lets tests index rows by
// position. A file that can't be opened yields an empty list.
std::vector<Row> ReadRows(const std::string& dbPath)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT library_name, file_path, category, thumbnail FROM images ORDER BY id", -1,
                       &st, nullptr);
    // SQLite returns a null pointer for a NULL column, and building a std::string from null is
    // undefined, so NULL becomes an empty string.
    auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // If prepare fails, for instance because the images table doesn't exist, st stays null and the
    // result is empty.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, 3));
        // The thumbnail is copied by byte count, not up to a terminator, so embedded zero bytes
        // survive.
        rows.push_back(Row{text(0), text(1), text(2), std::string(b, b + sqlite3_column_bytes(st, 3))});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

class ImageScanTest : public ::testing::Test {
protected:
    void SetUp() override { db = pictavo_test::OpenScanLibrary(dbDir, "Lib"); }

    // Builds a fresh, non-resuming ImageScan request. Tests override scanType or add the resume
    // fields afterwards.
    ImageScanRequest Request(const std::string& folder) const
    {
        ImageScanRequest request;
        request.sourceFolder = folder;
        request.dbName = "Lib";
        request.scanType = ImageScan;
        request.db = db;
        request.startNanos = ScanClockNanos();
        return request;
    }

    TempDir dbDir;
    TempDir pics;
    DatabaseManager* db = nullptr;
    RecordingControl control;
    FunctionThumbnailer thumbnails{FirstBytes};
};

TEST_F(ImageScanTest, StoresEveryPictureWithItsThumbnailAndReports)
{
    const std::string root = pics.file("Pics");
    WriteFile(root + "/A/one.jpg", "ONE-bytes");
    // The upper-case extension checks that picture types are matched without regard to case;
    // notes.txt below must not be counted.
    WriteFile(root + "/A/Two.JPG", "TWO-bytes");
    WriteFile(root + "/b.png", "PNG-bytes");
    WriteFile(root + "/notes.txt", "not a picture");

    const ImageScanResult result = RunImageScan(Request(root), control, thumbnails);
    EXPECT_TRUE(result.resultReady);
    EXPECT_EQ(result.addedCount, 3);
    EXPECT_EQ(result.libraryName, "Pics");
    EXPECT_EQ(g_scanTotalImages.load(), 3);
    // Only the subfolder A counts here; the scanned root itself doesn't.
    EXPECT_EQ(g_scanTotalFolders.load(), 1);
    EXPECT_TRUE(control.errors.empty());
    // The whole list is compared, so an added, dropped or reordered message fails the test.
    EXPECT_EQ(control.texts,
              (std::vector<std::string>{
                  "image scan start | total images=3 | total folders=1", "Scanning image 1 of 3",
                  "Scanning image 2 of 3", "Scanning image 3 of 3",
                  "Scan complete. Total Folders: 1, Total Images: 3, Imported: 3, Errors: 0"}));
    EXPECT_EQ(control.percents.back(), 100);

    const auto rows = ReadRows(dbDir.file("Lib.db"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].path, root + "/A/one.jpg"); // key order: "a/one.jpg", "a/two.jpg", "b.png"
    EXPECT_EQ(rows[0].category, "A");
    EXPECT_EQ(rows[0].library, "Pics");
    EXPECT_EQ(rows[0].thumb, "ONE-");
    EXPECT_EQ(rows[1].path, root + "/A/Two.JPG");
    EXPECT_EQ(rows[2].path, root + "/b.png");
    // A picture lying directly in the root takes the root folder's name as its category.
    EXPECT_EQ(rows[2].category, "Pics");
    EXPECT_EQ(rows[2].thumb, "PNG-");
}

TEST_F(ImageScanTest, CancelKeepsWhatWasImportedAndSavesTheResumePoint)
{
    const std::string root = pics.file("Five");
    for (int i = 0; i < 5; ++i) WriteFile(root + "/IMG_" + std::to_string(i) + ".jpg", "JPEG");
    // The cancel is raised while image 2 is being announced, and that image is still stored, hence
    // two rows below.
    control.cancelAfter = "Scanning image 2 of 5";

    const ImageScanResult result = RunImageScan(Request(root), control, thumbnails);
    EXPECT_FALSE(result.resultReady);
    EXPECT_EQ(ReadRows(dbDir.file("Lib.db")).size(), 2u);
    // Guards the size() - 2 index, which would wrap around with fewer than two texts.
    ASSERT_GE(control.texts.size(), 2u);
    EXPECT_EQ(control.texts[control.texts.size() - 2], "resume saved: db=Lib type=ImageScan (2/5)");
    EXPECT_EQ(control.texts.back(), "Scan canceled.");

    json doc;
    ASSERT_TRUE(LoadScanQueue(doc));
    ASSERT_EQ(doc["entries"].size(), 1u);
    const json entry = doc["entries"][0];
    EXPECT_EQ(entry["db"], "Lib");
    EXPECT_EQ(entry["scan_type"], "ImageScan");
    // The index is zero-based and names the first picture not yet done: after images 1 and 2 it is
    // 2, which is paths[2], the third file. Keys are lower-cased, so IMG_2.jpg appears as
    // img_2.jpg.
    EXPECT_EQ(entry["next_index"], 2);
    EXPECT_EQ(entry["total"], 5);
    EXPECT_EQ(entry["paths"][2], "img_2.jpg");
}

} // namespace

namespace {

// Stops the scan the way a killed process would: no cancel, no resume record of its own.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

class KillingControl : public RecordingControl {
public:
    void Progress(int percent, const std::string& message, const std::string& a, const std::string& b,
                  const std::string& c) override
    {
        RecordingControl::Progress(percent, message, a, b, c);
        // rfind with position 0 tests for a prefix, so "Scanning image 52 of" matches whatever
        // total follows. The queue is read in the middle of the scan to see what a kill at this
        // moment would leave behind.
        if (!peekAt.empty() && message.rfind(peekAt, 0) == 0) {
            json doc;
            LoadScanQueue(doc);
            for (const auto& e : doc["entries"]) peekedNext = e.value("next_index", -1);
        }
        // Thrown last, so the message is already recorded. The exception leaves through the scan
        // call, which therefore never reaches its normal ending.
        if (!killAt.empty() && message.rfind(killAt, 0) == 0) throw Killed();
    }
    std::string peekAt, killAt;
    int peekedNext = -1;
};

TEST_F(ImageScanTest, AKilledScanResumesFromItsLastCommittedChunkAndCountsOnlyNewRows)
{
    // 120 pictures: bulk mode commits in chunks of 50.
    struct Case {
        int type;
        const char* progress; // the import's progress text up to the number
    };
    for (const Case c : {Case{ImageScan, "Scanning image "}, Case{UpdateScan, "updating file "}}) {
        SCOPED_TRACE(c.progress);
        TempDir folder;
        const std::string root = folder.file("Kill");
        // Starting at 1000 keeps every number four digits long, so name order equals numeric
        // order.
        for (int i = 0; i < 120; ++i) WriteFile(root + "/img_" + std::to_string(1000 + i) + ".jpg", "JPEG");
        TempDir freshDb;
        // Each case needs an empty library; otherwise the second would find the first one's 120
        // pictures.
        db->setDatabaseFolder(freshDb.path());
        db->initImageDB("Lib");
        std::error_code ec;
        // A leftover queue entry would break the single-entry check below. The error_code overload
        // keeps a missing file from throwing.
        fs::remove(ScanQueuePath(), ec);

        KillingControl killing;
        // At picture 52 one chunk of 50 is committed, so the record reads 50; at 105 two are, so
        // it reads 100.
        killing.peekAt = std::string(c.progress) + "52 of";
        killing.killAt = std::string(c.progress) + "105 of";
        ImageScanRequest request = Request(root);
        request.scanType = c.type;
        EXPECT_THROW(RunLibraryScan(request, killing, thumbnails), Killed);
        EXPECT_EQ(killing.peekedNext, 50); // the record moved on while the scan ran

        json doc;
        ASSERT_TRUE(LoadScanQueue(doc));
        ASSERT_EQ(doc["entries"].size(), 1u);
        const json entry = doc["entries"][0];
        EXPECT_EQ(entry["next_index"], 100);
        EXPECT_EQ(entry["total"], 120);
        EXPECT_EQ(entry["scan_type"], ScanTypeText(c.type));
        EXPECT_EQ(entry["pending_discovery"], false);
        ASSERT_EQ(entry["paths"].size(), 120u);
        const std::size_t storedAtKill = ReadRows(freshDb.file("Lib.db")).size();
        // A lower bound, since rows after the last full chunk may also have been stored. The
        // resume check uses the real number: with 104 stored, 16 must be added.
        EXPECT_GE(storedAtKill, 100u);

        // Resume from the record: only the rows the kill left out count as added.
        ImageScanRequest resume = Request(root);
        resume.scanType = c.type;
        for (const auto& key : entry["paths"]) resume.resumeKeys.push_back(key);
        resume.resumeNextIndex = entry["next_index"];
        resume.resumeEnabled = true;
        RecordingControl again;
        const ImageScanResult resumed = RunLibraryScan(resume, again, thumbnails);
        EXPECT_TRUE(resumed.resultReady);
        EXPECT_EQ(resumed.addedCount, static_cast<int>(120 - storedAtKill));
        EXPECT_EQ(ReadRows(freshDb.file("Lib.db")).size(), 120u);
        ASSERT_TRUE(LoadScanQueue(doc));
        // A resumed scan that finishes removes its queue entry.
        EXPECT_TRUE(doc["entries"].empty());

        // Scanning the whole folder again adds nothing.
        RecordingControl repeat;
        ImageScanRequest full = Request(root);
        EXPECT_EQ(RunImageScan(full, repeat, thumbnails).addedCount, 0);
    }
}

TEST_F(ImageScanTest, ACanceledScanSaysWhereItWillResume)
{
    const std::string root = pics.file("Five");
    for (int i = 0; i < 5; ++i) WriteFile(root + "/IMG_" + std::to_string(i) + ".jpg", "JPEG");
    control.cancelAfter = "Scanning image 3 of 5";
    const ImageScanResult result = RunImageScan(Request(root), control, thumbnails);
    EXPECT_TRUE(result.canceled);
    EXPECT_FALSE(result.resultReady);
    EXPECT_EQ(result.resumeNext, 3);
    EXPECT_EQ(result.resumeTotal, 5);
    EXPECT_EQ(result.addedCount, 3); // what it stored stays in the library
}

} // namespace

namespace {

TEST_F(ImageScanTest, AMissingOrEmptyLibraryFileIsGivenItsSchemaAndFilled)
{
    const std::string root = pics.file("Pics");
    WriteFile(root + "/a.jpg", "JPEG-a");
    WriteFile(root + "/b.jpg", "JPEG-b");
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "an empty file" : "no file");
        fs::remove(dbDir.file("Lib.db"));
        if (emptyFile) WriteFile(dbDir.file("Lib.db"), "");
        // The second type runs on the library the first one filled, so two rows at the end also
        // show that nothing was stored twice.
        for (const int type : {ImageScan, UpdateScan}) {
            RecordingControl seen;
            ImageScanRequest request = Request(root);
            request.scanType = type;
            const ImageScanResult result = RunLibraryScan(request, seen, thumbnails);
            EXPECT_TRUE(result.resultReady);
            EXPECT_TRUE(result.failure.empty()) << result.failure;
        }
        EXPECT_EQ(ReadRows(dbDir.file("Lib.db")).size(), 2u);
    }
}

TEST_F(ImageScanTest, AScanWhoseEveryInsertFailsIsReportedAsFailedAndKeepsItsQueueEntry)
{
    const std::string root = pics.file("Pics");
    for (int i = 0; i < 3; ++i) WriteFile(root + "/img_" + std::to_string(i) + ".jpg", "JPEG");
    // The library takes nothing, as a full disk or a foreign file would.
    sqlite3* h = nullptr;
    // SetUp has already created the images table the trigger needs. A trigger is kept in the
    // database file, so it also applies to the scan's own connection.
    ASSERT_EQ(sqlite3_open(dbDir.file("Lib.db").c_str(), &h), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(h,
                     "CREATE TRIGGER refuse BEFORE INSERT ON images BEGIN SELECT RAISE(ABORT, 'refused'); "
                     "END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(h);

    for (const int type : {ImageScan, UpdateScan}) {
        SCOPED_TRACE(type);
        // Without this, the log search below could match the previous pass's failure line.
        ClearScanLog();
        ASSERT_TRUE(WriteScanResumeRecord("Lib", root, ScanTypeText(type),
                                          {"img_0.jpg", "img_1.jpg", "img_2.jpg"}, 0, 3));
        RecordingControl seen;
        ImageScanRequest request = Request(root);
        request.scanType = type;
        const ImageScanResult result = RunLibraryScan(request, seen, thumbnails);
        EXPECT_FALSE(result.resultReady);
        EXPECT_EQ(result.addedCount, 0);
        EXPECT_EQ(result.failure, "no picture could be stored in library 'Lib' (3 errors)");
        // The two types count folders differently: the pictures lie in the root, which ImageScan
        // leaves out (0) and UpdateScan reports as one new folder.
        EXPECT_EQ(seen.texts.back(),
                  type == ImageScan ? "Scan failed. Total Folders: 0, Total Images: 3, Imported: 0, Errors: 3"
                                    : "update failed. new folders=1 new files=3 errors=3");
        json doc;
        ASSERT_TRUE(LoadScanQueue(doc));
        ASSERT_EQ(doc["entries"].size(), 1u); // it can run again
        std::string log;
        ReadScanLog(log);
        EXPECT_NE(log.find("failed: no picture could be stored in library 'Lib'"), std::string::npos) << log;
        std::error_code ec;
        fs::remove(ScanQueuePath(), ec);
    }
}

} // namespace
