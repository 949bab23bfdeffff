/*
 * Checks how scan paths are sorted by file name and turned into comparable keys. ClassifyScanFile
 * looks at the extension first and then at the encoding of the whole path. ScanKeyMaker is given a
 * root and yields lower-case keys relative to it, counting the paths that need its slower
 * fallback. LexicallyNormalText works on the text alone.
 */
#include "scan/ScanPaths.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using pictavo_test::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(ScanPaths, ScanFileKindsOfNames)
{
    const struct {
        const char* path;
        ScanFileKind kind;
    } cases[] = {
        {"/p/a.jpg", ScanFileKind::Picture},
        {"/p/B.JPEG", ScanFileKind::Picture},
        {"/p/c.Png", ScanFileKind::Picture},
        {"/p/Caf\xc3\xa9/d.jpg", ScanFileKind::Picture}, // valid UTF-8
        {"/p/bad\xff.jpg", ScanFileKind::UnstorableName},
        {"/p/\xc3(/e.png", ScanFileKind::UnstorableName},       // a broken folder name counts too
        {"/p/over\xc0\xaf.jpeg", ScanFileKind::UnstorableName}, // overlong form
        {"/p/bad\xff.gif", ScanFileKind::NotPicture},
        {"/p/x.jp\xff", ScanFileKind::NotPicture},
        {"/p/.jpg", ScanFileKind::NotPicture}, // no stem: no extension
        {"/p/a.jpg.txt", ScanFileKind::NotPicture},
        {"/p/a.jpe", ScanFileKind::NotPicture},
        {"/p/jpg", ScanFileKind::NotPicture},
        {"", ScanFileKind::NotPicture},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyScanFile(c.path), c.kind) << c.path;
}

TEST(ScanPaths, KeysOfStoredPathsNeedNoFileSystemCall)
{
    TempDir pics;
    const std::string root = pics.file("Root");
    fs::create_directories(root);
    fs::create_symlink(root, pics.file("Link"));
    // The root is given through a symbolic link, so stored paths may start with either the link or
    // its target. Both must give the same key, or one picture would look like two.
    ScanKeyMaker keys(fs::u8path(pics.file("Link")));
    EXPECT_EQ(keys.Key(pics.file("Link") + "/Sub/IMG.JPG"), "sub/img.jpg");
    EXPECT_EQ(keys.Key(root + "/Sub/./x/../IMG.JPG"), "sub/img.jpg"); // under the canonical root
    EXPECT_EQ(keys.Key(pics.file("Link")), ".");
    EXPECT_EQ(keys.FallbackCount(), 0u);
    // This path lies under neither form of the root, so it takes the fallback, and the count goes
    // from 0 to 1.
    EXPECT_EQ(keys.Key(pics.file("Elsewhere") + "/a.jpg"), "../elsewhere/a.jpg");
    EXPECT_EQ(keys.FallbackCount(), 1u);
    EXPECT_EQ(MakeRelativeScanKey(fs::u8path(root), fs::u8path(root + "/Holiday 2019/IMG_0001.JPG")),
              "holiday 2019/img_0001.jpg");
}

// Which files are pictures is in the IsImageFile table.
TEST(ScanPaths, LexicallyNormal)
{
    EXPECT_EQ(LexicallyNormalText("/a//b/./c/../d/"), "/a/b/d");
    // "x" and the ".." after it cancel out, but the leading ".." has nothing before it to remove
    // and stays.
    EXPECT_EQ(LexicallyNormalText("../x/.."), "..");
}

} // namespace
