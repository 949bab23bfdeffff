#pragma once
// The rules behind the audio page's transport: which songs a press of "Play" queues,
// where "Play Next" and "Play Prev" go, how a playing song's progress is reported, and
// how the generated list is reordered. Free of any toolkit so they are tested as tables.

#include "audio/AudioTrack.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The songs "Play" queues: the selected rows of the generated list in list order, else
/// the whole generated list, else (songs view only) the selected rows of the available
/// list. Row numbers outside their list are ignored; rows need not be sorted.
std::vector<AudioTrack> SelectPlaybackSongs(const std::vector<AudioTrack>& generated,
                                            std::vector<int> generatedSelection, int viewMode,
                                            const std::vector<AudioTrack>& viewSongs,
                                            std::vector<int> availableSelection);

struct QueuePathReport {
    int fixed = 0;   ///< songs whose stored path was gone and that were found elsewhere
    int missing = 0; ///< songs dropped because no file was found
};

/// Replaces the path of every queued song whose file is gone with what resolve finds
/// (an empty answer means missing) and drops the songs still without a file, keeping the
/// order of the rest. exists tells whether a path names an existing file.
QueuePathReport ResolveQueuePaths(std::vector<AudioTrack>& queue,
                                  const std::function<bool(const std::string&)>& exists,
                                  const std::function<std::string(const AudioTrack&)>& resolve);

/// The song "Play Next" starts, counted from the song that plays now (or the one the last
/// playback started from when nothing plays); nothing past the last song.
std::optional<int> NextPlaybackIndex(int currentIndex, int queueSize);
/// The song "Play Prev" starts; nothing before the first song.
std::optional<int> PrevPlaybackIndex(int currentIndex, int queueSize);

/// Position in percent of a song of lengthSeconds at positionSeconds: rounded half away
/// from zero and kept within 0..100 (a length of 0 or less counts as a microsecond).
int PlaybackPercent(double positionSeconds, double lengthSeconds);
/// The gain for a volume: kept within 0..1, not-a-number counts 0.
double ClampVolume(double volume);
/// "audio playback: <file name> (<n>/<size>)" for the song at index.
std::string PlaybackProgressText(const std::string& fileName, int index, int queueSize);

/// The numbers of one window's playback runs. Every start takes the next number and hands
/// it to its worker; the worker's completion carries it back, and only the current run's
/// completion ends the playback: a run replaced by Next, Prev or another Play is stale.
/// Used on the user-interface thread only.
class PlaybackRuns {
public:
    /// Starts a new run (the first is 1) and returns its number.
    std::uint64_t Begin() { return ++current_; }
    /// The number of the latest run (0 before the first).
    std::uint64_t Current() const { return current_; }
    /// Whether a completion carrying run belongs to the latest run.
    bool IsCurrent(std::uint64_t run) const { return run == current_; }

private:
    std::uint64_t current_ = 0;
};

/// The ways the generated list's context menu moves the selected songs.
enum class GeneratedMove { Top = 0, Bottom = 1, Up = 2, Down = 3 };

/// The generated list after moving the selected rows: to the top or bottom keeping their
/// order, or the block from the first to the last selected row (unselected rows inside
/// it included) one place up or down. Rows outside the list are ignored; nothing moves
/// past either end.
std::vector<AudioTrack> MoveGeneratedSongs(const std::vector<AudioTrack>& songs,
                                           std::vector<int> selectedRows, GeneratedMove move);
