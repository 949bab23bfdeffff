#include "core/TextUtil.h"

#include <gtest/gtest.h>

namespace {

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
