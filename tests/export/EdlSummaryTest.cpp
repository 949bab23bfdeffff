/*
 * Checks the marker list written as an EDL and the plain summary that numbers the same songs the
 * same way. Timecodes, colour tokens and session names are tested alone, then WriteEdl and
 * WriteSessionSummary write into a temporary folder and the text is compared. Both label a song
 * from its display text if there is one, then from the library's rows, and last from its file name
 * without the extension. The EDL is handed the display texts, while the summary reads them from
 * ptv_tracks.json beside it.
 */
#include "export/EdlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/SessionSummary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {
// Replaces the library with a single known row. The loader is shared by the whole process, so it
// is reset after each test to keep the row out of the others.
class EdlAndSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryRowsLoader([] {
            return std::vector<LibraryNameRow>{
                {"/lib/Band/A/second.mp3", "second.mp3", "Band", "Second Song"}};
        });
    }
    void TearDown() override { SetLibraryRowsLoader(nullptr); }
};
} // namespace

TEST(Edl, Timecodes)
{
    // Timecodes count 30 frames a second, so 1800 frames are a minute and 108000 an hour; frame
    // 100 is 3 seconds and 10 frames. Negative values become zero, and hours grow past two digits
    // instead of wrapping.
    const std::pair<long long, const char*> rows[] = {
        {-5, "00:00:00:00"},   {29, "00:00:00:29"},     {30, "00:00:01:00"},
        {1800, "00:01:00:00"}, {108000, "01:00:00:00"}, {100LL * 108000, "100:00:00:00"},
        {100, "00:00:03:10"},  {300, "00:00:10:00"},    {108000 + 1800 * 2 + 30 * 3 + 4, "01:02:03:04"},
    };
    for (const auto& [f, tc] : rows) EXPECT_EQ(FramesToTimecode(f), tc) << f;
}

TEST(Edl, ColourTokens)
{
    // White space and case are ignored and the colour name may sit inside longer text, so "Dark
    // Green" and "R e d" both resolve. Names without a token of their own, such as Rose or Mint,
    // fall back to blue, as does empty text. In "green blue", blue wins although green comes
    // first.
    const std::pair<const char*, const char*> rows[] = {
        {"Blue", "ResolveColorBlue"},
        {"Cyan", "ResolveColorCyan"},
        {"Green", "ResolveColorGreen"},
        {"Yellow", "ResolveColorYellow"},
        {"Red", "ResolveColorRed"},
        {"Pink", "ResolveColorPink"},
        {"Purple", "ResolveColorPurple"},
        {"Fuchsia", "ResolveColorBlue"},
        {"Rose", "ResolveColorBlue"},
        {"Lavender", "ResolveColorBlue"},
        {"Sky", "ResolveColorBlue"},
        {"Mint", "ResolveColorBlue"},
        {"Lemon", "ResolveColorBlue"},
        {"Sand", "ResolveColorBlue"},
        {"Cocoa", "ResolveColorBlue"},
        {"Cream", "ResolveColorBlue"},
        {"  Dark Green ", "ResolveColorGreen"},
        {"green blue", "ResolveColorBlue"},
        {"MAGENTA", "ResolveColorMagenta"},
        {"Off White", "ResolveColorWhite"},
        {"Orange", "ResolveColorOrange"},
        {"", "ResolveColorBlue"},
        {"R e d", "ResolveColorRed"},
    };
    for (const auto& [text, token] : rows) EXPECT_EQ(MarkerColorTokenForText(text), token) << text;
    // Lowering covers letters beyond ASCII, and a tab is removed like a space.
    EXPECT_EQ(LowerNoSpaces("\xC3\x89T\xC3\x89\t X"), "\xC3\xA9t\xC3\xA9x");
    // A byte that starts no valid sequence is kept as it is.
    EXPECT_EQ(LowerNoSpaces("A\xC3 B\xFF"), "a\xC3"
                                            "b\xFF");
}

