/*
 * Pins down the text and path rules that other audio code builds on: identity keys, duration
 * texts, genre lists, list rows and the search for a moved file. The first three tests feed
 * literal values to free functions and compare exact strings, so a changed blank or rounding shows
 * up at once. The last test needs real files, because path resolution picks the first candidate
 * that exists on disk.
 */
#include "audio/AudioTrack.h"
#include "core/Settings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;

TEST(AudioTrackKeys, TrackAndUsedSongKeys)
{
    // Id 0 counts as no id, so the key falls back to artist and title, lower-cased with runs of
    // blanks collapsed. A positive id wins over both.
    AudioTrack t;
    t.id = 0;
    t.artist = "  The  Band ";
    t.title = "Song";
    EXPECT_EQ(MakeTrackKey(t), "at:the band|song");
    EXPECT_EQ(MakeUsedSongKey(t), "norm:the band|song");
    t.id = 7;
    EXPECT_EQ(MakeTrackKey(t), "id:7");
    EXPECT_EQ(MakeUsedSongKey(t), "id:7");

    AudioTrack nameless;
    nameless.fileName = " My  File.MP3";
    EXPECT_EQ(MakeTrackKey(nameless), "fn:my file.mp3");
    EXPECT_EQ(MakeUsedSongKey(nameless), "file:my file.mp3");
    EXPECT_EQ(MakeUsedSongNormKey(nameless), "norm:|");

    AudioTrack pathOnly;
    pathOnly.filePath = "C:\\Music\\Band\\Track.mp3"; // "\" still separates
    EXPECT_EQ(MakeUsedSongKey(pathOnly), "file:track.mp3");
    EXPECT_EQ(MakeUsedSongKey(AudioTrack{}), "");

    EXPECT_EQ(NormalizeKeyText("\tA\t\tB  "), "a b");
    EXPECT_EQ(NormalizeKeyText(" \t \n"), "");
    // Only ASCII letters are lower-cased: the two-byte capital keeps its bytes.
    EXPECT_EQ(NormalizeKeyText("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
}

TEST(AudioTrackDurations, Texts)
{
    struct Row {
        double s;
        const char* shortText;
        const char* hms;
        const char* compact;
    };
    // Halves round up before the split into fields: 3599.5 becomes 3600 and gains an hour field,
    // 2.5 becomes 3, while 59.4 stays 59. Negative lengths show as zero.
    const Row rows[] = {
        {3599.5, "01:00:00", "01:00:00", "1:00:00"}, {59.4, "00:59", "00:00:59", "00:59"},
        {-5, "00:00", "00:00:00", "00:00"},          {2.5, "00:03", "00:00:03", "00:03"},
        {3600, "01:00:00", "01:00:00", "1:00:00"},   {0.49, "00:00", "00:00:00", "00:00"},
        {36000, "10:00:00", "10:00:00", "10:00:00"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FormatDurationShort(r.s), r.shortText) << r.s;
        EXPECT_EQ(FormatDurationHms(r.s), r.hms) << r.s;
        if (r.s >= 0) {
            EXPECT_EQ(FormatDurationCompact(r.s), r.compact) << r.s;
        }
    }
    EXPECT_EQ(FormatDurationShort(std::nan("")), "00:00");
    EXPECT_DOUBLE_EQ(SumTrackDurations({AudioTrack{}, AudioTrack{}}), 0.0);
}

TEST(AudioTrackText, RowsGenresAndComparison)
{
    EXPECT_EQ(ParseGenreIdsFull(" 3, x ,,12abc"), (std::vector<int>{3, 12}));
    EXPECT_EQ(ParseGenreNamesFull(" Rock , ,Jazz"), (std::vector<std::string>{"Rock", "Jazz"}));
    // The genre rule sorts ids and drops repeats, and keeps the blank before a name; the full rule
    // trims names.
    EXPECT_EQ(ParseGenreIdsGenreRule("5,3,5"), (std::vector<int>{3, 5}));
    EXPECT_EQ(ParseGenreNamesGenreRule(" Rock,,Jazz"), (std::vector<std::string>{" Rock", "Jazz"}));
    // An id too large for an int is dropped, not wrapped into another genre's id.
    EXPECT_EQ(ParseGenreIdsFull("99999999999,4"), (std::vector<int>{4}));

    AudioTrack used;
    used.title = "Title";
    used.duration = 185;
    EXPECT_EQ(FormatSongListLine(used, true), "Title (00:03:05) (Used)");
    EXPECT_EQ(FormatArtistRowText("Artist", 2530, 185, true), "Artist - (00:42:10) (Used: 00:03:05)");
    EXPECT_EQ(FormatAlbumRowText("Album", "", 60, 0, false), "Album (00:01:00)");
    EXPECT_EQ(FormatAvailableSongsStatusText(12, 2467, 0, 0, false), "Available Songs: 12 (00:41:07)");

    std::string artist, album;
    EXPECT_TRUE(SplitArtistAlbumLine("A - B - C", true, artist, album));
    EXPECT_EQ(artist, "A");
    EXPECT_EQ(album, "B");
    EXPECT_FALSE(SplitArtistAlbumLine("A - B (00:03:00)", true, artist, album));
    EXPECT_TRUE(SplitArtistAlbumLine("A - B (00:03:00)", false, artist, album));
    EXPECT_EQ(artist, "A");
    EXPECT_FALSE(SplitArtistAlbumLine("   ", false, artist, album));

    EXPECT_EQ(CompareTextNoCase("abc", "ABD"), -1);
    EXPECT_EQ(CompareTextNoCase("ABC", "abc"), 0);
    EXPECT_EQ(CompareTextNoCase("ab", "abc"), -1);
    EXPECT_EQ(CompareTextNoCase("b", "A"), 1);
}

TEST(ResolveAudioTrackPath, FallsBackUnderTheSourceFolder)
{
    TempDir dir;
    WriteFile(dir.file("src/Band/song.mp3"), "x");
    WriteFile(dir.file("src/rel/part.mp3"), "x");
    WriteFile(dir.file("src/loose.mp3"), "x");
    const std::string src = dir.file("src");

    AudioTrack stored;
    stored.filePath = dir.file("src/loose.mp3");
    EXPECT_EQ(ResolveAudioTrackPathIn(stored, ""), stored.filePath);

    // The source folder has no song.mp3 at its top level, so this match needs the last folder of
    // the old path as well as the name.
    AudioTrack moved;
    moved.filePath = "/gone/drive/Band/song.mp3";
    moved.fileName = "song.mp3";
    EXPECT_EQ(ResolveAudioTrackPathIn(moved, src), src + "/Band/song.mp3");
    moved.filePath = "D:\\Old\\Band\\song.mp3"; // written on Windows
    EXPECT_EQ(ResolveAudioTrackPathIn(moved, src), src + "/Band/song.mp3");

    AudioTrack relative;
    relative.filePath = "rel/part.mp3";
    EXPECT_EQ(ResolveAudioTrackPathIn(relative, src), src + "/rel/part.mp3");

    AudioTrack byName;
    byName.filePath = "/nowhere/x/loose.mp3";
    byName.fileName = "loose.mp3";
    EXPECT_EQ(ResolveAudioTrackPathIn(byName, src), src + "/loose.mp3");
    // The old path still ends in loose.mp3, which exists, yet the result is empty: the last
    // fallback goes by fileName.
    byName.fileName = "missing.mp3";
    EXPECT_EQ(ResolveAudioTrackPathIn(byName, src), "");
    EXPECT_EQ(ResolveAudioTrackPathIn(byName, ""), "");
}
