#include "platform/ToolkitStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Gl()
{
    const char* value = std::getenv("GDK_GL");
    return value ? value : "<unset>";
}

} // namespace

// The toolkit's OpenGL probe is skipped while it starts, and programs started later get
// the environment the user gave: without the variable, or with the user's own value.
TEST(ToolkitStartTest, SkipsTheProbeOnlyWhileTheToolkitStarts)
{
    unsetenv("GDK_GL");
    platform::PrepareToolkitStart();
    EXPECT_EQ(Gl(), "disable");
    platform::EndToolkitStart();
    EXPECT_EQ(Gl(), "<unset>");
    platform::EndToolkitStart();
    EXPECT_EQ(Gl(), "<unset>");

    setenv("GDK_GL", "always", 1);
    platform::PrepareToolkitStart();
    EXPECT_EQ(Gl(), "always");
    platform::EndToolkitStart();
    EXPECT_EQ(Gl(), "always");
    unsetenv("GDK_GL");
}
