// MP3 through libmpg123: exact lengths of hand-built files of every MPEG version,
// with and without VBR header frames and tags, decoded samples, and damaged files
// that open without harm.
#include "media/AudioFormats.h"
#include "media/AudioLength.h"
#include "support/AudioFixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using pictavo_test::Mp3HeaderFrame;
using pictavo_test::MpegVersion;
using pictavo_test::SilentMp3;
using pictavo_test::TempDir;

namespace {

std::unique_ptr<juce::AudioFormatReader> OpenWithProgramFormats(const std::string& path)
{
    juce::AudioFormatManager manager;
    RegisterPictavoAudioFormats(manager);
    const auto absolute = std::filesystem::absolute(std::filesystem::u8path(path));
    return std::unique_ptr<juce::AudioFormatReader>(
        manager.createReaderFor(juce::File(juce::String::fromUTF8(absolute.u8string().c_str()))));
}

struct Decoded {
    bool allReadsOk = true;
    bool allFinite = true;
    float peak = 0.0f;
};

/// Reads the whole file in uneven blocks, then a block from the middle (a seek back)
/// and one reaching past the end.
Decoded DecodeEverything(juce::AudioFormatReader& reader)
{
    Decoded result;
    const int channels = static_cast<int>(reader.numChannels);
    juce::AudioBuffer<float> buffer(channels, 1000);
    auto take = [&](juce::int64 start, int count) {
        buffer.clear();
        result.allReadsOk = reader.read(&buffer, 0, count, start, true, true) && result.allReadsOk;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i) {
                const float v = buffer.getSample(ch, i);
                result.allFinite = result.allFinite && std::isfinite(v);
                result.peak = std::max(result.peak, std::abs(v));
            }
    };
    for (juce::int64 at = 0; at < reader.lengthInSamples; at += 997)
        take(at, static_cast<int>(std::min<juce::int64>(997, reader.lengthInSamples - at)));
    take(reader.lengthInSamples / 2, 1000);
    take(std::max<juce::int64>(0, reader.lengthInSamples - 500), 1000);
    return result;
}

struct LengthCase {
    const char* name;
    SilentMp3 mp3;
    double sampleRate;
    unsigned int channels;
    juce::int64 samples;
};

SilentMp3 Mp3(MpegVersion version, int rate, bool stereo, std::vector<int> kbps, int frames,
              Mp3HeaderFrame header = Mp3HeaderFrame::None, int headerFrames = -1, int id3v2Bytes = 0)
{
    SilentMp3 mp3;
    mp3.version = version;
    mp3.sampleRate = rate;
    mp3.stereo = stereo;
    mp3.bitratesKbps = std::move(kbps);
    mp3.frameCount = frames;
    mp3.headerFrame = header;
    mp3.headerFrameCount = headerFrames;
    mp3.id3v2Bytes = id3v2Bytes;
    return mp3;
}

} // namespace

