// The header readers the audio scan stores durations with against the decoders that open
// the same songs for the export and for playback: over every kind of generated file the
// two agree within one video frame (1/30 s).
#include "core/LoggerUtils.h"
#include "media/AudioLength.h"
#include "scan/AudioDuration.h"
#include "support/AudioFixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace pictavo_test;
namespace fs = std::filesystem;

namespace {

// Collects the settings that vary between the cases; fields not named here keep the defaults of
// SilentMp3. A frame lasts 1152 samples in MPEG-1 and 576 in MPEG-2 and 2.5, so the version
// affects the expected length as much as the rate does.
SilentMp3 Mp3(MpegVersion version, int rate, std::vector<int> kbps, int frames, bool padding = true)
{
    SilentMp3 mp3;
    mp3.version = version;
    mp3.sampleRate = rate;
    mp3.bitratesKbps = std::move(kbps);
    mp3.frameCount = frames;
    mp3.padding = padding;
    return mp3;
}

// Works on its own copy, so one const base such as cbr can serve several cases without one case's
// header or tag showing up in the next.
SilentMp3 With(SilentMp3 mp3, const std::function<void(SilentMp3&)>& change)
{
    change(mp3);
    return mp3;
}

} // namespace

TEST(DurationAgreement, HeaderReadersAgreeWithTheDecoderWithinOneVideoFrame)
{
    TempDir dir;
    // Forty frames at 128 kbps look like a constant bitrate, then 400 frames cycle through 96, 192
    // and 256. The true mean is about 176 kbps, so a length worked out from the opening bitrate
    // alone would come out about 1.4 times too long. The 440 entries match the frame count of the
    // case that uses them.
    std::vector<int> changing(40, 128);
    for (int i = 0; i < 400; ++i) changing.push_back(i % 3 == 0 ? 96 : i % 3 == 1 ? 192 : 256);
    // 2000 * 1152 / 44100 = 52.2 s when whole. The lambdas below hold this and the bitrate list by
    // reference, so both must live as long as the table.
    const SilentMp3 cbr = Mp3(MpegVersion::Mpeg1, 44100, {128}, 2000);

    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"cbr-mpeg1.mp3", [&](const std::string& p) { return WriteSilentMp3(p, cbr); }},
        {"cbr-mpeg1-unpadded-short.mp3", [&](const std::string& p) { return WriteSilentMp3(p, 100); }},
        {"cbr-mpeg2.mp3",
         [&](const std::string& p) { return WriteSilentMp3(p, Mp3(MpegVersion::Mpeg2, 22050, {64}, 1500)); }},
        {"cbr-mpeg25.mp3",
         [&](const std::string& p) { return WriteSilentMp3(p, Mp3(MpegVersion::Mpeg25, 11025, {32}, 800)); }},
        {"xing.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, With(Mp3(MpegVersion::Mpeg1, 44100, {96, 160, 256}, 900),
                                           [](SilentMp3& m) { m.headerFrame = Mp3HeaderFrame::Xing; }));
         }},
        {"info.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, With(cbr, [](SilentMp3& m) { m.headerFrame = Mp3HeaderFrame::Info; }));
         }},
        {"vbri-mpeg2.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, With(Mp3(MpegVersion::Mpeg2, 22050, {32, 64, 128}, 700),
                                           [](SilentMp3& m) { m.headerFrame = Mp3HeaderFrame::Vbri; }));
         }},
        {"vbr-without-header.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, Mp3(MpegVersion::Mpeg1, 44100, changing, 440));
         }},
        {"id3v2-footer.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, With(cbr, [](SilentMp3& m) {
                                       // An ID3v2 footer adds ten bytes that the tag's own size
                                       // field does not count, so a reader that skips by that size
                                       // alone lands ahead of the first frame.
                                       m.id3v2Bytes = 2048;
                                       m.id3v2Footer = true;
                                   }));
         }},
        {"false-sync-then-xing.mp3",
         [&](const std::string& p) {
             return WriteSilentMp3(p, With(Mp3(MpegVersion::Mpeg1, 44100, {128, 192}, 500), [](SilentMp3& m) {
                                       m.headerFrame = Mp3HeaderFrame::Xing;
                                       // The first bytes carry the set bits of an MPEG frame sync,
                                       // but resize keeps these four and fills up to 100 with
                                       // zeros, so no frame follows them. A reader has to search
                                       // on to reach the Xing frame.
                                       m.leadingBytes = {0xFF, 0xFB, 0x90, 0x64};
                                       m.leadingBytes.resize(100, 0);
                                   }));
         }},
        {"truncated-cbr.mp3",
         [&](const std::string& p) { return WriteSilentMp3(p, cbr) && TruncateFile(p, 400000); }},
        {"tone.wav", [](const std::string& p) { return WriteWavTone(p, 3.5); }},
        {"tone-48k.wav", [](const std::string& p) { return WriteWavTone(p, 2.0, 48000.0); }},
        {"odd-chunks.wav",
         [](const std::string& p) {
             WavFile wav;
             // RIFF pads a chunk of odd size with one byte that its size field leaves out. Sizes 3
             // and 5 catch a reader that steps by the size alone.
             wav.extraChunks = {{"LIST", {'a', 'b', 'c'}}, {"junk", {1, 2, 3, 4, 5}}};
             return WriteWav(p, wav);
         }},
        {"extensible.wav",
         [](const std::string& p) {
             WavFile wav;
             wav.extensible = true;
             // Three bytes per sample: a reader that assumed 16 bits would report one and a half
             // times the length.
             wav.bitsPerSample = 24;
             wav.frames = 96000;
             return WriteWav(p, wav);
         }},
        {"tone.flac", [](const std::string& p) { return WriteFlacTone(p, 2.5); }},
        {"several-blocks.flac",
         [](const std::string& p) {
             return WriteFlacTone(p, 1.5) && AddFlacMetadataBlocks(p, {4, 2, 1});
         }},
    };

    AudioLengthReader lengths;
    // Wrapped in the same signature as the export's reader, so both can be called alike in the
    // loop.
    const SongLengthReader decoder = [&](const std::string& path, int64_t& samples, double& rate) {
        return lengths.ReadLengthWithDecoder(path, samples, rate);
    };
    const SongLengthReader songLength = MakeSongLengthReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(c.make(path));
        int64_t samples = 0;
        double rate = 0.0;
        ASSERT_TRUE(decoder(path, samples, rate));
        // Guards the division below; a zero rate would give infinity or NaN.
        ASSERT_GT(rate, 0.0);
        const double decoded = static_cast<double>(samples) / rate;
        const double header = ReadAudioDuration(fs::u8path(path));
        // Without this, two readers that both gave 0 would count as agreeing.
        EXPECT_GT(header, 0.0);
        // One video frame is 1470 samples at 44100 Hz, a little more than one MPEG-1 frame of
        // 1152, so being one such frame off still passes. At 11025 Hz a frame of 576 samples lasts
        // 0.052 s, and being one off fails.
        EXPECT_NEAR(header, decoded, 1.0 / 30.0) << "decoded " << decoded << " s, header " << header << " s";
        // The export's song length (header readers for WAV and FLAC) agrees as well.
        ASSERT_TRUE(songLength(path, samples, rate));
        // samples and rate now hold the second reader's answer, while decoded was computed before
        // they were overwritten.
        EXPECT_NEAR(static_cast<double>(samples) / rate, decoded, 1.0 / 30.0);
    }
}

