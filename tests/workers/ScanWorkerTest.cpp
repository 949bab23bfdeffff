/*
 * Runs real scan worker threads over generated folders and checks what they leave behind: database
 * rows, thumbnails, progress texts, log lines, the resume queue and the final result. A test
 * builds a worker with Make, starts it and waits for its end, then drains the sink, whose handlers
 * copy the queued events into plain vectors. Rows are read back over a separate SQLite connection,
 * so the checks do not depend on the manager under test. Cancel requests travel through the same
 * sink and take effect when its queue is drained.
 */
#include "core/PathHelpers.h"
#include "core/ScanLog.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/LibraryRules.h"
#include "support/ImageFixtures.h"
#include "support/SongFiles.h"
#include "support/ScanLibraryFixture.h"
#include "support/TestEnv.h"
#include "threads/ImageDecodePool.h"
#include "threads/ScanWorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <chrono>
#include <filesystem>
#include <thread>

using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
using pictavo_test::WriteImageFile;
namespace fs = std::filesystem;

namespace {

// A plain copy of one progress event. The event object is gone once its handler returns, so
// everything a test checks later has to be kept here.
struct Progress {
    int percent;
    std::string text;
    std::string elapsed, total, remaining;
    ScanCounters counters; ///< what the window's counter labels take from this step
    JobKind kind = JobKind::ImageScan;
    std::optional<ResumePoint> resumeSaved;
};

// A copy of one completion event. Of the two optional results, the one matching the kind of scan
// is filled; the other stays empty.
struct Done {
    int value;
    long code;
    std::string text;
    std::optional<ImageScanResult> image; ///< what an image or update scan hands its finisher
    std::optional<AudioScanResult> audio; ///< what the audio scan hands its finisher
};

// Receives the worker's events the way the main window does.
class EventSink : public wxEvtHandler {
public:
    // The handlers run while the test's own thread drains the queue, not on the worker's thread.
    // That is why the vectors can be filled and read without a lock, even while a scan is still
    // running.
    EventSink()
    {
        Bind(EVT_WORKER_PROGRESS, [this](JobProgressEvent& e) {
            const JobProgress& p = e.progress;
            progress.push_back(Progress{p.percent, p.text, p.elapsed, p.estimatedTotal, p.remaining,
                                        p.counters, e.kind, p.resumeSaved});
        });
        Bind(EVT_WORKER_DONE, [this](WorkerDoneEvent& e) {
            Done d{e.GetInt(), e.GetExtraLong(), e.GetString().utf8_string(), std::nullopt, std::nullopt};
            // Every scan's completion carries the scan's own result.
            if (const AudioScanResult* audio = e.Result<AudioScanResult>()) d.audio = *audio;
            // The typed lookup yields a null pointer when the event carries another kind of
            // result. The value is copied because the event does not live beyond this handler.
            if (const ImageScanResult* image = e.Result<ImageScanResult>()) d.image = *image;
            EXPECT_TRUE(d.audio || d.image);
            done.push_back(d);
        });
    }
    std::vector<Progress> progress;
    std::vector<Done> done;
    /// Delivers every queued event (the toolkit hands out one per call).
    void Drain()
    {
        while (m_pendingEvents && !m_pendingEvents->IsEmpty()) ProcessPendingEvents();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& p : progress) out.push_back(p.text);
        return out;
    }
};

/// The result an image-side scan handed over, compared field by field.
void ExpectImageResult(const std::optional<ImageScanResult>& got, int type, int added, bool completed,
                       const std::string& db, const std::string& lib)
{
    // Stops before the dereferences below when there is no result. It ends this helper alone; the
    // calling test carries on with the failure recorded.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->scanType, type);
    EXPECT_EQ(got->addedCount, added);
    EXPECT_EQ(got->resultReady, completed);
    EXPECT_FALSE(got->canceled);
    EXPECT_EQ(got->dbName, db);
    EXPECT_EQ(got->libraryName, lib);
    EXPECT_EQ(got->failure, "");
}

struct Row {
    std::string library, path, category, folder, file, format;
    // Kept beside the bytes because a NULL column and an empty blob would both give an empty
    // vector.
    bool hasThumb;
    std::vector<unsigned char> thumb;
};

