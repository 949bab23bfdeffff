#include "core/LogText.h"

#include "core/TextUtil.h"

#include <algorithm>

namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";
constexpr const char kTruncationStart[] = "[... truncated output showing last ";

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

/// Skips at most three continuation bytes at pos: the rest of a character cut off before it.
std::size_t SkipCutCharacter(const std::string& bytes, std::size_t pos)
{
    std::size_t skipped = 0;
    while (pos < bytes.size() && skipped < 3 && IsContinuation(static_cast<unsigned char>(bytes[pos]))) {
        ++pos;
        ++skipped;
    }
    return pos;
}

} // namespace

std::string DecodeLogTextLeniently(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    // The tail of a long log sits behind a truncation line; the cut is right after it.
    if (bytes.compare(0, sizeof kTruncationStart - 1, kTruncationStart) == 0) {
        const std::size_t newline = bytes.find('\n');
        if (newline != std::string::npos) {
            out.append(bytes, 0, newline + 1);
            i = newline + 1;
        }
    }
    i = SkipCutCharacter(bytes, i);
    while (i < bytes.size()) {
        // A NUL byte is no log text either: it shows as the replacement too.
        char32_t cp = 0;
        const std::size_t len = bytes[i] == '\0' ? 0 : DecodeUtf8At(bytes, i, cp);
        if (len == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(bytes, i, len);
            i += len;
        }
    }
    return out;
}

ViewerSize LogViewerSize(int clientWidth, int clientHeight)
{
    return {std::max(600, clientWidth * 3 / 4), std::max(400, clientHeight * 3 / 4)};
}

std::string EscapeLogLineText(const std::string& text)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control in UTF-8 (NEL, U+0085, ends a line for some readers).
            const unsigned char low = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += kHex[low >> 4];
            out += kHex[low & 0xF];
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
