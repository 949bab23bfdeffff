#include "core/TextUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtil, AsciiLowerFoldsOnlyAsciiLetters)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"@[`{", "@[`{"},  // the bytes next to A-Z and a-z stay
        {"\xC3\x89t\xC3\xA9 \xC3\x84" "B", "\xC3\x89t\xC3\xA9 \xC3\x84" "b"},  // UTF-8 bytes stay
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiLower(std::string(c.in)), c.out) << c.in;
        const std::string in = c.in;
        for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(AsciiLower(in[i]), c.out[i]) << c.in << " @" << i;
    }
}

TEST(TextUtil, EqualsIgnoringAsciiCase)
{
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"Images", "iMAGES", true},
        {"", "", true},
        {"a", "ab", false},
        {"[", "{", false},
        {"\xC3\x89", "\xC3\xA9", false},  // only ASCII letters fold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(TextUtil, FormatHms)
{
    struct Case { long long seconds; const char* text; };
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

TEST(TextUtil, WithoutTrailingSlashes)
{
    struct Case { const char* path; const char* stripped; };
    const Case cases[] = {
        {"/a/b", "/a/b"},
        {"/a/b//", "/a/b"},
        {"rel/", "rel"},
        {"/", "/"},
        {"///", "/"},
        {"", ""},
        {"a\\", "a\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutTrailingSlashes(c.path), c.stripped) << c.path;
}

TEST(TextUtil, FolderOwnName)
{
    struct Case { const char* folder; bool backslashEndsToo; const char* name; };
    const Case cases[] = {
        {"/home/u/Pictures/Holiday", false, "Holiday"},
        {"/home/u/Pictures/Holiday/", false, "Holiday"},
        {"/home/u/Pictures/Holiday//", false, "Holiday"},
        {"/home/u/Pictures/Été 2019/", false, "Été 2019"},
        {"/", false, ""},
        {"//", false, ""},
        {"", false, ""},
        {"Holiday", false, "Holiday"},
        {"/srv/Show\\", false, "Show\\"},  // "\" may end a folder's name here
        {"/srv/Show\\", true, "Show"},
        {"/srv/Show\\/\\", true, "Show"},
        {"C:\\Shows\\Trip\\", true, "C:\\Shows\\Trip"},  // ... but separates nothing inside
        {"/\\", true, ""},
        {"\\", true, "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOwnName(c.folder, c.backslashEndsToo), c.name) << c.folder;
}

TEST(TextUtil, LastPathComponent)
{
    struct Case { const char* path; const char* name; };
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
