#include "support/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace pictavo_test {

namespace {

bool WriteTone(juce::AudioFormat& format, const std::string& path, double seconds, double rate)
{
    const auto absolute = std::filesystem::absolute(std::filesystem::u8path(path));
    std::filesystem::create_directories(absolute.parent_path());
    const juce::File file(juce::String::fromUTF8(absolute.u8string().c_str()));
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), rate, 2, 16, {}, 0));
    if (!writer) return false;
    stream.release(); // the writer owns it now
    const int total = static_cast<int>(std::llround(seconds * rate));
    juce::AudioBuffer<float> buffer(2, 4096);
    int written = 0;
    while (written < total) {
        const int n = std::min(4096, total - written);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i,
                                 0.25f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 *
                                                                     (written + i) / rate)));
        if (!writer->writeFromAudioSampleBuffer(buffer, 0, n)) return false;
        written += n;
    }
    return true;
}

} // namespace

bool WriteWavTone(const std::string& path, double seconds, double sampleRate)
{
    juce::WavAudioFormat wav;
    return WriteTone(wav, path, seconds, sampleRate);
}

bool WriteFlacTone(const std::string& path, double seconds, double sampleRate)
{
    juce::FlacAudioFormat flac;
    return WriteTone(flac, path, seconds, sampleRate);
}

