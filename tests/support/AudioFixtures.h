#pragma once
#include "support/SongFiles.h"

#include <string>

namespace pictavo_test {

/// Writes a 16-bit stereo sine tone as WAV (through JUCE's writer).
bool WriteWavTone(const std::string& path, double seconds, double sampleRate = 44100.0);
/// Writes a 16-bit stereo sine tone as FLAC (through JUCE's writer).
bool WriteFlacTone(const std::string& path, double seconds, double sampleRate = 44100.0);

} // namespace pictavo_test
