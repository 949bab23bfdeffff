/*
 * Pins the rules of the small text helpers: ASCII case folding, clock formatting, UTF-8 checking
 * and decoding, and the splitting of paths. Each test runs a table of inputs and expected results
 * through one helper, and a failure prints the input concerned. The rows concentrate on edges,
 * such as bytes next to a range, empty text, overlong sequences and paths made only of separators.
 * The helpers are called independently and share no state.
 */
#include "core/TextUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks both forms of AsciiLower, for a whole string and for a single character, against the same
// table.
TEST(TextUtil, AsciiLowerFoldsOnlyAsciiLetters)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The literals are split after \x84 because a hex escape takes as many hex digits as follow
    // it: the "B" would otherwise become part of the escape.
    const Case cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"@[`{", "@[`{"}, // the bytes next to A-Z and a-z stay
        {"\xC3\x89t\xC3\xA9 \xC3\x84"
         "B",
         "\xC3\x89t\xC3\xA9 \xC3\x84"
         "b"}, // UTF-8 bytes stay
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiLower(std::string(c.in)), c.out) << c.in;
        const std::string in = c.in;
        // Folding keeps the length, so byte i of the input must fold to byte i of the expected
        // text. That makes the per-character form testable from the same row.
        for (std::size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(AsciiLower(in[i]), c.out[i]) << c.in << " @" << i;
    }
}

TEST(TextUtil, EqualsIgnoringAsciiCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // "[" and "{" differ by 0x20, just as "A" and "a" do, so a comparison that merely masks that
    // bit would wrongly call them equal. The second bytes of the two accented letters differ by
    // the same amount.
    const Case cases[] = {
        {"Images", "iMAGES", true},      {"", "", true}, {"a", "ab", false}, {"[", "{", false},
        {"\xC3\x89", "\xC3\xA9", false}, // only ASCII letters fold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // The arguments are also swapped, so a comparison that stops at the end of the shorter
        // left side would be caught by "a" and "ab".
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

// Hours are padded to two digits but never wrapped into days, so 360000 seconds read "100:00:00".
// Negative input counts as zero. For 3725 the parts are 1 x 3600, 2 x 60 and 5.
TEST(TextUtil, FormatHms)
{
    struct Case {
        long long seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {3725, "01:02:05"},
        {-4, "00:00:00"},
        {-3725, "00:00:00"},
        {359999, "99:59:59"},
        {360000, "100:00:00"},
        {3600LL * 123456 + 61, "123456:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatHms(c.seconds), c.text) << c.seconds;
}

TEST(TextUtil, Utf8Validity)
{
    struct Case {
        std::string text;
        bool valid;
    };
    // The row with the NUL passes its length of 3 explicitly; built from the bare literal, the
    // string would end before the NUL and test nothing. Several accepted edges have their refused
    // neighbour in the table, such as U+D7FF and the first surrogate after it.
    const Case cases[] = {
        {"plain/äöü/日本.jpg", true},
        {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"", true},
        {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF, the last one
        {"\xED\x9F\xBF", true},         // U+D7FF, just below the surrogates
        {std::string("a\0b", 3), true}, // NUL is a character (the log viewer alone refuses it)
        {"\xff", false},
        {"\x80", false},                 // a lone continuation byte
        {"\xc0\xaf", false},             // overlong slash
        {"\xE0\x80\xAF", false},         // overlong in three bytes
        {"\xE0\x9F\xBF", false},         // overlong, the last one in three bytes
        {"\xF0\x80\x80\xAF", false},     // overlong in four bytes
        {"\xed\xa0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false}, // five-byte form
        {"\xe2\x82", false},             // cut short
        {"ok\xe2\x82"
         "ok",
         false}, // cut short inside
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

// The result is the number of bytes in the sequence starting at the given position, or 0 when none
// can be decoded there. For E2 82 AC the payload bits give 0x2000 + 0x80 + 0x2C = 0x20AC, with
// length 3.
TEST(TextUtil, DecodeUtf8At)
{
    struct Case {
        std::string text;
        std::size_t at;
        std::size_t length;
        char32_t cp;
    };
    const Case cases[] = {
        {"a", 0, 1, U'a'},
        {"x\xC3\xA9", 1, 2, 0xE9},
        {"\xE2\x82\xAC", 0, 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 0, 4, 0x1F600},
        {"\xE2\x82\xAC", 1, 0, 0}, // inside a sequence
        {"\xE2\x82", 0, 0, 0},
        {"a", 1, 0, 0}, // past the end
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(c.text, c.at, cp);
        EXPECT_EQ(length, c.length) << c.text << " @" << c.at;
        // With length 0 only the length is compared; the code point in those rows is a filler.
        if (length != 0) {
            EXPECT_EQ(cp, c.cp) << c.text << " @" << c.at;
        }
    }
}

// The root must survive: "///" shrinks to "/" and not to an empty path. A backslash is an ordinary
// character here.
TEST(TextUtil, WithoutTrailingSlashes)
{
    struct Case {
        const char* path;
        const char* stripped;
    };
    const Case cases[] = {
        {"/a/b", "/a/b"}, {"/a/b//", "/a/b"}, {"rel/", "rel"}, {"/", "/"},
        {"///", "/"},     {"", ""},           {"a\\", "a\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutTrailingSlashes(c.path), c.stripped) << c.path;
}

// Trailing separators are dropped first, then the text after the last "/" is the name; a root
// therefore has none. The flag lets a backslash count as a trailing separator too: "/srv/Show\/\"
// loses its mixed ending and gives "Show". A lone backslash is kept as it is.
TEST(TextUtil, FolderOwnName)
{
    struct Case {
        const char* folder;
        bool backslashEndsToo;
        const char* name;
    };
    const Case cases[] = {
        {"/home/u/Pictures/Holiday", false, "Holiday"},
        {"/home/u/Pictures/Holiday/", false, "Holiday"},
        {"/home/u/Pictures/Holiday//", false, "Holiday"},
        {"/home/u/Pictures/Été 2019/", false, "Été 2019"},
        {"/", false, ""},
        {"//", false, ""},
        {"", false, ""},
        {"Holiday", false, "Holiday"},
        {"/srv/Show\\", false, "Show\\"}, // "\" may end a folder's name here
        {"/srv/Show\\", true, "Show"},
        {"/srv/Show\\/\\", true, "Show"},
        {"C:\\Shows\\Trip\\", true, "C:\\Shows\\Trip"}, // ... but separates nothing inside
        {"/\\", true, ""},
        {"\\", true, "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOwnName(c.folder, c.backslashEndsToo), c.name) << c.folder;
}

// Unlike FolderOwnName, this splits at either kind of slash, whichever comes last, and strips
// nothing: "/music/" gives an empty name, not "music".
TEST(TextUtil, LastPathComponent)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/music/Band/Track.mp3", "Track.mp3"},
        {"C:\\Music\\Band\\Track.mp3", "Track.mp3"},
        {"/music/Band\\Track.mp3", "Track.mp3"},
        {"Track.mp3", "Track.mp3"},
        {"/music/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LastPathComponent(c.path), c.name) << c.path;
}

} // namespace
