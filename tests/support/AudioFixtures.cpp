#include "support/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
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
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, 2, 16, {}, 0));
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

bool WriteSilentMp3(const std::string& path, int frameCount)
{
    // MPEG-1 Layer III, no CRC (FF FB), 128 kbit/s at 44.1 kHz (90), joint stereo (64):
    // 144 * 128000 / 44100 = 417 bytes per frame without padding. After the 4-byte header
    // come 32 bytes of side information and the main data; all zero means silence.
    constexpr int kFrameBytes = 417;
    std::vector<unsigned char> frame(kFrameBytes, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0x64;
    std::filesystem::create_directories(std::filesystem::absolute(std::filesystem::u8path(path)).parent_path());
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (int i = 0; i < frameCount; ++i)
        out.write(reinterpret_cast<const char*>(frame.data()), kFrameBytes);
    return static_cast<bool>(out);
}

} // namespace pictavo_test
