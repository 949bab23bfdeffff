#pragma once
#include <string>

namespace platform {

/// Keeps the program to one instance per user: an exclusive flock on a lock file,
/// held until the process ends (the system drops it when the process dies, so a
/// stale file never blocks a new start).
class SingleInstanceGuard {
public:
    enum class State { Acquired, AlreadyRunning, Unavailable };

    /// Locks <folder>/<name>; folder empty means $XDG_RUNTIME_DIR, else the per-user folder.
    explicit SingleInstanceGuard(const std::string& folder = std::string(),
                                 const std::string& name = "Pictavo_SingleInstance.lock");
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    /// Acquired, AlreadyRunning (another process holds it) or Unavailable (no lock file
    /// could be made: the caller starts without the guard).
    State state() const { return state_; }
    const std::string& lockPath() const { return path_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string path_;
};

/// The folder the lock file goes into by default.
std::string DefaultLockFolder();

} // namespace platform
