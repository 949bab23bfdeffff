/*
 * Chooses songs whose lengths add up close to a target by drawing many random sets and keeping the
 * best. Two routes end in the same Search: FitSongsToDuration filters a whole pool through
 * FittingCandidates, while RandomSelectAudio has CollectSelectedAudio turn the selected rows into
 * songs and passes them to RandomSelectAudioSearch. Both refuse a list that is too short in total
 * before searching. Search knows only durations and positions, so each caller must keep its
 * durations in the order of its candidates to translate the answer back into songs.
 */
#include "show/SongFitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace {

// Seconds. A set nearer to the target than this ends the search early, and the same slack lets a
// list through whose whole length falls just short.
constexpr double kCloseEnough = 0.5;

/// One search over durations. order: the candidates' positions in the top-up order; the
/// attempts start from that order and keep reshuffling the same work list.
struct SearchOutcome {
    bool cancelled = false;
    std::vector<std::uint32_t> best; // positions into durations
    double bestTotal = 0.0;
    int attemptsRun = 0;
};

// The smaller distance wins. At equal distance, reaching the target beats falling short: for 180
// s, a total of 182 beats one of 178. A set that merely equals the best returns false, so the
// earlier find stays.
bool Better(double total, double d, double bestTotal, double bestD, double target)
{
    if (d < bestD) return true;
    if (d != bestD) return false;
    const bool reaches = total >= target, bestReaches = bestTotal >= target;
    if (reaches && !bestReaches) return true;
    if (reaches && bestReaches) return total < bestTotal;
    if (!reaches && !bestReaches) return total > bestTotal;
    return false;
}

// Needs order to hold each position of durations once, since the values index that vector
// directly. The result's positions refer to durations too, not to the caller's pool.
SearchOutcome Search(const std::vector<double>& durations, const std::vector<std::uint32_t>& order,
                     double target, int attempts, std::mt19937& gen, const FitProgress& progress)
{
    SearchOutcome out;
    // The largest double makes the first finished attempt the best so far, whatever its total.
    double bestD = std::numeric_limits<double>::max();
    // The list is not put back in order between attempts. A draw from the whole remainder is
    // uniform whatever the arrangement it starts from.
    std::vector<std::uint32_t> work = order;
    const std::size_t n = work.size();
    for (int a = 0; a < attempts; ++a) {
        if (progress && a % 50 == 0) {
            // The search covers the values from 5 up to 24 of the caller's progress: attempt 150
            // of 300 reports 5 + 10 = 15. The product is formed in long long so that it cannot
            // overflow an int.
            const int value = 5 + std::min(20, static_cast<int>((static_cast<long long>(a) * 20) / attempts));
            // A false answer ends the search before this attempt is counted, so attemptsRun holds
            // finished attempts only.
            if (!progress(value, "Selecting random audio...")) {
                out.cancelled = true;
                return out;
            }
        }
        ++out.attemptsRun;
        // Each attempt draws its songs as a fresh uniform order of the work list, one
        // Fisher-Yates step per song it takes: the walk stops at the target, so a
        // large pool costs only the few songs an attempt needs.
        double total = 0.0;
        std::size_t k = 0;
        // Positions below k are the songs already taken, and drawing from k onwards keeps a song
        // from being used twice in one attempt. The total passes the target by less than the last
        // song's length, and stays short of it only when the list runs out.
        while (total < target && k < n) {
            std::uniform_int_distribution<std::size_t> pick(k, n - 1);
            std::swap(work[k], work[pick(gen)]);
            total += durations[work[k]];
            ++k;
        }
        const double d = std::fabs(total - target);
        if (Better(total, d, out.bestTotal, bestD, target)) {
            // The picks must be copied now, because the next attempt rearranges the front of work.
            out.best.assign(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(k));
            out.bestTotal = total;
            bestD = d;
            // More attempts could only gain a fraction of a second, so the search stops here. For
            // a target of 180, a total of 180.4 is enough.
            if (d < kCloseEnough) break;
        }
    }
    // A best that falls short is topped up, in the top-up order, by songs that bring it closer.
    if (out.bestTotal < target) {
        std::vector<char> inBest(durations.size(), 0);
        for (auto p : out.best) inBest[p] = 1;
        for (auto p : order) {
            if (inBest[p]) continue;
            const double w = out.bestTotal + durations[p];
            const double c = std::fabs(w - target);
            if (c < bestD || (c == bestD && w >= target && out.bestTotal < target)) {
                out.best.push_back(p);
                out.bestTotal = w;
                bestD = c;
                if (c < kCloseEnough) break;
            }
        }
    }
    return out;
}

