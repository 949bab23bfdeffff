#include "audio/UsedSongs.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "export/TrackManifest.h"
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"
#include "ShowHomeFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().u8string());
    return names;
}

/// A picture library, a music folder with three songs, an export folder and two work folders.
struct Bench : pictavo_test::ShowHome {
    std::string journal, usedFile;
    std::vector<AudioTrack> songs;
    UsedSongsStore used;

    Bench() : ShowHome("image")
    {
        journal = dir.file("home/.config/Pictavo/show_builds.json");
        usedFile = dir.file("home/.config/Pictavo/used_songs.json");
        fs::create_directories(dir.file("home/.config/Pictavo"));
        for (int id = 1; id <= 3; ++id) {
            AudioTrack t;
            t.id = id;
            t.artist = "Band";
            t.title = "Tune " + std::to_string(id);
            t.fileName = "tune" + std::to_string(id) + ".mp3";
            t.filePath = music + "/" + t.fileName;
            t.duration = 4;
            WriteFile(t.filePath, "song " + std::to_string(id));
            songs.push_back(t);
        }
        WriteFile(lib + "/a.jpg", "a");
        WriteFile(lib + "/b.jpg", "b");
    }

    /// The window's marking, over a record saved to its file like the window saves it.
    ShowUsedMarking Marking()
    {
        ShowUsedMarking m;
        m.keysToMark = [this](const std::vector<AudioTrack>& list) { return used.KeysMarkWouldAdd(list); };
        m.mark = [this](const std::vector<AudioTrack>& list) {
            used.Mark(list);
            used.Save(usedFile, music);
        };
        m.unmark = [this](const std::vector<std::string>& keys) {
            used.RemoveKeys(keys);
            used.Save(usedFile, music);
        };
        return m;
    }

    ShowBuildRequest Build(const std::string& name)
    {
        ShowBuildRequest b;
        b.exportFolder = exportFolder;
        b.projectName = name;
        b.audioWorkFolder = audioWork;
        b.imageWorkFolder = imageWork;
        b.guard = guard;
        b.songs = {songs[0], songs[1]};
        b.slidePaths = {lib + "/a.jpg", lib + "/b.jpg"};
        b.journalPath = journal;
        b.marking = Marking();
        return b;
    }

    /// The next start: a fresh record read from the file, then the clean-up.
    StagingCleanup NextStart()
    {
        used = UsedSongsStore();
        used.Load(usedFile);
        return CleanUpShowStaging(exportFolder, guard, journal, [this](const std::vector<std::string>& keys) {
            used.RemoveKeys(keys);
            used.Save(usedFile, music);
        });
    }

    /// Whether the record on disk holds the song.
    bool MarkedOnDisk(const AudioTrack& song) const
    {
        UsedSongsStore onDisk;
        onDisk.Load(usedFile);
        return onDisk.IsUsed(song);
    }
};

/// A project as a build leaves it: its timeline and its manifest.
void WriteProject(const std::string& folder, const std::string& marker)
{
    const std::string name = fs::u8path(folder).filename().u8string();
    WriteFile(folder + "/" + name + ".fcpxml", "<fcpxml/>");
    WriteFile(folder + "/audio/ptv_tracks.json", "{}");
    WriteFile(folder + "/keep.txt", marker);
}

} // namespace

TEST(ShowStaging, StagingNamesAreRecognisedExactly)
{
    struct Case {
        const char* name;
        bool ok;
        const char* project;
        bool replaced;
    };
    const Case cases[] = {
        {".Day 1.building-0123abcd", true, "Day 1", false}, {".a.b.replaced-ffffffff", true, "a.b", true},
        {".Day.building-0123ABCD", false, "", false}, // upper-case hex is never written
        {".Day.building-0123abc", false, "", false},        {"Day.building-0123abcd", false, "", false},
        {"..building-0123abcd", false, "", false},          {"...building-0123abcd", false, "", false},
        {".Day.kept-0123abcd", false, "", false},           {".Day.building-0123abcd.txt", false, "", false},
    };
    for (const auto& c : cases) {
        std::string project;
        bool replaced = false;
        EXPECT_EQ(ParseStagingName(c.name, project, replaced), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(project, c.project) << c.name;
            EXPECT_EQ(replaced, c.replaced) << c.name;
        }
    }
}

