/*
 * Holds a batch of single-song exports between clicks and makes the random draw and the "Paused"
 * line that go with it. Start fills the queue and rewinds position, ShowsCompletionBox and
 * PausedStatusText read both, and Reset empties the queue. For a batch without a generated list,
 * SingleSongCandidates narrows the pool and DrawSingleSong takes one song from what is left.
 */
#include "show/SingleSongBatch.h"

#include "show/SlideList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

void SingleSongBatchState::Start(std::vector<AudioTrack> songs, bool fromGenerated)
{
    queue = std::move(songs);
    position = 0;
    folderNameUses.clear();
    finishWithSelected = false;
    fromGeneratedList = fromGenerated;
    active = true;
}

void SingleSongBatchState::Reset()
{
    active = false;
    position = 0;
    queue.clear();
    fromGeneratedList = false;
    finishWithSelected = false;
}

bool SingleSongBatchState::ShowsCompletionBox() const
{
    // With three songs and finishWithSelected on, positions 0 and 1 give false and position 2
    // gives true. Adding to position instead of subtracting from size() keeps an empty queue from
    // wrapping around.
    return !(finishWithSelected && position + 1 < queue.size());
}

std::vector<AudioTrack> SingleSongCandidates(const std::vector<AudioTrack>& pool, bool uniqueSongs,
                                             const SongUsedTest& isUsed)
{
    std::vector<AudioTrack> out;
    for (const auto& song : pool) {
        if (!(song.duration > 0)) continue;
        if (uniqueSongs && isUsed && isUsed(song)) continue;
        out.push_back(song);
    }
    return out;
}

std::vector<AudioTrack> DrawSingleSong(std::vector<AudioTrack> candidates, std::mt19937& generator)
{
    if (candidates.empty()) return {};
    ShuffleInPlace(candidates, generator);
    candidates.resize(1);
    return candidates;
}

std::string NextSongStatusName(const AudioTrack& song)
{
    std::string name = "Unknown";
    std::string base = song.title;
    if (base.empty() && !song.fileName.empty()) {
        try {
            base = std::filesystem::u8path(song.fileName).stem().u8string();
        } catch (...) {
            base = song.fileName;
        }
    }
    if (!base.empty()) {
        std::replace(base.begin(), base.end(), '_', ' ');
        name = base;
    }
    if (!song.artist.empty()) {
        std::string artist = song.artist;
        std::replace(artist.begin(), artist.end(), '_', ' ');
        name += " - " + artist;
    }
    return name;
}

int PausedImageEstimate(double seconds, int imageSeconds, bool useTransitions, double transitionSeconds)
{
    const double d = std::max(seconds, 0.0);
    if (!(d > 0)) return 0;
    const double image = imageSeconds < 1 ? 5.0 : static_cast<double>(imageSeconds);
    double overlap = useTransitions ? transitionSeconds : 0.0;
    // An overlap as long as the image would leave no time per slide, so it counts as none. For 60
    // s, 5 s images and 1 s transitions, (60 - 1) / 4 = 14.75, which becomes 15 slides.
    if (!(overlap > 0) || overlap >= image) overlap = 0.0;
    const double q = (image - overlap > 1e-9) ? std::max(d - overlap, 0.0) / (image - overlap) : d / image;
    return std::max(1, static_cast<int>(std::ceil(q)));
}

std::string PausedStatusText(const SingleSongBatchState& batch, int imageSeconds, bool useTransitions,
                             double transitionSeconds)
{
    const std::size_t total = batch.queue.size();
    // The next song still counts as remaining: 10 songs at position 3 give 7 and 70%.
    const std::size_t remaining = total > batch.position ? total - batch.position : 0;
    const int percent = total ? static_cast<int>(remaining * 100 / total) : 0;
    // at() throws when position is past the end, so a finished or empty batch must not ask for
    // this text.
    const AudioTrack& next = batch.queue.at(batch.position);
    const double d = std::max(next.duration, 0.0);
    const std::string length = d > 0 ? FormatDurationShort(d) : "00:00";
    char tail[200];
    std::snprintf(tail, sizeof tail, " | Dur: %s | Images: %d | Remaining: %zu of %zu (%d%%)", length.c_str(),
                  PausedImageEstimate(d, imageSeconds, useTransitions, transitionSeconds), remaining, total,
                  percent);
    return "Paused. Next: " + NextSongStatusName(next) + tail;
}

