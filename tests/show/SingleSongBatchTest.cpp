// The Random Single Song batch without a window: its state between clicks, the random song
// of a batch without a generated list, the "Paused" status line and the genre pool.
#include "show/SingleSongBatch.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

AudioTrack Song(const std::string& title, const std::string& artist, const std::string& file, double seconds,
                int id = -1)
{
    AudioTrack t;
    t.id = id;
    t.title = title;
    t.artist = artist;
    t.fileName = file;
    t.duration = seconds;
    return t;
}

TEST(SingleSongBatch, NextSongNames)
{
    const struct {
        AudioTrack song;
        std::string name;
    } cases[] = {
        {Song("My_Song", "The_Band", "x.mp3", 1), "My Song - The Band"},
        {Song("", "", "05_Intro.mp3", 1), "05 Intro"},
        {Song("", "", "", 1), "Unknown"},
        {Song("", "Solo", "", 1), "Unknown - Solo"},
        {Song("Plain", "", "ignored.mp3", 1), "Plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextSongStatusName(c.song), c.name) << c.name;
}

TEST(SingleSongBatch, PausedImageEstimates)
{
    const struct {
        double seconds;
        int image;
        bool transitions;
        double overlap;
        int expected;
    } cases[] = {
        {185.4, 10, true, 0.5, 20}, // covers the song: rounded up
        {185.4, 10, false, 0.5, 19}, {0.0, 10, true, 0.5, 0},
        {-3.0, 10, true, 0.5, 0},    {0.2, 10, true, 0.5, 1}, // at least one
        {12.0, 0, false, 0.0, 3},                             // no image length: 5 s
        {30.0, 10, true, 10.0, 3},                            // an overlap as long as a slide counts none
    };
    for (const auto& c : cases)
        EXPECT_EQ(PausedImageEstimate(c.seconds, c.image, c.transitions, c.overlap), c.expected) << c.seconds;
}

TEST(SingleSongBatch, PausedStatusCountsTheSongsStillToExport)
{
    SingleSongBatchState batch;
    batch.Start(
        {Song("A", "", "a.mp3", 60), Song("My_Song", "The_Band", "b.mp3", 185.4), Song("C", "", "", 0)},
        true);
    batch.position = 1;
    EXPECT_EQ(PausedStatusText(batch, 10, true, 0.5),
              "Paused. Next: My Song - The Band | Dur: 03:05 | Images: 20 | Remaining: 2 of 3 (66%)");
    batch.position = 2;
    EXPECT_EQ(PausedStatusText(batch, 10, true, 0.5),
              "Paused. Next: C | Dur: 00:00 | Images: 0 | Remaining: 1 of 3 (33%)");
}

TEST(SingleSongBatch, StartResetAndCompletionBoxes)
{
    SingleSongBatchState batch;
    batch.folderNameUses["Intro"] = 2;
    batch.Start({Song("A", "", "", 1), Song("B", "", "", 1), Song("C", "", "", 1), Song("D", "", "", 1)},
                true);
    EXPECT_TRUE(batch.active);
    EXPECT_TRUE(batch.fromGeneratedList);
    EXPECT_TRUE(batch.folderNameUses.empty()); // a new batch numbers its folders afresh

    // During Finish with Selected only the last song's export shows its box.
    const struct {
        bool finish;
        std::size_t position;
        bool shows;
    } cases[] = {{false, 0, true}, {false, 2, true}, {true, 1, false}, {true, 2, false}, {true, 3, true}};
    for (const auto& c : cases) {
        batch.finishWithSelected = c.finish;
        batch.position = c.position;
        EXPECT_EQ(batch.ShowsCompletionBox(), c.shows) << c.finish << " " << c.position;
    }

    batch.folderNameUses["Intro"] = 1;
    batch.Reset();
    EXPECT_FALSE(batch.active);
    EXPECT_EQ(batch.position, 0u);
    EXPECT_TRUE(batch.queue.empty());
    EXPECT_FALSE(batch.finishWithSelected);
    EXPECT_EQ(batch.folderNameUses.size(), 1u); // numbering survives the end of a batch
}

TEST(SingleSongBatch, TheRandomSongComesFromTheCandidates)
{
    const std::vector<AudioTrack> pool = {Song("zero", "", "", 0, 1), Song("used", "", "", 10, 2),
                                          Song("free", "", "", 10, 3), Song("also", "", "", 20, 4)};
    const SongUsedTest used = [](const AudioTrack& t) { return t.id == 2; };
    EXPECT_EQ(SingleSongCandidates(pool, false, used).size(), 3u);
    const auto unique = SingleSongCandidates(pool, true, used);
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0].id, 3);
    EXPECT_EQ(unique[1].id, 4);
    EXPECT_EQ(SingleSongCandidates(pool, true, {}).size(), 3u); // nothing counts as used

    std::set<int> drawn;
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 generator(seed);
        const auto one = DrawSingleSong(unique, generator);
        ASSERT_EQ(one.size(), 1u);
        drawn.insert(one[0].id);
    }
    EXPECT_EQ(drawn, (std::set<int>{3, 4}));
    std::mt19937 generator(1);
    EXPECT_TRUE(DrawSingleSong({}, generator).empty());
}

} // namespace
