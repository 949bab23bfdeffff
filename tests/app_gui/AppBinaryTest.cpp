// Starts the real program under the test display with its own HOME and XDG
// folders, as a new user would.
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;

extern char** environ;

namespace {

#ifdef PICTAVO_BINARY
const char* const kBinary = PICTAVO_BINARY;
#else
const char* const kBinary = nullptr;
#endif

pid_t StartPictavo(const std::string& home, const std::string& outFile)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("HOME=", 0) == 0 || kv.rfind("XDG_", 0) == 0) continue;
        env.push_back(kv);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string bin = kBinary;
    char* argv[] = {bin.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool Running(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

void Stop(pid_t pid)
{
    if (pid <= 0 || !Running(pid)) return;
    kill(pid, SIGTERM);
    if (!WaitFor([&] { return !Running(pid); }, 5)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool HasMeta(const std::string& registryPath)
{
    try {
        const auto j = nlohmann::json::parse(ReadFile(registryPath));
        return j.is_object() && j.contains("_meta") && j["_meta"].is_object();
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(AppBinaryTest, FreshUserStartsOnceWithFoldersLogAndRegistry)
{
    if (!kBinary) GTEST_SKIP() << "program not built in this configuration";
    TempDir dir;
    const std::string home = dir.file("home");
    fs::create_directories(home + "/run");
    fs::permissions(home + "/run", fs::perms::owner_all);
    const std::string user = home + "/.config/Pictavo";
    const std::string docs = home + "/Documents/Pictavo";

    const pid_t first = StartPictavo(home, dir.file("first.out"));
    ASSERT_GT(first, 0);
    const bool ready = WaitFor([&] { return HasMeta(user + "/databases.json") || !Running(first); }, 60);
    EXPECT_TRUE(ready);
    // Give the rest of start-up time to finish (or fail) before looking.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(Running(first)) << ReadFile(dir.file("first.out"));

    for (const char* sub : {"image", "audio", "audio-work", "export", "database"})
        EXPECT_TRUE(fs::is_directory(docs + "/" + sub)) << sub;
    EXPECT_TRUE(fs::is_directory(user + "/logs"));
    const std::string log = ReadFile(user + "/logs/app.log");
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] INFO: Log file created\.\n)")))
        << log;
    const auto registry = nlohmann::json::parse(ReadFile(user + "/databases.json"));
    EXPECT_EQ(registry["_meta"]["database_folder"], docs + "/database");
    EXPECT_EQ(registry["_meta"]["version"], 1);

    // A second start shows its message (also written to stderr) and never gets further.
    const std::string logBefore = ReadFile(user + "/logs/app.log");
    const pid_t second = StartPictavo(home, dir.file("second.out"));
    ASSERT_GT(second, 0);
    const bool told = WaitFor(
        [&] {
            return ReadFile(dir.file("second.out")).find("Pictavo is already running.") != std::string::npos;
        },
        30);
    EXPECT_TRUE(told) << ReadFile(dir.file("second.out"));
    // Its box waits for a click nobody gives; end it the hard way.
    if (Running(second)) kill(second, SIGKILL);
    waitpid(second, nullptr, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Running(first));
    const std::string logAfter = ReadFile(user + "/logs/app.log");
    EXPECT_EQ(logAfter.substr(0, logBefore.size()), logBefore);
    EXPECT_EQ(logAfter.find("Log file created.", logBefore.size()), std::string::npos);
    Stop(first);
}