TEST(ShowStaging, AJournalIsReadAsFarAsItMakesSense)
{
    const std::vector<PendingShowBuild> read = ParsePendingShowBuilds(
        R"({"version":1,"builds":[
            {"project":"/e/Day","staging":"/e/.Day.building-0a1b2c3d","used":["k1",2,"k2"],"kind":"show"},
            {"project":"/e/Trip","staging":"/e/.Trip.building-00000001","used":[],"kind":"move",
             "moved_from":{"audio":"/w/audio","image":7}},
            {"project":3,"staging":"/e/.Old.building-ffffffff","used":"k","kind":["show"]},
            7, null, {"staging":""}, {"project":"/e/NoStaging"}]})");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].projectFolder, "/e/Day");
    EXPECT_EQ(read[0].usedKeys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(read[0].kind, StagingKind::ShowBuild);
    EXPECT_EQ(read[1].kind, StagingKind::WorkFolderMove);
    EXPECT_EQ(read[1].audioWorkFolder, "/w/audio");
    EXPECT_EQ(read[1].imageWorkFolder, "");
    EXPECT_EQ(read[2].stagingFolder, "/e/.Old.building-ffffffff");
    EXPECT_EQ(read[2].projectFolder, "");
    EXPECT_TRUE(read[2].usedKeys.empty());
    EXPECT_EQ(read[2].kind, StagingKind::Unknown);

    // A journal cut short, of another shape or no JSON at all holds nothing to act on; each
    // of them, like the one above, is damaged: more than its writer ever writes.
    bool damaged = false;
    ParsePendingShowBuilds(R"({"version":1,"builds":[7]})", &damaged);
    EXPECT_TRUE(damaged);
    for (const char* text : {"", "{\"version\":1,\"builds\":[{\"staging\":\"/e/.Day.buil", "[]",
                             "{\"builds\":{\"staging\":\"/e/x\"}}", "\xFF\xFE{}", "null"}) {
        damaged = false;
        EXPECT_TRUE(ParsePendingShowBuilds(text, &damaged).empty()) << text;
        EXPECT_TRUE(damaged) << text;
    }
    // What the writer writes, old journals without a kind included, is whole.
    for (const char* text :
         {R"({"version":1,"builds":[{"project":"/e/Day","staging":"/e/.Day.building-0a1b2c3d","used":[]}]})",
          R"({"version":1,"builds":[{"project":"/e/T","staging":"/e/.T.building-00000001","used":["k"],)"
          R"("kind":"move","moved_from":{"audio":"/w/a","image":""}}]})"}) {
        damaged = true;
        EXPECT_EQ(ParsePendingShowBuilds(text, &damaged).size(), 1u) << text;
        EXPECT_FALSE(damaged) << text;
    }
}

TEST(ShowStaging, ADamagedJournalIsKeptAsideAndLoggedBeforeAnythingRewritesIt)
{
    // One build the clean-up can act on, and an entry it cannot read.
    const auto journalText = [](const Bench& b) {
        return R"({"version":1,"builds":[{"project":")" + b.exportFolder + R"(/Day","staging":")" +
               b.exportFolder + R"(/.Day.building-0a1b2c3d","used":["k1"],"kind":"show"},"garbage"]})";
    };
    struct Case {
        const char* operation;
        std::size_t buildsAfter; // in the rewritten journal
    };
    const Case cases[] = {{"clean-up", 0}, {"record", 2}, {"forget", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Bench b;
        LoggerUtils::Init(b.dir.file("logs"));
        const std::string original = journalText(b);
        WriteFile(b.journal, original);
        const std::string op = c.operation;
        if (op == "clean-up") {
            fs::create_directories(b.exportFolder + "/.Day.building-0a1b2c3d/audio");
            const StagingCleanup done = b.NextStart();
            // What could be read is still acted on: the project never appeared.
            EXPECT_EQ(done.usedKeysToTakeBack, std::vector<std::string>{"k1"});
            EXPECT_EQ(done.buildingRemoved, 1u);
        } else if (op == "record") {
            EXPECT_TRUE(RecordPendingShowBuild(
                b.journal, {b.exportFolder + "/Next", b.exportFolder + "/.Next.building-00000002", {}}));
        } else {
            EXPECT_TRUE(ForgetPendingShowBuild(b.journal, b.exportFolder + "/.Other.building-00000003"));
        }
        EXPECT_EQ(ReadFile(b.journal + ".corrupt"), original);
        bool damaged = true;
        EXPECT_EQ(ReadPendingShowBuilds(b.journal, &damaged).size(), c.buildsAfter);
        EXPECT_FALSE(damaged);
        EXPECT_NE(ReadFile(b.dir.file("logs/app.log"))
                      .find("WARNING: show_builds.json could not be read; kept as " + b.journal + ".corrupt"),
                  std::string::npos);
    }

    // A whole journal is rewritten without a copy.
    Bench b;
    ASSERT_TRUE(RecordPendingShowBuild(
        b.journal, {b.exportFolder + "/A", b.exportFolder + "/.A.building-00000001", {}}));
    ASSERT_TRUE(RecordPendingShowBuild(
        b.journal, {b.exportFolder + "/B", b.exportFolder + "/.B.building-00000002", {}}));
    EXPECT_EQ(ReadPendingShowBuilds(b.journal).size(), 2u);
    EXPECT_FALSE(fs::exists(b.journal + ".corrupt"));
}

