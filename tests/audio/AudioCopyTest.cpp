// "Use Generated Audio"'s copy on real files: same-named songs both arrive under their
// numbered names, a missing song is counted, the manifest names the songs that arrived, a
// copy cut short leaves no song under its final name; the command refuses an empty list and
// a work folder that is the music folder with nothing deleted, asks before it empties the
// work folder, and names the entry it cannot delete.
#include "audio/AudioCopy.h"
#include "export/TrackManifest.h"
#include "show/ShowProject.h"
#include "show/SlideList.h"
#include "support/RecordingPrompt.h"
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

    /// Runs Use Generated Audio for songs into work; the items it would copy land in started.
    CommandResult Run(const std::vector<AudioTrack>& songs, const std::string& work,
                      pictavo_test::RecordingPrompt& prompt)
    {
        AudioCopyCommandInput in;
        in.songs = songs;
        in.workFolder = work;
        in.startCopy = [this](std::vector<AudioCopyItem> items) {
            started = std::move(items);
            return true;
        };
        AudioCopyCommand command(std::move(in));
        return RunUserFileCommand(command, guard, prompt);
    }

    pictavo_test::TempDir dir;
    ProtectedFolders guard;
    std::vector<AudioCopyItem> started;
};

TEST_F(AudioCopyTest, SameNamedSongsBothArriveAndAMissingOneIsCounted)
{
    const std::vector<AudioTrack> songs = {Song(dir.file("music/A/song.mp3")), Song(dir.file("music/B/song.mp3")),
                                           Song(dir.file("music/gone.mp3"))};
    pictavo_test::RecordingPrompt prompt;
    const CommandResult run = Run(songs, dir.file("work"), prompt);
    ASSERT_EQ(run.end, CommandEnd::Done) << prompt.LastTold();
    EXPECT_EQ(run.status, "Audio copy started: 3 file(s)...");
    // Asked before the leftovers of an earlier run went.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, "Clear Destination Folder");
    EXPECT_FALSE(fs::exists(dir.file("work/old")));
    ASSERT_EQ(started.size(), 3u);

    std::vector<std::string> lines;
    FunctionJobControl control({}, [&](const JobProgress& p) { lines.push_back(p.text); });
    const AudioCopyOutcome outcome = CopyAudioFiles(started, dir.file("work"), control);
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

    const AudioCopyReport report = DescribeAudioCopyCompletion(outcome, "00:00:01");
    EXPECT_FALSE(report.everySongArrived);
    EXPECT_EQ(report.status, "Audio copy incomplete: 2 copied, 1 failed.");
    EXPECT_TRUE(DescribeAudioCopyCompletion({2, 0, false}, "00:00:01").everySongArrived);
    const AudioCopyReport stopped = DescribeAudioCopyCompletion({1, 0, true}, "00:00:01");
    EXPECT_FALSE(stopped.everySongArrived);
    EXPECT_NE(stopped.box.find("Stopped before the last song."), std::string::npos);
}

TEST_F(AudioCopyTest, ACopyCutShortLeavesNoSongUnderItsNameAndAManifestOfTheArrivedOnes)
{
    std::ofstream(dir.file("music/C.mp3")) << "third";
    const std::vector<AudioTrack> songs = {Song(dir.file("music/A/song.mp3")),
                                           Song(dir.file("music/B/song.mp3")), Song(dir.file("music/C.mp3"))};
    const std::vector<AudioCopyItem> items = PlanAudioCopies(songs, "");
    // Nothing is listed before anything arrived.
    EXPECT_TRUE(ReadTrackManifestSources(dir.file("work")).empty());

    // The program is stopped while the second song is still under its temporary name.
    struct Killed {};
    int copies = 0;
    FunctionJobControl control;
    EXPECT_THROW(CopyAudioFiles(items, dir.file("work"), control,
                                [&](const std::string& unfinished) {
                                    EXPECT_TRUE(
                                        IsUnfinishedCopyName(fs::u8path(unfinished).filename().u8string()));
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

TEST_F(AudioCopyTest, RefusalsComeBeforeTheQuestionAndDeleteNothing)
{
    std::ofstream(dir.file("work/notes.txt")) << "the user's own file";
    std::ofstream(dir.file("work/0001_song.mp3")) << "an old copy";
    const std::vector<AudioTrack> one = {Song(dir.file("music/A/song.mp3"))};
    struct Case {
        const char* what;
        std::vector<AudioTrack> songs;
        std::string work;
        const char* told; // the start of the refusal
    };
    const Case cases[] = {
        {"empty generated list",
         {},
         dir.file("work"),
         "No audio files to copy. The generated list is empty."},
        {"the music folder", one, dir.file("music"), "The work folder"},
        {"inside the music folder", one, dir.file("music/A"), "The work folder"},
        {"holding the music folder", one, dir.path(), "The work folder"},
        {"unset", one, "", "The work folder is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pictavo_test::RecordingPrompt prompt;
        started.clear();
        EXPECT_EQ(Run(c.songs, c.work, prompt).end, CommandEnd::Refused);
        EXPECT_TRUE(prompt.asked.empty());
        ASSERT_EQ(prompt.told.size(), 1u);
        EXPECT_EQ(prompt.told[0].text.rfind(c.told, 0), 0u) << prompt.told[0].text;
        EXPECT_EQ(prompt.told[0].caption, "Audio Copy");
        EXPECT_TRUE(started.empty());
    }
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/notes.txt")), "the user's own file");
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/0001_song.mp3")), "an old copy");
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("music/A/song.mp3")), "first");

    // No to the question keeps the folder as it is and copies nothing.
    pictavo_test::RecordingPrompt no;
    no.answer = CommandAnswer::No;
    EXPECT_EQ(Run(one, dir.file("work"), no).end, CommandEnd::Declined);
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_TRUE(no.told.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(pictavo_test::ReadFile(dir.file("work/notes.txt")), "the user's own file");
}

TEST_F(AudioCopyTest, AnEntryThatWillNotGoIsNamedAndStopsTheCopy)
{
    pictavo_test::UndeletableFile stuck(dir.file("work/stuck.mp3"), "stuck");
    if (!stuck.ok()) GTEST_SKIP() << "the file system's immutable flag cannot be set here";
    for (int i = 0; i < 6; ++i) std::ofstream(dir.file("work/copy" + std::to_string(i) + ".mp3")) << i;
    // The entries listed after the one that will not go are left as they are.
    std::vector<std::string> after;
    bool seen = false;
    for (const auto& e : fs::directory_iterator(dir.file("work"))) {
        if (seen) after.push_back(e.path().u8string());
        seen = seen || e.path().u8string() == stuck.path();
    }

    pictavo_test::RecordingPrompt prompt;
    EXPECT_EQ(Run({Song(dir.file("music/A/song.mp3"))}, dir.file("work"), prompt).end, CommandEnd::Failed);
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].text, "Failed to delete: " + stuck.path() + "\nError: Operation not permitted");
    EXPECT_EQ(prompt.told[0].caption, "Audio Copy");
    EXPECT_EQ(prompt.told[0].icon, CommandIcon::Error);
    EXPECT_TRUE(started.empty());
    for (const std::string& path : after) EXPECT_TRUE(fs::exists(path)) << path;
}

} // namespace
