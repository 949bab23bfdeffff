// The rules behind the image-library handlers: new library names, picture folder texts,
// the counting pass and the first-scan batch order and summary.
#include "core/PathHelpers.h"
#include "library/LibraryRules.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a typed name through both steps in the order shown: TrimLibraryName first, then
// CheckNewLibraryName on the result. The three spaces are refused because trimming leaves an empty
// string, while "  Holiday  " passes as "Holiday".
TEST(LibraryRules, NewLibraryNames)
{
    struct Case {
        const char* typed;
        bool ok;
        const char* messageStart;
    };
    const Case cases[] = {
        {"  Holiday  ", true, ""},
        {"Summer 2019", true, ""},
        {"   ", false, "Database name cannot be empty or start with an underscore."},
        {"_meta", false, "Database name cannot be empty or start with an underscore."},
        // Names the data layer refuses as file names are refused before anything is made.
        {"a/b", false, "The name \"a/b\" cannot be used for a library."},
        {"bad:name", false, "The name \"bad:name\" cannot be used for a library."},
        {"..", false, "The name \"..\" cannot be used for a library."},
        {"what?", false, "The name \"what?\" cannot be used for a library."},
    };
    for (const Case& c : cases) {
        const LibraryRuleCheck check = CheckNewLibraryName(TrimLibraryName(c.typed));
        EXPECT_EQ(check.ok, c.ok) << c.typed;
        // rfind with position 0 can match at the very start alone, so this asks whether the
        // message begins with messageStart. An empty messageStart matches whatever the message is,
        // so for accepted names the ok flag is the real check.
        EXPECT_EQ(check.message.rfind(c.messageStart, 0), 0u) << c.typed << " -> " << check.message;
    }
    EXPECT_EQ(TrimLibraryName("\t Holiday \n"), "Holiday");
}

// An exact repeat of a registered name and a repeat that differs in letter case get different
// messages, and the second quotes the name as it was registered, not as it was typed. Here the
// messages are compared in full, so an accepted name must leave the message empty.
TEST(LibraryRules, NamesEqualIgnoringCaseAreDuplicates)
{
    // The accented name is spelled as UTF-8 bytes: \xC3\xA9 is é and \xC3\x89 is É. Comparing byte
    // by byte or folding ASCII letters alone would miss that pair. A hex escape runs on while hex
    // digits follow, so a letter from a to f right after one would change the byte; the t and the
    // dot used here end it.
    const LibraryDirectory registry = LibraryDirectory::FromRegistry(
        json{{"_meta", {{"version", 1}}},
             {"Alpha", {{"filename", "Alpha.db"}, {"source_folder", "/p"}}},
             {"\xC3\xA9t\xC3\xA9", {{"filename", "\xC3\xA9t\xC3\xA9.db"}, {"source_folder", "/q"}}}});
    const std::string sameInCase =
        "A library named \"Alpha\" already exists.\n\nLibrary names must differ in "
        "more than letter case.";
    struct Case {
        const char* name;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {"Alpha", false, "A database with that name already exists in the mapping."},
        {"alpha", false, sameInCase},
        {"ALPHA", false, sameInCase},
        {"\xC3\x89T\xC3\x89", false, // "ÉTÉ" against "été"
         "A library named \"\xC3\xA9t\xC3\xA9\" already exists.\n\nLibrary names must differ in more than "
         "letter case."},
        {"Alphas", true, ""},
        {"Beta", true, ""},
        {"_META", true, ""}, // meta keys are no libraries (such a name is refused by its own rule)
    };
    for (const Case& c : cases) {
        const LibraryRuleCheck check = CheckLibraryNotRegistered(registry, c.name);
        EXPECT_EQ(check.ok, c.ok) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
    }
}

