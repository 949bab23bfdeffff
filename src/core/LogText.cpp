#include "core/LogText.h"

#include "core/TextUtil.h"

#include <algorithm>

namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";
constexpr const char kTruncationStart[] = "[... truncated output showing last ";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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
