#include "platform/Shell.h"

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {
int SpawnRaw(const std::vector<std::string>& args)
{
    if (args.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Helpers chatter on stdin/stdout; keep them off our terminal's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? static_cast<int>(pid) : -1;
}

int WaitExitCode(int pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ParentFolder(const std::string& path)
{
    const std::filesystem::path p = std::filesystem::u8path(path);
    const std::string parent = p.parent_path().u8string();
    return parent.empty() ? std::string(".") : parent;
}
} // namespace

int SpawnDetached(const std::vector<std::string>& argv)
{
    const int pid = SpawnRaw(argv);
    if (pid > 0) std::thread([pid] { WaitExitCode(pid); }).detach();
    return pid;
}

bool OpenWithDefaultApp(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty()) return false;
    return SpawnDetached({"xdg-open", pathOrUrl}) > 0;
}

std::string FileUriFromPath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '_' || c == '~' || c == '-';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

bool ShowInFileManager(const std::string& path)
{
    if (path.empty()) return false;
    std::string absolute = path;
    std::error_code ec;
    const auto abs = std::filesystem::absolute(std::filesystem::u8path(path), ec);
    if (!ec) absolute = abs.u8string();
    // The URI is percent-encoded, so it cannot close the quoted GVariant string.
    const std::vector<std::string> call = {"gdbus",
                                           "call",
                                           "--session",
                                           "--timeout",
                                           "5",
                                           "--dest",
                                           "org.freedesktop.FileManager1",
                                           "--object-path",
                                           "/org/freedesktop/FileManager1",
                                           "--method",
                                           "org.freedesktop.FileManager1.ShowItems",
                                           "['" + FileUriFromPath(absolute) + "']",
                                           ""};
    const std::string folder = ParentFolder(absolute);
    const int pid = SpawnRaw(call);
    if (pid <= 0) return OpenWithDefaultApp(folder);
    std::thread([pid, folder] {
        if (WaitExitCode(pid) != 0) OpenWithDefaultApp(folder);
    }).detach();
    return true;
}

} // namespace platform
