// user_genres.json as real files: the accepted forms, what is skipped, and the exact
// layout it is written in.
#include "audio/UserGenres.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

TEST(UserGenres, LoadsTheNamesItAccepts)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {R"({"genres":["Chill","Dub"],"version":1})", {"Chill", "Dub"}},
        {R"(["Chill","Dub"])", {"Chill", "Dub"}},
        {R"({"genres":["A",3,null,"",{"x":1},"B","A"]})", {"A", "B", "A"}},
        {R"({"version":1})", {}},
        {R"({"genres":"Chill"})", {}},
        {"42", {}},
        {"{ broken", {}},
        {"", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(dir.file("user_genres.json"), c.text);
        EXPECT_EQ(LoadUserGenresFile(dir.file("user_genres.json")), c.names);
    }
    EXPECT_TRUE(LoadUserGenresFile(dir.file("missing.json")).empty());
}

TEST(UserGenres, SavesTheObjectFormAndReadsItBack)
{
    TempDir dir;
    const std::string path = dir.file("Pictavo/user_genres.json");
    WriteFile(path, R"(["Lo-Fi","Känguru"])");
    const std::vector<std::string> names = LoadUserGenresFile(path);
    ASSERT_TRUE(SaveUserGenresFile(path, names));
    EXPECT_EQ(ReadFile(path),
              "{\n  \"genres\": [\n    \"Lo-Fi\",\n    \"Känguru\"\n  ],\n  \"version\": 1\n}");
    EXPECT_EQ(LoadUserGenresFile(path), names);

    ASSERT_TRUE(SaveUserGenresFile(path, {}));
    EXPECT_EQ(ReadFile(path), "{\n  \"genres\": [],\n  \"version\": 1\n}");
    // A folder where the file should be: nothing is written and nothing throws.
    EXPECT_FALSE(SaveUserGenresFile(dir.path(), {"x"}));
}

TEST(UserGenres, ADamagedFileIsKeptAsideAndNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("user_genres.json");
    const struct {
        const char* text;
        const char* keptAs; ///< "" when the file is ours and stays
    } cases[] = {
        {R"({"genres":["Chill","Du)", ".corrupt"}, // cut short
        {"42", ".corrupt.2"},                      // an earlier copy is never replaced
        {"", ".corrupt.3"},
        {R"({"version":1})", ""}, // readable, just without names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(path, c.text);
        std::string keptAs = "stale";
        EXPECT_TRUE(LoadUserGenresFile(path, &keptAs).empty());
        if (*c.keptAs) {
            EXPECT_EQ(keptAs, path + c.keptAs);
            EXPECT_EQ(ReadFile(keptAs), c.text);
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_EQ(keptAs, "");
            EXPECT_EQ(ReadFile(path), c.text);
        }
    }
    // Gone aside, the file is not found again: the user is told once.
    std::remove(path.c_str());
    std::string keptAs;
    EXPECT_TRUE(LoadUserGenresFile(path, &keptAs).empty());
    EXPECT_EQ(keptAs, "");
}
