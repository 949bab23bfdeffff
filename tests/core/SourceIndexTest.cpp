// The main window's header opens with an index of the files its methods live in; a file
// added to src/frame without a line there would leave a reader looking in the wrong place.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(SourceIndex, TheWindowHeaderNamesEveryFileOfTheFrameFolder)
{
    const fs::path folder = fs::path(PICTAVO_SOURCE_DIR) / "src" / "frame";
    const std::string header = pictavo_test::ReadFile((folder / "PictavoBaseFrame.h").string());
    const std::string index = header.substr(0, header.find("#include"));
    ASSERT_FALSE(index.empty());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "PictavoBaseFrame.h") continue;
        ++files;
        EXPECT_NE(index.find(" " + name), std::string::npos) << name << " is missing from the index";
    }
    EXPECT_GT(files, 10);
}
