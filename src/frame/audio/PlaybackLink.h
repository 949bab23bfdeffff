#pragma once
// What the rest of the window asks of playback: whether songs play, stop them, play a
// queue, or take a new queue without playing it. The playback controller provides it.
#include "audio/AudioTrack.h"

#include <vector>

class PlaybackLink {
public:
    virtual ~PlaybackLink() = default;
    /// Whether a playback runs (paused or not).
    virtual bool Playing() const = 0;
    /// Stops and releases the playback worker, if any; announce says "Audio stopped.".
    virtual void Stop(bool announce) = 0;
    /// Makes queue the play queue and plays it from start (refused while a scan or copy runs).
    virtual void Play(std::vector<AudioTrack> queue, int start) = 0;
    /// Makes queue the play queue without playing (a list's selection changed).
    virtual void SetQueue(std::vector<AudioTrack> queue, int index) = 0;
};
