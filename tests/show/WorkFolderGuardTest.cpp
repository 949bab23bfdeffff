/*
 * Decides by example which folders may be emptied as a work folder or used as an export folder,
 * and checks what emptying one really does on disk. Layout builds a small home and a guard naming
 * its protected folders, and each test starts from its own copy, so deletions do not carry over.
 * The two refusal functions answer with an empty string for an acceptable folder and otherwise
 * with a message, which the tables match by phrase. ClearFolderContents takes the same guard and
 * has to refuse before it removes anything.
 */
#include "core/WorkFolderGuard.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

struct Layout {
    TempDir dir;
    ProtectedFolders guard;
    Layout()
    {
        // The folders are made for real because links can be resolved only on disk. Paths that
        // appear in the tables but not here test that a folder need not exist to be judged.
        for (const char* sub : {"home/Music/Artist", "home/Pictures/lib", "home/Documents/Pictavo/export",
                                "home/Documents/Pictavo/database", "home/work/audio", "home/work/image",
                                "home/.config/Pictavo"})
            fs::create_directories(dir.file(sub));
        WriteFile(dir.file("home/Music/Artist/song.mp3"), "music");
        WriteFile(dir.file("home/Pictures/lib/a.jpg"), "picture");
        fs::create_directory_symlink(dir.file("home/Music"), dir.file("home/work/music-link"));
        // workFolders stays empty here. The export test fills it, since overlap with a work folder
        // matters there.
        guard.musicSourceFolder = dir.file("home/Music");
        guard.librarySourceFolders = {dir.file("home/Pictures/lib")};
        guard.exportFolder = dir.file("home/Documents/Pictavo/export");
        guard.databaseFolder = dir.file("home/Documents/Pictavo/database");
        guard.appDataFolder = dir.file("home/.config/Pictavo");
        guard.documentsFolder = dir.file("home/Documents");
        guard.homeFolder = dir.file("home");
    }
};

} // namespace

TEST(WorkFolderGuard, RefusesEveryFolderThatOverlapsTheUsersFiles)
{
    Layout l;
    struct Case {
        std::string work;
        bool refused;
        const char* why; // a word the message must hold
    };
    // Paths are compared by where they lead, not by spelling: "home/Music/Artist/../../Music/"
    // steps up to Music, then to home, and down to Music again. Lying below home or documents is
    // no ground for refusal, as audio-work beside the export folder shows.
    const Case cases[] = {
        {"", true, "not set"},
        {"/", true, "root"},
        {l.dir.file("home"), true, "contains"},
        {l.dir.path(), true, "contains"},
        {l.dir.file("home/Documents"), true, "contains"},
        {l.dir.file("home/Documents/Pictavo"), true, "export folder"},
        {l.dir.file("home/Music"), true, "music source folder"},
        {l.dir.file("home/Music/Artist"), true, "lies inside"},
        {l.dir.file("home/Music/Artist/../../Music/"), true, "music source folder"},
        {l.dir.file("home/work/music-link"), true, "music source folder"},
        {l.dir.file("home/work/music-link/Artist"), true, "lies inside"},
        {l.dir.file("home/Pictures"), true, "image library source folder"},
        {l.dir.file("home/Pictures/lib/new"), true, "lies inside"},
        {l.dir.file("home/Documents/Pictavo/export"), true, "export folder"},
        {l.dir.file("home/Documents/Pictavo/export/show"), true, "lies inside"},
        {l.dir.file("home/Documents/Pictavo/database"), true, "database folder"},
        {l.dir.file("home/.config"), true, "settings folder"},
        {l.dir.file("home/work/audio"), false, ""},
        {l.dir.file("home/work/image/"), false, ""},
        {l.dir.file("home/work/not-there-yet"), false, ""},
        {l.dir.file("home/Documents/Pictavo/audio-work"), false, ""},
    };
    for (const auto& c : cases) {
        const std::string why = WorkFolderRefusal(c.work, l.guard);
        EXPECT_EQ(!why.empty(), c.refused) << c.work << ": " << why;
        // Accepted cases have an empty phrase, which find() locates in any string, so for them the
        // line above does the real checking.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.work << ": " << why;
    }
    // Unset protected folders protect nothing, and the work folder may then be anywhere below home.
    ProtectedFolders none;
    // The same path is refused in the table above, so the refusal comes from the guard's contents.
    // The root is different: it is refused even with an empty guard.
    EXPECT_EQ(WorkFolderRefusal(l.dir.file("home/Music"), none), "");
    EXPECT_NE(WorkFolderRefusal("/", none), "");
    // The home and documents folders may hold work folders, but are never emptied themselves.
    ProtectedFolders user;
    // Only these two folders are set, so no protected folder inside them can be reported first and
    // the message has to name home or documents itself.
    user.homeFolder = l.dir.file("home");
    user.documentsFolder = l.dir.file("home/Documents");
    EXPECT_NE(WorkFolderRefusal(l.dir.file("home/"), user).find("the home folder"), std::string::npos);
    EXPECT_NE(WorkFolderRefusal(l.dir.file("home/Documents"), user).find("the documents folder"),
              std::string::npos);
    EXPECT_NE(WorkFolderRefusal(l.dir.path(), user).find("contains the home folder"), std::string::npos);
    EXPECT_EQ(WorkFolderRefusal(l.dir.file("home/Documents/work"), user), "");
}

