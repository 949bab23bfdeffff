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
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.path() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    void FakeTool(const std::string& name, int exitCode)
    {
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                   bin.file(name + ".args.part") + "\"\nmv \"" +
                                   bin.file(name + ".args.part") + "\" \"" + bin.file(name + ".args") +
                                   "\"\nexit " + std::to_string(exitCode) + "\n";
        WriteFile(bin.file(name), script);
        fs::permissions(bin.file(name), fs::perms::owner_all);
    }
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
    const std::string tricky = bin.file("a b; touch pwned $(touch pwned2) 'q'");
    ASSERT_TRUE(platform::OpenWithDefaultApp(tricky));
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
    EXPECT_NE(args.find("['file:///tmp/My%20Pics/it%27s.jpg']\n"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(bin.file("xdg-open.args")));
}

TEST_F(ShellTest, ShowFallsBackToOpeningTheFolder)
{
    FakeTool("gdbus", 1);
    FakeTool("xdg-open", 0);
    ASSERT_TRUE(platform::ShowInFileManager("/tmp/My Pics/a.jpg"));
    EXPECT_EQ(WaitArgs("xdg-open"), "/tmp/My Pics\n");
}
