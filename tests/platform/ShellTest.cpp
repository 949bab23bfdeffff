/*
 * Checks how files and folders are handed to the desktop's own opener and file manager. Small
 * shell scripts named xdg-open and gdbus are put first on PATH, so the platform code starts them
 * in place of the real tools. Some scripts record their arguments in a file that the test then
 * reads; others only end in a chosen way, to see how the outcome is reported. The scripts run as
 * separate processes, so a test has to wait for a file to appear or give a call a time limit.
 */
#include "platform/Shell.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {
// Puts stand-ins for xdg-open and gdbus first on PATH; each writes its arguments,
// one per line, to <dir>/<name>.args.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv gives null when PATH is unset, and a std::string must not be built from null.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The old PATH stays behind the script folder because the scripts themselves call mv and
        // sleep.
        setenv("PATH", (bin.path() + ":" + oldPath_).c_str(), 1);
    }
    // Also undoes the last test's change, which leaves only the script folder on PATH.
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    void FakeTool(const std::string& name, int exitCode)
    {
        // The arguments go to a .part file that is then renamed, so WaitArgs, which watches only
        // for the final name, never reads a half-written list.
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                   bin.file(name + ".args.part") + "\"\nmv \"" +
                                   bin.file(name + ".args.part") + "\" \"" + bin.file(name + ".args") +
                                   "\"\nexit " + std::to_string(exitCode) + "\n";
        WriteFile(bin.file(name), script);
        // Without the execute permission the script could not be started as a program.
        fs::permissions(bin.file(name), fs::perms::owner_all);
    }
    // Polls for at most 100 * 50 ms = 5 s, since the tool may still be running after the platform
    // call has returned.
    std::string WaitArgs(const std::string& name)
    {
        for (int i = 0; i < 100 && !fs::exists(bin.file(name + ".args")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadFile(bin.file(name + ".args"));
    }

    TempDir bin;
    std::string oldPath_;
};
} // namespace

TEST_F(ShellTest, OpenPassesThePathAsOneArgumentWithoutAShell)
{
    FakeTool("xdg-open", 0);
    // If a shell saw this name, it would split it at the spaces and run the touch commands,
    // leaving pwned in the working directory.
    const std::string tricky = bin.file("a b; touch pwned $(touch pwned2) 'q'");
    ASSERT_TRUE(platform::OpenWithDefaultApp(tricky));
    // One argument gives exactly one line; a split path would give several.
    EXPECT_EQ(WaitArgs("xdg-open"), tricky + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(bin.file("pwned2")));
    EXPECT_FALSE(platform::OpenWithDefaultApp(""));
}

TEST_F(ShellTest, ShowAsksTheFileManagerWithAnEncodedUri)
{
    FakeTool("gdbus", 0);
    FakeTool("xdg-open", 0);
    ASSERT_TRUE(platform::ShowInFileManager("/tmp/My Pics/it's.jpg"));
    const std::string args = WaitArgs("gdbus");
    EXPECT_NE(args.find("org.freedesktop.FileManager1.ShowItems\n"), std::string::npos);
    // The URI stands between single quotes inside the argument, so the apostrophe must be encoded
    // as %27 or it would end the string early.
    EXPECT_NE(args.find("['file:///tmp/My%20Pics/it%27s.jpg']\n"), std::string::npos);
    // Gives an unwanted fallback time to show itself before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(bin.file("xdg-open.args")));
}

TEST_F(ShellTest, ShowFallsBackToOpeningTheFolder)
{
    FakeTool("gdbus", 1);
    FakeTool("xdg-open", 0);
    ASSERT_TRUE(platform::ShowInFileManager("/tmp/My Pics/a.jpg"));
    // xdg-open gets the folder that holds the file, not the file itself.
    EXPECT_EQ(WaitArgs("xdg-open"), "/tmp/My Pics\n");
}

TEST_F(ShellTest, WaitingForTheOpenerTellsWhetherAnythingWasOpened)
{
    using Result = platform::OpenOutcome::Result;
    // An exitCode of -1 means there is no exit status to report, as after a signal. The last two
    // fields are compared only for failed cases.
    const struct {
        const char* name;
        const char* body; ///< the stand-in xdg-open's script after its first line
        Result result;
        int exitCode;
        const char* said;
    } cases[] = {
        {"opened", "exit 0\n", Result::Opened, -1, ""},
        {"no application for it", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
         Result::Failed, 3, "xdg-open: no method available for opening '/tmp/Some Folder'"},
        {"ended by a signal", "kill -9 $$\n", Result::Failed, -1, ""},
        // An opener that runs the application in the foreground is still running when the
        // patience runs out: something was opened.
        {"still running", "sleep 5\n", Result::Opened, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(bin.file("xdg-open"), std::string("#!/bin/sh\n") + c.body);
        fs::permissions(bin.file("xdg-open"), fs::perms::owner_all);
        const auto start = std::chrono::steady_clock::now();
        // 1.5 s is long enough for the scripts that end by themselves and shorter than the sleep
        // of 5 s in the last case.
        const platform::OpenOutcome outcome =
            platform::OpenWithDefaultAppAndWait("/tmp/Some Folder", std::chrono::milliseconds(1500));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(outcome.result, c.result);
        if (c.result == Result::Failed) {
            EXPECT_EQ(outcome.exitCode, c.exitCode);
            EXPECT_EQ(outcome.said, c.said);
        }
    }
    EXPECT_EQ(platform::DescribeOpenFailure({Result::Failed, 3, "xdg-open: no method available"}),
              "xdg-open ended with status 3: xdg-open: no method available");

    // Asked to stop, the wait ends at once and leaves the opener running.
    WriteFile(bin.file("xdg-open"), "#!/bin/sh\nsleep 5\n");
    const auto start = std::chrono::steady_clock::now();
    const auto stopAt = start + std::chrono::milliseconds(100);
    // With 60 s of patience it is the callback, true after 100 ms, that should end the wait.
    platform::OpenWithDefaultAppAndWait("/tmp", std::chrono::seconds(60),
                                        [&] { return std::chrono::steady_clock::now() >= stopAt; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // Without an opener on the path nothing starts.
    setenv("PATH", bin.path().c_str(), 1);
    // PATH now holds only the script folder, so a real xdg-open on the machine cannot be found
    // either.
    fs::remove(bin.file("xdg-open"));
    const platform::OpenOutcome none = platform::OpenWithDefaultAppAndWait("/tmp", std::chrono::seconds(1));
    EXPECT_EQ(none.result, Result::NotStarted);
    EXPECT_EQ(platform::DescribeOpenFailure(none), "xdg-open could not be started");
    // An empty path is turned down in the same way, with nothing started.
    EXPECT_EQ(platform::OpenWithDefaultAppAndWait("").result, Result::NotStarted);
}
