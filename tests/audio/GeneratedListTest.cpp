// The generated list's rules without a window: row texts and totals, adding with and
// without "Unique Songs", removing, the selected-time sums and the skip question.
#include "audio/GeneratedList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Derives the file name from the title, so a test that wants a song without any name has to clear
// both. The id and path keep AudioTrack's defaults.
AudioTrack Song(const std::string& artist, const std::string& album, const std::string& title, double seconds)
{
    AudioTrack t;
    t.artist = artist;
    t.album = album;
    t.title = title;
    t.fileName = title + ".mp3";
    t.duration = seconds;
    return t;
}

// Keeps order and repeats, so comparing the result also catches rows that were added twice or in
// the wrong order.
std::vector<std::string> Titles(const std::vector<AudioTrack>& tracks)
{
    std::vector<std::string> out;
    for (const auto& t : tracks) out.push_back(t.title);
    return out;
}

} // namespace

TEST(GeneratedList, RowsTotalsAndRemainingTime)
{
    // Without an artist the " - " separator goes too. Rows show hours only when needed: 185
    // seconds is 03:05, while 3725 is 1:02:05.
    EXPECT_EQ(FormatGeneratedRow(Song("", "", "Title", 185)), "Title (03:05)");
    EXPECT_EQ(FormatGeneratedRow(Song("Band", "", "Song", 3725)), "Band - Song (1:02:05)");
    struct Case {
        double seconds;
        const char* total;
        int rounded;
    };
    // Halves round away from zero, so 59.5 becomes 60 and carries into the minutes. The total
    // shows zero for a negative sum, though the rounding itself keeps -3. Converting 1e300
    // straight to int would be undefined, so the rounded value is held at INT_MAX, and the total
    // then reads zero.
    const Case cases[] = {{0, "00:00:00", 0},       {59.5, "00:01:00", 60}, {3725.4, "01:02:05", 3725},
                          {184.5, "00:03:05", 185}, {-3, "00:00:00", -3},   {1e300, "00:00:00", INT_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGeneratedTotal(c.seconds), c.total) << c.seconds;
        EXPECT_EQ(RoundSecondsHalfAway(c.seconds), c.rounded) << c.seconds;
    }
    // The songs' time counts as 185 whole seconds, giving 600 - 185 = 415. Rounding the difference
    // of 415.5 instead would give 416.
    EXPECT_EQ(RemainingVideoSeconds(600, 184.5), 415);
    EXPECT_EQ(RemainingVideoSeconds(0, 10), 0);    // no video duration
    EXPECT_EQ(RemainingVideoSeconds(100, 200), 0); // songs longer than the video
    EXPECT_EQ(FormatRemainingTime(3725), "Remaining Time: 01:02:05");
}

