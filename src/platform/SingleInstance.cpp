/*
 * Takes a non-blocking exclusive lock on a file in the runtime or configuration folder and keeps
 * the outcome as a state. The open descriptor is the lock, so the guard object must live as long
 * as the program should count as running.
 */
#include "platform/SingleInstance.h"

#include "platform/PlatformPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

std::string DefaultLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    return UserConfigDir() + "/Pictavo";
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& folder, const std::string& name)
{
    const std::string dir = folder.empty() ? DefaultLockFolder() : folder;
    std::error_code ec;
    // An error is ignored here because a missing folder makes the open below fail, which gives
    // Unavailable.
    std::filesystem::create_directories(std::filesystem::u8path(dir), ec);
    path_ = dir + "/" + name;
    // Close-on-exec: programs we start (file manager, browser) must not inherit the lock.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        state_ = State::Unavailable;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Acquired;
        return;
    }
    state_ = (errno == EWOULDBLOCK) ? State::AlreadyRunning : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // Closing releases the lock. The file stays, since removing it could let two processes lock
    // different files under one name.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace platform
