// Moving files without replacing anything: the single-file move, the database
// listing and its confirmation text, the database move with its way back, and
// the move of a whole trivia tree.
#include "core/FileMoves.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Looks at the entry itself rather than what a link points to, so even a dangling symbolic link
// counts as present.
bool Exists(const std::string& p)
{
    return fs::exists(fs::symlink_status(p));
}

// Reduces paths to sorted file names, so a comparison does not depend on the order in which a
// folder is listed. Sorting is by byte value, which puts "Library.DB" before "lib.db".
std::vector<std::string> Names(const std::vector<std::string>& paths)
{
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each case gets its own subfolder named after it, so one case's leftovers cannot block the next.
TEST(MoveFileWithFallback, MovesCreatesParentsAndNeverReplaces)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* blocker; // what already sits at the target: "", "file", "dir"
        bool ok;
        const char* errorStart;
    };
    const Case cases[] = {
        {"plain", "", true, ""},
        {"file there", "file", false, "Target already exists: "},
        {"folder there", "dir", false, "Target already exists: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = dir.file(std::string(c.name) + "/src.db");
        // Neither "deep" nor "er" exists in the plain case, so the move succeeds only if it
        // creates the whole chain of parents.
        const std::string to = dir.file(std::string(c.name) + "/deep/er/dst.db");
        WriteFile(from, "payload");
        if (std::string(c.blocker) == "file") WriteFile(to, "other");
        if (std::string(c.blocker) == "dir") fs::create_directories(to);
        std::string error;
        EXPECT_EQ(MoveFileWithFallback(from, to, error), c.ok);
        // rfind with position 0 is a starts-with test. An empty errorStart matches any text, so a
        // successful move's error string is not really checked here.
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
        if (c.ok) {
            EXPECT_FALSE(Exists(from));
            EXPECT_EQ(ReadFile(to), "payload");
        } else {
            // A refusal must leave the source complete, and a blocking file must keep its own
            // content.
            EXPECT_EQ(ReadFile(from), "payload");
            if (std::string(c.blocker) == "file") {
                EXPECT_EQ(ReadFile(to), "other");
            }
        }
    }

    std::string error;
    // With no source the error comes from the copy step, which shows that a failed rename falls
    // through to copying. The failed copy must not leave an empty target behind.
    EXPECT_FALSE(MoveFileWithFallback(dir.file("missing.db"), dir.file("x/missing.db"), error));
    EXPECT_EQ(error.rfind("Copy failed: ", 0), 0u) << error;
    EXPECT_FALSE(Exists(dir.file("x/missing.db")));
}

// Forces the copy-then-remove path, which a move within one file system would not reach.
TEST(MoveFileWithFallback, CopiesAcrossVolumes)
{
    // /dev/shm is a memory file system: a rename from there to the temp folder cannot work.
    struct stat shm {
    }, tmp{};
    TempDir dir;
    // Equal device numbers mean that a rename would simply work and the copy path would go
    // untested, so the test is skipped instead of passing for the wrong reason.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system here";
    // /dev/shm is shared by the whole machine, so the process id keeps parallel runs from using
    // the same file.
    const std::string from = "/dev/shm/pictavo-move-" + std::to_string(::getpid()) + ".db";
    std::string big(3 << 20, 'x'); // larger than one copy buffer
    // One odd byte among 3,145,728 equal ones makes the content sensitive to position, not just to
    // length.
    big[12345] = 'y';
    WriteFile(from, big);
    std::string error;
    ASSERT_TRUE(MoveFileWithFallback(from, dir.file("new/big.db"), error)) << error;
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(ReadFile(dir.file("new/big.db")), big);

    // The copy path refuses an existing target as well.
    WriteFile(from, "again");
    EXPECT_FALSE(MoveFileWithFallback(from, dir.file("new/big.db"), error));
    EXPECT_EQ(ReadFile(from), "again");
    // The refused move left its source in /dev/shm, outside the temporary folder, so it has to be
    // removed by hand.
    fs::remove(from);
}