// Returns the rows in id order, which lets tests check the order of insertion and find newly added
// rows at the end.
std::vector<Row> ReadRows(const std::string& dbPath)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file, so looking at a library cannot bring it into
    // being. A file that cannot be opened gives an empty list, just like a library without rows.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT library_name, file_path, category, folder, filename, format, thumbnail "
                       "FROM images ORDER BY id",
                       -1, &st, nullptr);
    auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        // SQLite returns a null pointer for a NULL column, which std::string must not be given; it
        // becomes an empty string here.
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // If the statement could not be prepared, for example because the table is missing, st is
    // still null and the loop is skipped.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        // The type of the thumbnail column is asked before its blob is fetched, since SQLite only
        // defines the type as long as no conversion has taken place.
        Row r{text(0), text(1), text(2), text(3), text(4), text(5), sqlite3_column_type(st, 6) != SQLITE_NULL,
              {}};
        // For a NULL column the pointer is null and the byte count 0, so the assignment leaves the
        // vector empty. The pointer is valid only until the next step, hence the copy.
        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(st, 6));
        r.thumb.assign(b, b + sqlite3_column_bytes(st, 6));
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Decodes the bytes instead of trusting a stored size. Bytes that are no picture give -1 x -1,
// which matches none of the expected sizes.
wxSize ThumbSize(const std::vector<unsigned char>& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage img;
    if (!img.LoadFile(in, wxBITMAP_TYPE_ANY)) return wxSize(-1, -1);
    return wxSize(img.GetWidth(), img.GetHeight());
}

// Looks at the leading signature bytes, so the format is judged by the stored data and not by the
// format column. The length is tested first to keep the indexing in range.
bool IsPng(const std::vector<unsigned char>& b)
{
    return b.size() > 4 && b[0] == 0x89 && b[1] == 'P';
}
bool IsJpeg(const std::vector<unsigned char>& b)
{
    return b.size() > 2 && b[0] == 0xFF && b[1] == 0xD8;
}

// Gives each test an empty library named Lib and an empty picture folder, both temporary. The sink
// collects across several runs in one test, so a test that counts events has to clear it in
// between or index past the earlier ones.
class ScanWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) {
            wxInitialize();
            initialised = true;
        }
    }

    void SetUp() override
    {
        db = pictavo_test::OpenScanLibrary(dbDir, "Lib");
        // The number of decode threads is a setting outside the fixture that some tests change. It
        // is reset before and after each test so that a test that stops early cannot influence the
        // next.
        SetScanDecodeThreads(0);
    }
    void TearDown() override { SetScanDecodeThreads(0); }

    std::string DbPath() const { return dbDir.file("Lib.db"); }

    // Runs one scan to its end and delivers its events.
    void Run(ScanWorkerThread* worker)
    {
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        // A joinable thread must be waited for before it is deleted. Draining comes last, when the
        // worker can queue nothing more, so the vectors then hold the complete run.
        worker->Wait();
        delete worker;
        sink.Drain();
    }

    // Builds the worker without starting it, which leaves room to set resume fields or queue a
    // cancel first. Run and CancelWhenSeen delete it after the scan.
    ScanWorkerThread* Make(const std::string& folder, int type)
    {
        return new ScanWorkerThread(&sink, folder, type, db, "Lib");
    }

    TempDir dbDir;
    TempDir pics;
    DatabaseManager* db = nullptr;
    EventSink sink;
};

// A picture folder with the awkward cases a real one has.
std::string MakeMixedFolder(const TempDir& dir)
{
    const std::string root = dir.file("Pics");
    WriteImageFile(root + "/A/Photo.JPG", 40, 30, false);
    WriteImageFile(root + "/A/b/Deep.jpeg", 9, 7, false);
    WriteImageFile(root + "/Top.png", 3, 5, true);
    // Half of one pixel would be zero; the thumbnail of this picture is expected to stay 1 x 1.
    WriteImageFile(root + "/one.jpg", 1, 1, false);
    WriteImageFile(root + "/fake.png", 10, 10, false); // JPEG data under a .png name
    WriteFile(root + "/broken.jpg", "this is not a picture");
    WriteImageFile(root + "/Mixed/UPPER.PNG", 8, 8, true);
    WriteImageFile(root + "/.jpg", 4, 4, false); // no stem: not a picture
    WriteFile(root + "/notes.txt", "text");
    WriteImageFile(root + "/bad\xff.jpg", 4, 4, false); // name that is not UTF-8
    // The link has a picture name but no target. It is expected neither among the rows nor in the
    // totals.
    fs::create_symlink(root + "/missing-target.jpg", root + "/dangling.jpg");
    return root;
}

