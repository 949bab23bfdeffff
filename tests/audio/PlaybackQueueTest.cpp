/*
 * Checks the rules behind audio playback: which songs a play request takes, how lost paths are
 * repaired, where next and previous lead, how progress and volume are bounded, how rows move in
 * the generated list, and which run is current. Song lists are written as words with one letter
 * per song; one helper turns a word into tracks and another turns tracks back, so an order or a
 * selection is compared as a short string. The tests share no state.
 */
#include "audio/PlaybackQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each letter becomes a file name and a path under /music/, the prefix that the path test takes as
// the sign of an existing file.
std::vector<AudioTrack> Songs(const std::string& names)
{
    std::vector<AudioTrack> songs;
    for (char c : names) {
        AudioTrack t;
        t.fileName = std::string(1, c);
        t.filePath = "/music/" + t.fileName + ".mp3";
        songs.push_back(t);
    }
    return songs;
}

// Only file names are read back, so a changed path does not show here and needs its own check.
std::string Names(const std::vector<AudioTrack>& songs)
{
    std::string out;
    for (const auto& t : songs) out += t.fileName;
    return out;
}

TEST(PlaybackQueueTest, SelectionRulesPickTheSongsToPlay)
{
    // Rows are taken in list order, not click order: {3, 1} of ABCDE gives B, then D. In {2, 7, 2}
    // row 7 is outside the list and the repeated 2 plays once, leaving C. The available rows count
    // only when the generated list is empty and the view mode is 0.
    struct Case {
        const char* what;
        std::string generated;
        std::vector<int> generatedRows;
        int viewMode;
        std::vector<int> availableRows;
        std::string expected;
    } cases[] = {
        {"generated selection wins, in list order", "ABCDE", {3, 1}, 0, {0}, "BD"},
        {"whole generated list without a selection", "ABC", {}, 0, {1}, "ABC"},
        {"generated rows outside the list are ignored", "ABC", {2, 7, 2}, 0, {}, "C"},
        {"songs view selection when nothing is generated", "", {}, 0, {4, 0}, "vz"},
        {"artists view plays nothing", "", {}, 1, {0}, ""},
        {"albums view plays nothing", "", {}, 2, {0, 1}, ""},
        {"nothing selected plays nothing", "", {}, 0, {}, ""},
    };
    const std::vector<AudioTrack> view = Songs("vwxyz");
    for (const Case& c : cases)
        EXPECT_EQ(Names(SelectPlaybackSongs(Songs(c.generated), c.generatedRows, c.viewMode, view,
                                            c.availableRows)),
                  c.expected)
            << c.what;
}

TEST(PlaybackQueueTest, MovedSongsAreResolvedAndLostOnesDropped)
{
    std::vector<AudioTrack> queue = Songs("ABCD");
    queue[1].filePath = "/old/B.mp3"; // moved: found again
    queue[2].filePath.clear();        // no path: found again
    queue[3].filePath = "/old/D.mp3"; // gone for good
    // The first callback tells whether a path still exists, the second looks for a new one and
    // returns an empty string when it finds none. A passes as it is, B and C get paths under
    // /new/, and D is counted as missing and taken out of the queue.
    const auto report = ResolveQueuePaths(
        queue, [](const std::string& p) { return p.rfind("/music/", 0) == 0; },
        [](const AudioTrack& t) {
            return t.fileName == "D" ? std::string() : "/new/" + t.fileName + ".mp3";
        });
    EXPECT_EQ(report.fixed, 2);
    EXPECT_EQ(report.missing, 1);
    ASSERT_EQ(Names(queue), "ABC");
    EXPECT_EQ(queue[1].filePath, "/new/B.mp3");
    EXPECT_EQ(queue[0].filePath, "/music/A.mp3");
}

