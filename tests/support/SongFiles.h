#pragma once
// Song files built byte by byte, without any audio library: MPEG Layer III frames (which
// decode as silence), RIFF WAVE files and FLAC headers, each with the oddities the duration
// readers must cope with. The JUCE-made tones are in AudioFixtures.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pictavo_test {

/// Writes frameCount silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 1152 samples each),
/// built by hand: a valid header, zeroed side information and main data.
bool WriteSilentMp3(const std::string& path, int frameCount);
/// Samples per MP3 frame of WriteSilentMp3.
constexpr int kMp3SamplesPerFrame = 1152;

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

/// What comes before the audio frames of a SilentMp3: nothing, a VBR header frame
/// ("Xing") or a CBR one ("Info"), as LAME writes them, with the LAME extension naming
/// kMp3EncoderDelay and kMp3EncoderPadding, or a Fraunhofer "VBRI" frame. The header frame
/// carries no audio.
enum class Mp3HeaderFrame { None, Xing, Info, Vbri };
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
    /// The ID3v2.4 tag closes with a footer (10 more bytes).
    bool id3v2Footer = false;
    /// Pad frames as encoders do (one byte more now and then), so the average frame length
    /// matches the bit rate exactly; off, every frame is rounded down.
    bool padding = false;
    /// Bytes between the tag and the first frame (junk, a false sync).
    std::vector<unsigned char> leadingBytes;
};

/// Writes the file; false for a rate or bit rate the version does not have.
bool WriteSilentMp3(const std::string& path, const SilentMp3& mp3);
/// 1152 for MPEG-1 Layer III, 576 for MPEG-2 and 2.5.
int Mp3SamplesPerFrame(MpegVersion version);

/// A RIFF WAVE file of silent PCM samples.
struct WavFile {
    int channels = 2;
    int sampleRate = 44100;
    int bitsPerSample = 16;
    std::int64_t frames = 44100; ///< samples per channel
    /// WAVE_FORMAT_EXTENSIBLE: a 40-byte "fmt " chunk with the PCM sub-format.
    bool extensible = false;
    /// Chunks written between "fmt " and "data" (id, body); an odd body gets its pad byte.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> extraChunks;
    /// The "data" chunk before "fmt ".
    bool dataFirst = false;
};

/// Writes the file; false when it cannot be written.
bool WriteWav(const std::string& path, const WavFile& wav);

/// The metadata of a FLAC file (no audio frames follow).
struct FlacHeader {
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16;
    std::uint64_t totalSamples = 441000;
    /// Block types written before STREAMINFO (against the format's rule, seen in the wild).
    std::vector<int> blocksBefore;
    /// Block types written after it (1 padding, 2 application, 4 Vorbis comment...).
    std::vector<int> blocksAfter;
};

/// Writes "fLaC" and the blocks; the last block is flagged last.
bool WriteFlacHeader(const std::string& path, const FlacHeader& flac);

/// Adds metadata blocks of these types (odd and even sizes) after the last metadata block of
/// an existing FLAC file, moving the last-block flag to the new last one.
bool AddFlacMetadataBlocks(const std::string& path, const std::vector<int>& types);

/// Cuts a file to its first `bytes` bytes.
bool TruncateFile(const std::string& path, std::uint64_t bytes);

} // namespace pictavo_test
