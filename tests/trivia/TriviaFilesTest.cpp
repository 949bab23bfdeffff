/*
 * Pins down how trivia text becomes a list of entries and how a chosen folder becomes the trivia
 * root. The parser tests cover decoding, splitting at blank lines and the subject line put before
 * an entry; the root tests cover path mapping first, then the folders created on disk. The
 * default-folder test creates folders under platform::DocumentsDir(), so it relies on the isolated
 * home that the test mains set up.
 */
#include "trivia/TriviaFiles.h"
#include "platform/PlatformPaths.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

using Entries = std::vector<std::string>;

// The empty CRLF line ends the first entry and the end of the file ends the second. No carriage
// return may survive in either.
TEST(TriviaParserTest, CrLfFileWithoutFinalLineEndGivesTwoEntriesWithSubject)
{
    TempDir dir;
    const std::string path = dir.file("Science.txt");
    WriteFile(path, "Q1\r\nA1\r\n\r\nQ2\r\nA2");
    EXPECT_EQ(ParseTriviaFile(path), (Entries{"Science\nQ1\nA1", "Science\nQ2\nA2"}));
}

TEST(TriviaParserTest, BlankLinesSeparateEntriesAndNeverAddAny)
{
    struct Case {
        const char* name;
        std::string bytes;
        Entries expected;
    };
    // A line of spaces and tabs counts as blank, while a dot does not. Runs of blank lines act as
    // one separator, and blank lines at either end produce no empty entry. Text inside an entry
    // keeps its spaces, tabs and lone CR unchanged.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"only blank lines", "\n  \n\t\n\r\n", {}},
        {"spaces and tab separate", "a\n   \t\nb\n", {"a", "b"}},
        {"a single dot does not separate", "a\n.\nb\n", {"a\n.\nb"}},
        {"five blank lines", "a\n\n\n\n\n\nb", {"a", "b"}},
        {"blank lines around", "\n\n a \n\n\n", {" a "}},
        {"indented lines keep spaces", "  Q one  \n\tA\t\n\nnext\n", {"  Q one  \n\tA\t", "next"}},
        {"lone CR inside a line stays", "a\rb\n\nc", {"a\rb", "c"}},
        {"byte-order mark stays in the first line", "\xEF\xBB\xBFQ\n\nR", {"\xEF\xBB\xBFQ", "R"}},
    };
    // The empty subject adds no first line, so the expected entries show the splitting alone.
    for (const auto& c : cases) EXPECT_EQ(ParseTriviaText(c.bytes, ""), c.expected) << c.name;
}

// Only the last extension is dropped, so "a.b.txt" gives "a.b". A name that trims to nothing
// leaves the entry without a subject line, and a missing file gives an empty list instead of an
// error.
TEST(TriviaParserTest, SubjectLineComesFromTrimmedBaseName)
{
    TempDir dir;
    WriteFile(dir.file(" World History .txt"), "Q\n");
    WriteFile(dir.file("   .txt"), "Q\n");
    WriteFile(dir.file("a.b.txt"), "Q\n");
    EXPECT_EQ(ParseTriviaFile(dir.file(" World History .txt")), (Entries{"World History\nQ"}));
    EXPECT_EQ(ParseTriviaFile(dir.file("   .txt")), (Entries{"Q"}));
    EXPECT_EQ(ParseTriviaFile(dir.file("a.b.txt")), (Entries{"a.b\nQ"}));
    EXPECT_TRUE(ParseTriviaFile(dir.file("missing.txt")).empty());
}

TEST(TriviaParserTest, EntryInWindowsCodePageIsDecodedNotEmptied)
{
    TempDir dir;
    const std::string path = dir.file("Food.txt");
    // "Café" and "€5 – “quoted”" in Windows-1252, a plain entry between them.
    WriteFile(path, "Caf\xE9\n\nplain\n\n\x80"
                    "5 \x96 \x93quoted\x94\n");
    // Byte 80 becomes the euro sign, 96 an en dash, and 93 and 94 curly quotes, each three bytes
    // long in UTF-8. The literals are split before the 5 because a hex escape would otherwise
    // swallow that digit.
    EXPECT_EQ(ParseTriviaFile(path), (Entries{"Food\nCaf\xC3\xA9", "Food\nplain",
                                              "Food\n\xE2\x82\xAC"
                                              "5 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D"}));
}

// Which texts are valid UTF-8 is in the TextUtil table.
TEST(TriviaParserTest, InvalidUtf8IsReadAsWindows1252)
{
    // Windows-1252 assigns no character to 81 and 9D, so they become the control characters U+0081
    // and U+009D instead of being lost; FF becomes U+00FF.
    EXPECT_EQ(DecodeTriviaBytes("\x81\x9D\xFF"), "\xC2\x81\xC2\x9D\xC3\xBF");
}

