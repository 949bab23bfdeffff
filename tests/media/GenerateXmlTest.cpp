/*
 * Checks the path from audio files on disk to an exported FCPXML timeline. Song lengths are read
 * as samples and rate, turned into frames at 30 per second, and combined with the slide and
 * transition timing. The folder tests build a small show in a temporary directory, run the whole
 * export on it, and compare both the returned result and the files it wrote. The length reader is
 * handed in through the options, while the library names come from a loader set by the fixture, so
 * the folder tests depend on no real library.
 */
#include "media/AudioLength.h"
#include "export/FcpxmlWriter.h"
#include "export/GenerateXml.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "support/AudioFixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Gives each folder export an empty library, so the display names can come only from the manifest
// or from the file and folder names.
class GenerateXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryRowsLoader([] { return std::vector<LibraryNameRow>{}; });
    }
    // The loader is set through a free function and would otherwise outlast the test that set it.
    void TearDown() override { SetLibraryRowsLoader(nullptr); }
};

// Also requires fcpxml as the root element.
bool WellFormed(const std::string& doc)
{
    return pictavo_test::IsWellFormedXml(doc, "fcpxml");
}

} // namespace

TEST(AudioLengths, WavMp3AndFlacAreRead)
{
    TempDir dir;
    ASSERT_TRUE(pictavo_test::WriteWavTone(dir.file("a.wav"), 1.5, 48000));
    ASSERT_TRUE(pictavo_test::WriteFlacTone(dir.file("b.flac"), 2.0));
    ASSERT_TRUE(pictavo_test::WriteSilentMp3(dir.file("c.mp3"), 100));
    WriteFile(dir.file("d.wav"), "not audio at all");

    AudioLengthReader reader;
    int64_t samples = 0;
    double rate = 0;
    ASSERT_TRUE(reader.ReadLength(dir.file("a.wav"), samples, rate));
    // 1.5 s * 48000.
    EXPECT_EQ(samples, 72000);
    EXPECT_EQ(rate, 48000);
    ASSERT_TRUE(reader.ReadLength(dir.file("b.flac"), samples, rate));
    EXPECT_EQ(samples, 88200);
    ASSERT_TRUE(reader.ReadLength(dir.file("c.mp3"), samples, rate));
    // 100 * 1152 = 115200 samples, or 2.6122 s at 44100 Hz.
    EXPECT_EQ(samples, 100 * pictavo_test::kMp3SamplesPerFrame);
    EXPECT_EQ(rate, 44100);
    EXPECT_FALSE(reader.ReadLength(dir.file("d.wav"), samples, rate));

    // Truncated frame counts of the random builders: 2.6122 s of MP3 is 78 frames.
    std::map<std::string, long long> frames;
    // The map has one entry per name, but the total follows the list, so a.wav counts twice: 45 +
    // 60 + 78 + 45 = 228. Songs that cannot be read or do not exist add 0 and do not stop the
    // count.
    const long long total =
        ReadAudioFrameCounts(dir.path(), {"a.wav", "b.flac", "c.mp3", "d.wav", "gone.mp3", "a.wav"}, frames,
                             MakeSongLengthReader());
    EXPECT_EQ(frames["a.wav"], 45);
    EXPECT_EQ(frames["b.flac"], 60);
    EXPECT_EQ(frames["c.mp3"], 78);
    EXPECT_EQ(frames["d.wav"], 0);
    EXPECT_EQ(frames["gone.mp3"], 0);
    EXPECT_EQ(total, 45 + 60 + 78 + 45);
}

