/*
 * Exercises the scan queue, a JSON file of waiting and interrupted scans, by writing it, calling
 * one queue function and reading back the file and the logs. An entry is identified by its library
 * and scan type together. Most tests go through the fixture, which starts with no queue file and
 * an empty scan log. Reading has a side effect the tests rely on: a file that cannot be read is
 * moved aside, and the queue starts again empty.
 */
#include "core/LoggerUtils.h"
#include "core/ScanLog.h"
#include "scan/ScanQueue.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

class ScanQueueFile : public ::testing::Test {
protected:
    TempDir logs;

    void SetUp() override
    {
        // The logger is pointed at the temporary folder before anything else, so that the log
        // files read by the tests come from there.
        LoggerUtils::Init(logs.path());
        std::error_code ec;
        // Copies kept from an earlier run must go too. Tests expect the first unreadable file
        // under the plain ".corrupt" name, which has to be free for that.
        fs::remove(ScanQueuePath(), ec);
        for (const char* kept : {".corrupt", ".corrupt.2", ".corrupt.3", ".corrupt.4"})
            fs::remove(ScanQueuePath() + kept, ec);
        ClearScanLog();
    }
    // Goes through the real loader, so the document is already normalised, and an unreadable file
    // would be moved aside by this call. Use Raw() where the exact bytes matter.
    static json Read()
    {
        json doc;
        EXPECT_TRUE(LoadScanQueue(doc));
        return doc;
    }
    static std::string Raw() { return ReadFile(ScanQueuePath()); }
    static std::string AppLog() { return ReadFile(LoggerUtils::GetLogFilePath()); }
    static std::string Log()
    {
        std::string log;
        ReadScanLog(log);
        return log;
    }
};