void ShuffleFromFront(std::vector<std::uint32_t>& v, std::mt19937& gen)
{
    // The rule the show builders share: entry i swaps with one drawn from 0..i.
    for (std::size_t i = 1; i < v.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(v[i], v[pick(gen)]);
    }
}

} // namespace

int FitAttemptCount(std::size_t candidates)
{
    const std::size_t twice = candidates * 2;
    // 100 candidates would give 200 and are raised to 300, 400 give 800, and 5000 are held at
    // 2000. The upper bound also keeps the cast to int in range.
    return static_cast<int>(std::clamp<std::size_t>(twice, 300, 2000));
}

// The result holds ascending positions into pool, not songs, so it is valid only while pool keeps
// its order.
std::vector<std::size_t> FittingCandidates(const std::vector<AudioTrack>& pool, bool uniqueSongs,
                                           const SongUsedTest& isUsed)
{
    std::vector<std::size_t> positions;
    positions.reserve(pool.size());
    std::unordered_set<std::string> taken;
    taken.reserve(pool.size() * 2);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const AudioTrack& t = pool[i];
        // Written as a negation so that a NaN duration is turned away as well; it would spoil the
        // sums of the search.
        if (!(t.duration > 0)) continue;
        if (uniqueSongs && isUsed && isUsed(t)) continue;
        std::string key = MakeUsedSongKey(t);
        // Songs sharing a key count once, the first in the pool winning, even when uniqueSongs is
        // off. A song without a key cannot be told apart from others and is left out. The
        // emptiness test has to come before key is moved from.
        if (key.empty() || !taken.insert(std::move(key)).second) continue;
        positions.push_back(i);
    }
    return positions;
}

SongFitResult FitSongsToDuration(const std::vector<AudioTrack>& pool, int targetSeconds, bool uniqueSongs,
                                 const std::string& genreLabel, const SongUsedTest& isUsed,
                                 std::mt19937& generator, const FitProgress& progress)
{
    SongFitResult r;
    const std::vector<std::size_t> candidates = FittingCandidates(pool, uniqueSongs, isUsed);
    r.candidateCount = candidates.size();
    if (candidates.empty()) {
        r.status = SongFitStatus::NoCandidates;
        r.message = "No candidate songs available for genre \"" + genreLabel + "\"" +
                    (uniqueSongs ? " (Unique Songs enabled)" : "") +
                    ".\nAdd more music, remove songs from Used, change the genre, or disable Unique Songs.";
        return r;
    }
    std::vector<double> durations;
    durations.reserve(candidates.size());
    double sum = 0.0;
    for (auto i : candidates) {
        durations.push_back(pool[i].duration);
        sum += pool[i].duration;
    }
    const double target = targetSeconds;
    // For a target of 180 s, songs totalling 179.6 s go on to the search, while 179.4 s is
    // refused. Past this point, taking all the songs is at worst just short of the target.
    if (sum + kCloseEnough < target) {
        r.status = SongFitStatus::NotEnough;
        r.message = "Not enough unique songs in genre \"" + genreLabel +
                    "\" to meet the video duration.\nSelect more audio, choose another genre, remove "
                    "songs from Used, or disable Unique Songs.";
        return r;
    }
    std::vector<std::uint32_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // This shuffle uses the same generator as the search, so it also shifts the draws that follow.
    // Moving or removing it changes the result for a given seed.
    ShuffleFromFront(order, generator);
    r.attemptsPlanned = FitAttemptCount(candidates.size());
    const SearchOutcome s = Search(durations, order, target, r.attemptsPlanned, generator, progress);
    r.attemptsRun = s.attemptsRun;
    if (s.cancelled) {
        // Nothing found before the cancel is handed over: picks and songs stay empty.
        r.status = SongFitStatus::Cancelled;
        return r;
    }
    r.status = SongFitStatus::Fitted;
    r.totalSeconds = s.bestTotal;
    r.picks.reserve(s.best.size());
    r.songs.reserve(s.best.size());
    // Two steps lead back to a song: p indexes candidates, whose value indexes pool. With
    // candidates 2, 5, 9, a p of 1 means pool[5]. The order of the draw is kept.
    for (auto p : s.best) {
        r.picks.push_back(candidates[p]);
        r.songs.push_back(pool[candidates[p]]);
    }
    return r;
}

