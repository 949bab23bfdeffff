#pragma once
// The generated list: the songs the user lines up for a show, in play and copy order.
// Row texts, totals, adding from the available list (with "Unique Songs" keeping used
// songs out), removing rows, the selected-time sum and the texts of the question that
// offers to switch "Unique Songs" off. Toolkit-free; the window's handlers call these.

#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"

#include <functional>
#include <string>
#include <vector>

/// One row of the generated list: "artist - title (MM:SS)" ("title (..)" without artist).
std::string FormatGeneratedRow(const AudioTrack& track);
/// The " Generated Duration:" value: "%02d:%02d:%02d" of the whole part of seconds + 0.5.
std::string FormatGeneratedTotal(double seconds);

/// Whole seconds rounded to the nearest, halves away from zero; 0 for not-a-number, and
/// held inside the range of int.
int RoundSecondsHalfAway(double seconds);

/// Seconds left of the video after the generated songs (rounded), 0 when the video has no
/// length or the songs are longer.
long long RemainingVideoSeconds(long long videoSeconds, double generatedSeconds);
/// "Remaining Time: HH:MM:SS".
std::string FormatRemainingTime(long long seconds);

/// The rows an Add step leaves out because their songs are used ("Unique Songs" on):
/// selected rows inside the view, in the given order.
std::vector<int> UsedRowsInSelection(const std::vector<int>& rows, const std::vector<AudioTrack>& view,
                                     const std::function<bool(const AudioTrack&)>& isUsed);

/// Appends the view songs behind the rows, in order; rows outside the view are skipped and,
/// when skipUsed is set, so are used songs. A song already in the list is appended again.
/// Returns how many were appended.
int AppendViewRows(std::vector<AudioTrack>& generated, const std::vector<AudioTrack>& view,
                   const std::vector<int>& rows, bool skipUsed,
                   const std::function<bool(const AudioTrack&)>& isUsed);

/// Removes the rows (a row given twice removes one row; rows outside are ignored), keeping
/// the others in order. Returns how many were removed.
int RemoveRows(std::vector<AudioTrack>& generated, const std::vector<int>& rows);

/// The seconds behind the selected rows of the available list: the view songs in the songs
/// view; in the artists view every library song of the selected artists; in the albums
/// view every library song of the selected (artist, album) pairs. Rows outside are skipped.
double SelectedAudioSeconds(int viewMode, const std::vector<int>& rows, const std::vector<AudioTrack>& view,
                            const std::vector<AudioGroupRow>& groupRows,
                            const std::vector<AudioTrack>& library);

/// The question asked when "Unique Songs" left selected songs out.
struct UniqueSongsQuestion {
    std::string caption;
    std::string message;
    std::string detail; ///< one line per skipped song (at most ten, then "... and N more")
    std::string yesLabel;
    std::string noLabel;
};
UniqueSongsQuestion MakeUniqueSongsQuestion(int skippedCount, int selectedCount,
                                            const std::vector<AudioTrack>& view,
                                            const std::vector<int>& skipped);
/// What a double-click on songs reports: "Added N song(s) to generated list.", or for none
/// "No songs added (unique filter or invalid selection)."
std::string SongsAddedStatus(int added);
/// "Unique Songs disabled; added N previously skipped song(s)."
std::string UniqueSongsDisabledStatus(int added);