// Covers the steps before a database move: listing the folder, pairing sources with targets, and
// looking for names already taken.
TEST(DatabaseFolder, ListsDatabasesAndPlansTheirCompanions)
{
    TempDir dir;
    const std::string old = dir.file("old");
    // Each file holds its own name as content. The set mixes both spellings of the extension,
    // companions with and without a database, an unrelated file and a database in a subfolder.
    for (const char* f : {"lib.db", "Library.DB", "Library.DB-wal", "lib.db-journal", "lib.db-shm",
                          "orphan.db-wal", "notes.txt", "sub/inner.db"})
        WriteFile(old + "/" + f, f);
    fs::create_directories(old + "/folder.db");
    fs::create_symlink(old + "/notes.txt", old + "/linked.db");

    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(ListDatabaseFiles(old, files, error)) << error;
    // The extension matches in either case, and a link to a regular file is listed under the
    // link's name. Companions, the folder called folder.db and anything in subfolders are left
    // out.
    EXPECT_EQ(Names(files), (std::vector<std::string>{"Library.DB", "lib.db", "linked.db"}));

    // Each database brings its companions, right behind it.
    const std::vector<FileMovePair> plan =
        BuildDatabaseMovePlan({old + "/lib.db", old + "/Library.DB"}, dir.file("new"));
    std::vector<std::string> order;
    for (const auto& p : plan) {
        order.push_back(fs::path(p.source).filename().string());
        EXPECT_EQ(p.target, dir.file("new") + "/" + fs::path(p.source).filename().string());
    }
    // The plan keeps the order of the databases it was given and includes just the companions that
    // exist: lib.db has no -wal here, and Library.DB has nothing but one. The orphan's -wal
    // belongs to no listed database, so it stays out.
    EXPECT_EQ(order, (std::vector<std::string>{"lib.db", "lib.db-shm", "lib.db-journal", "Library.DB",
                                               "Library.DB-wal"}));

    // Clashes: any entry of the same name in the new folder.
    WriteFile(dir.file("new/lib.db-shm"), "x");
    fs::create_directories(dir.file("new/Library.DB"));
    // Clashes come in plan order, not sorted, and a folder blocks a name just as a file does. A
    // companion alone is enough to clash.
    EXPECT_EQ(FindMoveClashes(plan), (std::vector<std::string>{"lib.db-shm", "Library.DB"}));

    // A missing folder has nothing to move; a file in its place cannot be listed.
    EXPECT_TRUE(ListDatabaseFiles(dir.file("gone"), files, error));
    // The vector still held three names from the first listing, so this also proves that the list
    // is cleared rather than added to.
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(ListDatabaseFiles(old + "/notes.txt", files, error));
    EXPECT_FALSE(error.empty());
}

// The text has three forms: nothing to move, a list followed by a question, and a refusal when
// names clash.
TEST(DatabaseFolder, ConfirmationTextListsEightNamesAndNamesClashes)
{
    const std::string head = "Old Folder:\n/o\n\nNew Folder:\n/n\n\n";
    EXPECT_EQ(DatabaseMoveConfirmationText("/o", "/n", {}, {}),
              head + "No database files found to move.\n\nProceed?");

    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back("/o/lib" + std::to_string(i) + ".db");
    std::string expected = head + "Database files to move (10):\n";
    // Ten files give eight names, lib0 to lib7, and the remaining 10 - 8 = 2 appear only as a
    // count.
    for (int i = 0; i < 8; ++i) expected += "  - lib" + std::to_string(i) + ".db\n";
    expected += "  ... (2 more)\n\nProceed with move?";
    EXPECT_EQ(DatabaseMoveConfirmationText("/o", "/n", ten, {}), expected);

    const std::string refused = DatabaseMoveConfirmationText("/o", "/n", {"/o/a.db"}, {"a.db-wal"});
    EXPECT_NE(refused.find("Database files to move (1):\n  - a.db\n"), std::string::npos);
    EXPECT_NE(refused.find("already exist in the new folder:\n  - a.db-wal\n"), std::string::npos);
    // With a clash the text must not ask to proceed, since there is nothing left for the user to
    // agree to.
    EXPECT_EQ(refused.find("Proceed"), std::string::npos);
}

