/*
 * Finds session summaries in an export folder and turns their text back into songs.
 * ReadSummaryFile loads a file and passes it to ParseSummaryLines, which drops headers and lines
 * without a number, splits the rest into title and artist and cleans the title. Paths and names
 * are UTF-8 strings throughout and are converted only at the file system calls. The character
 * tests are ASCII only, so the bytes of other letters count as neither letters, digits nor
 * separators.
 */
#include "export/EdlHelper.h"

#include "core/TextUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The separators that may stand between a track number and the title, skipped by AfterRun together
// with white space.
bool InS(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == ']' || c == '_';
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void UnderscoresToBlanks(std::string& s)
{
    for (char& c : s)
        if (c == '_') c = ' ';
}

// Passes a run of white space and S characters from pos; t from the first byte after it, or t.
std::string AfterRun(const std::string& t, size_t pos)
{
    while (pos < t.size() && (IsAsciiBlank(t[pos]) || InS(t[pos]))) ++pos;
    // When nothing follows the run, the whole text is kept, so "05 -" stays "05 -" and does not
    // become an empty title.
    return pos < t.size() ? t.substr(pos) : t;
}

} // namespace

bool ExportFolderHasExports(const std::string& exportFolder)
{
    std::error_code ec;
    fs::directory_iterator it(fs::u8path(exportFolder), ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        // Status errors get their own code: an entry that cannot be examined merely does not
        // count, while an error of the listing ends the search.
        std::error_code statusEc;
        if (it->is_directory(statusEc)) return true;
        if (it->is_regular_file(statusEc) && EndsWith(it->path().filename().u8string(), "-sum.txt"))
            return true;
    }
    return false;
}

bool FindNewestSummaryFile(const std::string& folder, std::string& outPath)
{
    outPath.clear();
    bool found = false;
    fs::file_time_type newest{};
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().u8string();
        if (name.size() <= 7 || !EndsWith(name, "-sum.txt")) continue;
        const auto when = entry.last_write_time();
        // The found flag is needed because newest starts at the clock's epoch, which need not lie
        // before real file times. The strict comparison keeps the first of two equally new files.
        if (!found || when > newest) {
            found = true;
            newest = when;
            outPath = entry.path().u8string();
        }
    }
    return found;
}

bool IsSummaryHeaderLine(const std::string& line)
{
    const std::string t = TrimAsciiBlanks(line);
    // Searching backwards from position 0 can match only at the start, so rfind works as a prefix
    // test here.
    return t.empty() || t.rfind("Session:", 0) == 0 ||
           t.rfind("This is a copy and paste helper summary", 0) == 0;
}

std::pair<std::string, std::string> SplitTitleArtist(const std::string& text)
{
    // The last separator counts, so a title may contain one itself: "Stay - Live - Band" gives
    // "Stay - Live" and "Band".
    const size_t sep = text.rfind(" - ");
    if (sep == std::string::npos) return {text, std::string()};
    return {text.substr(0, sep), text.substr(sep + 3)};
}

std::string CleanListTitle(const std::string& title)
{
    const std::string t = TrimAsciiBlanks(title);
    if (t.empty()) return t;

    // Disc-and-track form: d[d] ws* - ws* d[d] then a run of white space and S.
    {
        // In "1-05 Title" one digit, the hyphen and two digits are passed, and AfterRun yields
        // "Title". "05 - Title" has no digit after the hyphen and falls through to the
        // track-number form below, which gives "Title" as well.
        size_t pos = 0;
        while (pos < 2 && pos < t.size() && IsAsciiDigit(t[pos])) ++pos;
        if (pos > 0) {
            size_t p = pos;
            while (p < t.size() && IsAsciiBlank(t[p])) ++p;
            if (p < t.size() && t[p] == '-') {
                ++p;
                while (p < t.size() && IsAsciiBlank(t[p])) ++p;
                size_t digits = 0;
                while (digits < 2 && p < t.size() && IsAsciiDigit(t[p])) {
                    ++p;
                    ++digits;
                }
                if (digits > 0) return AfterRun(t, p);
            }
        }
    }
    // Track-number form: exactly two digits.
    if (t.size() >= 2 && IsAsciiDigit(t[0]) && IsAsciiDigit(t[1]) && !(t.size() > 2 && IsAsciiDigit(t[2]))) {
        // A title made of two digits alone, such as "99", is kept because nothing else would
        // remain.
        if (t.size() == 2) return t;
        const char next = t[2];
        // A letter may follow the number directly: "05Title" becomes "Title".
        if (IsLetter(next)) return t.substr(2);
        if (IsAsciiBlank(next) || InS(next)) return AfterRun(t, 2);
        // Any other character after the digits, such as a comma or the first byte of a non-ASCII
        // letter, leaves the title unchanged.
        return t;
    }
    return t;
}

std::vector<EdlHelperLine> ParseSummaryLines(const std::string& text)
{
    std::vector<EdlHelperLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line counts even when no newline ends it.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (IsSummaryHeaderLine(line)) continue;
        size_t p = 0;
        while (p < line.size() && IsAsciiBlank(line[p])) ++p;
        const size_t digitsStart = p;
        while (p < line.size() && IsAsciiDigit(line[p])) ++p;
        if (p == digitsStart || p >= line.size()) continue; // needs a number and one more byte
        while (p < line.size() && IsAsciiBlank(line[p])) ++p;
        if (p >= line.size()) continue;
        EdlHelperLine entry;
        // From "3 05 - Blue_Sky - The_Band" the label keeps "05 - Blue_Sky - The_Band" with its
        // underscores, the title becomes "Blue Sky" and the artist "The Band".
        entry.label = line.substr(p);
        auto [title, artist] = SplitTitleArtist(entry.label);
        entry.title = CleanListTitle(title);
        entry.artist = artist;
        UnderscoresToBlanks(entry.title);
        UnderscoresToBlanks(entry.artist);
        lines.push_back(std::move(entry));
    }
    return lines;
}

bool ReadSummaryFile(const std::string& path, std::vector<EdlHelperLine>& lines)
{
    // Cleared before opening, so a failed call does not leave the songs of an earlier file behind.
    // A file that opens but holds no songs still returns true.
    lines.clear();
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lines = ParseSummaryLines(text);
    return true;
}

// With three tracks, row 0 allows only next, row 2 only previous and row 1 both. No selection (-1)
// or no tracks disables both.
EdlNavState ComputeEdlNavState(int n, int s)
{
    EdlNavState st;
    st.previous = n >= 1 && s >= 1;
    st.next = n >= 1 && s >= 0 && s < n - 1;
    return st;
}
