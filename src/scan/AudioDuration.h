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
/// bit rate is constant, else the frames counted one by one over the whole file.
double ReadMp3Duration(const std::filesystem::path& path);
/// RIFF WAVE: the "data" chunk's bytes (as far as the file holds them) over the byte rate
/// that the "fmt " chunk before it gives.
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
/// when ReadWavDuration would give 0.
bool ReadWavStreamLength(const std::filesystem::path& path, AudioStreamLength& out);
/// The FLAC STREAMINFO's length (the same reading as ReadFlacDuration); false when it gives 0.
bool ReadFlacStreamLength(const std::filesystem::path& path, AudioStreamLength& out);

/// The reader for a file's extension (ASCII case ignored): ".mp3", ".wav" or ".flac";
/// 0.0 for any other extension.
double ReadAudioDuration(const std::filesystem::path& path);
