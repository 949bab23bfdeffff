#pragma once
#include <string>
#include <vector>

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

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

/// What comes before the audio frames of a SilentMp3: nothing, a VBR header frame
/// ("Xing") or a CBR one ("Info"), as LAME writes them, with the LAME extension naming
/// kMp3EncoderDelay and kMp3EncoderPadding. The header frame carries no audio.
enum class Mp3HeaderFrame { None, Xing, Info };
/// Samples a gapless decoder would drop at the start and the end of a file with a header frame.
constexpr unsigned kMp3EncoderDelay = 576;
constexpr unsigned kMp3EncoderPadding = 1000;

/// A silent Layer III file built by hand, frame by frame: valid headers, zeroed side
/// information and main data (which decode as silence).
struct SilentMp3 {
    MpegVersion version = MpegVersion::Mpeg1;
    int sampleRate = 44100; ///< one of the version's three rates
    bool stereo = true;
    /// Bit rates in kbit/s, cycled over the frames: one value makes a CBR file.
    std::vector<int> bitratesKbps = {128};
    int frameCount = 100; ///< audio frames, the header frame not included
    Mp3HeaderFrame headerFrame = Mp3HeaderFrame::None;
    /// Frame count written in the header frame; -1 writes frameCount.
    int headerFrameCount = -1;
    /// > 0: an ID3v2.4 tag of this many bytes in front, whose private frame holds bytes
    /// that look like an MPEG frame header.
    int id3v2Bytes = 0;
};

/// Writes the file; false for a rate or bit rate the version does not have.
bool WriteSilentMp3(const std::string& path, const SilentMp3& mp3);
/// 1152 for MPEG-1 Layer III, 576 for MPEG-2 and 2.5.
int Mp3SamplesPerFrame(MpegVersion version);

} // namespace pictavo_test