TEST(GenerateXmlTiming, RoundsHalfAwayFromZero)
{
    GenerateXmlOptions o;
    o.readSongLength = MakeSongLengthReader();
    o.imageSeconds = 10;
    o.transitionSeconds = 0.55;
    GenerateXmlTiming t = ComputeGenerateXmlTiming(o);
    EXPECT_EQ(t.imageFrames, 300);
    EXPECT_EQ(t.transitionFrames, 17); // 16.5
    EXPECT_TRUE(t.transitionsOn);
    // Zero or negative sizes and durations fall back to defaults: 150 frames (5 s) for a slide and
    // 1920 x 1080 for the picture. A transition that rounds to 0 frames counts as switched off.
    o.imageSeconds = 0;
    o.transitionSeconds = 0.01; // 0.3 frames
    o.resolutionWidth = 0;
    o.resolutionHeight = -1;
    t = ComputeGenerateXmlTiming(o);
    EXPECT_EQ(t.imageFrames, 150);
    EXPECT_EQ(t.transitionFrames, 0);
    EXPECT_FALSE(t.transitionsOn);
    EXPECT_EQ(t.width, 1920);
    EXPECT_EQ(t.height, 1080);
    // The options carry over from step to step, so each step changes what it tests. Here 60 frames
    // of transition against a slide of 150 would be allowed, and only the switch turns it off.
    o.useTransitions = false;
    o.transitionSeconds = 2;
    EXPECT_FALSE(ComputeGenerateXmlTiming(o).transitionsOn);
    o.useTransitions = true;
    o.transitionSeconds = -1;
    EXPECT_FALSE(ComputeGenerateXmlTiming(o).transitionsOn);
    // The overlap is the effective transition: 30 s at most, none in mode 0 or when a dissolve
    // would last a whole slide.
    o.imageSeconds = 60;
    // 45 s is cut to 30 s, which is 900 frames. The slide is set to 60 s so that the cap decides
    // here and not the slide length.
    o.transitionSeconds = 45;
    EXPECT_EQ(ComputeGenerateXmlTiming(o).transitionFrames, 900);
    EXPECT_TRUE(ComputeGenerateXmlTiming(o).transitionsOn);
    o.transitionMode = 0;
    EXPECT_FALSE(ComputeGenerateXmlTiming(o).transitionsOn);
    // The mode goes back to 1 first, so that only the length can turn the transition off: 60
    // frames against a slide of 60, where being equal is already too long.
    o.transitionMode = 1;
    o.imageSeconds = 2;
    o.transitionSeconds = 2;
    EXPECT_FALSE(ComputeGenerateXmlTiming(o).transitionsOn);

    EXPECT_EQ(RoundedAudioFrames(static_cast<long long>(10.49 * 44100), 44100), 315); // 314.7
    EXPECT_EQ(RoundedAudioFrames(44100 / 60, 44100), 1);                              // 0.5 up
    // A rate of 0 gives 0 frames instead of a division by zero.
    EXPECT_EQ(RoundedAudioFrames(100, 0), 0);
}

