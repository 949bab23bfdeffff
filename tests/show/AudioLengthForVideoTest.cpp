// "Adjust Video Duration for Audio" takes the generated list's length, and once "Use
// Generated Audio" has emptied the list, the length of the songs copied into the work folder.
#include "export/TrackManifest.h"
#include "show/AudioLengthForVideo.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace pictavo_test;

namespace {

AudioTrack Song(const std::string& title, double seconds)
{
    AudioTrack t;
    t.title = title;
    t.fileName = title + ".wav";
    t.duration = seconds;
    return t;
}

/// Writes a WAV of the given length into folder under name.
void CopiedSong(const TempDir& folder, const std::string& name, int seconds)
{
    WavFile wav;
    wav.frames = 44100 * seconds;
    ASSERT_TRUE(WriteWav(folder.file(name), wav));
}

} // namespace

TEST(AudioLengthForVideo, TheGeneratedListFirstThenTheSongsCopiedForTheShow)
{
    TempDir work;
    CopiedSong(work, "0001_a.wav", 2);
    CopiedSong(work, "0002_b.wav", 3);
    CopiedSong(work, "stray.wav", 7); // in the folder, but not one of the show's songs
    const struct {
        const char* name;
        std::vector<AudioTrack> generated;
        std::vector<std::pair<std::string, std::string>> manifest; ///< (file, source); empty: none written
        double seconds;
        std::size_t songs;
        bool fromCopied;
    } cases[] = {
        {"list with songs", {Song("x", 60.5), Song("y", 4)}, {{"0001_a.wav", ""}}, 64.5, 2, false},
        {"list emptied by the copy",
         {},
         {{"0001_a.wav", "/m/a.wav"}, {"0002_b.wav", "/m/b.wav"}},
         5.0,
         2,
         true},
        {"list of songs without a length", {Song("x", 0)}, {{"0001_a.wav", ""}}, 2.0, 1, true},
        {"a listed song that never arrived", {}, {{"0001_a.wav", ""}, {"0003_gone.wav", ""}}, 2.0, 1, true},
        {"names that leave the folder",
         {},
         {{"../0001_a.wav", ""}, {"/etc/passwd", ""}, {"sub/x.wav", ""}, {"..", ""}},
         0.0,
         0,
         false},
        {"nothing copied", {}, {}, 0.0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(work.file(kTrackManifestName));
        if (!c.manifest.empty()) {
            ASSERT_TRUE(WriteTrackManifestForFiles(work.path(), c.manifest));
        }
        const AudioLengthForVideo got = AudioLengthForVideoDuration(c.generated, work.path());
        EXPECT_NEAR(got.seconds, c.seconds, 1e-6);
        EXPECT_EQ(got.songs, c.songs);
        EXPECT_EQ(got.fromCopiedSongs, c.fromCopied);
    }
    EXPECT_EQ(AudioLengthForVideoDuration({}, std::string()).seconds, 0.0);
}