TEST(ShowStaging, StartUpCleansEveryKindOfLeftover)
{
    Bench b;
    const std::string& e = b.exportFolder;
    WriteFile(e + "/.Killed.building-0000abcd/audio/0001_tune1.mp3", "89 MB of copies");
    WriteFile(e + "/.Killed.building-0000abcd/Killed.fcpxml", "<fcpxml/>"); // a build's, not a move's
    WriteProject(e + "/.Lost.replaced-1234abcd", "the earlier project");    // its project is missing
    WriteProject(e + "/Done", "the new project");                           // swapped in, aside left
    WriteProject(e + "/.Done.replaced-5678abcd", "the old project");
    WriteProject(e + "/set/.one.replaced-9abc0123", "a nested earlier project"); // found through the journal
    WriteFile(e + "/set/.one.building-00000001/x", "nested copies");
    ASSERT_TRUE(RecordPendingShowBuild(b.journal, {e + "/set/one", e + "/set/.one.building-00000001", {}}));
    // Look-alikes of the user's are left alone: a file, a link, names that are not ours.
    WriteFile(e + "/.Note.building-0000abcd", "a file of the user's");
    fs::create_directory_symlink(b.lib, e + "/.Pics.building-0000abcd");
    WriteFile(e + "/.Mine.building-XYZ/keep", "mine");
    WriteFile(e + "/Trip/.Deep.building-0000abcd/keep", "not recorded anywhere");

    const StagingCleanup done = b.NextStart();
    EXPECT_EQ(done.buildingRemoved, 2u);
    EXPECT_EQ(done.replacedRestored, 2u);
    EXPECT_EQ(done.replacedRemoved, 1u);
    EXPECT_TRUE(done.problems.empty());
    EXPECT_EQ(Names(e), (std::set<std::string>{"Done", "Lost", "set", "Trip", ".Note.building-0000abcd",
                                               ".Pics.building-0000abcd", ".Mine.building-XYZ"}));
    EXPECT_EQ(ReadFile(e + "/Lost/keep.txt"), "the earlier project");
    EXPECT_EQ(ReadFile(e + "/Done/keep.txt"), "the new project");
    EXPECT_EQ(Names(e + "/set"), (std::set<std::string>{"one"}));
    EXPECT_EQ(ReadFile(e + "/set/one/keep.txt"), "a nested earlier project");
    EXPECT_EQ(ReadFile(e + "/Trip/.Deep.building-0000abcd/keep"), "not recorded anywhere");
    EXPECT_EQ(Names(b.lib), (std::set<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_FALSE(fs::exists(b.journal));

    // An export folder the guard refuses is not searched at all.
    WriteFile(b.lib + "/.Album.building-0000abcd/a.jpg", "the user's picture");
    const StagingCleanup refused = CleanUpShowStaging(b.lib, b.guard, b.journal, nullptr);
    EXPECT_EQ(refused.buildingRemoved, 0u);
    EXPECT_EQ(ReadFile(b.lib + "/.Album.building-0000abcd/a.jpg"), "the user's picture");
}

TEST(ShowStaging, UsedMarksAndTheProjectAgreeAfterAKillAnywhere)
{
    struct Case {
        const char* killAt;
        bool earlierProject; // replacing one
        bool projectIsNew;   // the new project is in place after the next start
    };
    const Case cases[] = {
        {"marked", false, false}, {"marked", true, false}, {"set-aside", true, false},
        {"swapped", false, true}, {"swapped", true, true}, {"", true, true}, // not killed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.killAt) + (c.earlierProject ? " replacing" : ""));
        Bench b;
        const std::string p = b.exportFolder + "/Show";
        if (c.earlierProject) WriteProject(p, "earlier");
        ShowBuildRequest rq = b.Build("Show");
        rq.replaceExisting = c.earlierProject;
        const std::string point = c.killAt;
        rq.abandonAt = [&](const char* at) { return point == at; };
        const ShowBuildResult r = BuildShowProject(rq);
        if (point.empty()) {
            ASSERT_EQ(r.status, ShowBuildStatus::Built) << r.message;
        }
        EXPECT_TRUE(b.MarkedOnDisk(b.songs[0])); // marked before the swap, whatever came next

        const StagingCleanup done = b.NextStart();
        EXPECT_TRUE(done.problems.empty());
        // One project or none, never a hidden folder.
        EXPECT_EQ(Names(b.exportFolder), (c.projectIsNew || c.earlierProject ? std::set<std::string>{"Show"}
                                                                             : std::set<std::string>{}));
        if (c.projectIsNew) {
            EXPECT_TRUE(IsPictavoProjectFolder(p));
            EXPECT_FALSE(fs::exists(p + "/keep.txt"));
        } else if (c.earlierProject) {
            EXPECT_EQ(ReadFile(p + "/keep.txt"), "earlier");
        }
        EXPECT_EQ(b.MarkedOnDisk(b.songs[0]), c.projectIsNew);
        EXPECT_EQ(b.MarkedOnDisk(b.songs[1]), c.projectIsNew);
        EXPECT_FALSE(b.MarkedOnDisk(b.songs[2]));
        EXPECT_FALSE(fs::exists(b.journal));
    }
}

TEST(ShowStaging, MarksMadeBeforeTheBuildStayAndAFailedSwapGivesItsOwnBack)
{
    Bench b;
    // A song used by an earlier show stays used whatever happens to this build.
    b.used.Mark({b.songs[1]});
    b.used.Save(b.usedFile, b.music);
    ShowBuildRequest rq = b.Build("Show");
    rq.abandonAt = [](const char* at) { return std::string(at) == "marked"; };
    BuildShowProject(rq);
    b.NextStart();
    EXPECT_FALSE(b.MarkedOnDisk(b.songs[0]));
    EXPECT_TRUE(b.MarkedOnDisk(b.songs[1]));

    // The swap fails (a file of the project's name appears meanwhile): the marks go back at once.
    ShowBuildRequest clash = b.Build("Show");
    clash.abandonAt = [&](const char* at) {
        if (std::string(at) == "marked") WriteFile(b.exportFolder + "/Show", "appeared meanwhile");
        return false;
    };
    const ShowBuildResult r = BuildShowProject(clash);
    EXPECT_EQ(r.status, ShowBuildStatus::Failed);
    EXPECT_FALSE(r.songsMarked);
    EXPECT_FALSE(b.MarkedOnDisk(b.songs[0]));
    EXPECT_TRUE(b.MarkedOnDisk(b.songs[1]));
    EXPECT_EQ(Names(b.exportFolder), (std::set<std::string>{"Show"}));
    EXPECT_FALSE(fs::exists(b.journal));
}

TEST(ShowStaging, WithoutAJournalTheMarksFollowTheSwap)
{
    Bench b;
    WriteFile(b.dir.file("not-a-folder"), "x");
    ShowBuildRequest rq = b.Build("Show");
    rq.journalPath = b.dir.file("not-a-folder/show_builds.json"); // cannot be written
    rq.abandonAt = [](const char* at) { return std::string(at) == "marked"; };
    BuildShowProject(rq);
    EXPECT_FALSE(b.MarkedOnDisk(b.songs[0])); // killed before the swap: nothing to give back

    rq.abandonAt = nullptr;
    const ShowBuildResult r = BuildShowProject(rq);
    ASSERT_EQ(r.status, ShowBuildStatus::Built) << r.message;
    EXPECT_TRUE(r.songsMarked);
    EXPECT_FALSE(r.warnings.empty());
    EXPECT_TRUE(b.MarkedOnDisk(b.songs[0]));
    EXPECT_TRUE(b.MarkedOnDisk(b.songs[1]));
}

namespace {

/// The work folders' files before a Move to Export Folder: path -> contents.
std::map<std::string, std::string> FillWorkFolders(const Bench& b)
{
    const std::map<std::string, std::string> files = {
        {b.audioWork + "/0001_tune1.mp3", "the user's song 1"},
        {b.audioWork + "/0002_tune2.mp3", "the user's song 2"},
        {b.audioWork + "/ptv_tracks.json", "{\"files\":[]}"},
        {b.imageWork + "/p1.jpg", "picture 1"},
        {b.imageWork + "/p2.jpg", "picture 2"},
    };
    for (const auto& [path, bytes] : files) WriteFile(path, bytes);
    return files;
}

/// Every file under folder, relative path -> contents.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            tree[fs::relative(it->path(), fs::u8path(folder)).generic_u8string()] =
                ReadFile(it->path().u8string());
    return tree;
}

} // namespace

TEST(ShowStaging, AKilledMoveToExportFolderPutsEveryFileBack)
{
    struct Case {
        const char* killAt;
        int nth;             // the kill comes at this call of that point
        bool earlierProject; // replacing one
        bool projectIsNew;   // the files are in the new project after the next start
        std::size_t movedBack;
    };
    const Case cases[] = {
        {"file-moved", 1, false, false, 1}, {"file-moved", 4, true, false, 4}, // mid-audio, mid-images
        {"file-moved", 5, false, false, 5}, {"set-aside", 1, true, false, 5},  // all moved, not swapped
        {"swapped", 1, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.killAt) + " #" + std::to_string(c.nth) +
                     (c.earlierProject ? " replacing" : ""));
        Bench b;
        const auto before = FillWorkFolders(b);
        const std::string p = b.exportFolder + "/Day";
        if (c.earlierProject) WriteProject(p, "earlier");
        int calls = 0;
        const std::string point = c.killAt;
        const ProjectMoveResult killed = MoveWorkFoldersToProject(
            b.exportFolder, "Day", c.earlierProject, b.audioWork, b.imageWork, b.guard, b.journal,
            [&](const char* at) { return point == at && ++calls == c.nth; });
        ASSERT_EQ(killed.message, "abandoned");

        const StagingCleanup done = b.NextStart();
        EXPECT_TRUE(done.problems.empty());
        EXPECT_TRUE(done.keptVisible.empty());
        EXPECT_EQ(done.buildingRemoved, 0u); // never removed: emptied back into the work folders
        EXPECT_FALSE(fs::exists(b.journal));
        EXPECT_EQ(Names(b.exportFolder), (c.projectIsNew || c.earlierProject ? std::set<std::string>{"Day"}
                                                                             : std::set<std::string>{}));
        if (c.projectIsNew) {
            EXPECT_EQ(Tree(p),
                      (std::map<std::string, std::string>{{"audio/0001_tune1.mp3", "the user's song 1"},
                                                          {"audio/0002_tune2.mp3", "the user's song 2"},
                                                          {"audio/ptv_tracks.json", "{\"files\":[]}"},
                                                          {"image/p1.jpg", "picture 1"},
                                                          {"image/p2.jpg", "picture 2"}}));
            EXPECT_TRUE(fs::is_empty(b.audioWork));
            EXPECT_TRUE(fs::is_empty(b.imageWork));
            continue;
        }
        EXPECT_EQ(done.filesMovedBack, c.movedBack);
        for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
        EXPECT_EQ(Names(b.audioWork).size() + Names(b.imageWork).size(), before.size());
        if (c.earlierProject) {
            EXPECT_EQ(ReadFile(p + "/keep.txt"), "earlier");
        }
    }
}