TEST(PlaybackQueueTest, NextAndPreviousCountFromTheCurrentSong)
{
    // A current index of -1 means that nothing plays yet, so next is 0 and there is no previous.
    // The ends do not wrap: at 4 of 5 there is no next song.
    struct Case {
        int current, size;
        std::optional<int> next, prev;
    } cases[] = {
        {-1, 5, 0, std::nullopt},           {0, 5, 1, std::nullopt}, {2, 5, 3, 1}, {4, 5, std::nullopt, 3},
        {0, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextPlaybackIndex(c.current, c.size), c.next) << c.current << "/" << c.size;
        EXPECT_EQ(PrevPlaybackIndex(c.current, c.size), c.prev) << c.current << "/" << c.size;
    }
}

TEST(PlaybackQueueTest, PercentVolumeAndProgressText)
{
    EXPECT_EQ(PlaybackPercent(0.0, 200.0), 0);
    EXPECT_EQ(PlaybackPercent(1.0, 200.0), 1); // 0.5 rounds away from zero
    EXPECT_EQ(PlaybackPercent(199.0, 200.0), 100);
    EXPECT_EQ(PlaybackPercent(300.0, 200.0), 100);
    // A zero length counts as finished, which avoids a division by zero.
    EXPECT_EQ(PlaybackPercent(5.0, 0.0), 100);
    EXPECT_EQ(PlaybackPercent(std::nan(""), 10.0), 0);

    EXPECT_DOUBLE_EQ(ClampVolume(1.2), 1.0);
    EXPECT_DOUBLE_EQ(ClampVolume(-0.1), 0.0);
    // Ordered comparisons with NaN are false, so a plain minimum and maximum could let it through;
    // it has to end as silence.
    EXPECT_DOUBLE_EQ(ClampVolume(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_DOUBLE_EQ(ClampVolume(0.35), 0.35);

    // The index counts from 0 and the text from 1, so index 1 of 7 reads 2/7.
    EXPECT_EQ(PlaybackProgressText("song.mp3", 1, 7), "audio playback: song.mp3 (2/7)");
}

TEST(PlaybackQueueTest, GeneratedMovesKeepEverySong)
{
    // Chosen songs keep their list order whatever the order of the rows: {3, 3, 1} to the top puts
    // B before D, once each. A song already at the edge stays there, and rows outside the list are
    // ignored.
    struct Case {
        std::vector<int> rows;
        GeneratedMove move;
        std::string expected;
    } cases[] = {
        {{2, 4}, GeneratedMove::Top, "CEABD"},    {{0, 2}, GeneratedMove::Bottom, "BDEAC"},
        {{1, 3}, GeneratedMove::Up, "BCDAE"},     {{0}, GeneratedMove::Up, "ABCDE"},
        {{1, 2}, GeneratedMove::Down, "ADBCE"},   {{4}, GeneratedMove::Down, "ABCDE"},
        {{}, GeneratedMove::Top, "ABCDE"},        {{9, -1}, GeneratedMove::Bottom, "ABCDE"},
        {{3, 3, 1}, GeneratedMove::Top, "BDACE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(MoveGeneratedSongs(Songs("ABCDE"), c.rows, c.move)), c.expected)
            << static_cast<int>(c.move);
}

TEST(PlaybackQueueTest, OnlyTheLatestRunIsCurrent)
{
    // Run numbers start at 1, so 0 means that nothing has begun. A number kept from an earlier run
    // stops matching as soon as Begin is called again.
    PlaybackRuns runs;
    EXPECT_EQ(runs.Current(), 0u);
    EXPECT_FALSE(runs.IsCurrent(1)); // nothing has played yet
    const std::uint64_t first = runs.Begin();
    EXPECT_EQ(first, 1u);
    EXPECT_TRUE(runs.IsCurrent(first));
    const std::uint64_t next = runs.Begin(); // "Play Next" replaced the first run
    EXPECT_FALSE(runs.IsCurrent(first));
    EXPECT_TRUE(runs.IsCurrent(next));
    PlaybackRuns otherWindow; // each owner numbers its own runs
    EXPECT_EQ(otherWindow.Begin(), 1u);
    EXPECT_TRUE(runs.IsCurrent(next));
}

} // namespace
