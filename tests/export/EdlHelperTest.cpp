/*
 * Pins down how a summary of numbered songs is found, read and stepped through. The newest
 * matching file of a project is located, its lines are split into label, title and artist, and the
 * number of lines with the selected index decides which navigation buttons are enabled. Title
 * cleaning is tested alone first, since its rules for leading numbers are the least obvious part.
 */
#include "export/EdlHelper.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

TEST(EdlHelper, CleanListTitleTable)
{
    // A two-digit number at the start is dropped with the separators after it, even when it
    // belongs to the title, as in "12 Angry Men". An opening bracket counts as a separator, hence
    // "Live) Song". Single digits and longer numbers stay, as in "5. Title", "100 Songs" and
    // "1999". If nothing would be left, as with "05 - ", the trimmed text is kept.
    const std::pair<const char*, const char*> rows[] = {
        {"05. Title", "Title"},
        {"05 - Title", "Title"},
        {"05_Title", "Title"},
        {"05Title", "Title"},
        {"1-05 Title", "Title"},
        {"01 - 05 - Title", "Title"},
        {"1-2-3 Title", "3 Title"},
        {"12 Angry Men", "Angry Men"},
        {"05 (Live) Song", "Live) Song"},
        {"5. Title", "5. Title"},
        {"3 Doors Down", "3 Doors Down"},
        {"100 Songs", "100 Songs"},
        {"1999", "1999"},
        {"07: Title", "07: Title"},
        {"  ", ""},
        {"05 - ", "05 -"},
        {"1-05", "1-05"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(CleanListTitle(in), out) << in;
}

TEST(EdlHelper, SummaryLines)
{
    // Five lines survive: those with a number followed by text. The headings, the bare "003", the
    // blank "004" and the line without a number are skipped.
    const std::string text =
        "Session: Show.fcpxml\n"
        "This is a copy and paste helper summary for the user. The first column are the marker numbers.\n"
        "\n"
        "001 Song Title - Artist\n"
        "002 05_My_Song - The_Band\n"
        "003\n"
        "004   \n"
        "7Song - Band\n"
        "no number here\n"
        "008 Song - Take 2 - Band\r\n"
        "  009   Solo";
    const auto lines = ParseSummaryLines(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].label, "Song Title - Artist");
    EXPECT_EQ(lines[0].title, "Song Title");
    EXPECT_EQ(lines[0].artist, "Artist");
    // The label's own leading 05 is removed and underscores become spaces, in the artist as well.
    EXPECT_EQ(lines[1].title, "My Song");
    EXPECT_EQ(lines[1].artist, "The Band");
    // No space is needed between the number and the text.
    EXPECT_EQ(lines[2].label, "Song - Band");
    // The split is at the last " - ", so a title may contain the separator itself. Without one,
    // the whole text is the title and the artist stays empty.
    EXPECT_EQ(lines[3].title, "Song - Take 2");
    EXPECT_EQ(lines[3].artist, "Band\r"); // a carriage return stays part of the line
    EXPECT_EQ(lines[4].label, "Solo");
    EXPECT_EQ(lines[4].artist, "");
    EXPECT_TRUE(ParseSummaryLines("Session: x\nThis is a copy and paste helper summary\n\n").empty());
    EXPECT_EQ(SplitTitleArtist("A - B - C"), (std::pair<std::string, std::string>{"A - B", "C"}));
}

TEST(EdlHelper, FindsNewestSummaryAndExports)
{
    TempDir dir;
    EXPECT_FALSE(ExportFolderHasExports(dir.path()));
    EXPECT_FALSE(ExportFolderHasExports(dir.file("missing")));
    // A subfolder counts as an export even when it is empty; a loose file counts only with the
    // exact lower-case ending -sum.txt.
    fs::create_directories(dir.file("empty project"));
    EXPECT_TRUE(ExportFolderHasExports(dir.path()));
    TempDir loose;
    WriteFile(loose.file("a-SUM.txt"), "x");
    EXPECT_FALSE(ExportFolderHasExports(loose.path()));
    WriteFile(loose.file("a-sum.txt"), "x");
    EXPECT_TRUE(ExportFolderHasExports(loose.path()));

    const std::string project = dir.file("p");
    WriteFile(project + "/old-sum.txt", "1 Old");
    WriteFile(project + "/new-sum.txt", "1 New");
    WriteFile(project + "/-sum.txt", "1 Shortest name");
    WriteFile(project + "/sum.txt", "1 Not a summary");
    // Neither this directory nor sum.txt, which lacks the hyphen, may win, though both are newer
    // than the real summaries.
    fs::create_directories(project + "/dir-sum.txt");
    // Times are set explicitly, because files written in quick succession could carry equal ones.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(project + "/old-sum.txt", now - std::chrono::hours(2));
    fs::last_write_time(project + "/new-sum.txt", now - std::chrono::hours(1));
    fs::last_write_time(project + "/-sum.txt", now - std::chrono::hours(3));
    fs::last_write_time(project + "/sum.txt", now);
    std::string found;
    ASSERT_TRUE(FindNewestSummaryFile(project, found));
    EXPECT_EQ(found, project + "/new-sum.txt");
    std::string none;
    EXPECT_FALSE(FindNewestSummaryFile(dir.file("empty project"), none));
    // A folder without a summary is a plain false, but a folder that does not exist throws.
    EXPECT_THROW(FindNewestSummaryFile(dir.file("missing"), none), fs::filesystem_error);

    std::vector<EdlHelperLine> lines;
    ASSERT_TRUE(ReadSummaryFile(found, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, "New");
    EXPECT_FALSE(ReadSummaryFile(dir.file("missing.txt"), lines));
}

TEST(EdlHelper, NavigationStates)
{
    struct Row {
        int n, s;
        bool prev, next;
    };
    // An index of -1 means nothing is selected and disables both directions, even with three
    // lines. With three lines, index 0 allows only next and index 2 only previous.
    const Row rows[] = {{0, -1, false, false}, {1, 0, false, false}, {3, -1, false, false},
                        {3, 0, false, true},   {3, 1, true, true},   {3, 2, true, false}};
    for (const auto& r : rows) {
        const EdlNavState st = ComputeEdlNavState(r.n, r.s);
        EXPECT_EQ(st.previous, r.prev) << r.n << "," << r.s;
        EXPECT_EQ(st.next, r.next) << r.n << "," << r.s;
    }
}
