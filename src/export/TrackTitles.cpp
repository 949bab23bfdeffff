/*
 * Turns raw song names into display titles and folder names by editing strings in place.
 * CleanTrackTitle chains the helpers: blanks are normalized first, then number prefixes go, then
 * bracketed remarks, and the normalized name is the fallback if nothing is left. The prefix
 * helpers look only at the start of the text, so their order matters. No state is kept between
 * calls.
 */
#include "export/TrackTitles.h"

#include "core/TextUtil.h"

#include <algorithm>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '[' || c == ']' || c == '_';
}

// Reads at most two digits at pos; returns how many were read.
size_t ReadUpToTwoDigits(const std::string& t, size_t pos, int& value)
{
    // The limit splits longer numbers: "123" gives 12 and n = 2, and callers reject it because the
    // next character is no separator.
    size_t n = 0;
    value = 0;
    while (n < 2 && pos + n < t.size() && IsAsciiDigit(t[pos + n])) {
        value = value * 10 + (t[pos + n] - '0');
        ++n;
    }
    return n;
}

void ReplaceUnderscores(std::string& t)
{
    std::replace(t.begin(), t.end(), '_', ' ');
}

// Skips separators from pos; false (text untouched) when nothing remains, else cuts and trims.
bool CutAfterSeparators(std::string& t, size_t pos)
{
    while (pos < t.size() && IsSeparator(t[pos])) ++pos;
    if (pos >= t.size()) return false;
    t.erase(0, pos);
    TrimWhitespace(t);
    return !t.empty();
}

} // namespace

void TrimWhitespace(std::string& text)
{
    text = TrimAsciiBlanks(text);
}

void CollapseWhitespace(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (IsAsciiBlank(c)) {
            if (!inRun) out += ' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    text.swap(out);
}

void CutAtBracket(std::string& text)
{
    const size_t square = text.find('[');
    const size_t paren = text.find('(');
    // npos is the largest size_t, so min picks the bracket that exists when the other is missing.
    const size_t cut = std::min(square, paren);
    if (cut == std::string::npos || cut == 0) return;
    text.erase(cut);
    while (!text.empty()) {
        const char c = text.back();
        if (IsAsciiBlank(c) || c == '-' || c == '.' || c == ':' || c == '_' || c == '|')
            text.pop_back();
        else
            break;
    }
    TrimWhitespace(text);
    CollapseWhitespace(text);
}

bool StripDiscTrackPrefix(std::string& text)
{
    if (text.size() < 4) return false;
    int disc = 0;
    size_t pos = ReadUpToTwoDigits(text, 0, disc);
    // pos is 0 when the text starts with no digit.
    if (pos == 0 || disc < 1 || disc > 20) return false;
    while (pos < text.size() && IsAsciiBlank(text[pos])) ++pos;
    if (pos >= text.size() || !(text[pos] == '-' || text[pos] == '_' || text[pos] == '.')) return false;
    ++pos;
    while (pos < text.size() && IsAsciiBlank(text[pos])) ++pos;
    int track = 0;
    const size_t n = ReadUpToTwoDigits(text, pos, track);
    if (n == 0 || track < 1 || track > 50) return false;
    pos += n;
    // Without this check "1-055 Song" would be read as track 05 and lose part of its number.
    if (pos >= text.size() || !IsSeparator(text[pos])) return false;
    return CutAfterSeparators(text, pos);
}

bool StripTrackNumberPrefix(std::string& text)
{
    if (text.empty()) return false;
    int track = 0;
    const size_t pos = ReadUpToTwoDigits(text, 0, track);
    // The range keeps titles that open with a larger number: "99 Songs" stays whole.
    if (pos == 0 || track < 1 || track > 50) return false;
    if (pos >= text.size() || !IsSeparator(text[pos])) return false;
    return CutAfterSeparators(text, pos);
}

std::string CleanTrackTitle(std::string text)
{
    TrimWhitespace(text);
    ReplaceUnderscores(text);
    CollapseWhitespace(text);
    TrimWhitespace(text);
    const std::string fallback = text;
    if (text.empty()) return text;
    if (std::all_of(text.begin(), text.end(), IsAsciiDigit)) return fallback;

    size_t digits = 0;
    while (digits < text.size() && IsAsciiDigit(text[digits])) ++digits;
    // Four digits and a leading zero mark an order prefix: "0003 Song" becomes "Song", while "1999
    // Song" is kept.
    if (digits >= 4 && text[0] == '0' && digits < text.size() &&
        (text[digits] == '_' || text[digits] == '-' || text[digits] == ' ')) {
        text.erase(0, digits + 1);
        TrimWhitespace(text);
    }
    // Must run before the single-number strip, which would turn "1-05 Song" into "05 Song".
    StripDiscTrackPrefix(text);
    StripTrackNumberPrefix(text);
    CutAtBracket(text);
    ReplaceUnderscores(text);
    CollapseWhitespace(text);
    TrimWhitespace(text);
    // "- (Live)" is cut to "- " and then to nothing, so it comes back unchanged.
    return text.empty() ? fallback : text;
}

std::string SanitizeFolderName(std::string text)
{
    for (char& c : text)
        if (c == ':' || c == '|' || c == '"' || c == '*' || c == '/' || c == '<' || c == '>' || c == '?' ||
            c == '\\')
            c = '_';
    TrimWhitespace(text);
    return text.empty() ? "Untitled" : text;
}