TEST(DurationAgreement, ADamagedWavOrFlacHeaderGetsLengthZeroAndALogLineWithoutReachingTheDecoder)
{
    TempDir dir;
    // Must come before the first read, so that the lines looked for below land in this test's own
    // folder.
    LoggerUtils::Init(dir.file("logs"));
    // A 24-byte WAVE_FORMAT_EXTENSIBLE header claiming 5,635 channels: the toolkit's WAV
    // parser turns that channel count into undefined behaviour.
    const std::string extensible = std::string("RIFF\x10\0\0\0WAVEfmt ", 16) + std::string("\x28\0\0\0", 4) +
                                   std::string("\xFE\xFF\x03\x16", 4);
    // The pieces contain zero bytes, so each is built with an explicit length (16 + 4 + 4). This
    // catches a miscounted piece before it is used as a case.
    ASSERT_EQ(extensible.size(), 24u);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"extensible-5635-channels.wav", extensible},
        {"empty.wav", ""},
        {"text.flac", "not a flac stream"},
        {"cut.flac", std::string("fLaC\x80\0\0\x22", 8) + std::string(10, '\0')},
    };
    const SongLengthReader songLength = MakeSongLengthReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        WriteFile(path, c.bytes);
        // Starting from -1 shows that the zeros checked below were written by the reader and not
        // left over.
        int64_t samples = -1;
        double rate = -1.0;
        EXPECT_FALSE(songLength(path, samples, rate));
        EXPECT_EQ(samples, 0);
        EXPECT_EQ(rate, 0.0);
        // The log grows from case to case; the path at the end of the message ties the line to
        // this one. The line has to be in the file by the time the reader returns.
        EXPECT_NE(ReadFile(dir.file("logs/app.log")).find("Song length unreadable (counted as 0): " + path),
                  std::string::npos);
    }
}