TEST(SanitizeTriviaSubjectTest, SeparatorsControlsAndFallback)
{
    // Forbidden punctuation turns into a space and runs of spaces shrink to one, so "a**b" gives
    // "a b". Control characters vanish without leaving a space, as in "Tabbed". Dots inside a name
    // stay, but a name with nothing left except dots or spaces falls back to "General".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"What? Now", "What Now"},
        {"Rock/Pop", "Rock Pop"},
        {"Time: Zones", "Time Zones"},
        {"a**b", "a b"},
        {"Tab\tbed", "Tabbed"},
        {"  padded  ", "padded"},
        {"<a>|\"b\"\\c", "a b c"},
        {"R&B. Caf\xC3\xA9", "R&B. Caf\xC3\xA9"},
        {"a..b", "a..b"},
        {"", "General"},
        {"     ", "General"},
        {"|||", "General"},
        {".", "General"},
        {"..", "General"},
        {" ... ", "General"},
        {"\x01\x02", "General"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SanitizeTriviaSubject(in), out) << "[" << in << "]";
}

TEST(TriviaRootTest, MappingTable)
{
    // A path inside a trivia folder climbs back to it from Images or BG, in any letter case and
    // with the original spelling kept. A final BG is removed even without a trivia folder above
    // it, and then nothing is appended. Other folders gain "Trivia/", including "Trivias", since
    // the whole component must match.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Quiz/Trivia", "/Quiz/Trivia/"},
        {"/Quiz/trivia", "/Quiz/trivia/"},
        {"/Quiz/TRIVIA", "/Quiz/TRIVIA/"},
        {"/Quiz/trivia/images", "/Quiz/trivia/"},
        {"/Quiz/Trivia/IMAGES", "/Quiz/Trivia/"},
        {"/Quiz/Trivia/Images/BG", "/Quiz/Trivia/"},
        {"/Quiz/Trivia/images/bg", "/Quiz/Trivia/"},
        {"/Quiz/BG", "/Quiz/"},
        {"/Quiz/Bg", "/Quiz/"},
        {"/Quiz", "/Quiz/Trivia/"},
        {"/Quiz/Trivias", "/Quiz/Trivias/Trivia/"},
        {"/", "/Trivia/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TriviaRootForFolder(in), out) << in;
}

TEST(TriviaRootTest, ResolveNormalisesAndCreatesRootAndImages)
{
    TempDir dir;
    // The temporary path is normalised first so that it compares equal to the resolved roots.
    const std::string base = NormaliseTriviaFolder(dir.path());
    struct Case {
        std::string chosen;
        std::string root;
    };
    const std::vector<Case> cases = {
        {base + "/Quiz/trivia/images/", base + "/Quiz/trivia/"},
        {base + "/Quiz/x/../Trivia/Images/BG", base + "/Quiz/Trivia/"},
        {base + "/Other", base + "/Other/Trivia/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveTriviaRoot(c.chosen), c.root) << c.chosen;
        // The root ends with a slash, so "Images" is appended directly.
        EXPECT_TRUE(fs::is_directory(c.root + "Images")) << c.root;
    }
}

TEST(TriviaRootTest, DefaultsAndHomeExpansion)
{
    const std::string docs = NormaliseTriviaFolder(platform::DocumentsDir());
    EXPECT_EQ(ResolveTriviaRoot(""), docs + "/Trivia/");
    EXPECT_TRUE(fs::is_directory(docs + "/Trivia/Images"));
    EXPECT_EQ(NormaliseTriviaFolder("~/x/"), NormaliseTriviaFolder(platform::HomeDir()) + "/x");

    // The picked folder wins over the saved one, and the documents folder comes last; only that
    // last choice adds a "Pictavo" level.
    EXPECT_EQ(TriviaWizardRootFor("/picked", "/saved", "/docs"), "/picked/Trivia/");
    EXPECT_EQ(TriviaWizardRootFor("", "/saved/", "/docs"), "/saved/Trivia/");
    EXPECT_EQ(TriviaWizardRootFor("", "", "/docs"), "/docs/Pictavo/Trivia/");
    // Unlike TriviaRootForFolder, this appends "Trivia" even when the picked folder already has
    // that name.
    EXPECT_EQ(TriviaWizardRootFor("/base/Trivia", "", "/docs"), "/base/Trivia/Trivia/");
}

TEST(TriviaRootTest, LastDirEqualsIgnoresCaseAndNeedsAComponent)
{
    // Only the last component is compared, so "images" earlier in the path does not count.
    EXPECT_TRUE(LastDirEquals({"a", "images"}, "Images"));
    EXPECT_FALSE(LastDirEquals({"images", "a"}, "Images"));
    EXPECT_FALSE(LastDirEquals({}, "Images"));
}