TEST(WorkFolderGuard, ARefusedClearDeletesNothing)
{
    Layout l;
    // The link is the case with most at stake: clearing through it would empty the real music
    // folder. An empty path must be refused as well, not taken for the current folder.
    for (const std::string& work :
         {l.dir.file("home/Music"), l.dir.file("home/work/music-link"), std::string()}) {
        const ClearOutcome out = ClearFolderContents(work, l.guard);
        EXPECT_FALSE(out.ok) << work;
        EXPECT_FALSE(out.message.empty());
        EXPECT_EQ(out.removed, 0u);
        EXPECT_EQ(ReadFile(l.dir.file("home/Music/Artist/song.mp3")), "music");
    }
}

TEST(WorkFolderGuard, ClearEmptiesTheWorkFolderAndLeavesLinkedFilesAlone)
{
    Layout l;
    const std::string work = l.dir.file("home/work/audio");
    // Three entries at the top level: a file, a folder tree and a link. Whatever lies inside the
    // tree is not counted separately, which is why removed is 3 later on.
    WriteFile(work + "/0001_a.mp3", "a");
    WriteFile(work + "/old/nested/b.mp3", "b");
    // Removing this entry must take away the link alone. Following it would delete the song that
    // is read back at the end.
    fs::create_directory_symlink(l.dir.file("home/Music"), work + "/into-music");
    std::string error;
    EXPECT_TRUE(FolderHasEntries(work, error));
    // The caller hears of every entry as it goes, each one already gone.
    std::vector<std::size_t> left;
    const ClearOutcome out = ClearFolderContents(work, l.guard, ClearFailure::PassOver, [&] {
        // Counts what is still in the folder at the moment of the call. Starting from three
        // entries this gives 2, 1, 0, whatever order the folder is read in; a call made before the
        // removal would give 3 first.
        left.push_back(
            static_cast<std::size_t>(std::distance(fs::directory_iterator(work), fs::directory_iterator())));
    });
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(left, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_FALSE(FolderHasEntries(work, error));
    // A missing folder counts as having no entries and is not an error, so the error text must
    // still be empty afterwards.
    EXPECT_FALSE(FolderHasEntries(l.dir.file("home/work/later"), error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(out.removed, 3u);
    EXPECT_EQ(out.failed, 0u);
    // Only the contents go. The folder itself has to remain for the next use.
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(ReadFile(l.dir.file("home/Music/Artist/song.mp3")), "music");

    // A folder that is not there yet is already empty; a file in its place is not a folder.
    EXPECT_TRUE(ClearFolderContents(l.dir.file("home/work/later"), l.guard).ok);
    WriteFile(l.dir.file("home/work/file"), "x");
    // The file must fail the clear and keep its content, since removing the path itself would
    // destroy it.
    EXPECT_FALSE(ClearFolderContents(l.dir.file("home/work/file"), l.guard).ok);
    EXPECT_EQ(ReadFile(l.dir.file("home/work/file")), "x");
}

TEST(ExportFolderGuard, RefusesEveryFolderThatHoldsTheUsersFiles)
{
    Layout l;
    l.guard.exportFolder.clear(); // the folder being checked
    // With both work folders in the guard, the table can test overlap in each direction: being
    // one, containing one and lying inside one.
    l.guard.workFolders = {l.dir.file("home/work/audio"), l.dir.file("home/work/image")};
    // The table also asks about Trip below this link, which does not exist. The link therefore has
    // to be resolved even when the end of the path is not there yet.
    fs::create_directory_symlink(l.dir.file("home/Pictures/lib"), l.dir.file("home/pics-link"));
    struct Case {
        std::string exportFolder;
        const char* why; // a phrase the message must hold; "" when accepted
    };
    // "export/../../../Music/" climbs from export through Pictavo and Documents to home before it
    // enters Music. For the temporary folder the phrase stops at "contains the", as it holds every
    // protected folder and the table leaves open which one is named.
    const Case cases[] = {
        {"", "not set"},
        {"/", "file-system root"},
        {"//", "file-system root"},
        {l.dir.file("home/Music"), "is the music source folder"},
        {l.dir.file("home/Music/Artist"), "lies inside the music source folder"},
        {l.dir.file("home/Music/Artist/"), "lies inside the music source folder"},
        {l.dir.file("home/Pictures"), "contains the image library source folder"},
        {l.dir.file("home/Pictures/lib/Trip"), "lies inside the image library source folder"},
        {l.dir.file("home/pics-link"), "is the image library source folder"},
        {l.dir.file("home/pics-link/Trip"), "lies inside the image library source folder"},
        {l.dir.file("home/Documents/Pictavo/export/../../../Music/"), "is the music source folder"},
        {l.dir.file("home/Documents/Pictavo/database"), "is the database folder"},
        {l.dir.file("home/Documents/Pictavo"), "contains the database folder"},
        {l.dir.file("home/.config/Pictavo/exports"), "lies inside the program's settings folder"},
        {l.dir.file("home/work/audio"), "is a work folder"},
        {l.dir.file("home/work"), "contains a work folder"},
        {l.dir.file("home/work/image/projects"), "lies inside a work folder"},
        {l.dir.file("home"), "contains the music source folder"},
        {l.dir.file("home/Documents"), "contains the database folder"},
        {l.dir.path(), "contains the"},
        {l.dir.file("home/Documents/Pictavo/export"), ""},
        {l.dir.file("home/Documents/Pictavo/export/"), ""},
        {l.dir.file("home/Videos/projects"), ""},
    };
    for (const auto& c : cases) {
        const std::string why = ExportFolderRefusal(c.exportFolder, l.guard);
        // Accepted cases need an exact comparison, because searching for an empty phrase would
        // succeed on any refusal too.
        if (*c.why == '\0') {
            EXPECT_EQ(why, "") << c.exportFolder;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.exportFolder << ": " << why;
        }
    }
    // The home and documents folders themselves, whatever they hold; below them is fine.
    ProtectedFolders user;
    user.homeFolder = l.dir.file("home");
    user.documentsFolder = l.dir.file("home/Documents");
    EXPECT_NE(ExportFolderRefusal(l.dir.file("home/"), user).find("is the home folder"), std::string::npos);
    EXPECT_NE(ExportFolderRefusal(l.dir.file("home/Documents/"), user).find("is the documents folder"),
              std::string::npos);
    EXPECT_NE(ExportFolderRefusal(l.dir.path(), user).find("contains the home folder"), std::string::npos);
    EXPECT_EQ(ExportFolderRefusal(l.dir.file("home/Documents/exports"), user), "");
}

TEST(WorkFolderGuard, AnEntryThatWillNotGoIsNamedAndCanStopTheClear)
{
    Layout l;
    const std::string work = l.dir.file("home/work/image");
    WriteFile(work + "/slide-01.jpg", "a");
    pictavo_test::UndeletableFile first(work + "/stuck-1.jpg", "b");
    pictavo_test::UndeletableFile second(work + "/stuck-2.jpg", "c");
    // Skips the whole test when the flag cannot be set, for then the two files could be deleted
    // and the counts below would not hold.
    if (!first.ok() || !second.ok()) GTEST_SKIP() << "the file system's immutable flag cannot be set here";

    // Passed over: every other entry still goes, the first refusal is named.
    ClearOutcome out = ClearFolderContents(work, l.guard);
    // ok stays true although two entries remain: it says the clear was allowed and ran, while
    // failed and failedEntry tell what stayed behind.
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.removed, 1u);
    EXPECT_EQ(out.failed, 2u);
    // Either file may be named, because the order in which a folder is read is not specified.
    EXPECT_TRUE(out.failedEntry == first.path() || out.failedEntry == second.path()) << out.failedEntry;
    EXPECT_EQ(out.failedReason, "Operation not permitted");
    EXPECT_FALSE(fs::exists(work + "/slide-01.jpg"));

    // Stopped: nothing after the first refusal is tried.
    out = ClearFolderContents(work, l.guard, ClearFailure::StopAtFirst);
    ASSERT_TRUE(out.ok) << out.message;
    // The slide went in the first clear, so only the two stuck files are left to try. A failed
    // count of 1 instead of 2 shows that the second was never attempted.
    EXPECT_EQ(out.removed, 0u);
    EXPECT_EQ(out.failed, 1u);
    EXPECT_TRUE(fs::exists(first.path()) && fs::exists(second.path()));
}