TEST_F(ScanWorkerTest, FullScanStoresRealNamesThumbnailsAndReports)
{
    const std::string root = MakeMixedFolder(pics);
    bool unreadable = false;
    if (geteuid() != 0) { // root reads everything; the case only exists for other users
        WriteImageFile(root + "/Locked.jpg", 6, 6, false);
        fs::permissions(root + "/Locked.jpg", fs::perms::none);
        unreadable = true;
    }
    Run(Make(root, ImageScan));

    const std::vector<Row> rows = ReadRows(DbPath());
    std::vector<std::string> paths;
    // Keys compare without regard to case, which is why the file in A/b comes before Photo.JPG and
    // fake.png before the folder Mixed.
    for (const auto& r : rows) paths.push_back(r.path);
    // broken.jpg (and Locked.jpg) are counted but are no pictures the scan can read: not stored.
    const std::vector<std::string> expected = {root + "/A/b/Deep.jpeg", root + "/A/Photo.JPG",
                                               root + "/fake.png",      root + "/Mixed/UPPER.PNG",
                                               root + "/one.jpg",       root + "/Top.png"};
    ASSERT_EQ(paths, expected); // in key order, names as on disk

    // Thumbnails have half the size rounded down, but at least one pixel: 9 x 7 becomes 4 x 3 and
    // 3 x 5 becomes 1 x 2. The category is the name of the folder directly around the picture, or
    // the library name for pictures at the top.
    struct Want {
        const char* file;
        const char* category;
        const char* folder;
        int w, h; // -1: no thumbnail
        bool png;
    };
    // The thumbnail format follows the file name and not the content: fake.png holds JPEG data,
    // yet a PNG thumbnail is expected.
    const Want wants[] = {
        {"Deep.jpeg", "b", "/A/b", 4, 3, false}, {"Photo.JPG", "A", "/A", 20, 15, false},
        {"fake.png", "Pics", "", 5, 5, true},    {"UPPER.PNG", "Mixed", "/Mixed", 4, 4, true},
        {"one.jpg", "Pics", "", 1, 1, false},    {"Top.png", "Pics", "", 1, 2, true},
    };
    for (const Want& w : wants) {
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.file == w.file; });
        ASSERT_NE(it, rows.end()) << w.file;
        EXPECT_EQ(it->library, "Pics");
        EXPECT_EQ(it->category, w.category) << w.file;
        EXPECT_EQ(it->folder, root + w.folder) << w.file;
        if (w.w < 0) {
            EXPECT_FALSE(it->hasThumb) << w.file;
            continue;
        }
        EXPECT_EQ(ThumbSize(it->thumb), wxSize(w.w, w.h)) << w.file;
        EXPECT_TRUE(w.png ? IsPng(it->thumb) : IsJpeg(it->thumb)) << w.file;
    }

    const int stored = static_cast<int>(expected.size());
    // Six pictures are stored, broken.jpg adds one and Locked.jpg another where it exists, so the
    // total is 7 or 8. The skipped names, such as the link and the text file, do not count.
    const int total = stored + 1 + (unreadable ? 1 : 0);
    // The counting pass before a scan shows the user the number of rows the scan stores.
    EXPECT_EQ(CountScanFolder(root, nullptr).images, total);
    const std::vector<std::string> texts = sink.Texts();
    // One text at the start, one for each counted picture and one at the end: a total of 8 gives
    // 10 texts. The check also keeps the indexing below in range.
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(total + 2));
    EXPECT_EQ(texts.front(),
              "image scan start | total images=" + std::to_string(total) + " | total folders=3");
    EXPECT_EQ(sink.progress.front().counters.folders, 3); // beside the text, for the folder label
    EXPECT_FALSE(sink.progress.front().counters.files);
    EXPECT_FALSE(sink.progress[1].counters.folders); // a position step leaves the labels alone
    for (int i = 1; i <= total; ++i)
        EXPECT_EQ(texts[i], "Scanning image " + std::to_string(i) + " of " + std::to_string(total));
    // Index 0 is the start text, so the step of the last picture sits at index total and must
    // already show 100 percent.
    EXPECT_EQ(sink.progress[total].percent, 100);
    EXPECT_EQ(texts.back(), "Scan complete. Total Folders: 3, Total Images: " + std::to_string(total) +
                                ", Imported: " + std::to_string(stored) +
                                ", Errors: " + std::to_string(total - stored));
    EXPECT_EQ(sink.progress.back().remaining, "00:00:00");

    ASSERT_EQ(sink.done.size(), 1u);
    EXPECT_EQ(sink.done[0].value, 100);
    EXPECT_EQ(sink.done[0].code, ImageScan);
    EXPECT_EQ(sink.done[0].text.size(), 8u);
    ExpectImageResult(sink.done[0].image, ImageScan, stored, true, "Lib", "Pics");

    std::string log;
    ReadScanLog(log);
    // The log shows the invalid byte as the four characters \xFF, which keeps the log itself
    // readable as text.
    EXPECT_NE(log.find("skipped file name that is not valid UTF-8: " + root + "/bad\\xFF.jpg"),
              std::string::npos);
    EXPECT_NE(log.find("unreadable picture: " + root + "/broken.jpg | reason=the picture cannot be decoded"),
              std::string::npos);
    EXPECT_NE(log.find("bulk insert disabled (unnecessary or unavailable) - using per-image inserts"),
              std::string::npos);
    // This folder is too small for bulk mode, so rows are inserted one at a time; the larger
    // folders in later tests take the other way.
    EXPECT_NE(log.find("bulk chunk size set to 0"), std::string::npos);
    EXPECT_EQ(g_scanTotalImages.load(), total);
    EXPECT_EQ(g_scanTotalFolders.load(), 3);
}

