// Session summaries ("*-sum.txt") are plain text the user may edit before the EDL
// Edit Helper reads them back.

#include "FuzzSupport.h"

#include "export/EdlHelper.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto parsed = ParseSummaryLines(text);
    // Counting starts at 1 because the last line needs no newline: "a\nb" holds one newline but
    // two lines. Blank lines count too, so this is an upper bound, not the expected number of
    // songs.
    std::size_t lineCount = 1;
    for (char c : text) lineCount += c == '\n';
    Check(parsed.size() <= lineCount, "no more songs than lines");
    for (const auto& line : parsed) {
        Check(!line.label.empty(), "label is not empty");
        Check(line.label.find('\n') == std::string::npos, "label is one line");
        Check(text.find(line.label) != std::string::npos, "label is taken from the text");
        Check(line.title.find('_') == std::string::npos, "title has blanks for underscores");
        Check(line.artist.find('_') == std::string::npos, "artist has blanks for underscores");
        Check(line.title.size() <= line.label.size(), "title is not longer than its line");
    }

    const auto [title, artist] = SplitTitleArtist(text);
    // With several separators the last one wins: "A - B - C" must give "A - B" and "C". Joining
    // alone would also accept "A" and "B - C", which is why the artist is searched for a further
    // separator.
    if (text.find(" - ") == std::string::npos) {
        Check(title == text && artist.empty(), "no separator keeps the text whole");
    } else {
        Check(title + " - " + artist == text, "split parts join back");
        Check(artist.find(" - ") == std::string::npos, "split is at the last separator");
    }
    const std::string cleaned = CleanListTitle(text);
    Check(cleaned.size() <= text.size(), "cleaning never lengthens a title");
    // Being one unbroken piece of the input means cleaning may trim the ends but not alter or drop
    // anything in the middle. An empty result passes, since an empty string is found in any text.
    Check(text.find(cleaned) != std::string::npos, "cleaned title is part of the title");

    // The reader on disk must see exactly what the parser sees.
    const std::string folder = fuzzsupport::Root() + "/summaries";
    // Every input reuses this folder and file name, and WriteBytes truncates, so the summary found
    // below holds the current text.
    std::filesystem::create_directories(folder);
    fuzzsupport::WriteBytes(folder + "/show-sum.txt", text);
    std::string newest;
    Check(FindNewestSummaryFile(folder, newest), "summary file is found");
    std::vector<EdlHelperLine> read;
    Check(ReadSummaryFile(newest, read), "summary file is read");
    // Sizes must match before the loop, which indexes parsed by the length of read.
    Check(read.size() == parsed.size(), "file and text give the same songs");
    for (std::size_t i = 0; i < read.size(); ++i)
        Check(read[i].label == parsed[i].label && read[i].title == parsed[i].title &&
                  read[i].artist == parsed[i].artist,
              "file and text give the same songs");
    return 0;
}