// Runs a complete move, a failure that is fully undone, and a failure where undoing is itself
// blocked.
TEST(DatabaseFolder, MoveReportsProgressAndGoesBackOnFailure)
{
    TempDir dir;
    const std::string old = dir.file("old"), neu = dir.file("new");
    for (const char* f : {"a.db", "b.db", "c.db"})
        WriteFile(old + "/" + f, ""); // zero bytes: progress by count
    fs::create_directories(neu);
    const auto plan = BuildDatabaseMovePlan({old + "/a.db", old + "/b.db", old + "/c.db"}, neu);

    std::vector<std::pair<int, std::string>> seen;
    DatabaseMoveOutcome outcome =
        MoveDatabaseFiles(plan, [&](int p, const std::string& m) { seen.emplace_back(p, m); });
    ASSERT_TRUE(outcome.ok);
    // A "Moving" message carries the share finished before that file, a "Moved" message the share
    // including it. Percentages are cut, not rounded: 1 of 3 gives 33 and 2 of 3 gives 66. With no
    // bytes in total, a share by size would have nothing to divide by.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Moving a.db (1/3)..."}, {33, "Moved a.db (1/3)"},     {33, "Moving b.db (2/3)..."},
        {66, "Moved b.db (2/3)"},    {66, "Moving c.db (3/3)..."}, {100, "Moved c.db (3/3)"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Names({neu + "/a.db", neu + "/b.db", neu + "/c.db"}).size(), 3u);
    for (const char* f : {"a.db", "b.db", "c.db"}) EXPECT_TRUE(Exists(neu + "/" + f));

    // Half way: the third target appears (a folder) while the first two are moved.
    TempDir dir2;
    const std::string o2 = dir2.file("old"), n2 = dir2.file("new");
    for (const char* f : {"a.db", "b.db", "c.db"}) WriteFile(o2 + "/" + f, f);
    fs::create_directories(n2 + "/c.db");
    outcome =
        MoveDatabaseFiles(BuildDatabaseMovePlan({o2 + "/a.db", o2 + "/b.db", o2 + "/c.db"}, n2), nullptr);
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0], "c.db -> Target already exists: " + n2 + "/c.db");
    EXPECT_TRUE(outcome.stranded.empty());
    // Since each file contains its own name, this checks that every file came back to its own
    // place and not merely that three files exist.
    for (const char* f : {"a.db", "b.db", "c.db"}) EXPECT_EQ(ReadFile(o2 + "/" + f), f);
    EXPECT_FALSE(Exists(n2 + "/a.db"));
    const std::string text = DatabaseMoveFailureText(outcome, o2);
    EXPECT_EQ(text.rfind("Some files failed to move:\n  - c.db -> ", 0), 0u);
    EXPECT_NE(text.find("Every database file is in the old folder:\n" + o2), std::string::npos);

    // The way back is blocked too: the message says where that file is.
    TempDir dir3;
    const std::string o3 = dir3.file("old"), n3 = dir3.file("new");
    for (const char* f : {"a.db", "b.db"}) WriteFile(o3 + "/" + f, f);
    fs::create_directories(n3 + "/b.db");
    outcome = MoveDatabaseFiles(BuildDatabaseMovePlan({o3 + "/a.db", o3 + "/b.db"}, n3),
                                [&](int, const std::string& m) {
                                    // The progress callback serves as a hook between two moves:
                                    // a.db has already left the old folder and b.db has not been
                                    // tried yet. A new a.db written now occupies the place the
                                    // first one must return to.
                                    if (m == "Moving b.db (2/2)...") WriteFile(o3 + "/a.db", "newcomer");
                                });
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.stranded.size(), 1u);
    // The way back follows the same no-replace rule, so the entry gives the file's present path
    // and the reason in brackets. Both files survive: the database in the new folder and the
    // newcomer in the old one.
    EXPECT_EQ(outcome.stranded[0].rfind(n3 + "/a.db (Target already exists", 0), 0u) << outcome.stranded[0];
    EXPECT_EQ(ReadFile(n3 + "/a.db"), "a.db");
    EXPECT_EQ(ReadFile(o3 + "/a.db"), "newcomer");
    EXPECT_NE(DatabaseMoveFailureText(outcome, o3)
                  .find("could not be moved back and are now here:\n  - " + n3 + "/a.db"),
              std::string::npos);
}

