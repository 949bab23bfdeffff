/*
 * Works out per-user folders from environment variables, falling back to the password database and
 * to the desktop's user-dirs.dirs file. The config and documents lookups build on the home folder,
 * which ends at /tmp, so a caller gets a path in every case. Nothing here creates a folder or
 * checks that it exists.
 */
#include "platform/PlatformPaths.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
std::string EnvOrEmpty(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
} // namespace

std::string HomeDir()
{
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string UserConfigDir()
{
    std::string dir = EnvOrEmpty("XDG_CONFIG_HOME");
    if (!dir.empty() && dir[0] == '/') return dir;
    return HomeDir() + "/.config";
}

std::string DocumentsDir()
{
    std::string dir = EnvOrEmpty("XDG_DOCUMENTS_DIR");
    if (!dir.empty() && dir[0] == '/') return dir;
    // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
    std::ifstream in(UserConfigDir() + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = HomeDir() + value.substr(5);
        // An entry that names the home folder itself counts as not set: "$HOME/" expands to the
        // home path plus a slash and is passed over, as is a relative value.
        if (!value.empty() && value[0] == '/' && value != HomeDir() && value != HomeDir() + "/") return value;
    }
    return HomeDir() + "/Documents";
}

} // namespace platform
