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

// One row of a table: make writes the file at the path it is given and says whether that worked,
// and seconds is the length a reader must find. The name also becomes the file name, so it has to
// be unique within its table.
struct DurationCase {
    const char* name;
    std::function<bool(const std::string&)> make;
    double seconds;
};

// With headerFrames left at -1 the header frame promises the frames really written. A case passes
// another number to make the promise false.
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

// The layout is copied into the lambda, so a case writes what its variable held when the table was
// built, whatever happens to the variable later.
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

// Writes the whole file first and then cuts it to the given size, so its headers still promise
// what is gone. The Write overloads must stand above this template, as ordinary lookup would not
// find a later one.
template <typename Layout>
std::function<bool(const std::string&)> WriteCut(Layout layout, std::uint64_t bytes)
{
    return
        [layout, bytes](const std::string& path) { return Write(layout)(path) && TruncateFile(path, bytes); };
}

// The bytes go through std::string with its length, so zero bytes in the middle are kept.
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
    // 144 * 128000 / 44100 = 417.96, rounded down to 417 bytes for a frame without padding. With
    // the 128-byte tag the file has 545 bytes, and the table expects the length worked out from
    // all 545.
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
    // 144 * 64000 / 22050 is again 417 bytes. Ten frames make 4170 bytes, 0.521 s at 64 kbit/s; a
    // reader that used the MPEG-1 rate of 128 would give half of that.
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xF4'; // sync, MPEG-2, Layer II, no CRC
    frame[2] = '\x80'; // bit-rate index 8, 22050 Hz
    frame[3] = '\x00';
    std::string out;
    for (int i = 0; i < 10; ++i) out += frame;
    return out;
}