// Searches the songs exactly as given, without filtering or removing repeats. uniqueSongs only
// selects the wording of the refusal, so the caller must have applied that rule already, as
// CollectSelectedAudio does.
SongFitResult RandomSelectAudioSearch(const std::vector<AudioTrack>& candidates, int targetSeconds,
                                      bool uniqueSongs, std::mt19937& generator)
{
    SongFitResult r;
    r.candidateCount = candidates.size();
    if (candidates.empty()) {
        r.status = SongFitStatus::NoCandidates;
        r.message = uniqueSongs ? "No candidate songs remain after applying the Unique Songs filter.\n"
                                  "Deselect Unique Songs or broaden your selection."
                                : "No candidate songs found for the current selection.";
        return r;
    }
    std::vector<double> durations;
    durations.reserve(candidates.size());
    double sum = 0.0;
    for (const auto& t : candidates) {
        durations.push_back(t.duration);
        sum += t.duration;
    }
    if (sum + kCloseEnough < targetSeconds) {
        r.status = SongFitStatus::NotEnough;
        r.message = "Not enough unique songs in the current selection to meet the video duration.\n"
                    "You can:\n - Select more music (songs/artists/albums),\n - Remove songs from the "
                    "Used list, or\n - Disable Unique Songs in Settings.";
        return r;
    }
    // Collection order: the top-up walks the songs as the user's selection gave them.
    std::vector<std::uint32_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    r.attemptsPlanned = kSelectAudioAttempts;
    // The empty progress function means that this search cannot be cancelled, which is why the
    // outcome is not tested for it.
    const SearchOutcome s = Search(durations, order, targetSeconds, kSelectAudioAttempts, generator, {});
    r.attemptsRun = s.attemptsRun;
    r.status = SongFitStatus::Fitted;
    r.totalSeconds = s.bestTotal;
    for (auto p : s.best) {
        // Here p is already a position in candidates, so one step is enough, unlike in
        // FitSongsToDuration.
        r.picks.push_back(p);
        r.songs.push_back(candidates[p]);
    }
    return r;
}