namespace {

int SampleRateIndex(MpegVersion version, int rate)
{
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const auto& rates = kRates[static_cast<int>(version)];
    for (int i = 0; i < 3; ++i)
        if (rates[i] == rate) return i;
    return -1;
}

// Layer III bit rates in kbit/s by index; index 0 (free format) is not used.
const int* BitrateTable(MpegVersion version)
{
    static const int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return version == MpegVersion::Mpeg1 ? kMpeg1 : kMpeg2;
}

int BitrateIndex(MpegVersion version, int kbps)
{
    for (int i = 1; i < 15; ++i)
        if (BitrateTable(version)[i] == kbps) return i;
    return -1;
}

int SideInfoBytes(MpegVersion version, bool stereo)
{
    if (version == MpegVersion::Mpeg1) return stereo ? 32 : 17;
    return stereo ? 17 : 9;
}

// One Layer III frame without CRC or padding: the header, then zeros (side information
// and main data), which decode as silence. Empty for a rate or bit rate the version lacks.
std::vector<unsigned char> SilentFrame(const SilentMp3& mp3, int kbps)
{
    const int rateIndex = SampleRateIndex(mp3.version, mp3.sampleRate);
    const int bitrateIndex = BitrateIndex(mp3.version, kbps);
    if (rateIndex < 0 || bitrateIndex < 0) return {};
    const int coefficient = mp3.version == MpegVersion::Mpeg1 ? 144000 : 72000;
    std::vector<unsigned char> frame(static_cast<size_t>(coefficient * kbps / mp3.sampleRate), 0);
    static const int kVersionBits[] = {3, 2, 0};
    frame[0] = 0xFF;
    // Sync, version, layer III (01), no CRC.
    frame[1] = static_cast<unsigned char>(0xE0 | kVersionBits[static_cast<int>(mp3.version)] << 3 | 0x03);
    frame[2] = static_cast<unsigned char>(bitrateIndex << 4 | rateIndex << 2);
    // Joint stereo (mid/side) or single channel; original.
    frame[3] = mp3.stereo ? 0x64 : 0xC4;
    return frame;
}

void PutBigEndian(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void PutSynchsafe(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<unsigned char>((value >> (21 - 7 * i)) & 0x7F);
}

// An ID3v2.4 tag of exactly `bytes` bytes: one PRIV frame whose data looks like MPEG
// frame headers, then zero padding. Empty when it does not fit.
std::vector<unsigned char> Id3v2Tag(int bytes)
{
    const std::string owner = "pictavo";
    std::vector<unsigned char> body(owner.begin(), owner.end());
    body.push_back(0);
    for (int i = 0; i < 4; ++i) body.insert(body.end(), {0xFF, 0xFB, 0x90, 0x64});
    const size_t used = 10 + 10 + body.size();
    if (bytes < 0 || static_cast<size_t>(bytes) < used) return {};
    std::vector<unsigned char> tag(static_cast<size_t>(bytes), 0);
    tag[0] = 'I';
    tag[1] = 'D';
    tag[2] = '3';
    tag[3] = 4;
    PutSynchsafe(tag, 6, static_cast<uint32_t>(bytes - 10));
    const char* id = "PRIV";
    std::copy(id, id + 4, tag.begin() + 10);
    PutSynchsafe(tag, 14, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), tag.begin() + 20);
    return tag;
}

uint16_t LameTagCrc(const unsigned char* data, size_t size)
{
    // CRC-16 (polynomial 0x8005, reflected, starting at 0), as the LAME tag stores it.
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The header frame LAME writes before the audio: silent, with, right after the side
// information, the Xing fields (tag, flags, frame count, byte count, seek table,
// quality) and the LAME extension, whose encoder delay and padding a gapless decoder
// would trim. At the smallest bit rate whose frame holds all of it.
std::vector<unsigned char> HeaderFrame(const SilentMp3& mp3, size_t audioBytes)
{
    const size_t at = 4 + static_cast<size_t>(SideInfoBytes(mp3.version, mp3.stereo));
    const size_t lameAt = at + 4 + 4 + 4 + 4 + 100 + 4;
    const size_t crcAt = lameAt + 34;
    std::vector<unsigned char> frame;
    for (int i = 1; i < 15 && frame.size() < crcAt + 2; ++i)
        frame = SilentFrame(mp3, BitrateTable(mp3.version)[i]);
    if (frame.size() < crcAt + 2) return {};

    const char* tag = mp3.headerFrame == Mp3HeaderFrame::Xing ? "Xing" : "Info";
    std::copy(tag, tag + 4, frame.begin() + static_cast<std::ptrdiff_t>(at));
    PutBigEndian(frame, at + 4, 0xF); // frames, bytes, seek table and quality present
    const int frames = mp3.headerFrameCount >= 0 ? mp3.headerFrameCount : mp3.frameCount;
    PutBigEndian(frame, at + 8, static_cast<uint32_t>(frames));
    const auto totalBytes = static_cast<uint32_t>(frame.size() + audioBytes);
    PutBigEndian(frame, at + 12, totalBytes);
    for (size_t i = 0; i < 100; ++i) frame[at + 16 + i] = static_cast<unsigned char>(i * 256 / 100);
    PutBigEndian(frame, at + 116, 50);

    const std::string encoder = "LAME3.100";
    std::copy(encoder.begin(), encoder.end(), frame.begin() + static_cast<std::ptrdiff_t>(lameAt));
    frame[lameAt + 9] = mp3.headerFrame == Mp3HeaderFrame::Xing ? 0x04 : 0x01; // VBR or CBR
    frame[lameAt + 10] = 0xC4;                                                 // lowpass 19.6 kHz
    // Encoder delay and padding, 12 bits each.
    const uint32_t delayAndPadding = kMp3EncoderDelay << 12 | kMp3EncoderPadding;
    frame[lameAt + 21] = static_cast<unsigned char>(delayAndPadding >> 16);
    frame[lameAt + 22] = static_cast<unsigned char>(delayAndPadding >> 8);
    frame[lameAt + 23] = static_cast<unsigned char>(delayAndPadding);
    PutBigEndian(frame, lameAt + 28, totalBytes); // music length
    const uint16_t crc = LameTagCrc(frame.data(), crcAt);
    frame[crcAt] = static_cast<unsigned char>(crc >> 8);
    frame[crcAt + 1] = static_cast<unsigned char>(crc);
    return frame;
}

} // namespace

int Mp3SamplesPerFrame(MpegVersion version)
{
    return version == MpegVersion::Mpeg1 ? 1152 : 576;
}

bool WriteSilentMp3(const std::string& path, const SilentMp3& mp3)
{
    if (mp3.bitratesKbps.empty() || mp3.frameCount < 0) return false;
    std::vector<unsigned char> audio;
    for (int i = 0; i < mp3.frameCount; ++i) {
        const auto frame =
            SilentFrame(mp3, mp3.bitratesKbps[static_cast<size_t>(i) % mp3.bitratesKbps.size()]);
        if (frame.empty()) return false;
        audio.insert(audio.end(), frame.begin(), frame.end());
    }

    std::vector<unsigned char> headerFrame;
    if (mp3.headerFrame != Mp3HeaderFrame::None) {
        headerFrame = HeaderFrame(mp3, audio.size());
        if (headerFrame.empty()) return false;
    }

    std::vector<unsigned char> tag;
    if (mp3.id3v2Bytes > 0) {
        tag = Id3v2Tag(mp3.id3v2Bytes);
        if (tag.empty()) return false;
    }

    std::filesystem::create_directories(
        std::filesystem::absolute(std::filesystem::u8path(path)).parent_path());
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto* part : {&tag, &headerFrame, &audio})
        out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
    return static_cast<bool>(out);
}

bool WriteSilentMp3(const std::string& path, int frameCount)
{
    // MPEG-1 Layer III, 128 kbit/s at 44.1 kHz, joint stereo: 417-byte frames.
    SilentMp3 mp3;
    mp3.frameCount = frameCount;
    return WriteSilentMp3(path, mp3);
}

} // namespace pictavo_test