// Writes a real picture, then damages it: the first `keep` bytes only, or a header size.
std::string PictureBytes(int w, int h, bool png, int seed = 0)
{
    return pictavo_test::MakeImageBytes(w, h, png, seed);
}

TEST_F(ScanWorkerTest, FilesThatAreNotWhatTheirNameSaysAreNotStoredButCountedAndNamed)
{
    const std::string root = pics.file("Bad");
    WriteImageFile(root + "/good.jpg", 64, 48, false);
    const std::string jpeg = PictureBytes(64, 48, false, 3);
    const std::string oddJpeg = PictureBytes(63, 47, false, 4); // the toolkit's path, not the one-pass one
    const std::string png = PictureBytes(64, 48, true, 5);
    std::string hugePng = png; // IHDR width and height at bytes 16 and 20
    // The length is given explicitly because the bytes begin with a zero, where a plain C string
    // would end. 00 01 86 A0 is 65536 + 34464 = 100000. The header's checksum is left as it was,
    // and the expected reason is still the size.
    hugePng.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8)); // 100000 x 100000
    std::string hugeJpeg = jpeg;
    // FF C0 starts the frame header of a baseline JPEG. If the encoder wrote another kind, the
    // search fails here and no unrelated bytes are overwritten.
    const std::size_t sof = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Two marker bytes, two length bytes and one precision byte come first, so height and width
    // start at offset 5 with two bytes each. EA 60 is 60000.
    hugeJpeg.replace(sof + 5, 4, std::string("\xEA\x60\xEA\x60", 4)); // 60000 x 60000
    // The damage happens at different depths: no picture data at all, no bytes, data that ends in
    // the middle, a PNG cut after the width but before the height, and whole files with an
    // impossible size. Each must give its own reason in the log.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // the start of the logged reason
    } cases[] = {
        {"text.jpg", "this is a text file", "the picture cannot be decoded"},
        {"empty.jpg", "", "the file is empty"},
        {"empty.png", "", "the file is empty"},
        {"cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3), "the JPEG data is damaged or cut short"},
        {"cut-odd.jpg", oddJpeg.substr(0, oddJpeg.size() * 2 / 3), "the JPEG data is damaged or cut short"},
        {"cut.png", png.substr(0, png.size() / 2), "the picture cannot be decoded"},
        {"header.png", png.substr(0, 20), "the PNG header is cut short or damaged"},
        {"huge.png", hugePng, "the header claims an absurd size (100000 x 100000)"},
        {"huge.jpg", hugeJpeg, "the header claims an absurd size (60000 x 60000)"},
    };
    for (const auto& c : cases) WriteFile(root + "/" + c.name, c.bytes);
    const int total = 1 + static_cast<int>(std::size(cases));

    // The outcome must not depend on how decoding is spread over threads, so the same folder is
    // scanned under two thread settings with identical expectations.
    for (const std::size_t threads : {std::size_t(0), std::size_t(3)}) {
        SCOPED_TRACE(threads);
        SetScanDecodeThreads(threads);
        // Log, database and sink are all emptied between rounds; otherwise the second round could
        // pass on what the first left behind. The database file goes before initImageDB so that a
        // new one is created.
        ClearScanLog();
        fs::remove(DbPath());
        db->initImageDB("Lib");
        sink.progress.clear();
        sink.done.clear();
        Run(Make(root, ImageScan));
        const std::vector<Row> rows = ReadRows(DbPath());
        // Only the good picture has a row. The total is 10: that picture and nine damaged files,
        // so the closing text reports 1 imported and 9 errors.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].file, "good.jpg");
        EXPECT_EQ(sink.Texts().back(),
                  "Scan complete. Total Folders: 0, Total Images: " + std::to_string(total) +
                      ", Imported: 1, Errors: " + std::to_string(total - 1));
        ASSERT_EQ(sink.done.size(), 1u);
        ASSERT_TRUE(sink.done[0].image);
        EXPECT_TRUE(sink.done[0].image->resultReady); // a scan, not a failure
        std::string log;
        ReadScanLog(log);
        for (const auto& c : cases)
            EXPECT_NE(
                log.find(std::string("unreadable picture: ") + root + "/" + c.name + " | reason=" + c.reason),
                std::string::npos)
                << c.name << "\n"
                << log;
    }
}

