#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <thread>

namespace platform {

void BeginFontConfigurationLoad()
{
    static std::atomic<bool> begun{false};
    if (begun.exchange(true)) return;
    // Fontconfig installs the loaded configuration atomically: the toolkit, asking for it
    // while this still runs, loads its own and one of the two is kept.
    std::thread([] { FcInit(); }).detach();
}

} // namespace platform
