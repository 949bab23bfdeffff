/*
 * Converts colours between text and three bytes. The text is trimmed first, then its first
 * character picks the parser: a number sign leads to the hex form, anything else to the rgb()
 * form. Each parser has to account for the whole trimmed text and gives nothing on a mismatch, so
 * no half-read colour gets out.
 */
#include "core/ColourText.h"

#include "core/TextUtil.h"

#include <cctype>
#include <cstdio>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Trimmed(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

std::optional<RgbColour> ParseHex(const std::string& t)
{
    // Length alone tells the short form (sign and three digits) from the long one (sign and six),
    // and keeps the loop within digits.
    if (t.size() != 4 && t.size() != 7) return std::nullopt;
    int digits[6];
    const std::size_t count = t.size() - 1;
    for (std::size_t i = 0; i < count; ++i)
        if ((digits[i] = HexDigit(t[i + 1])) < 0) return std::nullopt;
    // Multiplying by 17 doubles the digit: 8 becomes 136, which is 88 in hex, and F becomes 255.
    if (count == 3)
        return RgbColour{static_cast<std::uint8_t>(digits[0] * 17), static_cast<std::uint8_t>(digits[1] * 17),
                         static_cast<std::uint8_t>(digits[2] * 17)};
    return RgbColour{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                     static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                     static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
}

std::optional<RgbColour> ParseRgbFunction(const std::string& t)
{
    // The shortest valid text, "rgb(0,0,0)", has ten characters.
    if (t.size() < 10) return std::nullopt;
    if (AsciiLower(t.substr(0, 4)) != "rgb(" || t.back() != ')') return std::nullopt;
    int parts[3] = {0, 0, 0};
    std::size_t pos = 4;
    for (int k = 0; k < 3; ++k) {
        while (pos < t.size() && t[pos] == ' ') ++pos;
        std::size_t start = pos;
        int value = 0;
        // Stopping after three digits keeps value at 999 or below; in "1234" the 4 is left over
        // and fails the separator test.
        while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos])) && pos - start < 3)
            value = value * 10 + (t[pos++] - '0');
        if (pos == start || value > 255) return std::nullopt;
        parts[k] = value;
        while (pos < t.size() && t[pos] == ' ') ++pos;
        const char expected = k < 2 ? ',' : ')';
        if (pos >= t.size() || t[pos] != expected) return std::nullopt;
        ++pos;
    }
    // The third component took its bracket already, so "rgb(1,2,3))" is turned down here.
    if (pos != t.size()) return std::nullopt;
    return RgbColour{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                     static_cast<std::uint8_t>(parts[2])};
}

} // namespace

std::optional<RgbColour> ParseColourText(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t.empty()) return std::nullopt;
    if (t[0] == '#') return ParseHex(t);
    return ParseRgbFunction(t);
}

std::string FormatColourText(const RgbColour& colour)
{
    // One sign, six digits and the terminator fill the eight bytes exactly.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return buffer;
}