TEST_F(ScanWorkerTest, WritesIntoItsOwnLibraryWhicheverLibraryIsActive)
{
    // 60 pictures: the bulk insert; the update scan's single new one: a row on its own.
    const std::string root = pics.file("Many");
    // The seed differs for each picture, so the files do not all have the same content.
    for (int i = 0; i < 60; ++i) WriteImageFile(root + "/p" + std::to_string(i) + ".jpg", 2, 2, false, i);
    // Initialising a library also makes it the active one. The worker is still given Lib by name,
    // so any step that used the active library would write its rows into Other.
    db->initImageDB("Other"); // the window made another library active meanwhile
    Run(Make(root, ImageScan));
    EXPECT_EQ(ReadRows(DbPath()).size(), 60u);
    EXPECT_TRUE(ReadRows(dbDir.file("Other.db")).empty());
    ASSERT_EQ(sink.done.size(), 1u);
    ASSERT_TRUE(sink.done[0].image);
    EXPECT_EQ(sink.done[0].image->dbName, "Lib");

    // The update scan compares with the rows of its own library: one new picture.
    WriteImageFile(root + "/new.jpg", 2, 2, false);
    Run(Make(root, UpdateScan));
    EXPECT_EQ(ReadRows(DbPath()).size(), 61u);
    EXPECT_TRUE(ReadRows(dbDir.file("Other.db")).empty());
    ASSERT_EQ(sink.done.size(), 2u);
    ExpectImageResult(sink.done[1].image, UpdateScan, 1, true, "Lib", "Many");
    // Neither scan may switch the window back to Lib behind the user's back.
    EXPECT_EQ(db->getActiveDbName(), "Other");
}

TEST_F(ScanWorkerTest, TrailingSeparatorAndEmptyFolderStillNameTheLibrary)
{
    const std::string root = pics.file("Empty Lib");
    fs::create_directories(root + "/sub");
    // With the separator at the end, the last part of the path is empty. The library name must
    // still come from the folder in front of it.
    Run(Make(root + "/", ImageScan));
    ASSERT_EQ(sink.done.size(), 1u);
    // A folder without pictures is a completed scan with zero rows, not a failure, so the result
    // is still marked as ready.
    ExpectImageResult(sink.done[0].image, ImageScan, 0, true, "Lib", "Empty Lib");
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"No image files found."});
    EXPECT_EQ(sink.progress[0].percent, 100);

    WriteImageFile(root + "/Shot.jpg", 4, 4, false);
    Run(Make(root + "//", ImageScan));
    const auto rows = ReadRows(DbPath());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].library, "Empty Lib");
    EXPECT_EQ(rows[0].category, "Empty Lib");
    // The doubled separator must not reach the stored path, or later comparisons would take the
    // same file for a new one.
    EXPECT_EQ(rows[0].path, root + "/Shot.jpg");
}

TEST_F(ScanWorkerTest, MissingFolderAbortsTheCount)
{
    Run(Make(pics.file("nope"), ImageScan));
    // The failure shows while counting, so this is the sole text: no start line and no position
    // steps come before it.
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"Image scan aborted (count failure)."});
    ASSERT_EQ(sink.done.size(), 1u);
    ASSERT_TRUE(sink.done[0].image);
    EXPECT_EQ(sink.done[0].image->addedCount, 0);
    EXPECT_FALSE(sink.done[0].image->resultReady); // failed: its finisher never says "complete"
    EXPECT_FALSE(sink.done[0].image->canceled);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(sink.done[0].image->failure.rfind("the picture folder could not be read", 0), 0u);
    EXPECT_TRUE(ReadRows(DbPath()).empty());
}

