// The preview and the stored rotation on a library filled by a real scan of generated pictures.
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"
#include "dialogs/PreviewPicture.h"
#include "library/ImagePreview.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"
#include "support/QuietScanControl.h"
#include "support/TestEnv.h"
#include "threads/ImageDecodePool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using pictavo_test::TempDir;
using pictavo_test::WriteImageFile;

namespace {

using pictavo_test::QuietScanControl;

// Every test starts from a library called Lib that the real scan code has filled with three
// pictures: one wide JPEG, one tall PNG and one JPEG carrying an EXIF turn. The fixture uses the
// shared DatabaseManager instance, so whatever SetUp hooks into it has to be taken out again in
// TearDown.
class PreviewPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The flag outlives the suite, so a repeated run in the same process does not initialise
        // the toolkit a second time. A failed attempt leaves it false and the next run tries
        // again.
        static bool initialised = false;
        if (!initialised) initialised = wxInitialize();
        EnsureScanImageHandlers();
    }

    void SetUp() override
    {
        root = pics.file("Pics");
        WriteImageFile(root + "/2019/Wide.jpg", 64, 40, false, 1);
        WriteImageFile(root + "/2019/Tall.png", 30, 50, true, 2);
        // Stored landscape, 64 x 40, with the camera's note "turn a quarter to the right".
        pictavo_test::WriteFile(
            root + "/2019/Portrait.jpg",
            pictavo_test::WithExifOrientation(pictavo_test::MakeRedCornerJpegBytes(64, 40), 6));
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(dbDir.path());
        // The callback captures this fixture, while the manager outlives it. TearDown therefore
        // replaces it with nullptr; otherwise a later lookup would read the root of a destroyed
        // object.
        db->setSourceFolderLookup([this](const std::string&) { return root; });
        db->initImageDB("Lib");
        std::error_code ec;
        // A queue left by an earlier scan must not influence this one. The error_code form keeps a
        // failed removal from throwing out of SetUp.
        fs::remove(ScanQueuePath(), ec);
        ImageScanRequest request;
        request.sourceFolder = root;
        request.dbName = "Lib";
        request.scanType = ImageScan;
        request.db = db;
        request.startNanos = ScanClockNanos();
        QuietScanControl control;
        FunctionThumbnailer thumbnails(MakeHalfSizeThumbnail);
        // The tests depend on stored rows and thumbnails, so a scan that does not reach its end
        // stops the test here instead of producing misleading failures later.
        ASSERT_TRUE(RunImageScan(request, control, thumbnails).resultReady);
        ASSERT_EQ(db->getActiveImagePaths().size(), 3u);
    }
    void TearDown() override
    {
        db->setSourceFolderLookup(nullptr);
        // The lock test lowers this cap for the current thread; putting back -1 keeps the short
        // timeout from leaking into the tests that run after it.
        dbutil::SetThreadBusyTimeoutCapMs(-1);
    }

    // Goes through the library's own path resolution instead of joining root and name, so the
    // tests ask for pictures by the path the library code itself yields.
    std::string FileOf(const std::string& rel) const { return ResolveLibraryImagePath(db, rel); }
    // Edits the Lib file over a separate connection to create row states the scan would not leave
    // behind. A failed ASSERT ends just this helper, not the calling test, though the failure is
    // still recorded.
    void Sql(const std::string& sql)
    {
        dbutil::Connection c;
        ASSERT_TRUE(c.open(db->getImageDbPathFor("Lib")));
        ASSERT_TRUE(c.exec(sql));
    }

    TempDir dbDir, pics;
    std::string root;
    DatabaseManager* db = nullptr;
};

PixelSize SizeOf(const wxImage& image)
{
    return {image.GetWidth(), image.GetHeight()};
}

} // namespace

TEST_F(PreviewPictureTest, DrawsFromTheStoredThumbnailWithoutReadingTheFile)
{
    // The expected sizes come from the thumbnail: 64 x 40 is stored as 32 x 20 and enlarged 12.5
    // times to 400 x 250; 30 x 50 is stored as 15 x 25 and enlarged 16 times to 240 x 400.
    struct Case {
        std::string rel;
        PixelSize shown; // the half-size thumbnail fitted into 400 x 400
    };
    const Case cases[] = {{"2019/Wide.jpg", {400, 250}}, {"2019/Tall.png", {240, 400}}};
    for (const Case& c : cases) {
        const std::string file = FileOf(c.rel);
        ASSERT_TRUE(fs::exists(file)) << file;
        fs::remove(file); // the thumbnail alone must be enough
        const StoredPreview stored = ReadStoredPreview(db, file);
        EXPECT_TRUE(stored.error.empty()) << stored.error;
        ASSERT_FALSE(stored.thumbnail.empty()) << c.rel;
        // Starts as None so that the value checked below can only have been written by the call.
        PreviewPictureSource source = PreviewPictureSource::None;
        const wxImage picture = MakePreviewPicture(stored, {400, 400}, &source);
        EXPECT_EQ(source, PreviewPictureSource::Thumbnail) << c.rel;
        EXPECT_EQ(SizeOf(picture), c.shown) << c.rel;
    }
}