// Reads every file twice, with the format's own reader and with ReadAudioDuration, which goes by
// the extension, so ext has to belong to the reader passed in. A file that cannot be written ends
// the rest of the table, because ASSERT_TRUE returns from this function.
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
    // The tag is not audio: the expected length stays that of the 41700 bytes of frames behind it.
    tagged.id3v2Bytes = 4096;
    SilentMp3 footer = Mp3({128}, 100);
    footer.id3v2Bytes = 1000;
    // An ID3v2 footer adds ten bytes that the size in the tag header does not include. Counted as
    // audio they would add 0.000625 s, far more than the tolerance of 1e-6.
    footer.id3v2Footer = true;
    SilentMp3 vbri = Mp3({24}, 2000, Mp3HeaderFrame::Vbri);
    vbri.version = MpegVersion::Mpeg2;
    vbri.sampleRate = 22050;
    // Ten frames are written while the header frame promises 2000, so the expected length is 576 *
    // 10 / 22050 = 0.261 s and not 52.2 s.
    SilentMp3 vbriPromisingMore = vbri;
    vbriPromisingMore.frameCount = 10;
    vbriPromisingMore.headerFrameCount = 2000;
    SilentMp3 mpeg25 = Mp3({32}, 100);
    mpeg25.version = MpegVersion::Mpeg25;
    mpeg25.sampleRate = 11025;
    // A quiet opening at one rate, then the rate changes from frame to frame.
    std::vector<int> changing(40, 128);
    // The first 40 frames all have one rate, so a reader that judged by the opening alone would
    // take the file for constant bit rate. The right length needs all 240 frames: 1152 * 240 /
    // 44100 = 6.27 s.
    for (int i = 0; i < 200; ++i) changing.push_back(i % 3 == 0 ? 96 : i % 3 == 1 ? 192 : 256);
    SilentMp3 straddling = Mp3({128}, 1000, Mp3HeaderFrame::Xing);
    // A search in blocks of 4096 bytes that do not overlap would see half of this header in each
    // block and miss it.
    straddling.leadingBytes.assign(4094, 0); // the header frame's header spans bytes 4094..4097
    SilentMp3 falseSync = Mp3({128}, 1000, Mp3HeaderFrame::Xing);
    // These four bytes read as a valid frame header, but no frame follows 417 bytes later: the
    // real ones start at 100, 308 and 725. One matching header is therefore not enough to accept a
    // frame.
    falseSync.leadingBytes = {0xFF, 0xFB, 0x90, 0x64};
    falseSync.leadingBytes.resize(100, 0);
    SilentMp3 farAway = Mp3({128}, 10);
    // 70000 bytes put the first frame past 65536, where the search has given up, so the result is
    // 0 although the frames are good.
    farAway.leadingBytes.assign(70000, 0);

    const double xing1000 = 1152.0 * 1000 / 44100;
    // The LAME header frame of a 128 kbit/s file is a 64 kbit/s frame of 208 bytes.
    constexpr std::uint64_t kXingFrame = 208;
    // The Fraunhofer one of MPEG-2 at 22050 Hz, like each audio frame there, 78 bytes.
    constexpr std::uint64_t kVbriFrame = 78;
    // Constant-rate lengths come from bytes: 0.008 / 128 * 41700 = 2.60625 s, while 100 frames by
    // samples would be 2.61224 s. The tolerance tells the two apart, so an expected value also
    // fixes the way it is worked out. With a header frame the promise holds if less than one frame
    // is missing, as with 100 bytes cut from the end; otherwise the whole frames present count.
    // The cut at 700 leaves 700 - 208 = 492 bytes, which is one frame of 417.
    ExpectTable(
        {
            {"cbr-128", Write(Mp3({128}, 100)), 0.008 / 128 * 41700},
            {"cbr-id3v2", Write(tagged), 0.008 / 128 * 41700},
            {"cbr-id3v2-footer", Write(footer), 0.008 / 128 * 41700},
            {"xing", Write(Mp3({128}, 1000, Mp3HeaderFrame::Xing)), xing1000},
            // A header frame is judged against the bytes there: a file that ends early lasts
            // as long as the whole frames it holds.
            {"xing-promising-more-than-fits", Write(Mp3({128}, 10, Mp3HeaderFrame::Xing, 1000)),
             1152.0 * 10 / 44100},
            {"xing-cut-after-one-frame", WriteCut(Mp3({128}, 231, Mp3HeaderFrame::Xing), 700),
             1152.0 / 44100},
            {"xing-cut-in-the-middle-of-frame-500",
             WriteCut(Mp3({128}, 1000, Mp3HeaderFrame::Xing), kXingFrame + 417 * 500 + 100),
             1152.0 * 500 / 44100},
            {"xing-missing-less-than-a-frame",
             WriteCut(Mp3({128}, 1000, Mp3HeaderFrame::Xing), kXingFrame + 417 * 1000 - 100), xing1000},
            {"vbri-promising-more-than-fits", Write(vbriPromisingMore), 576.0 * 10 / 22050},
            {"vbri-cut", WriteCut(vbri, kVbriFrame + kVbriFrame * 100), 576.0 * 100 / 22050},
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
    // RIFF pads a chunk of odd size with one byte that its size does not count. Chunks of 3 and 1
    // bytes make the reader lose its place before "data" if it forgets the padding.
    oddChunk.extraChunks = {{"LIST", {'a', 'b', 'c'}}, {"junk", {1}}};
    WavFile extensible;
    extensible.extensible = true;
    extensible.channels = 1;
    extensible.bitsPerSample = 24;
    extensible.sampleRate = 48000;
    extensible.frames = 24000;
    WavFile dataFirst;
    // Without the format the data size cannot be turned into seconds, and the expected answer is
    // 0.
    dataFirst.dataFirst = true;
    WavFile manyChannels; // as many as a WAV's speaker positions
    manyChannels.channels = 18;
    manyChannels.frames = 4410;
    WavFile crowd;
    // Well formed apart from the absurd channel count, which is thus the reason for the refusal;
    // 18 channels are still accepted.
    crowd.channels = 5635;
    crowd.frames = 1;
    // The cut at 30 bytes leaves the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16
    // format bytes.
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
            {"18-channels", Write(manyChannels), 0.1},
            {"5635-channels", Write(crowd), 0.0}, // no player plays it: refused
        },
        ".wav", ReadWavDuration);
}