TEST_F(GenerateXml, ManifestOrderRealSongsAndNothingElseChanges)
{
    TempDir dir;
    // The space in the name shows that output names keep it while the media URLs encode it as %20.
    const std::string base = dir.file("Gen Show");
    // Written out of order, so the sorted result cannot come from creation order. The upper-case
    // PNG is taken and the gif is left out. The content is a single letter, so images are picked
    // without being decoded.
    for (const char* img :
         {"image/Slide-0002.jpg", "image/Slide-0001.jpg", "image/PHOTO.PNG", "image/skip.gif"})
        WriteFile(base + "/" + img, "x");
    ASSERT_TRUE(pictavo_test::WriteWavTone(base + "/audio/0001_a.wav", 10.49));
    ASSERT_TRUE(pictavo_test::WriteFlacTone(base + "/audio/b.flac", 2.0));
    ASSERT_TRUE(pictavo_test::WriteSilentMp3(base + "/audio/unlisted.mp3", 10));
    ASSERT_TRUE(pictavo_test::WriteSilentMp3(base + "/Top.mp3", 10));
    // The order here is the playing order. "0003_b.flac" finds b.flac on disk although the number
    // in front is absent there, and a song listed twice plays twice. The entry that differs only
    // in case and the one without a file are dropped.
    const std::string manifest =
        "{\"files\":[{\"file\":\"0003_b.flac\",\"display\":\"Bee - Band\"},"
        "{\"file\":\"0001_a.wav\",\"display\":\"Ay\"},{\"file\":\"0001_a.wav\",\"display\":\"Ay\"},"
        "{\"file\":\"0001_A.WAV\",\"display\":\"case differs\"},{\"file\":\"missing.mp3\"}],\"version\":1}";
    WriteFile(base + "/ptv_tracks.json", manifest);

    GenerateXmlOptions o;
    o.readSongLength = MakeSongLengthReader();
    o.imageSeconds = 5;
    o.transitionSeconds = 0.55;
    o.exportEdl = true;
    o.colorToken = "ResolveColorGreen";
    const GenerateXmlResult r = GenerateXmlForFolder(base, o);
    ASSERT_EQ(r.status, GenerateXmlStatus::Exported) << r.error;
    EXPECT_EQ(r.timelinePath, base + "/Gen Show.fcpxml");
    EXPECT_EQ(r.timelineFileName, "Gen Show.fcpxml");
    EXPECT_EQ(r.edlStatus, "EDL generated: Gen Show.EDL");
    EXPECT_EQ(r.imageNames, (std::vector<std::string>{"PHOTO.PNG", "Slide-0001.jpg", "Slide-0002.jpg"}));
    EXPECT_EQ(r.audioNames, (std::vector<std::string>{"b.flac", "0001_a.wav", "0001_a.wav"}));
    EXPECT_EQ(r.audioFrames.at("0001_a.wav"), 315);
    EXPECT_EQ(r.audioFrames.at("b.flac"), 60);
    // 60 + 315 + 315: the repeated song counts each time, although audioFrames holds it once.
    EXPECT_EQ(r.totalAudioFrames, 690);

    const std::string doc = ReadFile(r.timelinePath);
    EXPECT_TRUE(WellFormed(doc));
    // The sequence lasts as long as the songs, not the three slides.
    EXPECT_NE(doc.find("<sequence duration=\"690/30s\""), std::string::npos);
    EXPECT_NE(doc.find("<asset id=\"r5\" name=\"b.flac\" start=\"0/1s\" duration=\"60/30s\""),
              std::string::npos);
    EXPECT_NE(doc.find("Gen%20Show/audio/b.flac\"/>"), std::string::npos);
    // A single asset serves both plays of the song; the two clips below refer to r7.
    EXPECT_NE(doc.find("<asset id=\"r7\" name=\"0001_a.wav\""), std::string::npos);
    EXPECT_NE(doc.find("<asset-clip offset=\"60/30s\" duration=\"315/30s\" ref=\"r7\""), std::string::npos);
    // The second play starts where the first ends: 60 + 315 = 375.
    EXPECT_NE(doc.find("<asset-clip offset=\"375/30s\" duration=\"315/30s\" ref=\"r7\""), std::string::npos);
    // The dissolve is centred on the cut at frame 150, with 17 frames (0.55 s rounded up) on each
    // side: 150 - 17 = 133, and 2 * 17 = 34.
    EXPECT_NE(doc.find("<transition name=\"Cross Dissolve\" offset=\"133/30s\" duration=\"34/30s\""),
              std::string::npos);
    EXPECT_EQ(doc.find("unlisted.mp3"), std::string::npos);
    EXPECT_EQ(doc.find("Top.mp3"), std::string::npos);

    const std::string edl = ReadFile(base + "/Gen Show.EDL");
    EXPECT_NE(edl.find("001  001      V     C        00:00:00:00 00:00:00:01"), std::string::npos);
    // Display names match the listed name exactly; "0003_b.flac" does not name "b.flac".
    EXPECT_NE(edl.find(" |C:ResolveColorGreen |M:b - Gen Show |D:1\n"), std::string::npos);
    EXPECT_NE(edl.find(" |C:ResolveColorGreen |M:Ay |D:1\n"), std::string::npos);
    // Each marker is one frame long and sits at the start of its song. The third starts at frame
    // 375, which is 12 * 30 + 15, hence 00:00:12:15.
    EXPECT_NE(edl.find("003  001      V     C        00:00:12:15 00:00:12:16"), std::string::npos);
    EXPECT_EQ(ReadFile(base + "/Gen Show-sum.txt"),
              "Session: Gen Show.fcpxml\nThis is a copy and paste helper summary for the user. The first "
              "column are the marker numbers.\n\n001 b - Gen Show\n002 Ay\n003 Ay\n");

    // The folder is described, not changed: the manifest stays as it was.
    EXPECT_EQ(ReadFile(base + "/ptv_tracks.json"), manifest);

    // A second run replaces the outputs in place.
    o.exportEdl = false;
    // The folder now also holds the first run's outputs. Getting the same document again shows
    // that they do not feed back into the export and that nothing in it varies from run to run.
    const GenerateXmlResult again = GenerateXmlForFolder(base, o);
    ASSERT_EQ(again.status, GenerateXmlStatus::Exported);
    EXPECT_TRUE(again.edlStatus.empty());
    EXPECT_EQ(ReadFile(again.timelinePath), doc);
}

