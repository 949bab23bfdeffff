#include "support/TestEnv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Every test process gets its own HOME and XDG folders, so nothing
    // touches the real user's files.
    pictavo_test::IsolateUserFolders();
    return RUN_ALL_TESTS();
}