TEST(ShowStaging, AKilledMoveNeverPutsAFileBackOverOneThere)
{
    Bench b;
    const auto before = FillWorkFolders(b);
    // An earlier failure's folder is never added to: the next free name is taken.
    WriteFile(b.exportFolder + "/Day (not moved in)/audio/old.mp3", "kept from before");
    int calls = 0;
    MoveWorkFoldersToProject(b.exportFolder, "Day", false, b.audioWork, b.imageWork, b.guard, b.journal,
                             [&](const char* at) { return std::string(at) == "file-moved" && ++calls == 4; });
    // Meanwhile the user puts new files of the same names into the work folders.
    std::map<std::string, std::string> movedOut;
    for (const auto& [path, bytes] : before)
        if (!fs::exists(path)) movedOut[path] = bytes;
    ASSERT_EQ(movedOut.size(), 4u);
    for (const auto& [path, bytes] : movedOut) WriteFile(path, "new " + bytes);

    const StagingCleanup done = b.NextStart();
    EXPECT_TRUE(done.problems.empty());
    EXPECT_EQ(done.filesMovedBack, 0u);
    const std::string kept = b.exportFolder + "/Day (not moved in 2)";
    EXPECT_EQ(done.keptVisible, std::vector<std::string>{kept});
    EXPECT_EQ(Names(b.exportFolder), (std::set<std::string>{"Day (not moved in)", "Day (not moved in 2)"}));
    EXPECT_EQ(ReadFile(b.exportFolder + "/Day (not moved in)/audio/old.mp3"), "kept from before");
    // Both versions of each file exist: the new one in its work folder, the moved one kept.
    for (const auto& [path, bytes] : before) {
        const bool wasMoved = movedOut.count(path) > 0;
        EXPECT_EQ(ReadFile(path), wasMoved ? "new " + bytes : bytes) << path;
    }
    std::set<std::string> keptBytes;
    for (const auto& [rel, bytes] : Tree(kept)) keptBytes.insert(bytes);
    std::set<std::string> movedBytes;
    for (const auto& [path, bytes] : movedOut) movedBytes.insert(bytes);
    EXPECT_EQ(keptBytes, movedBytes);
    EXPECT_FALSE(fs::exists(b.journal));
}

