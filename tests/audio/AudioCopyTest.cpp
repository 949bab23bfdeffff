// "Use Generated Audio"'s copy on real files: same-named songs both arrive under their
// numbered names, a missing song is counted, the manifest names the songs that arrived, a
// copy cut short leaves no song under its final name, and a work folder that is the music
// folder is refused with nothing deleted.
#include "audio/AudioCopy.h"
#include "export/TrackManifest.h"
#include "show/ShowProject.h"
#include "show/SlideList.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

AudioTrack Song(const std::string& path)
{
    AudioTrack t;
    t.filePath = path;
    t.fileName = fs::u8path(path).filename().u8string();
    t.title = t.fileName;
    return t;
}

class AudioCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"music/A", "music/B", "work/old"})
            fs::create_directories(dir.file(folder));
        std::ofstream(dir.file("music/A/song.mp3")) << "first";
        std::ofstream(dir.file("music/B/song.mp3")) << "second";
        std::ofstream(dir.file("work/old/leftover.mp3")) << "old";
        guard.musicSourceFolder = dir.file("music");
    }
    pictavo_test::TempDir dir;
    ProtectedFolders guard;
};

TEST_F(AudioCopyTest, SameNamedSongsBothArriveAndAMissingOneIsCounted)
{
    const std::vector<AudioTrack> songs = {Song(dir.file("music/A/song.mp3")), Song(dir.file("music/B/song.mp3")),
                                           Song(dir.file("music/gone.mp3"))};
    const AudioCopyPlan plan = PrepareAudioCopy(songs, dir.file("work"), "", guard);
    ASSERT_TRUE(plan.ok) << plan.message;
    EXPECT_FALSE(fs::exists(dir.file("work/old"))); // leftovers of an earlier run are gone
    ASSERT_EQ(plan.items.size(), 3u);

    std::vector<std::string> lines;
    const AudioCopyOutcome outcome = CopyAudioFiles(
        plan.items, dir.file("work"), [] { return false; },
        [&](int, const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(outcome.copied, 2u);
    EXPECT_EQ(outcome.failed, 1u);
    EXPECT_EQ(lines.back(), "Audio copy: 3/3 (100%)");
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/0001_song.mp3")), "first");
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/0002_song.mp3")), "second");

    // The manifest names the songs that arrived, never one that did not.
    const auto manifest = ReadTrackManifestSources(dir.file("work"));
    ASSERT_EQ(manifest.size(), 2u);
    EXPECT_EQ(manifest[0].first, "0001_song.mp3");
    EXPECT_EQ(manifest[1].first, "0002_song.mp3");
    EXPECT_EQ(manifest[1].second, dir.file("music/B/song.mp3"));

    const AudioCopyReport report = DescribeAudioCopyCompletion(AudioCopyPayload(outcome), "00:00:01");
    EXPECT_FALSE(report.everySongArrived);
    EXPECT_EQ(report.status, "Audio copy incomplete: 2 copied, 1 failed.");
    EXPECT_TRUE(DescribeAudioCopyCompletion(AudioCopyPayload({2, 0, false}), "00:00:01").everySongArrived);
}

TEST_F(AudioCopyTest, ACopyCutShortLeavesNoSongUnderItsNameAndAManifestOfTheArrivedOnes)
{
    std::ofstream(dir.file("music/C.mp3")) << "third";
    const std::vector<AudioTrack> songs = {Song(dir.file("music/A/song.mp3")),
                                           Song(dir.file("music/B/song.mp3")), Song(dir.file("music/C.mp3"))};
    const AudioCopyPlan plan = PrepareAudioCopy(songs, dir.file("work"), "", guard);
    ASSERT_TRUE(plan.ok) << plan.message;
    // Nothing is listed before anything arrived.
    EXPECT_TRUE(ReadTrackManifestSources(dir.file("work")).empty());

    // The program is stopped while the second song is still under its temporary name.
    struct Killed {};
    int copies = 0;
    EXPECT_THROW(CopyAudioFiles(
                     plan.items, dir.file("work"), [] { return false; }, [](int, const std::string&) {},
                     [&](const std::string& unfinished) {
                         EXPECT_TRUE(IsUnfinishedCopyName(fs::u8path(unfinished).filename().u8string()));
                         if (++copies == 2) throw Killed{};
                     }),
                 Killed);
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/0001_song.mp3")), "first");
    EXPECT_FALSE(fs::exists(dir.file("work/0002_song.mp3")));
    EXPECT_FALSE(fs::exists(dir.file("work/0003_C.mp3")));
    const auto manifest = ReadTrackManifestSources(dir.file("work"));
    ASSERT_EQ(manifest.size(), 1u);
    EXPECT_EQ(manifest[0].first, "0001_song.mp3");

    // Move to Export Folder takes the arrived song and the manifest, never the cut-short copy.
    const FolderMoveCounts moved = MoveFolderFiles(dir.file("work"), dir.file("project"));
    EXPECT_EQ(moved.moved, 2u);
    EXPECT_TRUE(fs::exists(dir.file("project/0001_song.mp3")));
    EXPECT_TRUE(fs::exists(dir.file("project/ptv_tracks.json")));
    EXPECT_TRUE(fs::exists(dir.file("work/.0002_song.mp3.copying")));
    EXPECT_FALSE(IsUnfinishedCopyName("0002_song.mp3"));
    EXPECT_FALSE(IsUnfinishedCopyName(".copying"));
}

TEST_F(AudioCopyTest, AWorkFolderOverlappingTheMusicIsRefusedAndNothingIsDeleted)
{
    for (const std::string& work : {dir.file("music"), dir.file("music/A"), dir.path(), std::string()}) {
        const AudioCopyPlan plan = PrepareAudioCopy({Song(dir.file("music/A/song.mp3"))}, work, "", guard);
        EXPECT_FALSE(plan.ok) << work;
        EXPECT_FALSE(plan.message.empty()) << work;
    }
    EXPECT_TRUE(fs::exists(dir.file("music/A/song.mp3")));
    EXPECT_TRUE(fs::exists(dir.file("music/B/song.mp3")));
}

} // namespace
