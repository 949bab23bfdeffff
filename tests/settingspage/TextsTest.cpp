// Colour texts, the lenient decoding of the log tail and the log viewer's size.
#include "core/ColourText.h"
#include "core/LogText.h"

#include <gtest/gtest.h>

// Feeds tables of inputs to functions that keep no state between calls: colour parsing and
// formatting, lenient log decoding, log line escaping and the viewer size. Each row stands alone,
// so rows can be added or reordered freely.
TEST(ColourText, ParsesStoredAndFriendlyFormsAndWritesUpperCase)
{
    struct Case {
        const char* text;
        bool ok;
        RgbColour rgb;
        const char* stored;
    };
    // The short form doubles each digit, so "#fff" becomes "#FFFFFF", and rgb(1, 2, 255) is padded
    // to "#0102FF". Five digits, a component of 256 or a missing component give no colour at all.
    const Case cases[] = {
        {"#FF8000", true, {255, 128, 0}, "#FF8000"},
        {"#ff8000", true, {255, 128, 0}, "#FF8000"},
        {"  #0a0B0c ", true, {10, 11, 12}, "#0A0B0C"},
        {"#fff", true, {255, 255, 255}, "#FFFFFF"},
        {"rgb(1, 2, 255)", true, {1, 2, 255}, "#0102FF"},
        {"", false, {}, ""},
        {"banana", false, {}, ""},
        {"#12345", false, {}, ""},
        {"#GG0000", false, {}, ""},
        {"rgb(256,0,0)", false, {}, ""},
        {"rgb(1,2)", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseColourText(c.text);
        // ASSERT, because a mismatch would otherwise lead to reading an empty optional below.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(*parsed, c.rgb);
        EXPECT_EQ(FormatColourText(*parsed), c.stored);
    }
}

TEST(LogText, DecodesTailsLeniently)
{
    const std::string trunc = "[... truncated output showing last 200KB ...]\n";
    // U+FFFD in UTF-8, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Continuation bytes are dropped at the very start or right after the truncation line, where a
    // cut explains them. Elsewhere each bad byte gives one replacement, so the two bytes left of a
    // cut euro sign give two.
    const Case cases[] = {
        {"plain", "a\nb\n", "a\nb\n"},
        {"valid multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"cut euro at start", "\x82\xAC tail", " tail"},
        {"cut after truncation line", trunc + "\x98\x80 rest", trunc + " rest"},
        {"latin-1 byte", "caf\xE9!", "caf" + fffd + "!"},
        {"cut at end", "end \xE2\x82", "end " + fffd + fffd},
        {"stray continuation in the middle",
         "a\x80"
         "b",
         "a" + fffd + "b"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", fffd + fffd + fffd + fffd + fffd},
        {"nul", std::string("a\0b", 3), "a" + fffd + "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeLogTextLeniently(c.in), c.out) << c.name;
}

TEST(LogText, LineTextEscapesEverythingThatCouldEndOrForgeALine)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The explicit length 13 keeps the embedded NUL: 3 + 1 + 4 + 1 + 3 + 1 bytes. That literal is
    // split because "\x07de" would be read as one longer hex escape.
    const Case cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0bell\x07"
                     "del\x7F",
                     13),
         "nul\\x00bell\\x07del\\x7f"},
        {"nel\xC2\x85"
         "end",
         "nel\\u0085end"},
        {"caf\xC3\xA9 \xC2\xA0kept", "caf\xC3\xA9 \xC2\xA0kept"}, // é and no-break space stay
        {"stray \xFF byte", "stray \xFF byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeLogLineText(c.in), c.out) << c.in;
}

TEST(LogText, ViewerIsThreeQuartersOfTheWindowAtLeast600By400)
{
    struct Case {
        int w, h, ew, eh;
    };
    // 1000 by 500 gives 750 by 375, and the height is raised to 400. 1601 by 1001 gives 1200.75 by
    // 750.75, and both are cut down.
    const Case cases[] = {
        {800, 600, 600, 450}, {1000, 500, 750, 400}, {700, 400, 600, 400}, {1601, 1001, 1200, 750}};
    for (const Case& c : cases) {
        const ViewerSize s = LogViewerSize(c.w, c.h);
        EXPECT_EQ(s.width, c.ew) << c.w;
        EXPECT_EQ(s.height, c.eh) << c.h;
    }
}
