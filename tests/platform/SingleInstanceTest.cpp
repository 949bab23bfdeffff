/*
 * Checks that a folder has one guard at a time: a second guard is refused while the first lives,
 * and the lock passes on when its holder is destroyed or its process dies. A folder that cannot
 * hold a lock gives Unavailable, which is a different answer from a refusal. The locking tests use
 * a fresh temporary folder each, so they cannot block one another.
 */
#include "platform/SingleInstance.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstanceGuard;
using State = SingleInstanceGuard::State;

TEST(SingleInstanceTest, SecondGuardIsRefusedUntilTheFirstGoes)
{
    pictavo_test::TempDir dir;
    auto first = std::make_unique<SingleInstanceGuard>(dir.path());
    ASSERT_EQ(first->state(), State::Acquired);
    {
        SingleInstanceGuard second(dir.path());
        EXPECT_EQ(second.state(), State::AlreadyRunning);
    }
    // A refused guard does not disturb the holder.
    SingleInstanceGuard third(dir.path());
    EXPECT_EQ(third.state(), State::AlreadyRunning);
    first.reset();
    SingleInstanceGuard fourth(dir.path());
    EXPECT_EQ(fourth.state(), State::Acquired);
}

TEST(SingleInstanceTest, LockOfADeadProcessNeverBlocks)
{
    pictavo_test::TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceGuard held(dir.path());
        // _exit runs no destructors, so only the end of the process can free the lock.
        _exit(held.state() == State::Acquired ? 0 : 1); // dies holding the lock
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SingleInstanceGuard next(dir.path());
    EXPECT_EQ(next.state(), State::Acquired);
}

TEST(SingleInstanceTest, NoLockFileMeansStartWithoutTheGuard)
{
    pictavo_test::TempDir dir;
    pictavo_test::WriteFile(dir.file("plainfile"), "x");
    // A plain file stands where the parent folder should be, so no lock file can be created below
    // it.
    SingleInstanceGuard guard(dir.file("plainfile/sub"));
    EXPECT_EQ(guard.state(), State::Unavailable);
}

TEST(SingleInstanceTest, DefaultFolderPrefersTheRuntimeDir)
{
    pictavo_test::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    EXPECT_EQ(platform::DefaultLockFolder(), runtime.path());
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::DefaultLockFolder(), std::string(getenv("XDG_CONFIG_HOME")) + "/Pictavo");
}
