#pragma once
// Turning a selection of pictures into the slides of a show: the shuffle, the pass that
// keeps a picture from following itself, the sizing to a slide count, and the names the
// copies take.

#include "core/JobProgress.h"
#include "audio/AudioTrack.h"
#include "core/FileMoves.h" // UnfinishedCopyName, for the users of the copy names

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

/// The shuffle every show builder uses: entry i, from 1 to the last, swaps with an entry
/// drawn uniformly from 0..i.
template <class T>
void ShuffleInPlace(std::vector<T>& items, std::mt19937& generator)
{
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(items[i], items[pick(generator)]);
    }
}

/// Reorders list so no entry equals (byte for byte) the one before it: an entry equal to its
/// predecessor swaps with the first later entry that differs; when only copies of it are left,
/// they go between two other entries earlier on. False (same entries, some still together)
/// only when it cannot be done: one entry fills more than half the list and one more.
bool SeparateEqualNeighbours(std::vector<std::string>& list);

/// The slide list of a random show from a separated selection: cut to count, or extended by
/// walking the selection again and again, taking each entry that differs from the last slide.
/// A count below 1 keeps the selection whole; a walk that adds nothing ends the extension.
std::vector<std::string> SizeSlideList(const std::vector<std::string>& selection, int count);

/// "Slide-0007.png": the 1-based position with four digits and the source's extension as it
/// is (".jpg" when it has none).
std::string SlideCopyName(std::size_t position, const std::string& sourcePath);

/// "slide-07.jpg" for the slide-copy worker: two digits at least, the extension in lower case.
std::string WorkerSlideName(std::size_t position, const std::string& sourcePath);

/// "0003_Intro.mp3": the order prefix and the song's file name (else the source's last component).
std::string SongCopyName(std::size_t position, const AudioTrack& song, const std::string& sourcePath);

/// A song's file on disk: its stored path when that exists, else the file found under
/// musicSourceFolder; "" when none.
std::string ResolveTrackFilePath(const AudioTrack& song, const std::string& musicSourceFolder);

/// Identity of an image file for removing repeats: lexically normal, "/" separators, ASCII
/// lower case. Only for comparing; files are always opened by their own path.
std::string MakeImagePathKey(const std::string& path);

/// What Create a Slide Show hands its worker.
struct SlideCopyPlan {
    bool ok = false;
    std::string message; ///< the refusal (when !ok)
    /// Paths on disk in slide order, as the selection resolved them.
    std::vector<std::string> slides;
    int skipped = 0; ///< selected entries that resolved to no file
};

/// Create a Slide Show's list: shuffle, drop entries equal to their predecessor, resolve
/// each relative path to a file (resolve gives "" when it cannot), keep each file once (by
/// MakeImagePathKey), and repeat that order up to imagesNeeded without two equal neighbours.
SlideCopyPlan PlanSlideCopies(std::vector<std::string> candidates,
                              const std::function<std::string(const std::string&)>& resolve, int imagesNeeded,
                              std::mt19937& generator);

/// What a slide copy did.
struct SlideCopyOutcome {
    std::size_t copied = 0;
    std::size_t missing = 0;
    std::size_t failed = 0;
    bool stopped = false;
    long long elapsedSeconds = 0;
    /// Why the copy ended on a fault ("" when it did not); the slides before it stay copied.
    std::string failure;
};

/// The slide copy as background work: copies min(slides, limit) files into destination as
/// slide-01.jpg ..., replacing files of those names. Reports each file to control (phase
/// Copying, its percent and the "slideshow: ..." line) and stops before the next file once
/// control is cancelled or its holder goes. Never throws: a fault ends it with its text.
SlideCopyOutcome CopySlidesIntoFolder(const std::vector<std::string>& slides, const std::string& destination,
                                      int limit, JobControl& control);