std::vector<AudioTrack> CollectSelectedAudio(const AudioSelection& sel, bool uniqueSongs,
                                             const SongUsedTest& isUsed, std::string& refusal,
                                             bool& errorIcon)
{
    // Both outputs are reset first, since the caller takes an empty refusal as success. An empty
    // result is no refusal; it is left to the search to report.
    refusal.clear();
    errorIcon = false;
    std::vector<AudioTrack> out;
    std::unordered_set<std::string> seen;
    // All view modes pass their songs through this one gate, so a song reached through several
    // rows is taken once, at its first appearance.
    auto offer = [&](const AudioTrack& t) {
        if (!(t.duration > 0)) return;
        if (t.filePath.empty() && t.title.empty() && t.fileName.empty()) return;
        if (uniqueSongs && isUsed && isUsed(t)) return;
        std::string key = MakeUsedSongKey(t);
        if (key.empty() || !seen.insert(std::move(key)).second) return;
        out.push_back(t);
    };
    static const std::vector<AudioTrack> kNoTracks;
    static const std::vector<AudioGroupRow> kNoRows;
    // A null list reads as an empty one, so the code below needs no null checks.
    const auto& view = sel.viewTracks ? *sel.viewTracks : kNoTracks;
    const auto& rows = sel.groupRows ? *sel.groupRows : kNoRows;
    const auto& library = sel.libraryTracks ? *sel.libraryTracks : kNoTracks;
    std::vector<int> selected = sel.selectedRows;
    // Selected songs are then offered in view order, whatever order they were clicked in. The
    // order also decides which of two songs with the same key is kept.
    std::sort(selected.begin(), selected.end());

    // A group row's artist and album; a row past the group list falls back to the view's song.
    auto rowNames = [&](int row, std::string& artist, std::string& album) {
        // Clearing first means a row outside both lists yields empty names, which the artist and
        // album modes then skip.
        artist.clear();
        album.clear();
        if (row < 0) return;
        const auto r = static_cast<std::size_t>(row);
        if (r < rows.size()) {
            artist = rows[r].artist;
            album = rows[r].album;
        } else if (r < view.size()) {
            artist = view[r].artist;
            album = view[r].album;
        }
    };

    switch (sel.viewMode) {
    case 0:
        for (int row : selected)
            if (row >= 0 && static_cast<std::size_t>(row) < view.size())
                offer(view[static_cast<std::size_t>(row)]);
        break;
    case 1: {
        std::unordered_set<std::string> artists;
        for (int row : selected) {
            std::string artist, album;
            rowNames(row, artist, album);
            if (!artist.empty()) artists.insert(artist);
        }
        // The songs come from the whole library, in its order, and not just from the view. Names
        // must match exactly, including case.
        for (const auto& t : library)
            if (!t.artist.empty() && artists.count(t.artist)) offer(t);
        break;
    }
    case 2: {
        std::unordered_set<std::string> albums;
        for (int row : selected) {
            std::string artist, album;
            rowNames(row, artist, album);
            // The artist is part of the key so that two artists' albums of the same title stay
            // apart. A row lacking either name selects nothing.
            if (!artist.empty() && !album.empty()) albums.insert(artist + "||" + album);
        }
        for (const auto& t : library)
            if (!t.artist.empty() && !t.album.empty() && albums.count(t.artist + "||" + t.album)) offer(t);
        break;
    }
    default:
        refusal = "Unsupported audio view for random selection.";
        errorIcon = true;
        return {};
    }
    return out;
}

// Checks run from cheap to costly, and the first to fail leaves its text in message with ok still
// false. Songs and total are filled in only after a successful fit.
SelectAudioResult RandomSelectAudio(const AudioSelection& selection, int targetSeconds, bool uniqueSongs,
                                    const SongUsedTest& isUsed, std::mt19937& generator)
{
    SelectAudioResult r;
    if (targetSeconds <= 0) {
        r.message = "Video duration is zero. Set a video duration first.";
        return r;
    }
    if (selection.selectedRows.empty()) {
        r.message = "No audio items selected. Select songs/artists/albums first.";
        return r;
    }
    const std::vector<AudioTrack> candidates =
        CollectSelectedAudio(selection, uniqueSongs, isUsed, r.message, r.errorIcon);
    // CollectSelectedAudio writes its refusal straight into r.message, so any text there means the
    // view was not supported.
    if (!r.message.empty()) return r;
    SongFitResult fit = RandomSelectAudioSearch(candidates, targetSeconds, uniqueSongs, generator);
    if (fit.status != SongFitStatus::Fitted) {
        r.message = fit.message;
        return r;
    }
    r.ok = true;
    r.songs = std::move(fit.songs);
    r.totalSeconds = fit.totalSeconds;
    char line[200];
    // The delta always carries its sign and the seconds are rounded: 182.4 s for a target of 180
    // reads "total 182 sec (target 180 sec, delta +2 sec)". The count is read from r.songs because
    // fit.songs has been moved from.
    std::snprintf(line, sizeof line,
                  "Random match: %zu songs, total %.0f sec (target %d sec, delta %+0.f sec)", r.songs.size(),
                  r.totalSeconds, targetSeconds, r.totalSeconds - targetSeconds);
    r.statusText = line;
    return r;
}
