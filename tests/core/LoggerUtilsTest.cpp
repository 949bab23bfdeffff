#include "core/LoggerUtils.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

TEST(LoggerUtilsTest, InitCreatesFileAndAppendsLinesInOrder)
{
    TempDir dir;
    LoggerUtils::Init(dir.file("logs"));
    LoggerUtils::LogInfo("first", true);
    LoggerUtils::LogWarning("second");
    LoggerUtils::LogError("third\ncontinued");
    const std::string text = ReadFile(dir.file("logs/app.log"));
    const auto created = text.find("] INFO: Log file created.\n");
    const auto first = text.find("] INFO: first\n");
    const auto second = text.find("] WARNING: second\n");
    // A line break inside a message stays inside its line.
    const auto third = text.find("] ERROR: third\\ncontinued\n");
    ASSERT_NE(created, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(created, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST(LoggerUtilsTest, TailKeepsExactlyTheLast204800Bytes)
{
    TempDir dir;
    LoggerUtils::Init(dir.path());
    std::string out;
    WriteFile(dir.file("app.log"), std::string(204800, 'a'));
    ASSERT_TRUE(LoggerUtils::ReadLogTail(out));
    EXPECT_EQ(out.size(), 204800u);

    WriteFile(dir.file("app.log"), "b" + std::string(204800, 'a'));
    ASSERT_TRUE(LoggerUtils::ReadLogTail(out));
    EXPECT_EQ(out, "[... truncated output showing last 200KB ...]\n" + std::string(204800, 'a'));

    WriteFile(dir.file("app.log"), "");
    ASSERT_TRUE(LoggerUtils::ReadLogTail(out));
    EXPECT_EQ(out, "");

    ASSERT_TRUE(LoggerUtils::ClearLog());
    ASSERT_TRUE(LoggerUtils::ReadLogTail(out));
    EXPECT_NE(out.find("] INFO: Log cleared by user.\n"), std::string::npos);
    EXPECT_EQ(out.find('\n'), out.size() - 1);
}

TEST(LoggerUtilsTest, TailOfALogWhoseStateCannotBeReadIsARefusalWithItsReason)
{
    // Each case leaves something at app.log's place that is not a readable file; the read
    // must come back false with a reason instead of throwing.
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"a link to itself",
         [](const TempDir& d) { std::filesystem::create_symlink("app.log", d.file("app.log")); },
         "cannot be read"},
        {"a folder", [](const TempDir& d) { std::filesystem::create_directory(d.file("app.log")); },
         "not a regular file"},
        {"nothing", [](const TempDir&) {}, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LoggerUtils::Init(dir.path());
        std::filesystem::remove(dir.file("app.log"));
        c.make(dir);
        std::string out = "stale";
        std::string why;
        EXPECT_FALSE(LoggerUtils::ReadLogTail(out, &why));
        EXPECT_EQ(out, "");
        EXPECT_NE(why.find(c.reasonHas), std::string::npos) << why;
    }
}

TEST(LoggerUtilsTest, LinesFromManyThreadsLandWhole)
{
    TempDir dir;
    LoggerUtils::Init(dir.path());
    LoggerUtils::ClearLog();
    const std::string payload(300, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) LoggerUtils::LogWarning(std::to_string(t) + payload);
        });
    for (auto& th : threads) th.join();
    const std::string text = ReadFile(dir.file("app.log"));
    size_t lines = 0, pos = 0;
    while (true) {
        const auto end = text.find('\n', pos);
        if (end == std::string::npos) break;
        const std::string line = text.substr(pos, end - pos);
        if (lines > 0) {
            ASSERT_NE(line.find("] WARNING: "), std::string::npos) << line;
            EXPECT_EQ(line.size() - line.find("] WARNING: ") - 11, payload.size() + 1);
        }
        ++lines;
        pos = end + 1;
    }
    EXPECT_EQ(lines, 801u);
}
