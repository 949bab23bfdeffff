#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace platform {

void BeginFontConfigurationLoad()
{
    static std::atomic<bool> begun{false};
    if (begun.exchange(true)) return;
    // Fontconfig installs the loaded configuration atomically: the toolkit, asking for it
    // while this still runs, loads its own and one of the two is kept.
    try {
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit loads the configuration when it needs it.
    }
}

} // namespace platform
