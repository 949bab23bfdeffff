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

} // namespace
