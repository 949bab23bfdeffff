#pragma once
// "Adjust Video Duration for Audio": the length of the songs a show is being fitted to. That
// is the generated list while it holds songs; once "Use Generated Audio" has copied them into
// the audio work folder (and emptied the list), it is the songs copied there.

#include "audio/AudioTrack.h"

#include <cstddef>
#include <string>
#include <vector>

/// The songs' total and where it came from.
struct AudioLengthForVideo {
    double seconds = 0.0;         ///< 0: no songs with a length
    std::size_t songs = 0;        ///< the songs counted
    bool fromCopiedSongs = false; ///< the work folder's songs (the generated list had none)
};

/// The generated list's total when it has songs with a length; else the total of the songs
/// the track manifest of audioWorkFolder lists that are there (read from their headers).
AudioLengthForVideo AudioLengthForVideoDuration(const std::vector<AudioTrack>& generated,
                                                const std::string& audioWorkFolder);
