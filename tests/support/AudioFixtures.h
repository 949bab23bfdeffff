#pragma once
#include <string>

namespace pictavo_test {

/// Writes a 16-bit stereo sine tone as WAV (through JUCE's writer).
bool WriteWavTone(const std::string& path, double seconds, double sampleRate = 44100.0);
/// Writes a 16-bit stereo sine tone as FLAC (through JUCE's writer).
bool WriteFlacTone(const std::string& path, double seconds, double sampleRate = 44100.0);
/// Writes frameCount silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 1152 samples each),
/// built by hand: a valid header, zeroed side information and main data.
bool WriteSilentMp3(const std::string& path, int frameCount);
/// Samples per MP3 frame of WriteSilentMp3.
constexpr int kMp3SamplesPerFrame = 1152;

} // namespace pictavo_test