TEST_F(ScanQueueFile, ReadingOddFilesGivesTheNormalisedDocument)
{
    struct Case {
        const char* content; // nullptr: no file
        bool ok;
        const char* expected;
        // Left null for a file that can be read. The loop then expects no mention of the queue
        // file in the application log.
        const char* keptAs = nullptr; // suffix of the copy an unreadable file is kept as
    };
    const Case cases[] = {
        {nullptr, true, R"({"entries":[],"version":1})"},
        {R"({"entries":[],"version":"x","extra":3})", true, R"({"entries":[],"extra":3,"version":"x"})"},
        {R"({"entries":[]} trailing garbage)", true, R"({"entries":[],"version":1})"},
        // A file that does not parse, or holds no list of entries, is kept aside (never
        // overwritten by the next save) and reads as an empty queue.
        {"[]", true, R"({"entries":[],"version":1})", ".corrupt"},
        {"5", true, R"({"entries":[],"version":1})", ".corrupt"},
        {R"({"entries":{}})", true, R"({"entries":[],"version":1})", ".corrupt"},
        {"", true, R"({"entries":[],"version":1})", ".corrupt"},
        {"   \n", true, R"({"entries":[],"version":1})", ".corrupt"},
        {R"({"entries":[)", true, R"({"entries":[],"version":1})", ".corrupt"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(ScanQueuePath(), ec);
        // Each case has to find the ".corrupt" name free, since the expected suffix is the same
        // for each damaged file.
        fs::remove(ScanQueuePath() + ".corrupt", ec);
        if (c.content) WriteFile(ScanQueuePath(), c.content);
        // Without this, a warning from an earlier case would still be found and could hide a
        // missing one, or spoil a case that expects none.
        LoggerUtils::ClearLog();
        // The document starts with other content, to show that the load replaces it and does not
        // merge into it.
        json doc = json{{"untouched", true}};
        EXPECT_EQ(LoadScanQueue(doc), c.ok) << (c.content ? c.content : "(none)");
        EXPECT_EQ(doc.dump(), c.expected) << (c.content ? c.content : "(none)");
        const std::string appLog = AppLog();
        if (c.keptAs) {
            // The copy must match the old content byte for byte, and the original name must be
            // free again, which shows a move rather than a copy.
            EXPECT_EQ(ReadFile(ScanQueuePath() + c.keptAs), c.content);
            EXPECT_FALSE(fs::exists(ScanQueuePath()));
            EXPECT_NE(appLog.find("WARNING: scan_queue.json "), std::string::npos) << appLog;
            EXPECT_NE(appLog.find("; kept as " + ScanQueuePath() + c.keptAs), std::string::npos) << appLog;
        } else {
            EXPECT_EQ(appLog.find("scan_queue.json"), std::string::npos) << appLog;
        }
        // Reading never creates the file.
        if (!c.content) {
            EXPECT_FALSE(fs::exists(ScanQueuePath()));
        }
    }
}

TEST_F(ScanQueueFile, WrittenFormIsSortedTwoSpaceUtf8WithoutFinalBreakAndNoTempLeft)
{
    UpsertScanQueueEntry("Ferien Ä", "/pics/Ferien Ä", "ImageScan", 12, 3, true);
    const std::string raw = Raw();
    ASSERT_FALSE(raw.empty());
    EXPECT_NE(raw.back(), '\n');
    EXPECT_NE(raw.find("\"Ferien Ä\""), std::string::npos); // not \u-escaped
    // Position 0 holds the opening brace, so the match has to begin at 1. The pattern fixes the
    // two-space steps and that created_utc is the entry's first key.
    EXPECT_EQ(raw.find("\n  \"entries\": [\n    {\n      \"created_utc\""), 1u);
    // Keys of an entry come in byte order.
    const char* order[] = {"created_utc",       "db",        "last_updated_utc", "next_index", "paths",
                           "pending_discovery", "scan_type", "source_folder",    "total"};
    std::size_t last = 0;
    for (const char* key : order) {
        // The quotes are part of the search, so "db" cannot match inside a longer word. There is
        // one entry, so the first hit is its key, and each must lie behind the previous one.
        const std::size_t at = raw.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(raw.find("\"paths\": []"), std::string::npos);
    EXPECT_LT(raw.find("\"entries\""), raw.find("\"version\""));
    EXPECT_FALSE(fs::exists(ScanQueuePath() + ".tmp"));
}

TEST_F(ScanQueueFile, AWriteThatCannotBeSerialisedLeavesTheOldFile)
{
    UpsertScanQueueEntry("A", "/a", "ImageScan", 1, 0, true);
    const std::string before = Raw();
    json doc = Read();
    // The byte 0xFE cannot occur in UTF-8, and nlohmann's dump throws on such text by default. The
    // save has to turn that into false.
    doc["entries"][0]["db"] = std::string("bad\xfe");
    EXPECT_FALSE(SaveScanQueue(doc));
    // The text must be complete before the old file is touched, otherwise a failed save would cost
    // the stored queue.
    EXPECT_EQ(Raw(), before);
    EXPECT_FALSE(fs::exists(ScanQueuePath() + ".tmp"));
}

TEST_F(ScanQueueFile, UpsertUpdatesTheFirstMatchKeepingPathsAndCreation)
{
    // Both entries belong to library A and differ in scan type, so the update has to match on the
    // pair. The unknown key "other" shows that data the queue does not use survives a rewrite.
    WriteFile(ScanQueuePath(), R"({"entries":[
        {"db":"A","scan_type":"ImageScan","paths":["a.jpg"],"created_utc":5,"next_index":1,"total":2},
        {"db":"A","scan_type":"UpdateScan"}],"version":1,"other":"kept"})");
    UpsertScanQueueEntry("A", "/new", "ImageScan", 9, 4, false);
    json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 2u);
    const json& e = doc["entries"][0];
    // The list of paths and the creation time are not arguments of the upsert, so the stored
    // values have to stay while folder, index and total are replaced.
    EXPECT_EQ(e["paths"], json::array({"a.jpg"}));
    EXPECT_EQ(e["created_utc"], 5);
    EXPECT_EQ(e["source_folder"], "/new");
    EXPECT_EQ(e["next_index"], 4);
    EXPECT_EQ(e["total"], 9);
    EXPECT_EQ(e["pending_discovery"], false);
    EXPECT_TRUE(e["last_updated_utc"].is_number_integer());
    EXPECT_EQ(doc["other"], "kept");

    // Negative values are stored as 0; a new pair is appended with an empty list.
    UpsertScanQueueEntry("B", "/b", "ImageScan", -5, -1, true);
    doc = Read();
    ASSERT_EQ(doc["entries"].size(), 3u);
    EXPECT_EQ(doc["entries"][2]["total"], 0);
    EXPECT_EQ(doc["entries"][2]["next_index"], 0);
    EXPECT_EQ(doc["entries"][2]["paths"], json::array());
    // A new entry gets one time stamp for both fields, so they are equal even if the clock ticks
    // during the call.
    EXPECT_EQ(doc["entries"][2]["created_utc"], doc["entries"][2]["last_updated_utc"]);
}

