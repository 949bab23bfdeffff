#pragma once
#include "export/SongLength.h"

#include <cstdint>
#include <memory>
#include <string>

/// Reads song lengths through the audio library's format manager (WAV, AIFF, FLAC, Ogg, MP3).
/// One object per export: the formats are registered once at construction.
class AudioLengthReader {
public:
    AudioLengthReader();
    ~AudioLengthReader();
    AudioLengthReader(const AudioLengthReader&) = delete;
    AudioLengthReader& operator=(const AudioLengthReader&) = delete;

    /// Opens the file once; false when no format can read it. The reader is released at once.
    bool ReadLength(const std::string& path, int64_t& lengthInSamples, double& sampleRate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A song-length reader for the writers, backed by one AudioLengthReader for its life.
SongLengthReader MakeSongLengthReader();
