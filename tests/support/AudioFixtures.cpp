/*
 * Generates 440 Hz stereo test tones and stores them through JUCE. The two public functions differ
 * only in the format object they pass to WriteTone, which makes the parent folder, replaces the
 * target file and streams the samples block by block. A stream or writer that cannot be made, or a
 * refused write, comes back as false.
 */
#include "support/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace pictavo_test {

namespace {

bool WriteTone(juce::AudioFormat& format, const std::string& path, double seconds, double rate)
{
    const auto absolute = std::filesystem::absolute(std::filesystem::u8path(path));
    std::filesystem::create_directories(absolute.parent_path());
    const juce::File file(juce::String::fromUTF8(absolute.u8string().c_str()));
    // FileOutputStream continues at the end of an existing file, so an old one must go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), rate, 2, 16, {}, 0));
    if (!writer) return false;
    // Given up only after the null check: without a writer, the unique_ptr still has to free the
    // stream.
    stream.release(); // the writer owns it now
    const int total = static_cast<int>(std::llround(seconds * rate));
    juce::AudioBuffer<float> buffer(2, 4096);
    int written = 0;
    while (written < total) {
        // One second at 44100 Hz takes ten blocks of 4096 and a last one of 3140; counting from
        // written + i keeps the phase continuous between blocks.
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

} // namespace pictavo_test