TEST_F(ScanWorkerTest, CancelBeforeStartAndAudioSlot)
{
    ScanWorkerThread* worker = Make(pics.path(), ImageScan);
    QueueWorkerCancel(&sink, WorkerTaskCode::UpdateScan); // meant for another worker: ignored
    // A queued cancel reaches the worker when the sink is drained, so this has to happen before
    // the worker is started.
    sink.Drain();
    QueueWorkerCancel(&sink, WorkerTaskCode::ImageScan);
    sink.Drain();
    Run(worker);
    // The worker notices the request before it counts the folder, so the cancel text is its one
    // and only step.
    ASSERT_EQ(sink.progress.size(), 1u);
    EXPECT_EQ(sink.progress[0].text, "Scan canceled.");
    EXPECT_EQ(sink.progress[0].elapsed, "00:00:00");
    ASSERT_EQ(sink.done.size(), 1u);
    ASSERT_TRUE(sink.done[0].image);
    EXPECT_EQ(sink.done[0].image->addedCount, 0);
    EXPECT_TRUE(sink.done[0].image->canceled);
    EXPECT_EQ(sink.done[0].image->dbName, "Lib");

    // The audio scan hands over its own counts.
    pictavo_test::WavFile wav;
    ASSERT_TRUE(pictavo_test::WriteWav(pics.file("Music/Artist/Album/One.wav"), wav));
    ASSERT_TRUE(pictavo_test::WriteWav(pics.file("Music/Artist/Album/Two.wav"), wav));
    // The canceled picture scan has left its events in the sink; without clearing them, index 0
    // would still be that scan.
    sink.progress.clear();
    sink.done.clear();
    Run(Make(pics.file("Music"), AudioScan));
    ASSERT_EQ(sink.done.size(), 1u);
    EXPECT_EQ(sink.done[0].code, AudioScan);
    EXPECT_EQ(sink.done[0].value, 100);
    ASSERT_TRUE(sink.done[0].audio);
    EXPECT_TRUE(sink.done[0].audio->ran);
    EXPECT_EQ(sink.done[0].audio->totalOnDisk, 2);
    EXPECT_EQ(sink.done[0].audio->inserted, 2);
    EXPECT_EQ(sink.done[0].audio->failure, "");

    // One whose music folder is gone says why it failed.
    sink.done.clear();
    Run(Make(pics.file("No Music"), AudioScan));
    ASSERT_EQ(sink.done.size(), 1u);
    ASSERT_TRUE(sink.done[0].audio);
    EXPECT_FALSE(sink.done[0].audio->ran);
    EXPECT_EQ(sink.done[0].audio->failure.rfind("the music folder could not be read", 0), 0u);
}

TEST_F(ScanWorkerTest, UpdateScanAddsOnlyNewPicturesComparingKeys)
{
    const std::string root = MakeMixedFolder(pics);
    Run(Make(root, ImageScan));
    // New rows get higher ids, so this count is also the index of the first row the update adds.
    const std::size_t before = ReadRows(DbPath()).size();
    sink.progress.clear();
    sink.done.clear();

    // A file that is no picture is never stored, so every update would try it again.
    fs::remove(root + "/broken.jpg");
    WriteImageFile(root + "/A/New.JPG", 6, 4, false);
    WriteImageFile(root + "/C/D/Other.png", 2, 2, true);
    // The detour in the path must not matter: the stored pictures have to be recognised as known,
    // and the new rows must carry the plain path.
    Run(Make(root + "/./", UpdateScan));
    const auto rows = ReadRows(DbPath());
    ASSERT_EQ(rows.size(), before + 2);
    EXPECT_EQ(rows[before].path, root + "/A/New.JPG");
    EXPECT_EQ(rows[before].category, "A");
    EXPECT_EQ(ThumbSize(rows[before].thumb), wxSize(3, 2));
    EXPECT_EQ(rows[before + 1].path, root + "/C/D/Other.png");
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::string>{"update scan: new files=2 new folders=2",
                                        "updating file 1 of 2 | new files=2 | new folders=2",
                                        "updating file 2 of 2 | new files=2 | new folders=2",
                                        "update complete. new folders=2 new files=2 errors=0"}));
    for (const Progress& p : sink.progress) { // every step carries the counters its labels show
        EXPECT_EQ(p.counters.files, 2) << p.text;
        EXPECT_EQ(p.counters.folders, 2) << p.text;
    }
    EXPECT_EQ(sink.done[0].code, UpdateScan);
    ExpectImageResult(sink.done[0].image, UpdateScan, 2, true, "Lib", "Pics");

    sink.progress.clear();
    // The two new pictures are stored by now, so a second update over the same folder has nothing
    // left to add.
    Run(Make(root, UpdateScan));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"No new files to update."});
}