TEST_F(ScanQueueFile, UpsertReplacesAnUnreadableFileAfterKeepingIt)
{
    WriteFile(ScanQueuePath(), "{ broken");
    // The upsert loads before it writes. The broken file is therefore moved aside first, and the
    // entry goes into an empty queue and not over the old content.
    UpsertScanQueueEntry("A", "/a", "ImageScan", 1, 0, true);
    const json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 1u);
    EXPECT_EQ(doc["entries"][0]["db"], "A");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(ReadFile(ScanQueuePath() + ".corrupt"), "{ broken");
}

TEST_F(ScanQueueFile, NumbersNoIntHoldsAreTreatedAsMissing)
{
    struct Case {
        const char* number;
        bool read;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},         {"-3", true, -3},          {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"18446744073709551615", false, 0},
        {"1e300", false, 0},      {"1.5", false, 0},         {"\"7\"", false, 0},
    };
    for (const Case& c : cases) {
        int out = 0;
        // A number is read only if it is whole and fits an int. 2147483647 passes, and 2147483648
        // is refused instead of wrapping to a negative value. A refusal leaves 0 in out.
        EXPECT_EQ(ReadQueueInt(json::parse(c.number), out), c.read) << c.number;
        EXPECT_EQ(out, c.value) << c.number;
    }
    // An entry whose index no int holds is not read, and the log line of a save shows 0.
    const json element = json::parse(R"({"db":"A","scan_type":"ImageScan","next_index":1e300,"total":5})");
    ScanQueueEntry entry;
    // One bad number is enough to refuse the whole entry, although its library and type are
    // readable.
    EXPECT_FALSE(ScanQueueEntry::FromJson(element, entry));
    // The log line takes the fields one by one, so it shows 0 for the index that no int holds and
    // still gives the good total of 5.
    const std::string line = ScanQueueSaveLogLine(json{{"entries", json::array({element})}}, "p");
    EXPECT_NE(line.find("next=0 total=5"), std::string::npos) << line;
}

TEST_F(ScanQueueFile, RemovalsAndPrunes)
{
    UpsertScanQueueEntry("A", "/a", "ImageScan", 1, 0, true);
    UpsertScanQueueEntry("A", "/a", "UpdateScan", 1, 0, true);
    UpsertScanQueueEntry("B", "/b", "ImageScan", 1, 0, true);

    RemoveScanQueueEntry("A", "UpdateScan");
    json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 2u);
    EXPECT_EQ(doc["entries"][0]["scan_type"], "ImageScan");

    // Removing a pair that is not there still rewrites (and logs).
    ClearScanLog();
    // The two removal functions differ in their log text. The pattern without "(UI)" cannot match
    // the other function's line, as "(UI)" would stand before the bar.
    RemoveScanQueueEntry("Z", "ImageScan");
    EXPECT_NE(Log().find("scan_queue save (UI) | entries=2"), std::string::npos);
    WorkerRemoveScanQueueEntry("Z", "ImageScan");
    EXPECT_NE(Log().find("scan_queue save | entries=2"), std::string::npos);

    // Pruning a library with no entry writes nothing.
    ClearScanLog();
    PruneScanQueueForDatabase("nobody");
    // Saves are logged, so an empty scan log is the sign that nothing was written.
    EXPECT_EQ(Log(), "");

    // Library A has entries of two scan types again, and the prune must take both. Only B's entry
    // may remain.
    UpsertScanQueueEntry("A", "/a", "UpdateScan", 1, 0, true);
    PruneScanQueueForDatabase("A");
    doc = Read();
    ASSERT_EQ(doc["entries"].size(), 1u);
    EXPECT_EQ(doc["entries"][0]["db"], "B");
    EXPECT_NE(Log().find("pruned all scan_queue entries for removed db=\"A\""), std::string::npos);
}