// A stored marker colour picks the offered one it names, ignoring letter case and the white
// space at either end; anything else picks none, so the choice made before stays.
TEST(MarkerColorChoice, StoredNamesPickTheOfferedColour)
{
    // Stricter than the token lookup: a space inside the name, as in "Pur ple", is no match, and
    // Magenta has a token but is not among the offered choices.
    const std::pair<const char*, const char*> rows[] = {
        {"Purple", "Purple"},
        {"  purple ", "Purple"},
        {"LAVENDER", "Lavender"},
        {"\tmint\n", "Mint"},
        {"Magenta", ""},
        {"Pur ple", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [stored, offered] : rows) EXPECT_EQ(MarkerColorChoiceFor(stored), offered) << stored;
    EXPECT_EQ(MarkerColorChoices().size(), 16u);
    EXPECT_EQ(MarkerColorChoices().front(), "Blue");
}

TEST_F(EdlAndSummary, WorkedExampleIsByteExact)
{
    TempDir dir;
    const std::string project = dir.file("Show");
    std::filesystem::create_directories(project);
    // The three songs take the three label sources: a display text, an empty one that falls
    // through to the library row, and no entry at all. The library row is found as second.mp3
    // although the song is named 0002_second.mp3.
    const std::map<std::string, std::string> display = {{"0001_first.mp3", "First | Song - Artist"},
                                                        {"0002_second.mp3", ""}};
    const std::vector<std::string> names = {"0001_first.mp3", "0002_second.mp3", "0003_third.mp3"};
    // The frames are song lengths, and each marker sits at the sum of those before it: 0, then 100
    // (00:00:03:10), then 100 + 200 = 300 (00:00:10:00). The last length therefore appears
    // nowhere.
    ASSERT_TRUE(WriteEdl(project + "/Show.EDL", "Show", names,
                         {{"0001_first.mp3", 100}, {"0002_second.mp3", 200}, {"0003_third.mp3", 300}},
                         "ResolveColorRed", &display));
    // Each event is one frame long whatever the song's length. The bar in the first label becomes
    // a slash, since a bar opens a field in the marker line.
    const std::string expected =
        "TITLE: Show\n"
        "FCM: NON-DROP FRAME\n"
        "\n"
        "001  001      V     C        00:00:00:00 00:00:00:01 00:00:00:00 00:00:00:01  \n"
        " |C:ResolveColorRed |M:First / Song - Artist |D:1\n"
        "\n"
        "002  001      V     C        00:00:03:10 00:00:03:11 00:00:03:10 00:00:03:11  \n"
        " |C:ResolveColorRed |M:Second Song - Band |D:1\n"
        "\n"
        "003  001      V     C        00:00:10:00 00:00:10:01 00:00:10:00 00:00:10:01  \n"
        " |C:ResolveColorRed |M:0003_third - Show |D:1\n"
        "\n";
    EXPECT_EQ(ReadFile(project + "/Show.EDL"), expected);

    // The summary of the same songs, numbered like the EDL's events.
    WriteFile(project + "/ptv_tracks.json",
              "{\"files\":[{\"file\":\"0001_first.mp3\",\"display\":\"First | Song - Artist\"},"
              "{\"file\":\"0002_second.mp3\",\"display\":7}]}");
    // The JSON has to be in place before this call. Its second display value is a number, not
    // text, so that song falls back to the library, and the bar in the first label is kept here.
    ASSERT_TRUE(WriteSessionSummary(project + "/Show-sum.txt", names));
    EXPECT_EQ(
        ReadFile(project + "/Show-sum.txt"),
        "Session: Show.fcpxml\n"
        "This is a copy and paste helper summary for the user. The first column are the marker numbers.\n"
        "\n"
        "001 First | Song - Artist\n"
        "002 Second Song - Band\n"
        "003 0003_third - Show\n");
}

TEST_F(EdlAndSummary, EdgeCases)
{
    TempDir dir;
    // An empty song list still succeeds and writes the header alone.
    ASSERT_TRUE(WriteEdl(dir.file("e.EDL"), "T", {}, {}, "ResolveColorBlue"));
    EXPECT_EQ(ReadFile(dir.file("e.EDL")), "TITLE: T\nFCM: NON-DROP FRAME\n\n");
    ASSERT_TRUE(WriteSessionSummary(dir.file("notes.txt"), {}));
    EXPECT_EQ(ReadFile(dir.file("notes.txt")),
              "Session: notes.fcpxml\nThis is a copy and paste helper summary for the user. The first "
              "column are the marker numbers.\n\n");
    // A missing target folder is not created; both writers return false.
    EXPECT_FALSE(WriteEdl(dir.file("missing/x.EDL"), "T", {}, {}, "ResolveColorBlue"));
    EXPECT_FALSE(WriteSessionSummary(dir.file("missing/x-sum.txt"), {}));

    // Marker names cannot split lines or forge fields; a song missing from the frames map
    // adds nothing.
    const std::map<std::string, std::string> display = {{"a.mp3", "Line\r\nBreak\tTab\x01"
                                                                  "End\xC2\x85!"},
                                                        {"b.mp3", "A|B - AC|DC"},
                                                        {"c.mp3", "Fake |M:Other |D:5"}};
    // The only length given is negative and counts as zero, while b.mp3 has none, so the third
    // event still starts at 00:00:00:00.
    ASSERT_TRUE(WriteEdl(dir.file("m.EDL"), "T", {"a.mp3", "b.mp3", "c.mp3"}, {{"a.mp3", -4}},
                         "ResolveColorBlue", &display));
    const std::string edl = ReadFile(dir.file("m.EDL"));
    // Every control character becomes one space: the carriage return and line feed leave two, and
    // the two-byte U+0085 leaves one.
    EXPECT_NE(edl.find(" |M:Line  Break Tab End ! |D:1\n"), std::string::npos);
    EXPECT_NE(edl.find(" |M:A/B - AC/DC |D:1\n"), std::string::npos);
    EXPECT_NE(edl.find(" |M:Fake /M:Other /D:5 |D:1\n"), std::string::npos);
    EXPECT_NE(edl.find("003  001      V     C        00:00:00:00 00:00:00:01 00:00:00:00 00:00:00:01  \n"),
              std::string::npos);

    // The 1000th event and summary line take four digits.
    std::vector<std::string> many;
    std::map<std::string, std::string> shown;
    // Three digits are a minimum width, not a limit, so the count has to pass 999 to show it.
    for (int i = 1; i <= 1000; ++i) {
        many.push_back("s" + std::to_string(i) + ".mp3");
        shown[many.back()] = "x";
    }
    ASSERT_TRUE(WriteEdl(dir.file("big.EDL"), "T", many, {}, "ResolveColorBlue", &shown));
    EXPECT_NE(ReadFile(dir.file("big.EDL")).find("\n1000  001      V"), std::string::npos);
    // A JSON array holds no display entries. It is accepted without failing, and the labels come
    // from the file names.
    WriteFile(dir.file("ptv_tracks.json"), "[]");
    ASSERT_TRUE(WriteSessionSummary(dir.file("big-sum.txt"), many));
    const std::string summary = ReadFile(dir.file("big-sum.txt"));
    EXPECT_NE(summary.find("\n999 s999"), std::string::npos);
    EXPECT_NE(summary.find("\n1000 s1000"), std::string::npos);
}

TEST(Summary, SessionNames)
{
    // Only one -sum is removed from the end, so "ab-sum-sum" keeps its first, and the match is
    // case-sensitive. A name made of the suffix alone leaves nothing before the extension.
    const std::pair<const char*, const char*> rows[] = {
        {"/p/Show-sum.txt", "Show.fcpxml"},
        {"/p/notes.txt", "notes.fcpxml"},
        {"/p/ab-sum-sum.txt", "ab-sum.fcpxml"},
        {"/p/Show-SUM.txt", "Show-SUM.fcpxml"},
        {"/p/-sum.txt", ".fcpxml"},
    };
    for (const auto& [path, name] : rows) EXPECT_EQ(SummarySessionName(path), name) << path;
}
