#pragma once
// The window benchmarks' screen-reader mode, chosen by the environment before the toolkit
// starts. With PICTAVO_BENCH_A11Y=1 a run is what a screen-reader user has: a session bus
// of its own, on which the accessibility bus and its registry start when first asked for,
// the toolkit's accessibility bridge on, and a reader (ScreenReaderClient.cpp) listening to
// the window's events and reading what they name. Otherwise the bridge is off, as in the
// tests, whatever bus the desktop around the run offers: figures do not depend on it.
// Every wait is bounded, so a missing bus or registry ends the run with a message.
#include "ReaderCounters.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The reader program's path, given by the build; empty when libatspi was missing there.
#ifndef PICTAVO_SCREEN_READER
#define PICTAVO_SCREEN_READER ""
#endif

namespace pictavo_bench {

/// The session bus and the reader of a run in screen-reader mode; both are ended, by their
/// ids, when the run ends. The accessibility bus and registry the bus started end with it.
class ScreenReaderRun {
public:
    /// The run's reader, or null when the mode is off (or not started yet).
    static ScreenReaderRun* Active() { return Slot().get(); }

    /// Events the reader has heard, and questions it has asked the window, so far.
    std::uint64_t Events() const { return counters_->events.load(); }
    std::uint64_t Reads() const { return counters_->reads.load(); }

    /// Starts the mode when the environment asks for it, or turns the bridge off. Call it
    /// before the toolkit starts; false (with the reason in why) when the mode was asked
    /// for and could not be had.
    static bool Prepare(std::string& why)
    {
        const char* mode = std::getenv("PICTAVO_BENCH_A11Y");
        if (!mode || !*mode || std::strcmp(mode, "0") == 0) {
            setenv("NO_AT_BRIDGE", "1", 1);
            setenv("GTK_A11Y", "none", 1);
            return true;
        }
        if (Active()) return true;
        auto run = std::unique_ptr<ScreenReaderRun>(new ScreenReaderRun);
        if (!run->Start(why)) return false;
        Slot() = std::move(run);
        return true;
    }

    ~ScreenReaderRun()
    {
        End(readerPid_);
        End(busPid_);
        if (counters_) munmap(counters_, sizeof(ReaderCounters));
    }
    ScreenReaderRun(const ScreenReaderRun&) = delete;
    ScreenReaderRun& operator=(const ScreenReaderRun&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kStartLimit = std::chrono::seconds(20);

    ScreenReaderRun() = default;

    static std::unique_ptr<ScreenReaderRun>& Slot()
    {
        static std::unique_ptr<ScreenReaderRun> run;
        return run;
    }

    static void End(pid_t& pid)
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    /// Starts argv with the given file actions; the process id, or -1.
    static pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions)
    {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) == 0 ? pid : -1;
    }

    bool Start(std::string& why)
    {
        const std::string reader = PICTAVO_SCREEN_READER;
        if (reader.empty() || access(reader.c_str(), X_OK) != 0) {
            why = "the screen reader was not built (libatspi2.0-dev: scripts/install-deps.sh --bench)";
            return false;
        }
        if (!StartBus(why) || !StartReader(reader, why)) return false;
        // The toolkit about to start finds the bus in the environment and turns its bridge on.
        unsetenv("NO_AT_BRIDGE");
        unsetenv("GTK_A11Y");
        return true;
    }

    /// A session bus of the run's own: its address comes on a pipe, and becomes the one
    /// the reader and the toolkit use.
    bool StartBus(std::string& why)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            why = "no pipe for the session bus's address";
            return false;
        }
        // The services the bus starts (the accessibility bus launcher) inherit its standard
        // output: it is /dev/null, never the pipe, which is closed once the address is read.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The read end may be descriptor 3 itself: it is closed before 3 becomes the write end.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        if (pipeFds[1] != 3) posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        std::string address;
        const auto start = Clock::now();
        char c = 0;
        while (busPid_ > 0 && Clock::now() - start < kStartLimit) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
            address += c;
        }
        close(pipeFds[0]);
        if (address.empty()) {
            why = busPid_ > 0 ? "the session bus gave no address" : "dbus-daemon could not be started (dbus-daemon)";
            return false;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        // An accessibility bus named from outside would bypass the run's own.
        unsetenv("AT_SPI_BUS_ADDRESS");
        return true;
    }

    /// The reader, listening once it says so through the counters file.
    bool StartReader(const std::string& reader, std::string& why)
    {
        char path[] = "/tmp/pictavo-reader-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0 || ftruncate(fd, sizeof(ReaderCounters)) != 0) {
            why = "no file for the reader's counters";
            if (fd >= 0) close(fd);
            return false;
        }
        void* shared = mmap(nullptr, sizeof(ReaderCounters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (shared == MAP_FAILED) {
            unlink(path);
            why = "the reader's counters cannot be mapped";
            return false;
        }
        counters_ = static_cast<ReaderCounters*>(shared); // zero-filled: state 0, nothing heard
        readerPid_ = Spawn({reader, path}, nullptr);
        const auto start = Clock::now();
        int status = 0;
        while (readerPid_ > 0 && counters_->state.load() == 0 && Clock::now() - start < kStartLimit &&
               waitpid(readerPid_, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unlink(path); // both processes hold the mapping now
        if (counters_->state.load() == 1) return true;
        if (readerPid_ > 0 && waitpid(readerPid_, &status, WNOHANG) != 0) readerPid_ = -1; // it has ended
        why = "the screen reader could not listen on the accessibility bus (at-spi2-core)";
        return false;
    }

    pid_t busPid_ = -1;
    pid_t readerPid_ = -1;
    ReaderCounters* counters_ = nullptr;
};

} // namespace pictavo_bench