TEST(TriviaFolder, MovesTheTreeKeepingPlacesAndLeavesClashesBehind)
{
    TempDir dir;
    // The roots end in a slash, which is why the paths below are joined to them without one.
    const std::string oldRoot = TriviaRootOf(dir.file("old")), newRoot = TriviaRootOf(dir.file("new"));
    EXPECT_EQ(oldRoot, dir.file("old") + "/Trivia/");
    WriteFile(oldRoot + "quiz.txt", "q");
    WriteFile(oldRoot + "Images/BG/sky.png", "png");
    WriteFile(oldRoot + "Images/taken.png", "old");
    fs::create_directories(oldRoot + "empty/inner");
    WriteFile(newRoot + "Images/taken.png", "kept");

    std::vector<int> percents;
    const FolderMoveResult r =
        MoveFolderContents(oldRoot, newRoot, [&](int p, const std::string&) { percents.push_back(p); });
    // quiz.txt and sky.png move; taken.png exists on both sides and counts as failed. One clash
    // does not stop the rest, and progress still ends at 100.
    EXPECT_EQ(r.moved, 2u);
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(ReadFile(newRoot + "Images/BG/sky.png"), "png");
    EXPECT_EQ(ReadFile(newRoot + "quiz.txt"), "q");
    EXPECT_EQ(ReadFile(newRoot + "Images/taken.png"), "kept");
    EXPECT_EQ(ReadFile(oldRoot + "Images/taken.png"), "old");
    EXPECT_TRUE(fs::is_directory(oldRoot + "empty/inner")); // folders stay where they were
    EXPECT_FALSE(Exists(newRoot + "empty"));

    const FolderMoveResult none = MoveFolderContents(dir.file("missing/Trivia/"), newRoot, nullptr);
    // A missing source tree counts as nothing to do, not as a failure.
    EXPECT_EQ(none.moved + none.failed, 0u);
}

// Nested roots are the risky case, because files that have just arrived lie inside the tree being
// moved.
TEST(TriviaFolder, NewBaseInsideTheOldTreeMovesEveryFileOnce)
{
    TempDir dir;
    const std::string oldRoot = TriviaRootOf(dir.file("base"));
    // New base = the old root itself: the new root is old root + "Trivia/".
    const std::string newRoot = TriviaRootOf(oldRoot);
    EXPECT_EQ(newRoot, oldRoot + "Trivia/");
    WriteFile(oldRoot + "a.txt", "a");
    WriteFile(oldRoot + "Trivia/b.txt", "b"); // already under the new root
    const FolderMoveResult r = MoveFolderContents(oldRoot, newRoot, nullptr);
    // a.txt lands in Trivia/, which is part of the old tree. If the walk picked it up again it
    // would go one level deeper and the count would pass 2. b.txt keeps its relative path
    // Trivia/b.txt, so it ends up one Trivia level further down.
    EXPECT_EQ(r.moved, 2u);
    EXPECT_EQ(r.failed, 0u);
    EXPECT_EQ(ReadFile(newRoot + "a.txt"), "a");
    EXPECT_EQ(ReadFile(newRoot + "Trivia/b.txt"), "b");

    // The other way round: the old root lies inside the new root.
    TempDir dir2;
    const std::string up = TriviaRootOf(dir2.file("x"));
    const std::string inner = TriviaRootOf(up);
    WriteFile(inner + "c.txt", "c");
    // Here c.txt moves one level up, from x/Trivia/Trivia/ to x/Trivia/, so the target folder is a
    // parent of the source.
    EXPECT_EQ(MoveFolderContents(inner, up, nullptr).moved, 1u);
    EXPECT_EQ(ReadFile(up + "c.txt"), "c");

    EXPECT_EQ(TriviaMoveConfirmationText("/o", "/n"),
              "Old Base:\n/o\nOld Trivia Root:\n/o/Trivia/\n\nNew Base:\n/n\nNew Trivia Root:\n/n/Trivia/\n\n"
              "Proceed to move contents of the old Trivia folder to the new location?");
}
