/*
 * Exercises the random choice of songs that together cover a target length, first on a plain pool
 * and then on rows picked in a song, artist or album view. A pool is filtered to usable
 * candidates, refused if their sum is too short, and otherwise sampled in repeated attempts until
 * one lands close enough or the attempt limit is reached. Generators have fixed seeds, and
 * expected totals are mostly ones that the arithmetic forces whatever order the songs are drawn
 * in. The selection tests add the collecting step in front and check the text shown for success
 * and for each refusal tried.
 */
#include "show/SongFitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Title, file name and path derive from the id, so two calls with the same id and defaults
// describe the same song, while different ids stay distinct even with equal artist and album.
AudioTrack Song(int id, double seconds, const std::string& artist = "A", const std::string& album = "B")
{
    AudioTrack t;
    t.id = id;
    t.duration = seconds;
    t.artist = artist;
    t.album = album;
    t.title = "Song " + std::to_string(id);
    t.fileName = "song" + std::to_string(id) + ".mp3";
    t.filePath = "/music/" + t.fileName;
    return t;
}

// Ids run from 1 in argument order, so a song's id is its pool index plus one; the check on picks
// relies on this.
std::vector<AudioTrack> Songs(std::initializer_list<double> seconds)
{
    std::vector<AudioTrack> v;
    int id = 1;
    for (double s : seconds) v.push_back(Song(id++, s));
    return v;
}