TEST(GeneratedList, AddingAndRemovingRows)
{
    const std::vector<AudioTrack> view{Song("A", "X", "one", 10), Song("B", "Y", "two", 20),
                                       Song("C", "Z", "three", 30)};
    // Stands in for the used-songs lookup: only the song titled "two" counts as used.
    const auto usedTwo = [](const AudioTrack& t) { return t.title == "two"; };
    struct Case {
        const char* what;
        std::vector<int> rows;
        bool unique;
        std::vector<std::string> titles;
        std::vector<int> skipped;
    };
    // The view has rows 0 to 2, so -1 and 3 test both edges. Row 1 is the used song: with unique
    // off it may even be added twice, and with unique on it is left out and reported as a view
    // row.
    const Case cases[] = {
        {"plain", {0, 2}, false, {"one", "three"}, {}},
        {"the same row twice is added twice", {1, 1}, false, {"two", "two"}, {}},
        {"rows outside the view", {-1, 3, 0}, false, {"one"}, {}},
        {"unique songs leave the used one out", {0, 1, 2}, true, {"one", "three"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AudioTrack> generated;
        AppendViewRows(generated, view, c.rows, c.unique, usedTwo);
        EXPECT_EQ(Titles(generated), c.titles);
        // Skipped rows are asked for only when unique is on. Otherwise the second case would
        // report row 1 although it was added.
        EXPECT_EQ(c.unique ? UsedRowsInSelection(c.rows, view, usedTwo) : std::vector<int>{}, c.skipped);
    }

    std::vector<AudioTrack> generated = view;
    // Repeats the first song at row 3, so the removal must go by row and not by song: row 3 goes
    // while the same song at row 0 stays.
    generated.push_back(view[0]);
    // Row numbers refer to the list before anything is removed. Taking out row 1 first would shift
    // the last song to row 2, and row 3 would then miss it. Rows 7 and -2 are ignored and not
    // counted.
    EXPECT_EQ(RemoveRows(generated, {3, 3, 1, 7, -2}), 2); // a row given twice removes one row
    EXPECT_EQ(Titles(generated), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(RemoveRows(generated, {}), 0);
}

TEST(GeneratedList, SelectedTimeInEveryView)
{
    // Artist "a" differs from "A" only in case, so its 160 seconds would show up in A's sum if
    // names were compared without case. The song without an artist tests that empty names select
    // nothing.
    const std::vector<AudioTrack> library{Song("A", "X", "a1", 10), Song("A", "Y", "a2", 20),
                                          Song("B", "X", "b1", 40), Song("", "X", "n1", 80),
                                          Song("a", "X", "lower", 160)};
    // Holds only a1 and b1, so a sum of 30 for artist A cannot come from the visible songs alone.
    const std::vector<AudioTrack> view{library[0], library[2]};
    const std::vector<AudioGroupRow> artists{{"A", "", 30, 0}, {"B", "", 40, 0}, {"", "", 80, 0}};
    const std::vector<AudioGroupRow> albums{
        {"A", "X", 10, 0}, {"A", "Y", 20, 0}, {"B", "X", 40, 0}, {"", "X", 80, 0}};
    // The groups are held by pointer, so cases share the vectors above. The pointer is
    // dereferenced for songs mode too, which is why that case also names a list.
    struct Case {
        const char* what;
        int mode;
        std::vector<int> rows;
        const std::vector<AudioGroupRow>* groups;
        double seconds;
    };
    // Songs mode adds view rows 0 and 1, 10 + 40 = 50, and ignores row 5. Albums are matched by
    // artist and album together: "X" by B gives 40 without A's 10. Rows with an empty artist add 0
    // even though the group row itself carries 80.
    const Case cases[] = {
        {"songs", 0, {0, 1, 5}, &artists, 50},
        {"one artist: all its library songs", 1, {0}, &artists, 30},
        {"artist rows beyond the rows, empty artist", 1, {2, 9}, &artists, 0},
        {"two albums of one artist", 2, {0, 1}, &albums, 30},
        {"same album name, other artist", 2, {2}, &albums, 40},
        {"album without artist", 2, {3}, &albums, 0},
        {"nothing selected", 1, {}, &artists, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SelectedAudioSeconds(c.mode, c.rows, view, *c.groups, library), c.seconds) << c.what;
}

TEST(GeneratedList, UniqueSongsQuestionTexts)
{
    std::vector<AudioTrack> view;
    // Songs with an odd number get the artist "Band" and the others none, so the detail text shows
    // both line forms.
    for (int i = 0; i < 12; ++i)
        view.push_back(Song(i % 2 ? "Band" : "", "", "Song " + std::to_string(i), 1));
    // Song 3 loses only its title and is listed by file name, without the artist. Song 5 loses
    // both and becomes "(unknown)".
    view[3].title.clear();
    view[5].title.clear();
    view[5].fileName.clear();
    std::vector<int> skipped;
    for (int i = 0; i < 12; ++i) skipped.push_back(i);
    const UniqueSongsQuestion q = MakeUniqueSongsQuestion(12, 14, view, skipped);
    EXPECT_EQ(q.caption, "Unique Songs \xE2\x80\x94 Some items were skipped");
    EXPECT_EQ(q.yesLabel, "Disable Unique & Add");
    EXPECT_EQ(q.noLabel, "Keep Unique");
    // rfind with position 0 can only match at the start, so this checks how the message begins and
    // leaves the rest of its wording open.
    EXPECT_EQ(
        q.message.rfind("12 of 14 selected song(s) were skipped because \"Unique Songs\" is enabled", 0), 0u);
    // The list stops after ten songs and the remainder is counted: 12 skipped less 10 shown gives
    // "2 more".
    EXPECT_EQ(q.detail, " \xE2\x80\xA2 Song 0\n \xE2\x80\xA2 Song 1 - Band\n \xE2\x80\xA2 Song 2\n"
                        " \xE2\x80\xA2 Song 3.mp3\n \xE2\x80\xA2 Song 4\n \xE2\x80\xA2 (unknown)\n"
                        " \xE2\x80\xA2 Song 6\n \xE2\x80\xA2 Song 7 - Band\n \xE2\x80\xA2 Song 8\n"
                        " \xE2\x80\xA2 Song 9 - Band\n ... and 2 more\n");
    // One song needs the singular wording, so both forms are checked.
    EXPECT_EQ(UniqueSongsDisabledStatus(1), "Unique Songs disabled; added 1 previously skipped song.");
    EXPECT_EQ(UniqueSongsDisabledStatus(3), "Unique Songs disabled; added 3 previously skipped songs.");
}

// A count below zero gets the same text as zero, so a negative number does not reach the user.
TEST(GeneratedListTest, SongsAddedStatusCountsTheAddedSongs)
{
    const struct {
        int added;
        const char* status;
    } cases[] = {
        {0, "No songs added (unique filter or invalid selection)."},
        {1, "Added 1 song to generated list."},
        {2, "Added 2 songs to generated list."},
        {-1, "No songs added (unique filter or invalid selection)."},
    };
    for (const auto& c : cases) EXPECT_EQ(SongsAddedStatus(c.added), c.status) << c.added;
}
