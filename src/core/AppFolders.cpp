/*
 * Works out the per-user folder and creates folders on request, reporting a failure at most in the
 * log, so a returned path does not prove that the folder exists.
 */
#include "core/AppFolders.h"

#include "core/LoggerUtils.h"
#include "platform/PlatformPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string GetAppDataFolder()
{
    const std::string folder = platform::UserConfigDir() + "/Pictavo";
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    return folder;
}

std::string GetAppDataPath()
{
    const std::string folder = GetAppDataFolder();
    CheckAndCreateFolder(folder);
    return folder;
}

void CheckAndCreateFolder(const std::string& path)
{
    if (path.empty()) {
        LoggerUtils::LogInfo(
            "CheckAndCreateFolder skipped: empty path (user-configurable folder not set yet).", true);
        return;
    }
    // The overloads used here throw, so a denied or blocked path lands in the catch and callers
    // carry on.
    try {
        const fs::path p = fs::u8path(path);
        if (!fs::exists(p)) fs::create_directories(p);
    } catch (const std::exception& e) {
        LoggerUtils::LogError("Failed to create folder '" + path + "': " + e.what());
    }
}