TEST_F(ScanQueueFile, PruneInvalidKeepsOnlyEntriesOfExistingLibraries)
{
    TempDir dbFolder;
    // The content is not a database. For the prune it is enough that the registered file exists.
    WriteFile(dbFolder.file("Good.db"), "x");
    // Each library but "Good" has a reason to be dropped: "_meta" is no picture library, the file
    // of "Gone" does not exist, and the file name of "NumName" is not text.
    const json map = {{"_meta", {{"filename", "meta.db"}}},
                      {"Good", {{"filename", "Good.db"}, {"source_folder", "/g"}}},
                      {"Gone", {{"filename", "Gone.db"}, {"source_folder", "/x"}}},
                      {"NumName", {{"filename", 7}}}};
    // Two of the eight entries stay: Good's first ImageScan and its last UpdateScan. The six
    // removed are the AudioScan, the three of other libraries, the bare string and the one whose
    // total is text.
    WriteFile(ScanQueuePath(), R"({"entries":[
        {"db":"Good","scan_type":"ImageScan"},
        {"db":"Good","scan_type":"AudioScan"},
        {"db":"Gone","scan_type":"ImageScan"},
        "a string",
        {"db":"_meta","scan_type":"ImageScan"},
        {"db":"NumName","scan_type":"ImageScan"},
        {"db":"Good","scan_type":"UpdateScan","total":"three"},
        {"db":"Good","scan_type":"UpdateScan","next_index":2}],"version":1})");
    const std::string before = Raw();
    EXPECT_TRUE(PruneInvalidScanQueueEntries(map, dbFolder.path()));
    const json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 2u);
    EXPECT_EQ(doc["entries"][0]["scan_type"], "ImageScan");
    EXPECT_EQ(doc["entries"][1]["next_index"], 2);
    const std::string log = Log();
    EXPECT_NE(log.find("pruned invalid scan_queue entries removed=6"), std::string::npos);
    // Two entries could not be read at all (a string, a count that is text): the file they
    // were in is kept as it was, and app.log says where.
    EXPECT_EQ(ReadFile(ScanQueuePath() + ".corrupt"), before);
    EXPECT_NE(AppLog().find("WARNING: scan_queue.json held 2 unreadable entries; kept as " + ScanQueuePath() +
                            ".corrupt"),
              std::string::npos)
        << AppLog();

    // Nothing left to remove: false and no write.
    ClearScanLog();
    // The first call left two valid entries, so a second finds nothing to do. It has to report
    // this with false and must not rewrite the file.
    EXPECT_FALSE(PruneInvalidScanQueueEntries(map, dbFolder.path()));
    EXPECT_EQ(Log(), "");

    // A readable entry of a library that is gone is a scan that will never run: it goes
    // without a copy of the file being kept.
    UpsertScanQueueEntry("Gone", "/x", "ImageScan", 1, 0, true);
    EXPECT_TRUE(PruneInvalidScanQueueEntries(map, dbFolder.path()));
    EXPECT_EQ(Read()["entries"].size(), 2u);
    // The ".corrupt" copy from the first prune is still there, so a further copy would have been
    // given the next name.
    EXPECT_FALSE(fs::exists(ScanQueuePath() + ".corrupt.2"));
}

TEST_F(ScanQueueFile, PruneInvalidWithoutFileOrRegistryDoesNothing)
{
    EXPECT_FALSE(PruneInvalidScanQueueEntries(json::object(), "/nowhere"));
    EXPECT_FALSE(fs::exists(ScanQueuePath()));
    // The list starts with one default entry, which shows that it is emptied even when there is no
    // queue file.
    std::vector<ScanQueueEntry> pending{ScanQueueEntry{}};
    CollectPendingFirstScans(pending);
    EXPECT_TRUE(pending.empty());
}