TEST_F(PreviewPictureTest, FallsBackToTheFileWhenTheLibraryCannotHelp)
{
    const std::string wide = FileOf("2019/Wide.jpg");
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // Tells a library that answers without a usable thumbnail, which is no error, from one
        // that cannot be read at all. Both must end with the picture drawn from the file.
        bool libraryError;
    };
    const Case cases[] = {
        {"no thumbnail stored", [&] { Sql("UPDATE images SET thumbnail=NULL"); }, false},
        // A format text that is not exactly "png" is read as JPEG, fails, and the file is drawn.
        {"PNG thumbnail labelled in capitals",
         [&] {
             Sql("UPDATE images SET thumbnail=(SELECT thumbnail FROM images WHERE file_path LIKE "
                 "'%Tall.png'), "
                 "format='PNG'");
         },
         false},
        {"library cannot be opened",
         [&] {
             // Switching to a missing name would not be enough, because SQLite normally creates a
             // missing database file on opening. The directory at that path makes the opening
             // fail. This state also lasts into the final check after the loop.
             db->setActiveDatabase("Gone");
             fs::create_directories(dbDir.file("Gone.db")); // a folder where the file should be
         },
         true},
    };
    for (const Case& c : cases) {
        c.breakIt();
        const StoredPreview stored = ReadStoredPreview(db, wide);
        EXPECT_EQ(!stored.error.empty(), c.libraryError) << c.name << ": " << stored.error;
        PreviewPictureSource source = PreviewPictureSource::None;
        const wxImage picture = MakePreviewPicture(stored, {400, 400}, &source);
        // The size alone could not tell the two ways apart, since the 64 x 40 file and its 32 x 20
        // thumbnail both fit as 400 x 250. The reported source is what proves the fallback.
        EXPECT_EQ(source, PreviewPictureSource::File) << c.name;
        EXPECT_EQ(SizeOf(picture), (PixelSize{400, 250})) << c.name;
    }

    // Neither thumbnail nor file: nothing to show.
    fs::remove(wide);
    // Starts with a wrong value on purpose: None afterwards shows that the call also reports the
    // source when it has nothing to draw.
    PreviewPictureSource source = PreviewPictureSource::Thumbnail;
    EXPECT_FALSE(MakePreviewPicture(ReadStoredPreview(db, wide), {400, 400}, &source).IsOk());
    EXPECT_EQ(source, PreviewPictureSource::None);
}