TEST(AudioDuration, WhatIsWrongWithAFileIsToldBesideItsLength)
{
    WavFile second;
    WavFile crowd;
    crowd.channels = 5635;
    crowd.frames = 1;
    // The promised length is filled in for a file that ends early and stays 0 otherwise, even for
    // a whole file. cut.mp3 holds 0.026 s of a promised 6.034 s.
    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
        AudioFileProblem problem;
        double seconds;
        double promised;
    } cases[] = {
        {"whole.mp3", Write(Mp3({128}, 231, Mp3HeaderFrame::Xing)), AudioFileProblem::None,
         1152.0 * 231 / 44100, 0.0},
        {"cut.mp3", WriteCut(Mp3({128}, 231, Mp3HeaderFrame::Xing), 700), AudioFileProblem::EndsEarly,
         1152.0 / 44100, 1152.0 * 231 / 44100},
        {"cut.wav", WriteCut(second, 44 + 17640), AudioFileProblem::EndsEarly, 0.1, 1.0},
        {"crowd.wav", Write(crowd), AudioFileProblem::UnplayableChannels, 0.0, 0.0},
        {"whole.flac", Write(FlacHeader{}), AudioFileProblem::None, 10.0, 0.0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(c.make(path));
        const AudioFileReading r = ReadAudioFile(fs::u8path(path));
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_NEAR(r.seconds, c.seconds, 1e-6);
        EXPECT_NEAR(r.promisedSeconds, c.promised, 1e-6);
        if (c.problem == AudioFileProblem::UnplayableChannels) {
            EXPECT_EQ(r.channels, 5635u);
        }
    }
    // The length readers the player asks refuse the same header, so no decoder is handed it.
    AudioStreamLength length;
    // Uses the file the loop wrote, so it has to come after the loop while the folder still
    // exists.
    EXPECT_FALSE(ReadWavStreamLength(fs::u8path(dir.file("crowd.wav")), length));
}

TEST(AudioDuration, FlacFiles)
{
    FlacHeader tenSeconds;
    FlacHeader manyBlocks;
    manyBlocks.blocksAfter = {4, 2, 1};
    FlacHeader infoLater;
    infoLater.blocksBefore = {4, 1};
    FlacHeader unknownLength;
    // FLAC uses 0 for an unknown number of samples, so no length can be given.
    unknownLength.totalSamples = 0;
    FlacHeader hiRes;
    hiRes.sampleRate = 96000;
    hiRes.totalSamples = 48000;
    // A ten-byte ID3v2 header whose last byte gives the size 10, then ten bytes of tag: the stream
    // starts at byte 20. The zeros are added as counted strings because a plain literal would end
    // at the first one.
    std::string tagged = "ID3\x04" + std::string(5, '\0') + "\x0A" + std::string(10, '\0');
    // The cut at 20 bytes leaves the marker, the block header and 12 of the 34 STREAMINFO bytes.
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
                 // The argument is evaluated before WriteFile runs, so the old content is read
                 // before the same file is written again.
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
    // The content is a good MP3, so the zero can come only from the extension.
    ASSERT_TRUE(WriteSilentMp3(dir.file("song.OGG"), 10));
    EXPECT_EQ(ReadAudioDuration(fs::u8path(dir.file("song.OGG"))), 0.0);
    ASSERT_TRUE(WriteSilentMp3(dir.file("LOUD.MP3"), 10));
    EXPECT_NEAR(ReadAudioDuration(fs::u8path(dir.file("LOUD.MP3"))), 0.008 / 128 * 4170, 1e-9);
}