TEST_F(ScanQueueFile, CollectPendingFirstScansTakesWaitingImageScansOnly)
{
    // An ImageScan counts as waiting if its discovery is pending, as in C, or if index and total
    // are both 0, as in A. E has none of these fields and is taken too. D is partly done and waits
    // for a resume, B is an update scan, and F has a total that cannot be read.
    WriteFile(ScanQueuePath(), R"({"entries":[
        {"db":"A","scan_type":"ImageScan","pending_discovery":false,"total":0,"next_index":0},
        {"db":"B","scan_type":"UpdateScan","pending_discovery":true},
        {"db":"C","scan_type":"ImageScan","pending_discovery":true,"total":40,"next_index":3},
        {"db":"D","scan_type":"ImageScan","pending_discovery":false,"total":40,"next_index":3},
        {"db":"E","scan_type":"ImageScan"},
        {"db":"F","scan_type":"ImageScan","total":"bad"}],"version":1})");
    std::vector<ScanQueueEntry> pending;
    CollectPendingFirstScans(pending);
    std::vector<std::string> names;
    for (const auto& e : pending) names.push_back(e.db);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "E"}));
}

TEST_F(ScanQueueFile, NewLibraryEntryIsAddedOnce)
{
    EXPECT_TRUE(AddNewLibraryScanQueueEntry("Lib", "/pics/Lib"));
    // The library already has an entry, so the second call returns false and the first folder
    // stays. The checks below would show a duplicate or an overwritten folder.
    EXPECT_FALSE(AddNewLibraryScanQueueEntry("Lib", "/elsewhere"));
    const json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 1u);
    const json& e = doc["entries"][0];
    EXPECT_EQ(e["pending_discovery"], true);
    EXPECT_EQ(e["source_folder"], "/pics/Lib");
    EXPECT_EQ(e["scan_type"], "ImageScan");
    // An unreadable file is kept aside, and the new library's entry starts a fresh queue.
    WriteFile(ScanQueuePath(), "nope");
    EXPECT_TRUE(AddNewLibraryScanQueueEntry("Other", "/o"));
    EXPECT_EQ(ReadFile(ScanQueuePath() + ".corrupt"), "nope");
    ASSERT_EQ(Read()["entries"].size(), 1u);
    EXPECT_EQ(Read()["entries"][0]["db"], "Other");
}

TEST_F(ScanQueueFile, SaveLogLineNamesTheLastEntry)
{
    const json doc = {
        {"entries",
         json::array({json{{"db", "x"}}, json{{"db", "y"}},
                      json{{"db", "Lib"}, {"scan_type", "ImageScan"}, {"next_index", 4}, {"total", 9}}})}};
    // Only the last entry is described, the first two are just counted. It has no source folder,
    // so the src part is left out, and the missing pending flag and paths are shown as 0.
    EXPECT_EQ(ScanQueueSaveLogLine(doc, "scan_queue save (UI) | entries="),
              "scan_queue save (UI) | entries=3 | last: db=\"Lib\" type=ImageScan next=4 total=9 "
              "pending=0 paths=0");
    const json withSrc = {
        {"entries",
         json::array({json{
             {"db", "L"}, {"source_folder", "/p"}, {"paths", {"a", "b"}}, {"pending_discovery", true}}})}};
    EXPECT_EQ(ScanQueueSaveLogLine(withSrc, "p="),
              "p=1 | last: db=\"L\" type= next=0 total=0 pending=1 paths=2 src=\"/p\"");
    EXPECT_EQ(ScanQueueSaveLogLine(json{{"entries", json::array()}}, "p="), "p=0");
    // The last entry is a number and has no fields to name, so the result is an empty line and not
    // an exception.
    EXPECT_EQ(ScanQueueSaveLogLine(json{{"entries", json::array({1})}}, "p="), "");
}