// The fitted songs come back in random order, so lengths are sorted before being compared with a
// fixed list.
std::vector<double> SortedLengths(const std::vector<AudioTrack>& songs)
{
    std::vector<double> v;
    for (const auto& s : songs) v.push_back(s.duration);
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(SongFitting, AttemptCountsAndProgress)
{
    struct Case {
        std::size_t candidates;
        int attempts;
    };
    // The limit is two attempts per candidate, held between 300 and 2000: 150 gives 300, 151 gives
    // 302, and 5000 stays at 2000 instead of 10000.
    const Case cases[] = {{1, 300},    {100, 300},   {150, 300},  {151, 302},
                          {700, 1400}, {1000, 2000}, {5000, 2000}};
    for (const auto& c : cases) {
        EXPECT_EQ(FitAttemptCount(c.candidates), c.attempts) << c.candidates;
        // Every attempt takes two 100 s songs for 150.3 s and lands 49.7 s over: none stops early.
        std::vector<AudioTrack> pool;
        for (std::size_t i = 0; i < c.candidates; ++i) pool.push_back(Song(static_cast<int>(i) + 1, 100));
        // One 100 s song cannot cover 150 s and would be refused before any attempt. The added
        // second song is why the planned count below is compared using the pool size, not the
        // case's number.
        if (c.candidates < 2) pool.push_back(Song(99999, 100));
        std::mt19937 random(1);
        std::vector<int> values;
        const SongFitResult r =
            FitSongsToDuration(pool, 150, false, "All Genres", {}, random, [&](int p, const std::string& m) {
                EXPECT_EQ(m, "Selecting random audio...");
                values.push_back(p);
                return true;
            });
        ASSERT_EQ(r.status, SongFitStatus::Fitted);
        EXPECT_EQ(r.attemptsPlanned, FitAttemptCount(pool.size()));
        EXPECT_EQ(r.attemptsRun, r.attemptsPlanned);
        // Progress is reported once per started block of 50 attempts, so the division rounds up:
        // 300 attempts give 6 calls, 302 give 7.
        EXPECT_EQ(values.size(), static_cast<std::size_t>((r.attemptsRun + 49) / 50));
        // Song selection owns only the 5 to 25 stretch of the progress value, and it must not move
        // backwards.
        EXPECT_EQ(values.front(), 5);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_LE(values.back(), 25);
        EXPECT_DOUBLE_EQ(r.totalSeconds, 200);
    }
}

TEST(SongFitting, TheWorkedExamplesWithFixedSeeds)
{
    for (unsigned seed : {1u, 2u, 3u, 42u, 2026u}) {
        std::mt19937 random(seed);
        // The largest pair is 250 + 300 = 550, below 600, so all three songs are needed whatever
        // the order. The total of 750 is never close to the target, so all 300 attempts run.
        const SongFitResult over = FitSongsToDuration(Songs({200, 250, 300}), 600, false, "Rock", {}, random);
        ASSERT_EQ(over.status, SongFitStatus::Fitted);
        EXPECT_DOUBLE_EQ(over.totalSeconds, 750);
        EXPECT_EQ(over.songs.size(), 3u);
        EXPECT_EQ(over.attemptsRun, 300);

        // Only 250 + 350 hits 600. The other pairs give 450 and 550 and the full set 800, so the
        // result shows that sampling goes on until the matching pair is drawn.
        const SongFitResult exact =
            FitSongsToDuration(Songs({200, 250, 350}), 600, false, "Rock", {}, random);
        ASSERT_EQ(exact.status, SongFitStatus::Fitted);
        EXPECT_DOUBLE_EQ(exact.totalSeconds, 600);
        EXPECT_EQ(SortedLengths(exact.songs), (std::vector<double>{250, 350}));
        EXPECT_LT(exact.attemptsRun, 300); // stopped at the exact hit
        ASSERT_EQ(exact.picks.size(), 2u);
        // A pick is a zero-based index, while ids from the helper start at 1.
        EXPECT_EQ(exact.songs[0].id, static_cast<int>(exact.picks[0]) + 1);
    }
}

TEST(SongFitting, ToleranceEdgesAndRefusals)
{
    struct Case {
        double shortBy; // the candidates total 600 - shortBy
        SongFitStatus status;
        int attempts;
    };
    // The totals are 599.6, 599.5 and 599.4. The middle one pins both limits: a shortfall of
    // exactly 0.5 s is still accepted, but does not count as close enough to stop early. 299.5 is
    // exact in binary, so rounding cannot blur that case.
    const Case cases[] = {
        {0.4, SongFitStatus::Fitted, 1},   // within 0.5 s: the first attempt takes all and stops
        {0.5, SongFitStatus::Fitted, 300}, // passes the sum test, never within 0.5 s
        {0.6, SongFitStatus::NotEnough, 0},
    };
    for (const auto& c : cases) {
        std::mt19937 random(5);
        const SongFitResult r =
            FitSongsToDuration(Songs({300, 300 - c.shortBy}), 600, false, "Jazz", {}, random);
        EXPECT_EQ(r.status, c.status) << c.shortBy;
        EXPECT_EQ(r.attemptsRun, c.attempts) << c.shortBy;
        if (c.status == SongFitStatus::Fitted) {
            EXPECT_EQ(r.songs.size(), 2u);
        }
        if (c.status == SongFitStatus::NotEnough) {
            EXPECT_EQ(r.message,
                      "Not enough unique songs in genre \"Jazz\" to meet the video duration.\n"
                      "Select more audio, choose another genre, remove songs from Used, or disable "
                      "Unique Songs.");
        }
    }

    std::mt19937 random(9);
    // Zero and negative lengths are dropped before the sum is tested, so this reports no
    // candidates rather than too little music.
    const SongFitResult none = FitSongsToDuration(Songs({0, -3}), 600, true, "Pop", {}, random);
    EXPECT_EQ(none.status, SongFitStatus::NoCandidates);
    EXPECT_EQ(none.message,
              "No candidate songs available for genre \"Pop\" (Unique Songs enabled).\nAdd more "
              "music, remove songs from Used, change the genre, or disable Unique Songs.");

    // Eight songs total 800 s, so the sum test passes and the callback's false is what ends the
    // run. A cancelled run hands back no partial selection.
    const SongFitResult cancelled =
        FitSongsToDuration(Songs({100, 100, 100, 100, 100, 100, 100, 100}), 600, false, "Pop", {}, random,
                           [](int, const std::string&) { return false; });
    EXPECT_EQ(cancelled.status, SongFitStatus::Cancelled);
    EXPECT_TRUE(cancelled.songs.empty());
}

TEST(SongFitting, CandidatesCountEachSongOnce)
{
    std::vector<AudioTrack> pool = Songs({100, 200, 300, 0});
    pool.push_back(Song(2, 200)); // the same library row twice
    AudioTrack nameless;          // no id, no names: no key
    nameless.duration = 50;
    pool.push_back(nameless);
    pool.push_back(Song(7, 400)); // used
    const auto isUsed = [](const AudioTrack& t) { return t.id == 7; };
    // The results are positions in the full pool. The zero-length song at 3, the repeat at 4 and
    // the keyless one at 5 drop out, and the first copy of a repeated song is kept. Position 6 is
    // excluded only when unique songs are requested.
    EXPECT_EQ(FittingCandidates(pool, true, isUsed), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(FittingCandidates(pool, false, isUsed), (std::vector<std::size_t>{0, 1, 2, 6}));

    std::mt19937 random(3);
    // The three remaining songs add up to exactly 600. Since 200 + 400 would too, the candidate
    // count is what proves the used song stayed out.
    const SongFitResult r = FitSongsToDuration(pool, 600, true, "All Genres", isUsed, random);
    ASSERT_EQ(r.status, SongFitStatus::Fitted);
    EXPECT_EQ(r.candidateCount, 3u);
    EXPECT_DOUBLE_EQ(r.totalSeconds, 600);
}

TEST(RandomSelectAudio, CollectsFromEachViewAndFits)
{
    std::vector<AudioTrack> library = {Song(1, 100, "Ann", "One"), Song(2, 200, "Ann", "Two"),
                                       Song(3, 300, "Bob", "One"), Song(4, 0, "Bob", "One"),
                                       Song(5, 250, "", "One")};
    std::vector<AudioGroupRow> artistRows = {{"Ann", "", 300, 0}, {"Bob", "", 300, 0}, {"", "", 0, 0}};
    std::vector<AudioGroupRow> albumRows = {
        {"Ann", "Two", 200, 0}, {"Bob", "One", 300, 0}, {"", "One", 250, 0}};
    struct Case {
        // 0 lists songs, 1 artists and 2 albums; rows index into the matching list.
        int view;
        std::vector<int> rows;
        const std::vector<AudioGroupRow>* groups;
        std::vector<int> ids; // the candidates, in collection order
    };
    // In the song view rows are taken in ascending order, repeats and out-of-range rows are
    // ignored, and row 3 has no length. Groups with an empty artist contribute nothing, so song 5
    // is reachable only as a song. Album rows match artist and album together: Bob's "One" does
    // not bring in Ann's song 1.
    const Case cases[] = {
        {0, {4, 0, 2, 2, 3, 99, -1}, nullptr, {1, 3, 5}},
        {1, {0, 2}, &artistRows, {1, 2}},
        {1, {1}, &artistRows, {3}},
        {2, {0, 1, 2}, &albumRows, {2, 3}},
    };
    for (const auto& c : cases) {
        AudioSelection sel{c.view, c.rows, &library, c.groups, &library};
        std::string refusal;
        bool errorIcon = false;
        const auto songs = CollectSelectedAudio(sel, false, {}, refusal, errorIcon);
        std::vector<int> ids;
        for (const auto& s : songs) ids.push_back(s.id);
        EXPECT_EQ(ids, c.ids) << "view " << c.view;
    }

    std::mt19937 random(11);
    // The rows hold 100, 200 and 300 s, so 300 is met either by the last song alone or by the
    // first two.
    AudioSelection all{0, {0, 1, 2}, &library, nullptr, &library};
    const SelectAudioResult fitted = RandomSelectAudio(all, 300, false, {}, random);
    ASSERT_TRUE(fitted.ok) << fitted.message;
    EXPECT_DOUBLE_EQ(fitted.totalSeconds, 300);
    // A single 300 s song overshoots a 200 s target and is still accepted; the status reports the
    // difference as total minus target, with its sign.
    AudioSelection one{0, {2}, &library, nullptr, &library};
    const SelectAudioResult longer = RandomSelectAudio(one, 200, false, {}, random);
    ASSERT_TRUE(longer.ok);
    EXPECT_EQ(longer.songs.size(), 1u);
    EXPECT_EQ(longer.statusText, "Random match: 1 songs, total 300 sec (target 200 sec, delta +100 sec)");

    struct Refusal {
        AudioSelection sel;
        int target;
        bool unique;
        std::string text;
    };
    // Together 599.4 s, 0.6 s short of the 600 s target and so just beyond the tolerance.
    std::vector<AudioTrack> nearly = {Song(1, 299.6), Song(2, 299.8)};
    // Each entry reaches one particular check. The zero target is refused although its selection
    // is valid, and view 5 has a row so that the empty-selection text does not apply. Row 3 is the
    // zero-length song, and its wording changes with the unique flag alone, even with no used test
    // supplied.
    const Refusal refusals[] = {
        {all, 0, false, "Video duration is zero. Set a video duration first."},
        {{0, {}, &library, nullptr, &library},
         60,
         false,
         "No audio items selected. Select songs/artists/albums first."},
        {{0, {3}, &library, nullptr, &library},
         60,
         false,
         "No candidate songs found for the current selection."},
        {{0, {3}, &library, nullptr, &library},
         60,
         true,
         "No candidate songs remain after applying the Unique Songs filter.\nDeselect Unique Songs or "
         "broaden your "
         "selection."},
        {{5, {0}, &library, nullptr, &library}, 60, false, "Unsupported audio view for random selection."},
        {{0, {0, 1}, &nearly, nullptr, &nearly},
         600,
         false,
         "Not enough unique songs in the current selection to meet the video duration.\nYou can:\n - Select "
         "more "
         "music (songs/artists/albums),\n - Remove songs from the Used list, or\n - Disable Unique Songs in "
         "Settings."},
    };
    for (const auto& r : refusals) {
        const SelectAudioResult out = RandomSelectAudio(r.sel, r.target, r.unique, {}, random);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, r.text);
    }
    // 0.4 s short: accepted, and every song is in.
    std::vector<AudioTrack> close = {Song(1, 299.8), Song(2, 299.8)};
    const SelectAudioResult near =
        RandomSelectAudio({0, {0, 1}, &close, nullptr, &close}, 600, false, {}, random);
    ASSERT_TRUE(near.ok);
    EXPECT_EQ(near.songs.size(), 2u);
}
