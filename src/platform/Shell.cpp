/*
 * Starts other programs from argument vectors and turns their exit status into an answer. One path
 * launches and returns at once, leaving a detached thread to reap the child; the other polls the
 * opener for a limited time and collects its error output in a scratch file. Showing a file asks
 * the file manager over D-Bus first, and the thread that waits for that call opens the parent
 * folder when it fails. A started child must be reaped once, by the polling loop or by a
 * WaitExitCode thread, or it stays a zombie.
 */
#include "platform/Shell.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {
// Does not wait for the child: a caller that gets a pid back has to see to the reaping.
int SpawnRaw(const std::vector<std::string>& args)
{
    if (args.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers lead into the strings of args, which must stay unchanged until the spawn call
    // has returned. The cast only meets the signature; the strings are not written to.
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

// Blocks until the child ends. A signal that interrupts the wait starts it over; -1 stands both
// for a child ended by a signal and for a failed wait.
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
    // A bare name such as "a.txt" has an empty parent, which means the current folder.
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

namespace {

/// An unnamed file for a child's error output: unlike a pipe, it never blocks the child
/// nor ends it with SIGPIPE once nobody reads, so an opener left running is never harmed.
int OpenScratchFile()
{
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Not every file system supports O_TMPFILE. The fallback makes a named file and unlinks it at
    // once, so it too vanishes when its last descriptor closes.
    std::string name = folder + "/pictavo-opener-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

/// The last bytes a child wrote into fd, white space trimmed from both ends.
std::string ReadWhatWasSaid(int fd)
{
    constexpr off_t kKeep = 1024;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end <= 0) return std::string();
    // With 3000 bytes written, reading starts at 1976 and keeps the last 1024, where the final
    // error message is found.
    const off_t from = end > kKeep ? end - kKeep : 0;
    std::string text(static_cast<std::size_t>(end - from), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

OpenOutcome OpenWithDefaultAppAndWait(const std::string& pathOrUrl, std::chrono::milliseconds patience,
                                      const std::function<bool()>& stop)
{
    OpenOutcome outcome;
    if (pathOrUrl.empty()) return outcome;
    const int said = OpenScratchFile();
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(pathOrUrl.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The copy on descriptor 2 does not inherit close-on-exec, so it survives into the opener
    // while the original closes there. Without a scratch file the opener keeps this process's
    // error output.
    if (said >= 0) posix_spawn_file_actions_adddup2(&actions, said, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (said >= 0) ::close(said);
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the opener runs, which lets the loop look at the deadline and at
        // stop between polls. The poll comes before the deadline check, so even a patience of zero
        // asks once.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                outcome.result = OpenOutcome::Result::Opened;
            } else {
                outcome.result = OpenOutcome::Result::Failed;
                outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                if (said >= 0) outcome.said = ReadWhatWasSaid(said);
            }
            break;
        }
        if (ended < 0 && errno != EINTR) {
            outcome.result = OpenOutcome::Result::Opened; // reaped elsewhere: it did start
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) {
            // Still running: an application in the foreground. It is reaped when it ends.
            outcome.result = OpenOutcome::Result::Opened;
            std::thread([pid] { WaitExitCode(pid); }).detach();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Closes this process's descriptor only; an opener left running still has its own and can go
    // on writing.
    if (said >= 0) ::close(said);
    return outcome;
}

std::string DescribeOpenFailure(const OpenOutcome& outcome)
{
    if (outcome.result == OpenOutcome::Result::NotStarted) return "xdg-open could not be started";
    // An exitCode of -1 marks an end without an exit status; 0 and above is a status the opener
    // gave.
    std::string text = outcome.exitCode >= 0
                           ? "xdg-open ended with status " + std::to_string(outcome.exitCode)
                           : std::string("xdg-open was ended by a signal");
    if (!outcome.said.empty()) text += ": " + outcome.said;
    return text;
}

std::string FileUriFromPath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    // The bytes must be unsigned: as a negative char, 0xC3 would index hex out of range. UTF-8 is
    // encoded byte by byte, so C3 A9 becomes %C3%A9 and a space %20.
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
    // A file URI needs an absolute path, since the file manager does not share this process's
    // working directory. On an error the path is used as given.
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
    // The thread outlives this call, so it holds its own copy of folder. The caller has already
    // been told true by then; a failure of the fallback goes unreported.
    std::thread([pid, folder] {
        if (WaitExitCode(pid) != 0) OpenWithDefaultApp(folder);
    }).detach();
    return true;
}

} // namespace platform