// Each block has its own temporary folder, so no shape sees the files of another.
TEST_F(GenerateXml, FolderShapes)
{
    { // Songs directly in the folder, no subfolders.
        TempDir dir;
        ASSERT_TRUE(pictavo_test::WriteSilentMp3(dir.file("Loose/z.mp3"), 30));
        ASSERT_TRUE(pictavo_test::WriteWavTone(dir.file("Loose/a.wav"), 1.0));
        GenerateXmlOptions o;
        o.readSongLength = MakeSongLengthReader();
        o.exportEdl = true;
        const GenerateXmlResult r = GenerateXmlForFolder(dir.file("Loose"), o);
        ASSERT_EQ(r.status, GenerateXmlStatus::Exported) << r.error;
        // Without an audio subfolder the folder itself is searched, and without a manifest the
        // songs are sorted by name.
        EXPECT_EQ(r.audioNames, (std::vector<std::string>{"a.wav", "z.mp3"}));
        const std::string doc = ReadFile(r.timelinePath);
        EXPECT_EQ(doc.find("<video"), std::string::npos);
        EXPECT_NE(doc.find("/Loose/z.mp3\"/>"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir.file("Loose/Loose.EDL")));
    }
    { // Only images: sequence 0, stills keep their length; EDL asked but no songs.
        TempDir dir;
        WriteFile(dir.file("Pics/image/a.jpg"), "x");
        GenerateXmlOptions o;
        o.readSongLength = MakeSongLengthReader();
        o.exportEdl = true;
        const GenerateXmlResult r = GenerateXmlForFolder(dir.file("Pics"), o);
        ASSERT_EQ(r.status, GenerateXmlStatus::Exported);
        const std::string doc = ReadFile(r.timelinePath);
        EXPECT_NE(doc.find("<sequence duration=\"0/30s\""), std::string::npos);
        // Options left at their defaults give a slide 10 s, which is 300 frames.
        EXPECT_NE(doc.find("duration=\"300/30s\" ref=\"r2\""), std::string::npos);
        EXPECT_FALSE(fs::exists(dir.file("Pics/Pics.EDL")));
        EXPECT_TRUE(r.edlStatus.empty());
    }
    { // A manifest that matches nothing: every indexed song, sorted.
        TempDir dir;
        ASSERT_TRUE(pictavo_test::WriteSilentMp3(dir.file("M/audio/b.mp3"), 3));
        ASSERT_TRUE(pictavo_test::WriteSilentMp3(dir.file("M/audio/a.mp3"), 3));
        WriteFile(dir.file("M/tracks.json"), "[\"nothing.mp3\"]");
        // The only listed name has no file, so the list is set aside instead of leaving the show
        // without songs. No length reader is set, as only the names matter here.
        const GenerateXmlResult r = GenerateXmlForFolder(dir.file("M"), GenerateXmlOptions{});
        EXPECT_EQ(r.audioNames, (std::vector<std::string>{"a.mp3", "b.mp3"}));
    }
    { // Nothing to describe.
        TempDir dir;
        WriteFile(dir.file("E/readme.txt"), "x");
        EXPECT_EQ(GenerateXmlForFolder(dir.file("E"), GenerateXmlOptions{}).status,
                  GenerateXmlStatus::NoContent);
        // An image folder that exists but is empty gives NoMedia, where a folder holding just a
        // text file gave NoContent.
        fs::create_directories(dir.file("F/image"));
        EXPECT_EQ(GenerateXmlForFolder(dir.file("F"), GenerateXmlOptions{}).status,
                  GenerateXmlStatus::NoMedia);
        EXPECT_FALSE(fs::exists(dir.file("F/F.fcpxml")));
    }
    { // A file-system error while listing is caught and reported, not thrown.
        TempDir dir;
        fs::create_directories(dir.file("Loop/image"));
        fs::create_symlink("loop.jpg", dir.file("Loop/image/loop.jpg")); // points at itself
        // Following a link to itself fails with a file-system error, unlike a file that is simply
        // absent. Its .jpg name makes it look like a slide, and no timeline may be left behind.
        const GenerateXmlResult r = GenerateXmlForFolder(dir.file("Loop"), GenerateXmlOptions{});
        EXPECT_EQ(r.status, GenerateXmlStatus::Failed);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(fs::exists(dir.file("Loop/Loop.fcpxml")));
    }
}
