#include "core/CaseFold.h"

#include <gtest/gtest.h>

#include <string>

TEST(CaseFold, CapitalsOfEachAlphabetFoldToTheirSmallLetters)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"Hello World 42", "hello world 42"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},               // ÉTÉ -> été
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},               // Été -> été
        {"\xC3\x98\xC3\x85\xC3\x9E", "\xC3\xB8\xC3\xA5\xC3\xBE"}, // ØÅÞ
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA"},                                                            // ŁÓDŹ -> łódź
        {"\xC5\xB8", "\xC3\xBF"},                                                 // Ÿ -> ÿ
        {"\xC7\x85", "\xC7\x86"},                                                 // ǅ -> ǆ
        {"\xCE\xA3\xCE\x8A\xCE\xA3\xCF\x82", "\xCF\x83\xCE\xAF\xCF\x83\xCF\x83"}, // ΣΊΣς -> σίσσ
        {"\xD0\x9F\xD0\x81\xD0\xA1", "\xD0\xBF\xD1\x91\xD1\x81"},                 // ПЁС -> пёс
        {"\xE1\xBA\x9E", "\xC3\x9F"},                                             // ẞ -> ß
        {"\xE2\x84\xAA", "k"},                                                    // Kelvin sign
        {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                                         // full-width A
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},                 // no case: unchanged
        {"a\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"}, // stray bytes kept
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
}

TEST(CaseFold, SmallLettersAndPairNeighboursStayPut)
{
    // Only the capital of each pair moves; its small letter and the code points just
    // outside a run keep their value.
    EXPECT_EQ(FoldCodePoint(U'a'), U'a');
    EXPECT_EQ(FoldCodePoint(0x0101), 0x0101u); // ā
    EXPECT_EQ(FoldCodePoint(0x0100), 0x0101u); // Ā
    EXPECT_EQ(FoldCodePoint(0x00D7), 0x00D7u); // × between the Latin-1 capitals
    EXPECT_EQ(FoldCodePoint(0x0130), 0x0130u); // İ has no one-to-one folding
    EXPECT_EQ(FoldCodePoint(0x10400), 0x10428u);
    EXPECT_TRUE(EqualsIgnoringCase("Holiday", "HOLIDAY"));
    EXPECT_FALSE(EqualsIgnoringCase("Holiday", "Holidays"));
}
