// The header readers over song files built byte by byte: one table of file -> seconds for
// each format, with the tags, header frames, odd chunks, block orders and damage they meet.
#include "scan/AudioDuration.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace pictavo_test;
namespace fs = std::filesystem;

namespace {

struct DurationCase {
    const char* name;
    std::function<bool(const std::string&)> make;
    double seconds;
};

SilentMp3 Mp3(std::vector<int> kbps, int frames, Mp3HeaderFrame header = Mp3HeaderFrame::None,
              int headerFrames = -1)
{
    SilentMp3 mp3;
    mp3.bitratesKbps = std::move(kbps);
    mp3.frameCount = frames;
    mp3.headerFrame = header;
    mp3.headerFrameCount = headerFrames;
    return mp3;
}

std::function<bool(const std::string&)> Write(SilentMp3 mp3)
{
    return [mp3](const std::string& path) { return WriteSilentMp3(path, mp3); };
}

std::function<bool(const std::string&)> Write(WavFile wav)
{
    return [wav](const std::string& path) { return WriteWav(path, wav); };
}

std::function<bool(const std::string&)> Write(FlacHeader flac)
{
    return [flac](const std::string& path) { return WriteFlacHeader(path, flac); };
}

template <typename Layout>
std::function<bool(const std::string&)> WriteCut(Layout layout, std::uint64_t bytes)
{
    return
        [layout, bytes](const std::string& path) { return Write(layout)(path) && TruncateFile(path, bytes); };
}

std::function<bool(const std::string&)> Raw(std::string bytes)
{
    return [bytes](const std::string& path) {
        WriteFile(path, bytes);
        return true;
    };
}

/// One MPEG-1 Layer III frame (128 kbit/s, 44.1 kHz) and an ID3v1 tag after it.
std::string OneFrameAndId3v1()
{
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    return frame + "TAG" + std::string(125, ' ');
}

/// Ten MPEG-2 Layer II frames at bit-rate index 8 (64 kbit/s there, 128 in MPEG-1), 22050 Hz.
std::string Mpeg2Layer2Frames()
{
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xF4'; // sync, MPEG-2, Layer II, no CRC
    frame[2] = '\x80'; // bit-rate index 8, 22050 Hz
    frame[3] = '\x00';
    std::string out;
    for (int i = 0; i < 10; ++i) out += frame;
    return out;
}

void ExpectTable(const std::vector<DurationCase>& cases, const char* ext, double (*reader)(const fs::path&))
{
    TempDir dir;
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ext);
        ASSERT_TRUE(c.make(path));
        EXPECT_NEAR(reader(fs::u8path(path)), c.seconds, 1e-6);
        EXPECT_NEAR(ReadAudioDuration(fs::u8path(path)), c.seconds, 1e-6);
    }
}

} // namespace

TEST(AudioDuration, Mp3Files)
{
    SilentMp3 tagged = Mp3({128}, 100);
    tagged.id3v2Bytes = 4096;
    SilentMp3 footer = Mp3({128}, 100);
    footer.id3v2Bytes = 1000;
    footer.id3v2Footer = true;
    SilentMp3 vbri = Mp3({24}, 10, Mp3HeaderFrame::Vbri, 2000);
    vbri.version = MpegVersion::Mpeg2;
    vbri.sampleRate = 22050;
    SilentMp3 mpeg25 = Mp3({32}, 100);
    mpeg25.version = MpegVersion::Mpeg25;
    mpeg25.sampleRate = 11025;
    // A quiet opening at one rate, then the rate changes from frame to frame.
    std::vector<int> changing(40, 128);
    for (int i = 0; i < 200; ++i) changing.push_back(i % 3 == 0 ? 96 : i % 3 == 1 ? 192 : 256);
    SilentMp3 straddling = Mp3({128}, 10, Mp3HeaderFrame::Xing, 1000);
    straddling.leadingBytes.assign(4094, 0); // the header frame's header spans bytes 4094..4097
    SilentMp3 falseSync = Mp3({128}, 10, Mp3HeaderFrame::Xing, 1000);
    falseSync.leadingBytes = {0xFF, 0xFB, 0x90, 0x64};
    falseSync.leadingBytes.resize(100, 0);
    SilentMp3 farAway = Mp3({128}, 10);
    farAway.leadingBytes.assign(70000, 0);

    const double xing1000 = 1152.0 * 1000 / 44100;
    ExpectTable(
        {
            {"cbr-128", Write(Mp3({128}, 100)), 0.008 / 128 * 41700},
            {"cbr-id3v2", Write(tagged), 0.008 / 128 * 41700},
            {"cbr-id3v2-footer", Write(footer), 0.008 / 128 * 41700},
            {"xing", Write(Mp3({128}, 10, Mp3HeaderFrame::Xing, 1000)), xing1000},
            {"info", Write(Mp3({128}, 50, Mp3HeaderFrame::Info)), 1152.0 * 50 / 44100},
            {"vbri-mpeg2", Write(vbri), 576.0 * 2000 / 22050},
            {"mpeg25-cbr", Write(mpeg25), 0.008 / 32 * 20800},
            {"mpeg2-layer2", Raw(Mpeg2Layer2Frames()), 0.008 / 64 * 4170},
            {"one-frame-and-id3v1", Raw(OneFrameAndId3v1()), 0.008 / 128 * 545},
            {"vbr-no-header", Write(Mp3({64, 128, 256}, 90)), 1152.0 * 90 / 44100},
            {"vbr-late-change", Write(Mp3(changing, 240)), 1152.0 * 240 / 44100},
            {"header-across-4096", Write(straddling), xing1000},
            {"false-sync-first", Write(falseSync), xing1000},
            {"xing-flags-past-end", WriteCut(Mp3({128}, 0, Mp3HeaderFrame::Xing, 5), 4 + 32 + 6), 0.0},
            {"cbr-truncated", WriteCut(Mp3({128}, 100), 20000), 0.008 / 128 * 20000},
            {"truncated-in-header", WriteCut(Mp3({128}, 100), 2), 0.0},
            {"first-frame-beyond-64k", Write(farAway), 0.0},
            {"text", Raw("not an mp3 at all, just words"), 0.0},
        },
        ".mp3", ReadMp3Duration);
}

