/*
 * Stateless rules over track lists and 0-based queue positions. SelectPlaybackSongs copies the
 * chosen tracks into a queue, ResolveQueuePaths then moves the playable ones into a shorter queue,
 * and the index functions step through whatever size the caller passes, so they need the size
 * after that shrinking. Row selections, for queueing and for reordering alike, first pass through
 * NormaliseRows, which lets the code after it index without range checks.
 */
#include "audio/PlaybackQueue.h"

#include <algorithm>
#include <cmath>

namespace {

// Ascending, each row once, only rows inside a list of size n.
std::vector<int> NormaliseRows(std::vector<int> rows, std::size_t n)
{
    // With n = 4, {3, 5, 1, -1, 3} loses 5 and -1 here, is sorted to {1, 3, 3} and ends as {1, 3}.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [n](int row) { return row < 0 || static_cast<std::size_t>(row) >= n; }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring repeats, so it depends on the sort before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

std::vector<AudioTrack> SelectPlaybackSongs(const std::vector<AudioTrack>& generated,
                                            std::vector<int> generatedSelection, int viewMode,
                                            const std::vector<AudioTrack>& viewSongs,
                                            std::vector<int> availableSelection)
{
    std::vector<AudioTrack> queue;
    if (!generated.empty()) {
        // A selection that names no row of the list plays the whole list, as no selection does.
        const std::vector<int> rows = NormaliseRows(std::move(generatedSelection), generated.size());
        if (rows.empty()) return generated;
        for (int row : rows) queue.push_back(generated[static_cast<std::size_t>(row)]);
        return queue;
    }
    // Reached only with an empty generated list. From here an empty selection queues nothing,
    // unlike above, where it stands for the whole list.
    if (viewMode != 0) return queue;
    for (int row : NormaliseRows(std::move(availableSelection), viewSongs.size()))
        queue.push_back(viewSongs[static_cast<std::size_t>(row)]);
    return queue;
}

QueuePathReport ResolveQueuePaths(std::vector<AudioTrack>& queue,
                                  const std::function<bool(const std::string&)>& exists,
                                  const std::function<std::string(const AudioTrack&)>& resolve)
{
    QueuePathReport report;
    std::vector<AudioTrack> kept;
    kept.reserve(queue.size());
    for (AudioTrack& track : queue) {
        if (!track.filePath.empty() && exists(track.filePath)) {
            kept.push_back(std::move(track));
            continue;
        }
        // The track still carries its old path here, so resolve can search by it. The path is
        // replaced only after an answer has come back.
        std::string found = resolve(track);
        if (found.empty()) {
            ++report.missing;
            continue;
        }
        ++report.fixed;
        track.filePath = std::move(found);
        kept.push_back(std::move(track));
    }
    // Positions taken before this call may name other songs afterwards, since each dropped track
    // moves the later ones forward.
    queue = std::move(kept);
    return report;
}

std::optional<int> NextPlaybackIndex(int currentIndex, int queueSize)
{
    // Any negative index means no song yet and leads to the first. With 4 songs, -1 gives 0, 2
    // gives 3 and 3 gives nothing; an empty queue gives nothing, as 0 < 0 fails.
    const int next = currentIndex < 0 ? 0 : currentIndex + 1;
    if (next < queueSize) return next;
    return std::nullopt;
}

std::optional<int> PrevPlaybackIndex(int currentIndex, int queueSize)
{
    if (currentIndex <= 0 || queueSize <= 0) return std::nullopt;
    // An index past the end counts as one just behind the last song: 7 in a queue of 3 gives 2,
    // while 2 gives 1.
    return std::min(currentIndex, queueSize) - 1;
}

int PlaybackPercent(double positionSeconds, double lengthSeconds)
{
    if (!(positionSeconds > 0.0)) return 0; // also not-a-number
    const double length = std::max(lengthSeconds, 0.000001);
    const double percent = std::round(positionSeconds / length * 100.0);
    // The negated test also catches not-a-number, which a not-a-number length lets through
    // std::max. Both that and a huge quotient must be stopped before the cast, where they would be
    // undefined. 199.5 of 200 seconds rounds to 100 and returns here.
    if (!(percent < 100.0)) return 100;
    return static_cast<int>(percent);
}

double ClampVolume(double volume)
{
    if (!(volume > 0.0)) return 0.0;
    return volume > 1.0 ? 1.0 : volume;
}

std::string PlaybackProgressText(const std::string& fileName, int index, int queueSize)
{
    return "audio playback: " + fileName + " (" + std::to_string(index + 1) + "/" +
           std::to_string(queueSize) + ")";
}

std::vector<AudioTrack> MoveGeneratedSongs(const std::vector<AudioTrack>& songs,
                                           std::vector<int> selectedRows, GeneratedMove move)
{
    const std::size_t n = songs.size();
    const std::vector<int> rows = NormaliseRows(std::move(selectedRows), n);
    // Must precede front() and back(), which need at least one row.
    if (rows.empty()) return songs;
    const std::size_t first = static_cast<std::size_t>(rows.front());
    const std::size_t last = static_cast<std::size_t>(rows.back());

    std::vector<AudioTrack> result;
    result.reserve(n);
    auto append = [&](std::size_t from, std::size_t to) { // [from, to)
        for (std::size_t i = from; i < to; ++i) result.push_back(songs[i]);
    };
    switch (move) {
    case GeneratedMove::Top:
    case GeneratedMove::Bottom: {
        // Two passes keep the order inside each group. For A B C D with rows 1 and 3, Top takes
        // the selected first and gives B D A C; Bottom takes them second and gives A C B D.
        std::vector<bool> selected(n, false);
        for (int row : rows) selected[static_cast<std::size_t>(row)] = true;
        const bool wantSelectedFirst = move == GeneratedMove::Top;
        for (int pass = 0; pass < 2; ++pass) {
            const bool takeSelected = (pass == 0) == wantSelectedFirst;
            for (std::size_t i = 0; i < n; ++i)
                if (selected[i] == takeSelected) result.push_back(songs[i]);
        }
        return result;
    }
    case GeneratedMove::Up:
        // Also keeps the unsigned first - 1 from wrapping. Rows 2 and 3 of A B C D E give A C D B
        // E: the song before the block is written after it.
        if (first == 0) return songs;
        append(0, first - 1);
        append(first, last + 1);
        result.push_back(songs[first - 1]);
        append(last + 1, n);
        return result;
    case GeneratedMove::Down:
        // Past this test last + 2 is at most n, so the final append may be empty but stays in
        // range. Rows 1 and 3 of A B C D E move B C D as one block, giving A E B C D.
        if (last + 1 >= n) return songs;
        append(0, first);
        result.push_back(songs[last + 1]);
        append(first, last + 1);
        append(last + 2, n);
        return result;
    }
    return songs;
}
