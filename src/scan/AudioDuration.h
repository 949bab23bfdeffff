#pragma once
// Playing times of MP3, WAV and FLAC files read from their headers, without decoding:
// what the audio scan stores in the library's duration column. Every reader returns
// seconds, or 0.0 when the file does not tell (missing, unreadable, damaged, unknown
// length); none of them reports or logs anything.

#include <cstdint>
#include <filesystem>
#include <string>

/// MP3 (MPEG audio Layer I, II or III, MPEG-1, 2 and 2.5): the frame count of a Xing/Info
/// or VBRI header; without one, the bit rate over the bytes after the ID3v2 tag when the
/// bit rate is constant, else the frames counted one by one over the whole file. A header
/// whose frames (or byte count) the file's bytes cannot hold belongs to a file that ends
/// early: its length is that of the whole frames that are there.
double ReadMp3Duration(const std::filesystem::path& path);
/// RIFF WAVE: the "data" chunk's bytes (as far as the file holds them) over the byte rate
/// that the "fmt " chunk before it gives; 0 for more than kMaxWavChannels channels.
double ReadWavDuration(const std::filesystem::path& path);
/// FLAC: total samples over the sample rate of the STREAMINFO block.
double ReadFlacDuration(const std::filesystem::path& path);

/// A song's length as its header gives it.
struct AudioStreamLength {
    std::int64_t frames = 0; ///< sample frames (one sample of every channel)
    double sampleRate = 0.0;
    double seconds = 0.0;
};
/// The WAV header's length (the same reading as ReadWavDuration); false, with nothing set,
/// when ReadWavDuration would give 0 (a refused channel count included).
bool ReadWavStreamLength(const std::filesystem::path& path, AudioStreamLength& out);
/// The FLAC STREAMINFO's length (the same reading as ReadFlacDuration); false when it gives 0.
bool ReadFlacStreamLength(const std::filesystem::path& path, AudioStreamLength& out);

/// The reader for a file's extension (ASCII case ignored): ".mp3", ".wav" or ".flac";
/// 0.0 for any other extension.
double ReadAudioDuration(const std::filesystem::path& path);

/// The most channels a WAV header may claim and still be read: the speaker positions a WAV
/// channel mask can name. A header claiming more describes no file anyone plays, and the
/// decoders must never be handed one (the length readers refuse it).
inline constexpr unsigned kMaxWavChannels = 18;

/// What is wrong with a song file, beyond its length, as its header shows it.
enum class AudioFileProblem {
    None,
    EndsEarly,          ///< the header promises more than the bytes that are there hold
    UnplayableChannels, ///< a WAV header claims more channels than any player plays
};

/// A song's length as the bytes that are there give it, and what is wrong with the file.
struct AudioFileReading {
    double seconds = 0.0; ///< the length the file holds; 0 when it cannot tell (or refuses)
    AudioFileProblem problem = AudioFileProblem::None;
    double promisedSeconds = 0.0; ///< EndsEarly: the length the header promises
    unsigned channels = 0;        ///< UnplayableChannels: the count the header claims
};

/// ReadAudioDuration with the reason a file is shorter than it says, or refused. The scan
/// stores seconds and names the file in its log when problem is not None. FLAC is read from
/// its STREAMINFO alone (its frames are compressed, so a cut cannot be told from its header).
AudioFileReading ReadAudioFile(const std::filesystem::path& path);