// Waits for a progress text starting with prefix while the worker runs, then asks it to cancel.
void CancelWhenSeen(EventSink& sink, ScanWorkerThread* worker, int code, const std::string& prefix)
{
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    bool sent = false;
    // Bounds the polling, so a worker that never shows the awaited text does not keep this loop
    // going beyond a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (worker->IsRunning() && std::chrono::steady_clock::now() < deadline) {
        // Does two jobs: it brings in new progress texts, and on the round after the request it
        // delivers the cancel to the worker.
        sink.Drain();
        if (!sent)
            for (const auto& p : sink.progress)
                if (p.text.rfind(prefix, 0) == 0) {
                    QueueWorkerCancel(&sink, code);
                    // Sends the request once, although the matching text stays in the list and
                    // would match again in each later round.
                    sent = true;
                    break;
                }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker->Wait();
    delete worker;
    sink.Drain();
    // Fails when the scan ended before the text was seen, since the caller's checks would then
    // describe a scan that was never canceled.
    EXPECT_TRUE(sent);
}

TEST_F(ScanWorkerTest, CancelCommitsTheOpenChunkAndResumeFinishesTheRest)
{
    // 120 pictures: bulk mode with chunks of 50. One decode thread keeps the pace slow
    // enough for the cancel to land mid-import.
    const std::string root = pics.file("Big");
    for (int i = 0; i < 120; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/Set %d/IMG_%04d.JPG", i % 3, i);
        // The pictures are large so that decoding takes noticeable time. The names use capitals,
        // which makes the stored names differ from the comparison keys checked below.
        WriteImageFile(root + name, 900, 700, false, i);
    }
    SetScanDecodeThreads(1);
    // At picture 60 the first chunk of 50 is full and the second is partly filled, which is the
    // state this test needs.
    CancelWhenSeen(sink, Make(root, ImageScan), ImageScan, "Scanning image 60 of");

    json doc;
    ASSERT_TRUE(LoadScanQueue(doc));
    ASSERT_EQ(doc["entries"].size(), 1u);
    const json entry = doc["entries"][0];
    const int next = entry["next_index"];
    EXPECT_GE(next, 60);
    // Had the scan reached 120 there would be nothing to resume, and the rest of the test would
    // prove nothing.
    ASSERT_LT(next, 120);
    EXPECT_EQ(entry["total"], 120);
    EXPECT_EQ(entry["scan_type"], "ImageScan");
    EXPECT_EQ(entry["db"], "Lib");
    EXPECT_EQ(entry["pending_discovery"], false);
    EXPECT_EQ(entry["paths"][0], "set 0/img_0000.jpg"); // comparison keys

    // Every picture before the resume point is stored (the open chunk was committed).
    auto rows = ReadRows(DbPath());
    // Rows and resume point must agree exactly. With a cancel at 63, for example, losing the open
    // chunk would leave 50 rows and the resume would skip 13 pictures.
    EXPECT_EQ(static_cast<int>(rows.size()), next);
    const std::vector<std::string> texts = sink.Texts();
    EXPECT_EQ(texts.back(), "Scan canceled.");
    EXPECT_EQ(texts[texts.size() - 2],
              "resume saved: db=Lib type=ImageScan (" + std::to_string(next) + "/120)");
    // The resume point travels as fields beside its text; no other step carries one.
    const Progress& saved = sink.progress[sink.progress.size() - 2];
    ASSERT_TRUE(saved.resumeSaved);
    EXPECT_EQ(saved.resumeSaved->library, "Lib");
    EXPECT_EQ(saved.resumeSaved->scanType, "ImageScan");
    EXPECT_EQ(saved.resumeSaved->next, next);
    EXPECT_EQ(saved.resumeSaved->total, 120);
    EXPECT_EQ(saved.kind, JobKind::ImageScan);
    // Counts over all steps, to show that the resume point is attached to the one step that
    // announces it.
    EXPECT_EQ(std::count_if(sink.progress.begin(), sink.progress.end(),
                            [](const Progress& p) { return p.resumeSaved.has_value(); }),
              1);
    // The rows stored before the cancel stay and count; the completion says where it resumes.
    ASSERT_TRUE(sink.done.back().image);
    const ImageScanResult canceled = *sink.done.back().image;
    EXPECT_EQ(canceled.addedCount, next);
    EXPECT_TRUE(canceled.canceled);
    EXPECT_FALSE(canceled.resultReady);
    EXPECT_EQ(canceled.resumeNext, next);
    EXPECT_EQ(canceled.resumeTotal, 120);
    std::string log;
    ReadScanLog(log);
    EXPECT_NE(log.find("bulk chunk size set to 50"), std::string::npos);
    EXPECT_NE(log.find("image scan canceled during import phase"), std::string::npos);

    // Resume on the pool: the keys are resolved to the names on disk.
    SetScanDecodeThreads(0);
    sink.progress.clear();
    // Folder, paths and position come from the saved queue entry, so this follows what a resume
    // after a restart has to work with.
    ScanWorkerThread* resume = Make(entry["source_folder"], ImageScan);
    for (const auto& p : entry["paths"]) resume->resumePaths.push_back(p);
    // The resume fields are set before the thread is started, so it cannot read them half filled.
    // The index points at the first picture not yet handled.
    resume->resumeNextIndex = next;
    resume->resumeEnabled = true;
    Run(resume);
    rows = ReadRows(DbPath());
    ASSERT_EQ(rows.size(), 120u);
    std::set<std::string> unique;
    for (const auto& r : rows) {
        unique.insert(r.path);
        EXPECT_TRUE(r.hasThumb) << r.path;
        EXPECT_NE(r.file.find("IMG_"), std::string::npos) << r.path;
    }
    // The row count alone could hide one picture stored twice and another one missing; distinct
    // paths rule that out.
    EXPECT_EQ(unique.size(), 120u);
    // Index 0 is the start text. Numbering goes on from the whole scan: with a resume point of 70,
    // the first step reads 71 of 120.
    EXPECT_EQ(sink.progress[1].text, "Scanning image " + std::to_string(next + 1) + " of 120");
    EXPECT_EQ(sink.Texts().back(), "Scan complete. Total Folders: 3, Total Images: 120, Imported: " +
                                       std::to_string(120 - next) + ", Errors: 0");
    ASSERT_TRUE(sink.done.back().image);
    EXPECT_EQ(sink.done.back().image->addedCount, 120 - next); // only the new rows
    ASSERT_TRUE(LoadScanQueue(doc));
    EXPECT_TRUE(doc["entries"].empty()); // the finished scan removed its entry
}

