#pragma once
// The state of a Random Single Song batch between clicks, and the texts and choices it
// makes without a window: the random song of a batch started without a generated list,
// the "Paused" status line and the genre pool of the show builders.

#include "audio/AudioTrack.h"
#include "show/SongFitting.h"

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

/// The answer of the between-songs question.
enum class NextAction { Pause = 0, FinishWithSelected = 1, Stop = 2 };

/// One batch of single-song exports. It survives between clicks while paused.
struct SingleSongBatchState {
    std::vector<AudioTrack> queue; ///< export order
    std::size_t position = 0;      ///< the next song to export
    bool active = false;           ///< running inside a click, or paused
    bool fromGeneratedList = false;
    bool finishWithSelected = false;
    /// Per cleaned folder name, how many songs of the batch asked for it (emptied when a
    /// new batch starts, not when one ends).
    std::map<std::string, int> folderNameUses;

    /// A new batch over queue: position 0, no Finish with Selected, fresh folder numbering.
    void Start(std::vector<AudioTrack> songs, bool fromGenerated);
    /// Ends the batch (the folder numbering stays).
    void Reset();
    /// Whether the export at position shows its completion box: always, except during
    /// Finish with Selected, where only the last song's export does.
    bool ShowsCompletionBox() const;
};

/// The songs of pool a batch without a generated list may draw: duration above 0 and, with
/// uniqueSongs, not used (isUsed may be empty). Pool order.
std::vector<AudioTrack> SingleSongCandidates(const std::vector<AudioTrack>& pool, bool uniqueSongs,
                                             const SongUsedTest& isUsed);

/// The one song of such a batch: the candidates shuffled, the first taken. Empty for none.
std::vector<AudioTrack> DrawSingleSong(std::vector<AudioTrack> candidates, std::mt19937& generator);

/// The next song as the "Paused" status names it: its title, else its file name without the
/// extension, "_" read as blanks, " - " and the artist appended; "Unknown" for no name.
std::string NextSongStatusName(const AudioTrack& song);

/// The slides a song of seconds is said to need in the "Paused" status: covering the song
/// (rounded up, at least 1; 0 for no length), with the raw transition length that is in use.
int PausedImageEstimate(double seconds, int imageSeconds, bool useTransitions, double transitionSeconds);

/// "Paused. Next: %s | Dur: %s | Images: %d | Remaining: %zu of %zu (%d%%)" for the batch's
/// next song. The batch must have a next song.
std::string PausedStatusText(const SingleSongBatchState& batch, int imageSeconds, bool useTransitions,
                             double transitionSeconds);