TEST(ShowStaging, AnUnfinishedBuildNobodyVouchesForIsKeptWhenItMayHoldMovedFiles)
{
    Bench b;
    const std::string& e = b.exportFolder;
    fs::create_directories(e + "/.Empty.building-00000001/audio");
    fs::create_directories(e + "/.Empty.building-00000001/image");
    WriteFile(e + "/.Built.building-00000002/Built.fcpxml", "<fcpxml/>");
    WriteFile(e + "/.Built.building-00000002/audio/0001_tune1.mp3", "a copy");
    WriteFile(e + "/.Files.building-00000003/audio/0001_tune1.mp3", "may be the user's");
    // Journalled without saying what it is, as an earlier version wrote it.
    WriteFile(e + "/.Old.building-00000004/image/p1.jpg", "may be the user's");
    WriteFile(b.journal, "{\"version\":1,\"builds\":[{\"project\":\"" + e + "/Old\",\"staging\":\"" + e +
                             "/.Old.building-00000004\",\"used\":[]}]}");
    // A move that could not be journalled, killed part-way.
    FillWorkFolders(b);
    WriteFile(b.dir.file("not-a-folder"), "x");
    int calls = 0;
    const ProjectMoveResult killed = MoveWorkFoldersToProject(
        e, "Day", false, b.audioWork, b.imageWork, b.guard, b.dir.file("not-a-folder/show_builds.json"),
        [&](const char* at) { return std::string(at) == "file-moved" && ++calls == 2; });
    ASSERT_EQ(killed.message, "abandoned");
    std::string dayStaging;
    for (const auto& name : Names(e))
        if (name.rfind(".Day.building-", 0) == 0) dayStaging = e + "/" + name;
    ASSERT_FALSE(dayStaging.empty());
    const auto moved = Tree(dayStaging);
    ASSERT_EQ(moved.size(), 2u);

    const StagingCleanup done = b.NextStart();
    EXPECT_EQ(done.buildingRemoved, 2u); // the empty one and the one with a timeline
    EXPECT_EQ(done.problems.size(), 3u);
    EXPECT_EQ(Names(e), (std::set<std::string>{".Files.building-00000003", ".Old.building-00000004",
                                               fs::u8path(dayStaging).filename().u8string()}));
    EXPECT_EQ(ReadFile(e + "/.Files.building-00000003/audio/0001_tune1.mp3"), "may be the user's");
    EXPECT_EQ(ReadFile(e + "/.Old.building-00000004/image/p1.jpg"), "may be the user's");
    EXPECT_EQ(Tree(dayStaging), moved);
}