// The folder's own name of the same texts is in the FolderOwnName table.
TEST(LibraryRules, PictureFolderLosesTrailingSeparators)
{
    struct Case {
        const char* folder;
        const char* normal;
    };
    // One or several trailing separators go, but the lone "/" must stay, since stripping it would
    // turn the file system root into an empty path. Spaces and accented letters inside the path
    // are kept.
    const Case cases[] = {
        {"/home/u/Pictures/Holiday", "/home/u/Pictures/Holiday"},
        {"/home/u/Pictures/Holiday/", "/home/u/Pictures/Holiday"},
        {"/home/u/Pictures/Holiday//", "/home/u/Pictures/Holiday"},
        {"/home/u/Pictures/Été 2019/", "/home/u/Pictures/Été 2019"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizePictureFolder(c.folder), c.normal) << c.folder;
}

TEST(LibraryRules, SourceFolderOfALibrary)
{
    // Beside one good entry stand three that hold no usable folder: a source_folder that is a
    // number, an entry without that key, and an entry that is text instead of an object. They must
    // be answered with false, not with an exception from the JSON library.
    const LibraryDirectory registry =
        LibraryDirectory::FromRegistry(json{{"Good", {{"filename", "Good.db"}, {"source_folder", "/pics"}}},
                                            {"Number", {{"filename", "Number.db"}, {"source_folder", 5}}},
                                            {"NoFolder", {{"filename", "NoFolder.db"}}},
                                            {"Flat", "text"}});
    std::string out;
    EXPECT_TRUE(LibrarySourceFolder(registry, "Good", out));
    EXPECT_EQ(out, "/pics");
    for (const char* name : {"Number", "NoFolder", "Flat", "Missing"}) {
        // Refilled before each call, so a lookup that fails but still writes to the out parameter
        // is noticed. Callers may therefore keep an earlier value in it across a failed lookup.
        out = "unchanged";
        EXPECT_FALSE(LibrarySourceFolder(registry, name, out)) << name;
        EXPECT_EQ(out, "unchanged");
    }
    // A registry whose top level is an array holds no names, so even "Good" is not found in it.
    EXPECT_FALSE(LibrarySourceFolder(LibraryDirectory::FromRegistry(json::array()), "Good", out));
}

// The expected 3 folders are Day One, Deep and Empty: the root itself is not counted, an empty
// folder is. The 3 pictures are Top.JPG, IMG_1.jpeg and c.Png, so the extension is matched without
// regard to case, and the one-byte contents show that files are not opened to decide.
TEST(LibraryRules, CountingPassCountsFoldersAndPicturesAndPulsesPer2048Entries)
{
    pictavo_test::TempDir dir;
    const std::string root = dir.file("pics");
    pictavo_test::WriteFile(root + "/Top.JPG", "x");
    pictavo_test::WriteFile(root + "/Day One/IMG_1.jpeg", "x");
    pictavo_test::WriteFile(root + "/Day One/notes.txt", "x");
    pictavo_test::WriteFile(root + "/Day One/Deep/c.Png", "x");
    pictavo_test::WriteFile(root + "/anim.gif", "x");
    // The byte FF cannot occur in valid UTF-8, so this name is not text although it ends in .jpg.
    // It must be left out of the total, or the total would promise a picture that never gets a
    // row.
    pictavo_test::WriteFile(root + "/Day One/bad\xff.jpg", "x"); // the scan cannot store it
    fs::create_directories(root + "/Empty");

    int pulses = 0;
    // The comma expression counts the pulse and then returns true, which tells the pass to go on.
    // This small tree stays far below 2048 entries, so the callback is never reached and pulses
    // remains 0.
    ScanFolderCount count = CountScanFolder(root, [&](int, int) { return ++pulses, true; });
    EXPECT_EQ(count.folders, 3);
    EXPECT_EQ(count.images, 3);
    EXPECT_FALSE(count.canceled);
    EXPECT_EQ(pulses, 0);

    // 2100 more entries: exactly one pulse (after the 2048th entry); cancelling there stops.
    const std::string many = dir.file("many");
    fs::create_directories(many);
    for (int i = 0; i < 2100; ++i) pictavo_test::WriteFile(many + "/p" + std::to_string(i) + ".jpg", "");
    pulses = 0;
    // The folder holds nothing but pictures, so entries and pictures rise together and the pulse
    // reports 2048 images. The next pulse would be due at 4096, beyond the 2100 entries here.
    count = CountScanFolder(many, [&](int, int images) {
        ++pulses;
        EXPECT_EQ(images, 2048);
        return true;
    });
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(count.images, 2100);
    // Returning false ends the pass at that pulse. The result keeps what was counted so far, 2048
    // and not 2100, with canceled set, so a caller has to look at canceled before taking the
    // numbers as totals.
    count = CountScanFolder(many, [](int, int) { return false; });
    EXPECT_TRUE(count.canceled);
    EXPECT_EQ(count.images, 2048);

    // A folder that does not exist raises an exception instead of counting as empty, so callers
    // can tell the two cases apart.
    EXPECT_THROW(CountScanFolder(dir.file("missing"), nullptr), fs::filesystem_error);
}

TEST(LibraryRules, FirstScanBatchOfferAndOrder)
{
    auto entry = [](const char* db) {
        ScanQueueEntry e;
        e.db = db;
        e.sourceFolder = std::string("/p/") + db;
        return e;
    };
    const std::vector<ScanQueueEntry> bac = {entry("B"), entry("A"), entry("C")};
    // The arguments are whether a batch is running, the pending entries and the selected library.
    // An offer needs no running batch, at least two pending libraries and the selected one among
    // them.
    EXPECT_TRUE(ShouldOfferFirstScanBatch(false, bac, "A"));
    EXPECT_FALSE(ShouldOfferFirstScanBatch(true, bac, "A"));           // a batch already runs
    EXPECT_FALSE(ShouldOfferFirstScanBatch(false, bac, "D"));          // selected is not pending
    EXPECT_FALSE(ShouldOfferFirstScanBatch(false, {entry("A")}, "A")); // one is no batch
    ScanQueueEntry nameless;
    nameless.sourceFolder = "/x";
    // Two entries are listed, but neither is named "A": the first has an empty db. So there is
    // nothing to offer for the selected library.
    EXPECT_FALSE(ShouldOfferFirstScanBatch(false, {nameless, entry("B")}, "A"));

    // The selected library is moved to the front: B, A, C becomes A, B, C.
    std::vector<ScanQueueEntry> queue = OrderFirstScanQueue(bac, "A");
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].db, "A");
    EXPECT_EQ(queue[1].db, "B");
    EXPECT_EQ(queue[2].db, "C");

    // The first call takes B out and reports it, the second finds none left and returns false. The
    // entries behind close the gap, so C moves from index 2 to index 1.
    EXPECT_TRUE(RemoveFirstQueueEntryFor(queue, "B"));
    EXPECT_FALSE(RemoveFirstQueueEntryFor(queue, "B"));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1].db, "C");
    ScanQueueEntry read;
    EXPECT_FALSE(ScanQueueEntry::FromJson(json{{"db", 3}}, read)); // a name that is not text
}
