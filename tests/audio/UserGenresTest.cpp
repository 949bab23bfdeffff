// user_genres.json as real files: the accepted forms, what is skipped, and the exact
// layout it is written in.
#include "audio/UserGenres.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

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
