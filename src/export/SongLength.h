#pragma once
#include <cstdint>
#include <functional>
#include <string>

/// Reads a song's length in samples and its sample rate; false when the file cannot be
/// read. The audio side supplies the real reader, so the writers never open audio
/// formats themselves; an empty reader leaves every length unknown (0 frames).
using SongLengthReader =
    std::function<bool(const std::string& path, int64_t& lengthInSamples, double& sampleRate)>;