TEST(AudioDuration, WavFiles)
{
    WavFile second;
    WavFile oddChunk;
    oddChunk.extraChunks = {{"LIST", {'a', 'b', 'c'}}, {"junk", {1}}};
    WavFile extensible;
    extensible.extensible = true;
    extensible.channels = 1;
    extensible.bitsPerSample = 24;
    extensible.sampleRate = 48000;
    extensible.frames = 24000;
    WavFile dataFirst;
    dataFirst.dataFirst = true;
    ExpectTable(
        {
            {"pcm-1s", Write(second), 1.0},
            {"odd-chunks-before-data", Write(oddChunk), 1.0},
            {"extensible-24bit", Write(extensible), 0.5},
            {"data-before-fmt", Write(dataFirst), 0.0},
            // 44 header bytes and a tenth of a second of samples are left.
            {"truncated-data", WriteCut(second, 44 + 17640), 0.1},
            {"truncated-in-fmt", WriteCut(second, 30), 0.0},
            {"not-riff", Raw("RIFX....WAVEfmt "), 0.0},
        },
        ".wav", ReadWavDuration);
}

TEST(AudioDuration, FlacFiles)
{
    FlacHeader tenSeconds;
    FlacHeader manyBlocks;
    manyBlocks.blocksAfter = {4, 2, 1};
    FlacHeader infoLater;
    infoLater.blocksBefore = {4, 1};
    FlacHeader unknownLength;
    unknownLength.totalSamples = 0;
    FlacHeader hiRes;
    hiRes.sampleRate = 96000;
    hiRes.totalSamples = 48000;
    std::string tagged = "ID3\x04" + std::string(5, '\0') + "\x0A" + std::string(10, '\0');
    ExpectTable(
        {
            {"ten-seconds", Write(tenSeconds), 10.0},
            {"several-blocks", Write(manyBlocks), 10.0},
            {"streaminfo-after-other-blocks", Write(infoLater), 10.0},
            {"unknown-length", Write(unknownLength), 0.0},
            {"96k", Write(hiRes), 0.5},
            {"truncated-streaminfo", WriteCut(tenSeconds, 20), 0.0},
            {"id3v2-before-stream",
             [&](const std::string& path) {
                 if (!WriteFlacHeader(path, tenSeconds)) return false;
                 WriteFile(path, tagged + ReadFile(path));
                 return true;
             },
             10.0},
            {"not-flac", Raw("OggS and more"), 0.0},
        },
        ".flac", ReadFlacDuration);
}

TEST(AudioDuration, MissingFilesAndOtherExtensionsGiveZero)
{
    TempDir dir;
    const fs::path missing = fs::u8path(dir.file("gone.mp3"));
    EXPECT_EQ(ReadMp3Duration(missing), 0.0);
    EXPECT_EQ(ReadWavDuration(missing), 0.0);
    EXPECT_EQ(ReadFlacDuration(missing), 0.0);
    ASSERT_TRUE(WriteSilentMp3(dir.file("song.OGG"), 10));
    EXPECT_EQ(ReadAudioDuration(fs::u8path(dir.file("song.OGG"))), 0.0);
    ASSERT_TRUE(WriteSilentMp3(dir.file("LOUD.MP3"), 10));
    EXPECT_NEAR(ReadAudioDuration(fs::u8path(dir.file("LOUD.MP3"))), 0.008 / 128 * 4170, 1e-9);
}