// Every audio frame counts, the Xing/Info header frame does not (it carries no audio),
// and a header frame's own count is never trusted over the frames themselves.
TEST(Mpg123Format, LengthIsFramesTimesSamplesPerFrame)
{
    using V = MpegVersion;
    using H = Mp3HeaderFrame;
    const std::vector<LengthCase> cases = {
        {"mpeg1_44k_cbr", Mp3(V::Mpeg1, 44100, true, {128}, 40), 44100, 2, 40 * 1152},
        {"mpeg2_22k_cbr", Mp3(V::Mpeg2, 22050, true, {64}, 40), 22050, 2, 40 * 576},
        {"mpeg25_8k_mono", Mp3(V::Mpeg25, 8000, false, {16}, 40), 8000, 1, 40 * 576},
        {"id3v2_in_front", Mp3(V::Mpeg1, 44100, true, {128}, 40, H::None, -1, 4096), 44100, 2, 40 * 1152},
        {"vbr_no_header", Mp3(V::Mpeg1, 44100, true, {32, 320, 128, 64}, 41), 44100, 2, 41 * 1152},
        {"vbr_xing", Mp3(V::Mpeg1, 44100, true, {32, 320, 128, 64}, 41, H::Xing), 44100, 2, 41 * 1152},
        {"cbr_info", Mp3(V::Mpeg1, 48000, false, {192}, 30, H::Info), 48000, 1, 30 * 1152},
        {"mpeg2_vbr_xing", Mp3(V::Mpeg2, 24000, false, {8, 160, 64}, 50, H::Xing), 24000, 1, 50 * 576},
        {"mpeg25_vbr_xing_id3v2", Mp3(V::Mpeg25, 11025, true, {32, 8, 64}, 35, H::Xing, -1, 600), 11025, 2,
         35 * 576},
        {"xing_undercounts", Mp3(V::Mpeg1, 32000, true, {40, 96}, 41, H::Xing, 10), 32000, 2, 41 * 1152},
        {"xing_overcounts", Mp3(V::Mpeg1, 32000, true, {40, 96}, 41, H::Xing, 400), 32000, 2, 41 * 1152},
    };

    TempDir dir;
    AudioLengthReader lengths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".mp3");
        ASSERT_TRUE(pictavo_test::WriteSilentMp3(path, c.mp3));
        ASSERT_EQ(c.samples, c.mp3.frameCount * pictavo_test::Mp3SamplesPerFrame(c.mp3.version));

        auto reader = OpenWithProgramFormats(path);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getFormatName(), "MP3 file");
        EXPECT_EQ(reader->lengthInSamples, c.samples);
        EXPECT_EQ(reader->sampleRate, c.sampleRate);
        EXPECT_EQ(reader->numChannels, c.channels);
        EXPECT_EQ(reader->bitsPerSample, 32u);
        EXPECT_TRUE(reader->usesFloatingPointData);

        // Silent frames decode as silence, through seeks and past the end.
        const Decoded decoded = DecodeEverything(*reader);
        EXPECT_TRUE(decoded.allReadsOk);
        EXPECT_TRUE(decoded.allFinite);
        EXPECT_EQ(decoded.peak, 0.0f);

        // The program's length reader agrees.
        int64_t samples = 0;
        double rate = 0;
        ASSERT_TRUE(lengths.ReadLength(path, samples, rate));
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(rate, c.sampleRate);
    }
}

// Files a music folder may hold by accident or damage: none may crash or read out of
// bounds (the sanitizer build runs this too); each is refused or gives at most a frame.
TEST(Mpg123Format, DamagedFilesAreRefusedOrTiny)
{
    TempDir dir;
    const auto frameOfSilence = [&] {
        const std::string path = dir.file("one.mp3");
        EXPECT_TRUE(pictavo_test::WriteSilentMp3(path, 1));
        return pictavo_test::ReadFile(path);
    }();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // A frame header asking for intensity stereo, cut off after ten bytes.
        {"short_intensity_stereo",
         std::string("\xff\xfb\x69\x5d\x00\x00\x62\xa8\x00\xc1\x6e\x6e\x6e\x45", 14)},
        {"empty", ""},
        {"text", "not audio at all, though the name says mp3"},
        {"half_a_frame", frameOfSilence.substr(0, frameOfSilence.size() / 2)},
        {"header_only", frameOfSilence.substr(0, 4)},
    };

    AudioLengthReader lengths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".mp3");
        pictavo_test::WriteFile(path, c.bytes);

        auto reader = OpenWithProgramFormats(path);
        if (reader != nullptr) {
            EXPECT_LE(reader->lengthInSamples, 1152);
            const Decoded decoded = DecodeEverything(*reader);
            EXPECT_TRUE(decoded.allFinite);
        }
        int64_t samples = 0;
        double rate = 0;
        if (lengths.ReadLength(path, samples, rate)) {
            EXPECT_LE(samples, 1152);
        }
    }
}

// Decoded from a stream given to the format directly, as playback will: the format is
// found by content, not by a file name.
TEST(Mpg123Format, ReadsFromAnyInputStream)
{
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    ASSERT_TRUE(pictavo_test::WriteSilentMp3(path, 12));
    const std::string bytes = pictavo_test::ReadFile(path);

    juce::AudioFormatManager manager;
    RegisterPictavoAudioFormats(manager);
    std::unique_ptr<juce::AudioFormatReader> reader(
        manager.createReaderFor(std::make_unique<juce::MemoryInputStream>(bytes.data(), bytes.size(), true)));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getFormatName(), "MP3 file");
    EXPECT_EQ(reader->lengthInSamples, 12 * 1152);
    EXPECT_TRUE(DecodeEverything(*reader).allReadsOk);
}
