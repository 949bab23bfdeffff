/*
 * Classifies and folds ASCII bytes, formats durations, converts between UTF-8 and code points, and
 * cuts path texts. The functions keep no state between calls and work on the text alone, without
 * asking the file system whether a path exists. Trimming and case-blind comparison rest on the
 * single-byte helpers, whole-text validation steps through the one-character decoder, and a
 * folder's name is taken after its trailing separators are stripped.
 */
#include "core/TextUtil.h"

#include <cstdio>
#include <utility>

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string TrimAsciiBlanks(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsAsciiBlank(text[b])) ++b;
    while (e > b && IsAsciiBlank(text[e - 1])) --e;
    // For a text of blanks only, b has reached e, so this gives an empty string.
    return text.substr(b, e - b);
}

std::string AsciiLower(std::string text)
{
    for (char& c : text) c = AsciiLower(c);
    return text;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string FormatHms(long long seconds)
{
    // Clamping first keeps the divisions and remainders below from putting minus signs into the
    // fields.
    if (seconds < 0) seconds = 0;
    char buf[64];
    // The widths are minimums: 3725 gives 1, 125 / 60 = 2 and 5, so "01:02:05".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return buf;
}

// cp is written while the bytes are read, so it means something only when the result is not 0.
std::size_t DecodeUtf8At(const std::string& text, std::size_t at, char32_t& cp)
{
    if (at >= text.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    std::size_t len = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads len - 1 bytes past the lead byte without checking the
    // end again.
    if (text.size() - at < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[at + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The shortest form only (C0, C1, E0 80.., F0 80.. are overlong), no surrogates.
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by len: C0 80 decodes to 0, below the 0x80 a two-byte form needs, and
    // is refused.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsValidUtf8(const std::string& text)
{
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = DecodeUtf8At(text, i, cp);
        if (len == 0) return false;
        // len is at least 1 here, so the loop always moves on; an empty text never enters it and
        // counts as valid.
        i += len;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte carries the high bits, each later byte six more: 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Stopping at one character keeps a root "/" from becoming empty.
std::string DropTrailingSeparators(std::string path, bool backslashToo)
{
    while (path.size() > 1 && (path.back() == '/' || (backslashToo && path.back() == '\\'))) path.pop_back();
    return path;
}

} // namespace

std::string WithoutTrailingSlashes(std::string path)
{
    return DropTrailingSeparators(std::move(path), false);
}

std::string FolderOwnName(std::string folder, bool backslashEndsToo)
{
    folder = DropTrailingSeparators(std::move(folder), backslashEndsToo);
    if (folder == "/") return std::string();
    const std::size_t slash = folder.rfind('/');
    // "/a/b/" arrives here as "/a/b" and gives "b"; without the stripping, the text after the last
    // slash would be empty.
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

std::string LastPathComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
