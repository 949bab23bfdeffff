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

    /// The song's length: WAV and FLAC from the program's header readers (a header they
    /// refuse gives false and a log line; the decoder never sees it), other formats from the
    /// decoder, which opens the file once. False when nothing can read it.
    bool ReadLength(const std::string& path, int64_t& lengthInSamples, double& sampleRate);
    /// The decoder's own reading of any format (what the header readers are checked against).
    bool ReadLengthWithDecoder(const std::string& path, int64_t& lengthInSamples, double& sampleRate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Whether a WAV or FLAC file's header is one the program's header readers refuse (any other
/// format: false). Such a file is never handed to the toolkit's decoders, whose WAV parser
/// misbehaves on damaged headers.
bool IsRefusedSongHeader(const std::string& path);

/// A song-length reader for the writers, backed by one AudioLengthReader for its life.
SongLengthReader MakeSongLengthReader();