TEST(ShowStaging, AKilledBuildsCutSongNeverReachesAProject)
{
    Bench b;
    ShowBuildRequest rq = b.Build("Show");
    // The kill comes while the second song is being copied: what is in the audio work folder
    // then is a cut-short copy under its temporary name.
    int copies = 0;
    std::set<std::string> atTheKill;
    rq.abandonAt = [&](const char* at) {
        if (std::string(at) != "song-copied" || ++copies != 2) return false;
        for (const auto& name : Names(b.audioWork))
            if (IsUnfinishedCopyName(name)) fs::resize_file(b.audioWork + "/" + name, 2);
        atTheKill = Names(b.audioWork);
        return true;
    };
    ASSERT_EQ(BuildShowProject(rq).message, "abandoned");
    EXPECT_EQ(atTheKill,
              (std::set<std::string>{"0001_tune1.mp3", ".0002_tune2.mp3.copying", "ptv_tracks.json"}));
    // The manifest names the one song that arrived, never one still on its way.
    const auto listed = ReadTrackManifestSources(b.audioWork);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].first, "0001_tune1.mp3");

    b.NextStart();
    const ProjectMoveResult moved = MoveWorkFoldersToProject(b.exportFolder, "AfterKill", false, b.audioWork,
                                                             b.imageWork, b.guard, b.journal);
    ASSERT_TRUE(moved.ok) << moved.message;
    const std::string p = b.exportFolder + "/AfterKill";
    EXPECT_EQ(Names(p + "/audio"), (std::set<std::string>{"0001_tune1.mp3", "ptv_tracks.json"}));
    EXPECT_EQ(ReadFile(p + "/audio/0001_tune1.mp3"), "song 1");
    EXPECT_EQ(ReadTrackManifestSources(p + "/audio").size(), 1u);
    // The cut copy stays behind, out of every project, until the next build empties the folder.
    EXPECT_EQ(Names(b.audioWork), (std::set<std::string>{".0002_tune2.mp3.copying"}));
}

