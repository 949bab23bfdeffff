// The counting passes and the scans walk a folder by one rule: links to folders are not
// followed (a loop ends), a folder that cannot be opened is left out and named in scan.log,
// and the counts shown before a scan are what the scan visits.
#include "core/ScanLog.h"
#include "database/DatabaseManager.h"
#include "library/LibraryRules.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "scan/ScanWalk.h"
#include "scan/UpdateLibrary.h"
#include "support/QuietScanControl.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

/// A chain of folders below parent whose last one has a full path longer than the system
/// accepts: nothing, not even root, can open that folder by its path, as the walk must. The
/// chain is made and removed through descriptors, one level at a time.
class FolderBeyondPathLimit {
public:
    explicit FolderBeyondPathLimit(const std::string& parent) : path_(parent)
    {
        const std::string name(200, 'd');
        int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
        while (fd >= 0 && path_.size() <= PATH_MAX) {
            fds_.push_back(fd);
            if (::mkdirat(fd, name.c_str(), 0755) != 0) break;
            path_ += "/" + name;
            fd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        }
        if (fd >= 0 && (fds_.empty() || fd != fds_.back())) ::close(fd);
    }
    ~FolderBeyondPathLimit()
    {
        const std::string name(200, 'd');
        for (auto it = fds_.rbegin(); it != fds_.rend(); ++it) {
            ::unlinkat(*it, name.c_str(), AT_REMOVEDIR);
            ::close(*it);
        }
    }
    /// The folder that cannot be opened.
    const std::string& path() const { return path_; }
    /// The last folder that can, its parent.
    std::string parent() const { return path_.substr(0, path_.rfind('/')); }

private:
    std::string path_;
    std::vector<int> fds_;
};

using pictavo_test::QuietScanControl;

std::vector<unsigned char> Bytes(const std::string&, bool)
{
    return {1, 2, 3};
}

TEST(ScanWalkTest, CountAndScanAgreeOverLoopsLinksAndAnUnreadableFolder)
{
    TempDir dbDir, pics;
    const std::string root = pics.file("Pics");
    WriteFile(root + "/a.jpg", "A");
    WriteFile(root + "/sub/b.jpg", "B");
    WriteFile(root + "/sub/deeper/c.png", "C");
    fs::create_directory_symlink(".", root + "/x");              // x -> .  (a loop)
    fs::create_directory_symlink("..", root + "/sub/up");        // up -> .. (a loop)
    fs::create_directory_symlink(root + "/sub", root + "/link"); // would count sub twice
    fs::create_symlink("self", root + "/self");                  // a link to itself
    fs::create_symlink(root + "/a.jpg", root + "/alias.jpg");    // a link to a picture is a picture
    const FolderBeyondPathLimit unreadable(root + "/sub");
    const int chainFolders = [&] {
        int n = 0;
        for (std::string p = unreadable.parent(); p != root + "/sub"; p = p.substr(0, p.rfind('/'))) ++n;
        return n;
    }();

    ClearScanLog();
    const ScanFolderCount count = CountScanFolder(root, nullptr);
    EXPECT_FALSE(count.canceled);
    EXPECT_EQ(count.images, 4); // a, alias, b, c
    EXPECT_EQ(count.folders, 2 + chainFolders);
    EXPECT_EQ(count.skipped, 5); // x, up, link, self, the unreadable folder
    std::string log;
    ReadScanLog(log);
    EXPECT_NE(log.find("counting: skipped unreadable folder: " + unreadable.path() + " | reason="),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("counting: skipped link to a folder (links to folders are not followed): " + root + "/x"),
        std::string::npos);
    EXPECT_NE(log.find("counting: skipped link that cannot be followed: " + root + "/self"),
              std::string::npos);

    // The update scan's count of new pictures walks the same way.
    EXPECT_EQ(CountNewImages(root, {}, nullptr).newImages, count.images);

    // The scan visits exactly what was counted, and stores it.
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(dbDir.path());
    db->initImageDB("Walk");
    std::error_code ec;
    fs::remove(ScanQueuePath(), ec);
    ClearScanLog();
    ImageScanRequest request;
    request.sourceFolder = root;
    request.dbName = "Walk";
    request.scanType = ImageScan;
    request.db = db;
    request.startNanos = ScanClockNanos();
    QuietScanControl control;
    FunctionThumbnailer thumbnails(Bytes);
    const ImageScanResult result = RunImageScan(request, control, thumbnails);
    EXPECT_TRUE(result.resultReady);
    EXPECT_EQ(g_scanTotalImages.load(), count.images);
    EXPECT_EQ(g_scanTotalFolders.load(), count.folders);
    EXPECT_EQ(db->getAllImagePathsOf("Walk").size(), static_cast<std::size_t>(count.images));
    ReadScanLog(log);
    EXPECT_NE(log.find("image scan: skipped unreadable folder: " + unreadable.path()), std::string::npos);
}

TEST(ScanWalkTest, AnUnopenableRootFailsTheWalkAndStopStopsIt)
{
    TempDir dir;
    EXPECT_THROW(WalkScanTree(dir.file("missing"), {}), fs::filesystem_error);
    EXPECT_THROW(CountScanFolder(dir.file("missing"), nullptr), fs::filesystem_error);

    for (int i = 0; i < 5000; ++i) WriteFile(dir.file("many/" + std::to_string(i) + ".jpg"), "");
    int pulses = 0;
    const ScanFolderCount count = CountScanFolder(dir.file("many"), [&](int, int images) {
        ++pulses;
        EXPECT_EQ(images, 2048);
        return false; // Cancel at the first pulse
    });
    EXPECT_TRUE(count.canceled);
    EXPECT_EQ(pulses, 1);
}

} // namespace
