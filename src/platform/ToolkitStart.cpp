#include "platform/ToolkitStart.h"

#include <cstdlib>

namespace platform {

namespace {
// Read by the toolkit once, when it starts.
constexpr const char* kToolkitGl = "GDK_GL";
bool setHere = false;
} // namespace

void PrepareToolkitStart()
{
    if (std::getenv(kToolkitGl)) return;
    setHere = setenv(kToolkitGl, "disable", 0) == 0;
}

void EndToolkitStart()
{
    if (!setHere) return;
    unsetenv(kToolkitGl);
    setHere = false;
}

} // namespace platform