TEST_F(ScanQueueFile, ResumeRecordStoresKeysAndSkipsInvalidUtf8)
{
    // Nothing to record: untouched file.
    EXPECT_FALSE(WriteScanResumeRecord("A", "/a", "ImageScan", {}, 0, 5));
    // The index equals the number of paths, so no file is left to resume. As with the empty list
    // above, the call returns false.
    EXPECT_FALSE(WriteScanResumeRecord("A", "/a", "ImageScan", {"a.jpg"}, 1, 1));
    EXPECT_FALSE(fs::exists(ScanQueuePath()));

    UpsertScanQueueEntry("A", "/a", "ImageScan", 3, 0, true);
    const std::string bad = std::string("bad\xff") + ".jpg";
    // The name with the byte 0xFF cannot be stored as JSON text and is dropped. It stood at index
    // 1, before the resume index 2, so the index moves down to 1 and the total from 4 to 3.
    // Keeping 2 would make the resume skip c.jpg.
    ASSERT_TRUE(WriteScanResumeRecord("A", "/a", "ImageScan", {"a.jpg", bad, "c.jpg", "d.jpg"}, 2, 4));
    const json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 1u);
    const json& e = doc["entries"][0];
    EXPECT_EQ(e["paths"], json::array({"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(e["next_index"], 1); // still pointing at c.jpg
    EXPECT_EQ(e["total"], 3);
    EXPECT_EQ(e["pending_discovery"], false);
    EXPECT_NE(Log().find("scan_queue save | entries=1 | last: db=\"A\" type=ImageScan next=1 total=3"),
              std::string::npos);
}

TEST_F(ScanQueueFile, ResumeStateOfTheWindow)
{
    const LibraryDirectory map = LibraryDirectory::FromRegistry(
        json{{"Lib", {{"filename", "Lib.db"}, {"source_folder", "/pics/Lib"}}}});
    // The window may not know the details yet. An empty scan type is recorded as ImageScan, a next
    // index of -1 as 0, and a total of -1 is replaced by scanTotalImages, which gives "0/42" in
    // the status text.
    ScanResumeStateRequest req;
    req.library = "Lib";
    req.currentScanType = "";
    req.next = -1;
    req.total = -1;
    req.scanTotalImages = 42;
    req.reason = "cancel";
    ScanResumeStateResult r = RecordScanResumeState(req, &map);
    EXPECT_TRUE(r.recorded);
    EXPECT_EQ(r.statusText, "Resume state saved (cancel): Lib ImageScan (0/42)");
    json doc = Read();
    ASSERT_EQ(doc["entries"].size(), 1u);
    EXPECT_EQ(doc["entries"][0]["source_folder"], "/pics/Lib");
    EXPECT_EQ(doc["entries"][0]["total"], 42);

    // No map: empty source folder; no reason: no text.
    req.library = "Other";
    req.currentScanType = "UpdateScan";
    req.reason.clear();
    req.next = 3;
    req.total = 7;
    // Without a directory the source folder cannot be looked up, but the resume point is still
    // worth keeping. This time next and total are given and are used in place of the image count.
    r = RecordScanResumeState(req, nullptr);
    EXPECT_TRUE(r.recorded);
    EXPECT_EQ(r.statusText, "");
    doc = Read();
    EXPECT_EQ(doc["entries"][1]["db"], "Other");
    EXPECT_EQ(doc["entries"][1]["scan_type"], "UpdateScan");
    EXPECT_EQ(doc["entries"][1]["source_folder"], "");

    // No name anywhere: nothing recorded.
    ScanResumeStateRequest none;
    EXPECT_FALSE(RecordScanResumeState(none, &map).recorded);
    // The count is still the two entries recorded above, so the refused request left no nameless
    // entry behind.
    EXPECT_EQ(Read()["entries"].size(), 2u);
}

// Which texts are valid UTF-8 is in the TextUtil table.
TEST(Utf8Check, InvalidBytesAreEscaped)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Bytes that do not form valid UTF-8 are written as a backslash, x and two capital hex digits,
    // one byte at a time. Valid sequences pass unchanged, including the four-byte one in the last
    // case.
    const Case cases[] = {
        {"a\xffä", "a\\xFFä"},
        {"\xe2\x82"
         "x",
         "\\xE2\\x82x"},            // cut short: each byte on its own
        {"\xc0\xaf", "\\xC0\\xAF"}, // overlong
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeInvalidUtf8(c.text), c.escaped) << c.escaped;
}

} // namespace