TEST(ShowStaging, MoveToExportFolderMarksItsSongsBeforeTheProjectGoesIntoPlace)
{
    struct Case {
        const char* killAt;  // "" when not killed: the window tells the user after this
        bool projectIsThere; // after the next start
    };
    const Case cases[] = {{"marked", false}, {"set-aside", false}, {"swapped", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        Bench b;
        WriteFile(b.audioWork + "/0001_tune1.mp3", "copy of song 1");
        WriteFile(b.audioWork + "/0002_tune2.mp3", "copy of song 2");
        ASSERT_TRUE(WriteTrackManifestForFiles(
            b.audioWork, {{"0001_tune1.mp3", b.songs[0].filePath}, {"0002_tune2.mp3", b.songs[1].filePath}}));
        const bool replacing = std::string(c.killAt) == "set-aside";
        if (replacing) WriteProject(b.exportFolder + "/Day", "earlier");
        ProjectMoveRequest rq;
        rq.exportFolder = b.exportFolder;
        rq.typedName = "Day";
        rq.replaceExisting = replacing;
        rq.audioWorkFolder = b.audioWork;
        rq.imageWorkFolder = b.imageWork;
        rq.guard = b.guard;
        rq.journalPath = b.journal;
        rq.marking = b.Marking();
        rq.library = b.songs;
        const std::string point = c.killAt;
        rq.abandonAt = [&](const char* at) { return point == at; };
        const ProjectMoveResult moved = MoveWorkFoldersToProject(rq);
        if (point.empty()) {
            ASSERT_TRUE(moved.ok) << moved.message;
            EXPECT_TRUE(moved.songsMarked);
        }
        // Whatever comes next (a kill, or the completion box left open), the marks are on disk.
        EXPECT_TRUE(b.MarkedOnDisk(b.songs[0]));
        EXPECT_TRUE(b.MarkedOnDisk(b.songs[1]));
        EXPECT_FALSE(b.MarkedOnDisk(b.songs[2]));

        b.NextStart();
        const bool inProject = fs::exists(b.exportFolder + "/Day/audio/0001_tune1.mp3");
        EXPECT_EQ(inProject, c.projectIsThere);
        // Used marks and the project agree: a project that never appeared gives its marks back.
        EXPECT_EQ(b.MarkedOnDisk(b.songs[0]), c.projectIsThere);
        EXPECT_EQ(b.MarkedOnDisk(b.songs[1]), c.projectIsThere);
        if (!c.projectIsThere) {
            EXPECT_EQ(ReadFile(b.audioWork + "/0001_tune1.mp3"), "copy of song 1");
        }
        EXPECT_FALSE(fs::exists(b.journal));
    }
}