TEST_F(ScanWorkerTest, ResumedUpdateScanLoadsThroughRealNames)
{
    const std::string root = pics.file("Upd");
    WriteImageFile(root + "/X/First.JPG", 8, 8, false);
    WriteImageFile(root + "/X/Second.PNG", 8, 6, true);
    // Puts an entry into the queue as an interrupted update scan would: two paths in total, with
    // the next one at index 1. No first scan is run for it.
    UpsertScanQueueEntry("Lib", root, "UpdateScan", 2, 1, false);
    ScanWorkerThread* w = Make(root, UpdateScan);
    // These are lower-case comparison keys, while the disk has X/First.JPG and X/Second.PNG. On a
    // case-sensitive file system they open nothing, so the worker must find the real names first.
    w->resumePaths = {"x/first.jpg", "x/second.png"};
    w->resumeNextIndex = 1;
    w->resumeEnabled = true;
    Run(w);
    const auto rows = ReadRows(DbPath());
    // The picture before the resume index counts as done and is not stored again, so Second.PNG is
    // the one row in this new library.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, root + "/X/Second.PNG");
    EXPECT_EQ(ThumbSize(rows[0].thumb), wxSize(4, 3));
    // The step counts the files handled in this run, while the total of 2 still includes the
    // picture that was skipped.
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::string>{"update scan: new files=2 new folders=0",
                                        "updating file 1 of 2 | new files=2 | new folders=0",
                                        "update complete. new folders=0 new files=2 errors=0"}));
    json doc;
    ASSERT_TRUE(LoadScanQueue(doc));
    // A finished resume has to clear its entry, or the same scan would be offered again.
    EXPECT_TRUE(doc["entries"].empty());
}

} // namespace
