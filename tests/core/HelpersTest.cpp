#include "core/AppFolders.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/ScanLog.h"
#include "core/Settings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

TEST(PathHelpersTest, PathsDifferIgnoringCaseAndSlashDirection)
{
    struct Case {
        const char* a;
        const char* b;
        bool differ;
    };
    const Case cases[] = {
        {"C:\\Music\\Song.MP3", "c:/music/song.mp3", false},
        {"/a/b", "/a/b/", true},
        {"/a/./b", "/a/b", true},
        {"", "", false},
        {"/Ä/x", "/ä/x", true}, // only ASCII letters fold
    };
    for (const Case& c : cases) EXPECT_EQ(PathsDifferIgnoringCase(c.a, c.b), c.differ) << c.a;
}

TEST(PathHelpersTest, ImageFiles)
{
    struct Case {
        const char* path;
        bool image;
    };
    const Case cases[] = {
        {"a.jpg", true},      {"b.JPG", true},      {"c.jpeg", true},   {"d.Png", true},
        {"x.Png", true},      {"dir/e.JPEG", true}, {"a/B.JPEG", true}, {"\xC3\x89t\xC3\xA9.JPG", true},
        {"a.gif", false},     {"x.gif", false},     {"b.jpe", false},   {"c", false},
        {"d.jpg.txt", false}, {".jpgx", false},     {".jpg", false}, // a hidden file's name has no extension
    };
    for (const Case& c : cases) EXPECT_EQ(IsImageFile(c.path), c.image) << c.path;
}

TEST(PathHelpersTest, ExistingDirectory)
{
    TempDir dir;
    WriteFile(dir.file("Été/file.txt"), "x");
    fs::create_directory_symlink(fs::u8path(dir.file("Été")), fs::u8path(dir.file("link")));
    fs::create_directory_symlink(fs::u8path(dir.file("gone")), fs::u8path(dir.file("dangling")));
    struct Case {
        std::string folder;
        bool exists;
    };
    const Case cases[] = {
        {dir.path(), true},
        {dir.file("Été"), true},
        {dir.file("Été/"), true},
        {dir.file("link"), true}, // a link to a folder counts
        {dir.file("Été/file.txt"), false},
        {dir.file("missing"), false},
        {dir.file("dangling"), false},
        {dir.file("Été/file.txt/below"), false}, // the status query fails
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsExistingDirectory(c.folder), c.exists) << c.folder;
}

TEST(PathHelpersTest, FolderHasFilesWithExtensionLooksOnlyAtDirectRegularFiles)
{
    TempDir log;
    LoggerUtils::Init(log.path());
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> dirs;
        bool expected;
    };
    const Case cases[] = {
        {"audio library only", {"audio_library.db"}, {}, true},
        {"capital extension", {"LIB.DB"}, {}, false},
        {"folder named .db", {}, {"x.db"}, false},
        {"nested only", {"sub/a.db"}, {}, false},
        {"other files", {"a.db-wal", "notes.txt"}, {}, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& f : c.files) WriteFile(dir.file(f), "x");
        for (const auto& d : c.dirs) fs::create_directories(dir.file(d));
        EXPECT_EQ(FolderHasFilesWithExtension(dir.path(), ".db"), c.expected) << c.name;
    }
    EXPECT_FALSE(FolderHasFilesWithExtension(log.file("missing"), ".db"));
    EXPECT_NE(ReadFile(log.file("app.log")).find("WARNING: Folder does not exist: " + log.file("missing")),
              std::string::npos);
}

TEST(FolderTest, CheckAndCreateFolderMakesParentsAndSkipsEmptyQuietly)
{
    TempDir dir;
    LoggerUtils::Init(dir.file("logs"));
    CheckAndCreateFolder(dir.file("a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
    CheckAndCreateFolder("");
    EXPECT_NE(
        ReadFile(dir.file("logs/app.log"))
            .find("INFO: CheckAndCreateFolder skipped: empty path (user-configurable folder not set yet)."),
        std::string::npos);
}

TEST(ScanLogTest, AppendReadClear)
{
    std::error_code ec;
    fs::remove(GetScanLogPath(), ec);
    std::string out = "stale";
    EXPECT_FALSE(ReadScanLog(out));
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(ClearScanLog());
    EXPECT_TRUE(fs::exists(GetScanLogPath()));
    EXPECT_TRUE(ReadScanLog(out));
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(AppendScanLog("first"));
    ASSERT_TRUE(AppendScanLog("second"));
    ASSERT_TRUE(AppendScanLog("pic\n[2020-01-01 00:00:00] forged.jpg"));
    ASSERT_TRUE(ReadScanLog(out));
    const std::regex lines(
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] first\n\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] second\n)"
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] pic\\n\[2020-01-01 00:00:00\] forged.jpg\n)");
    EXPECT_TRUE(std::regex_match(out, lines)) << out;
    EXPECT_EQ(GetScanLogPath(), GetAppDataFolder() + "/scan.log");

    ASSERT_TRUE(ClearScanLog());
    ASSERT_TRUE(ReadScanLog(out));
    EXPECT_TRUE(out.empty());
}
