#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

// Workers and picture helpers use the toolkit's threads and image handlers but
// open no window, so these tests need no display.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    pictavo_test::IsolateUserFolders();
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