TEST_F(PreviewPictureTest, ALockedLibraryCostsTheWindowAMomentNotSeconds)
{
    // A stored turn of 90 makes the 0 read under the lock recognisable as the fallback value and
    // not as the real one.
    ASSERT_TRUE(db->setImageOrientation(FileOf("2019/Wide.jpg"), 90));
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(db->getImageDbPathFor("Lib").c_str(), &blocker), SQLITE_OK);
    // The open exclusive transaction keeps other connections from reading, so both reads below run
    // into the busy timeout instead of succeeding at once.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    dbutil::SetThreadBusyTimeoutCapMs(dbutil::kWindowThreadBusyTimeoutMs);
    // The measured span covers two blocked reads in a row, so together they have to stay under the
    // one second allowed below.
    const auto start = std::chrono::steady_clock::now();
    const StoredPreview stored = ReadStoredPreview(db, FileOf("2019/Wide.jpg"));
    const int orientation = ReadStoredOrientation(db, FileOf("2019/Wide.jpg"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lock is released before the checks because the second orientation read has to succeed
    // and return 90, which shows that the lock hid the value without changing it.
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    EXPECT_LT(waited, std::chrono::seconds(1));
    EXPECT_EQ(orientation, 0); // unreadable for now: shown unturned
    EXPECT_EQ(ReadStoredOrientation(db, FileOf("2019/Wide.jpg")), 90);
    PreviewPictureSource source = PreviewPictureSource::None;
    EXPECT_TRUE(MakePreviewPicture(stored, {400, 400}, &source).IsOk());
    // The preview was read while the library was locked and so brought no thumbnail; the window
    // still gets a picture, from the file.
    EXPECT_EQ(source, PreviewPictureSource::File);
}

TEST_F(PreviewPictureTest, RotationIsStoredReadBackAndTurnsThePreview)
{
    const std::string wide = FileOf("2019/Wide.jpg");
    const std::string tall = FileOf("2019/Tall.png");
    // Each entry holds the angle set, the angle expected back and the preview size. Negative
    // angles come back as 0 to 359, so -90 is read as 270. Quarter turns swap the sides, from 400
    // x 250 to 250 x 400, and the final 0 shows that a turn can be taken back.
    const std::tuple<int, int, PixelSize> cases[] = {
        {90, 90, {250, 400}}, {-90, 270, {250, 400}}, {180, 180, {400, 250}}, {0, 0, {400, 250}}};
    for (const auto& [set, stored, shown] : cases) {
        ASSERT_TRUE(db->setImageOrientation(wide, set)) << set;
        EXPECT_EQ(db->getImageOrientation(wide), stored) << set;
        const StoredPreview preview = ReadStoredPreview(db, wide);
        EXPECT_EQ(preview.orientation, stored);
        EXPECT_EQ(ReadStoredOrientation(db, wide), stored);
        EXPECT_EQ(SizeOf(MakePreviewPicture(preview, {400, 400})), shown) << set;
    }
    EXPECT_EQ(db->getImageOrientation(tall), 0); // the other picture keeps its own value
}

TEST_F(PreviewPictureTest, ACameraTurnedPictureStandsUprightBeforeTheUserTurn)
{
    const std::string file = FileOf("2019/Portrait.jpg");
    // Kept for the comparison at the end, which shows that neither drawing nor storing a rotation
    // rewrites the picture file.
    const std::string bytesBefore = pictavo_test::ReadFile(file);
    StoredPreview stored = ReadStoredPreview(db, file);
    EXPECT_EQ(stored.exifOrientation, 6);
    // The stored thumbnail keeps the pixels as the camera stored them: landscape.
    wxImage thumb;
    // The stream reads directly from the vector's memory and makes no copy, so the stored preview
    // must stay unchanged until the image is loaded.
    wxMemoryInputStream in(stored.thumbnail.data(), stored.thumbnail.size());
    ASSERT_TRUE(thumb.LoadFile(in, wxBITMAP_TYPE_JPEG));
    EXPECT_GT(thumb.GetWidth(), thumb.GetHeight());

    // Upright: portrait, the red corner turned from the top left to the top right.
    wxImage shown = MakePreviewPicture(stored, {400, 400});
    ASSERT_EQ(SizeOf(shown), (PixelSize{250, 400}));
    // In a picture of 250 x 400 the point 190, 100 lies in the top right quarter, 60, 100 in the
    // top left and 190, 300 in the bottom right. The points sit well inside their quarters, away
    // from edges blurred by scaling and JPEG compression.
    EXPECT_TRUE(pictavo_test::IsRedAt(shown, 190, 100));
    EXPECT_FALSE(pictavo_test::IsRedAt(shown, 60, 100));
    EXPECT_FALSE(pictavo_test::IsRedAt(shown, 190, 300));

    // The user's quarter turn comes on top of the camera's: half a turn in all.
    ASSERT_TRUE(db->setImageOrientation(file, 90));
    stored = ReadStoredPreview(db, file);
    shown = MakePreviewPicture(stored, {400, 400});
    ASSERT_EQ(SizeOf(shown), (PixelSize{400, 250}));
    // Half a turn takes the corner from the top left to the bottom right of the 400 x 250 picture,
    // where 300, 190 lies. The size alone would not tell this from no turn at all.
    EXPECT_TRUE(pictavo_test::IsRedAt(shown, 300, 190));
    EXPECT_FALSE(pictavo_test::IsRedAt(shown, 100, 60));

    // Drawn from the file when there is no thumbnail: the same upright picture.
    stored.thumbnail.clear();
    // The library and the copy in memory are reset separately: drawing uses the copy, while the
    // last check of this test reads the library.
    ASSERT_TRUE(db->setImageOrientation(file, 0));
    stored.orientation = 0;
    PreviewPictureSource source = PreviewPictureSource::None;
    shown = MakePreviewPicture(stored, {400, 400}, &source);
    EXPECT_EQ(source, PreviewPictureSource::File);
    // The camera's turn must be applied exactly once on this way too. Leaving it out or applying
    // it twice would both give 400 x 250.
    ASSERT_EQ(SizeOf(shown), (PixelSize{250, 400}));
    EXPECT_TRUE(pictavo_test::IsRedAt(shown, 190, 100));

    // Neither the file nor the stored rotation changed by being shown.
    EXPECT_EQ(pictavo_test::ReadFile(file), bytesBefore);
    EXPECT_EQ(db->getImageOrientation(file), 0);
}
