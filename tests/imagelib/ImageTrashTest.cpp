// Moving pictures to the image trash over a real library file: the estimate, the chunked
// marking with its progress texts, a cancel part way (every row it marked goes back) and the
// purge afterwards.
#include "database/DatabaseManager.h"
#include "library/ImageTrash.h"
#include "library/LibraryLocations.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

TEST(ImageTrash, PreflightEstimateAndChunkSizes)
{
    struct Case {
        std::size_t count;
        std::size_t preflightChunk;
        std::size_t workerChunk;
        int batches;
        const char* estimate;
    };
    // Batches are the count divided by the preflight chunk, rounded up and at least one, and each
    // batch is estimated at 25 seconds. 600 records in chunks of 500 make 2 batches and 50
    // seconds; 120000 in chunks of 5000 make 24 and 10 minutes. Below 50 records the preflight
    // chunk is 1 while the worker takes 10; from 50 on the two agree.
    const Case cases[] = {
        {0, 1, 10, 1, "00:00:25"},          {10, 1, 10, 10, "00:04:10"},
        {49, 1, 10, 49, "00:20:25"},        {50, 50, 50, 1, "00:00:25"},
        {600, 500, 500, 2, "00:00:50"},     {2000, 500, 500, 4, "00:01:40"},
        {10000, 2000, 2000, 5, "00:02:05"}, {120000, 5000, 5000, 24, "00:10:00"},
    };
    for (const Case& c : cases) {
        const TrashPreflight plan = PlanTrashPreflight(c.count);
        EXPECT_EQ(plan.chunk, c.preflightChunk) << c.count;
        EXPECT_EQ(TrashChunkSize(c.count), c.workerChunk) << c.count;
        EXPECT_EQ(plan.batches, c.batches) << c.count;
        EXPECT_EQ(plan.estimate, c.estimate) << c.count;
    }
    EXPECT_EQ(
        TrashPreflightDialogText(PlanTrashPreflight(10)),
        "Preparing to delete 10 record(s).\nChunk Size: 1\nBatches: 10\nEstimated Duration: 00:04:10\n\n"
        "Press Cancel to abort now.");
    EXPECT_EQ(TrashPreflightStatusText(PlanTrashPreflight(50)),
              "Delete pre-flight: records=50, chunk=50, batches=1, est=00:00:25");
}

TEST(ImageTrash, LibraryPathsAreJoinedLexically)
{
    struct Case {
        const char* root;
        const char* rel;
        const char* full;
    };
    // None of these folders is created, so the dot segments must be resolved in the text alone,
    // without asking the disk. An empty root leaves the path relative.
    const Case cases[] = {
        {"/pics/Lib", "2019/a.jpg", "/pics/Lib/2019/a.jpg"},
        {"/pics/Lib/", "2019/./x/../a.jpg", "/pics/Lib/2019/a.jpg"},
        {"", "2019/a.jpg", "2019/a.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(LibraryFullPath(c.root, c.rel), c.full) << c.rel;
    EXPECT_EQ(ToGenericNormalPath("/a//b/./c/../d"), "/a/b/d");
}

TEST(ImageTrash, OpenLocationPlans)
{
    pictavo_test::TempDir tmp;
    const std::string root = tmp.file("Lib");
    // The plan depends on what exists on disk, so the folder and picture must be there before the
    // cases run. Winter and 2020 are left out on purpose for the cases about absent paths.
    fs::create_directories(root + "/2019/Summer");
    pictavo_test::WriteFile(root + "/2019/Summer/a.jpg", "x");
    using A = OpenLocationPlan::Action;
    struct Case {
        std::string source;
        std::string node;
        bool isFile;
        A action;
        // For a refusal this holds the expected message instead of a path; the check in the loop
        // picks the plan's field to match.
        std::string path;
    };
    const Case cases[] = {
        {root, "2019/Summer/", false, A::OpenFolder, root + "/2019/Summer"},
        {root, "2019/Winter/", false, A::Refuse, "Folder does not exist:\n" + root + "/2019/Winter"},
        {"", "2019/Summer/", false, A::Refuse, "Unable to resolve the folder path."},
        {root, "2019/Summer/a.jpg", true, A::ShowFile, root + "/2019/Summer/a.jpg"},
        // A picture gone since the scan opens the folder it was in, whether or not that exists.
        {root, "2020/b.jpg", true, A::OpenFolder, root + "/2020"},
        {"", "2019/Summer/a.jpg", true, A::Refuse, "Unable to resolve the image path."},
    };
    for (const Case& c : cases) {
        const OpenLocationPlan plan = PlanOpenLocation(c.source, c.node, c.isFile);
        EXPECT_EQ(plan.action, c.action) << c.node;
        EXPECT_EQ(plan.action == A::Refuse ? plan.message : plan.path, c.path) << c.node;
    }
}

TEST(ImageTrash, OpenLibraryFolderPlans)
{
    pictavo_test::TempDir tmp;
    pictavo_test::WriteFile(tmp.file("file.txt"), "x");
    // The entries differ only in how their source folder fails: absent on disk, a file instead of
    // a folder, a number instead of text, or no such key. A number is answered like an unset path,
    // while an entry without the key counts as not found in the mapping.
    const LibraryDirectory registry = LibraryDirectory::FromRegistry(nlohmann::json{
        {"Good", {{"filename", "Good.db"}, {"source_folder", tmp.path()}}},
        {"Gone", {{"filename", "Gone.db"}, {"source_folder", tmp.file("missing")}}},
        {"File", {{"filename", "File.db"}, {"source_folder", tmp.file("file.txt")}}},
        {"Number", {{"filename", "Number.db"}, {"source_folder", 7}}},
        {"NoFolder", {{"filename", "NoFolder.db"}}},
    });
    struct Case {
        const char* name;
        bool registryRead;
        bool ok;
        const char* message;
    };
    // The order of the checks shows in the messages. An empty name and "_meta" are turned down as
    // names before any lookup, and a null registry gives the load failure even for "Good".
    const Case cases[] = {
        {"Good", true, true, ""},
        {"", true, false, "No valid image library is selected."},
        {"_meta", true, false, "No valid image library is selected."},
        {"Good", false, false, "Failed to load the database mapping file."},
        {"Other", true, false, "Selected library was not found in the mapping file."},
        {"NoFolder", true, false, "Selected library was not found in the mapping file."},
        {"Gone", true, false, "The library path is not set or does not exist."},
        {"File", true, false, "The library path is not set or does not exist."},
        {"Number", true, false, "The library path is not set or does not exist."},
    };
    for (const Case& c : cases) {
        const LibraryFolderPlan plan = PlanOpenLibraryFolder(c.name, c.registryRead ? &registry : nullptr);
        EXPECT_EQ(plan.ok, c.ok) << c.name;
        EXPECT_EQ(plan.ok ? plan.folder : plan.message, c.ok ? tmp.path() : std::string(c.message)) << c.name;
    }
}

namespace {

/// A library of generated rows the way a scan stores them: the picture folder joined with the
/// lower-case relative key.
class TrashLibrary : public ::testing::Test {
protected:
    pictavo_test::TempDir tmp;
    DatabaseManager* db = nullptr;
    // The tests never create this folder or its pictures. Marking and purging are checked on the
    // library's rows alone.
    const std::string root = "/pics/Library";
    std::vector<std::string> relPaths;

    void SetUp() override
    {
        // The database folder and the source lookup are set on the manager before the library is
        // opened, so the rows land in this test's temporary folder and the library resolves to
        // root.
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(tmp.path());
        db->setSourceFolderLookup([this](const std::string&) { return root; });
        db->initImageDB("Library");
        // The inserts must stay between this call and the commit, and the row counts in the tests
        // rely on all 700 having gone in.
        ASSERT_TRUE(db->beginImageBulkInsert());
        for (int i = 0; i < 700; ++i) {
            char rel[64];
            // The numbers spread the rows over 14 folders of 50: i / 350 picks the year and (i /
            // 50) % 7 the event. Row 699 becomes "2020/event 06/img_0699.jpg". Since the index is
            // part of the name, no path repeats.
            std::snprintf(rel, sizeof rel, "%d/event %02d/img_%04d.jpg", 2019 + i / 350, (i / 50) % 7, i);
            const std::string full = root + "/" + rel;
            const std::string folder = full.substr(0, full.rfind('/'));
            ASSERT_TRUE(db->bulkInsertImage("Library", full, folder.substr(folder.rfind('/') + 1), folder,
                                            full.substr(full.rfind('/') + 1), {1, 2, 3}));
            relPaths.emplace_back(rel);
        }
        ASSERT_TRUE(db->commitImageBulkInsert());
    }
    // The lookup captures this fixture while the manager lives on after it. Left in place, it
    // could be called by a later test and read a destroyed object.
    void TearDown() override { db->setSourceFolderLookup(nullptr); }

    std::size_t ActiveCount() { return db->getActiveImagePaths().size(); }
};

} // namespace

TEST_F(TrashLibrary, SixHundredPathsWithAndWithoutCancel)
{
    // One picture is in the trash from an earlier delete: a cancelled run must leave it there.
    ASSERT_TRUE(db->markImagesForDeletionFast({root + "/" + relPaths[699]}));
    // 600 is above the chunk of 500, so the run takes two steps, 500 and then 100, and can be
    // cancelled between them. Row 699, already in the trash, is not part of the selection.
    const std::vector<std::string> selection(relPaths.begin(), relPaths.begin() + 600);

    struct Case {
        const char* name;
        bool cancelAfterFirstChunk;
        int marked;
        bool restored;
        // Counted from 700 rows less the one trashed earlier: 699 when the cancelled run puts its
        // rows back, 99 once 600 more are marked.
        std::size_t activeAfter;
        std::vector<std::string> messages;
    };
    // Both cases run on the same library, so their order matters. The second can mark 600 and
    // leave 99 only if the cancelled run restored all it had marked.
    const Case cases[] = {
        {"cancelled after the first chunk",
         true,
         0,
         true,
         699,
         {"delete: 0/600 (0%)", "delete: 500/600 (83%)",
          "delete: canceled at 500/600, nothing moved to the trash"}},
        {"run to the end",
         false,
         600,
         false,
         99,
         {"delete: 0/600 (0%)", "delete: 500/600 (83%)", "delete: 600/600 (100%)", "delete: 600/600 (100%)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        bool cancel = false;
        // The first function is asked whether to stop, the second receives the progress. Both
        // capture locals by reference, so the progress side can raise the flag that the other
        // reports.
        FunctionJobControl control([&] { return cancel; },
                                   [&](const JobProgress& p) {
                                       // This text depends on timing, so it is dropped to keep the
                                       // comparison of the whole message list exact.
                                       if (p.text.rfind("delete: processing", 0) == 0)
                                           return; // only when a chunk is slow
                                       messages.push_back(p.text);
                                       // Raised only after the first 500 are reported as done, so
                                       // there are marked rows to put back. Cancelling earlier
                                       // would not exercise the restore.
                                       if (c.cancelAfterFirstChunk && p.done == 500) cancel = true;
                                   });
        const TrashOutcome outcome = MoveImagesToTrash(*db, root, selection, control);
        EXPECT_EQ(outcome.markedCount, c.marked) << c.name;
        EXPECT_EQ(outcome.restoredOnCancel, c.restored) << c.name;
        EXPECT_EQ(outcome.deletedRelPaths.size(), static_cast<std::size_t>(c.marked)) << c.name;
        EXPECT_EQ(ActiveCount(), c.activeAfter) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }

    // The completed run listed the paths as the tree holds them, in the order given.
    const std::vector<std::string> stillShown = db->getActiveImagePaths();
    // A binary search needs a sorted list, so this relies on getActiveImagePaths returning its
    // paths in order. The step of 97 samples seven pictures, from 0 to 582, and so touches both
    // chunks.
    for (std::size_t i = 0; i < 600; i += 97)
        EXPECT_FALSE(std::binary_search(stillShown.begin(), stillShown.end(), root + "/" + relPaths[i]));

    // Starts at a value no purge can report, so a count that was not written would show up.
    int removed = -1;
    ASSERT_TRUE(db->purgeDeletedImages(removed));
    EXPECT_EQ(removed, 601); // the run's 600 and the earlier one
    EXPECT_EQ(db->getAllImagePaths().size(), 99u);
    // A second purge finds nothing left in the trash; it still succeeds and sets the count to
    // zero.
    ASSERT_TRUE(db->purgeDeletedImages(removed));
    EXPECT_EQ(removed, 0);
}

TEST_F(TrashLibrary, OutcomeAndEdgeRuns)
{
    std::vector<JobProgress> reports;
    std::vector<std::string> messages;
    // The cancel function is left empty, and the runs that use this control go to their end. It
    // appends to both lists on each run, hence the clearing between them.
    FunctionJobControl record({}, [&](const JobProgress& p) {
        reports.push_back(p);
        messages.push_back(p.text);
    });

    // An empty selection ends after a single report and leaves the outcome at its defaults, with
    // no 0/0 progress text.
    const TrashOutcome none = MoveImagesToTrash(*db, root, {}, record);
    EXPECT_EQ(messages, std::vector<std::string>{"delete: nothing to delete (0 items)"});
    EXPECT_EQ(none.markedCount, 0);
    EXPECT_TRUE(none.deletedRelPaths.empty());
    EXPECT_FALSE(none.restoredOnCancel);
    // The texts that already say their percent are marked so; the window adds it to the others.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].textHasPercent);
    EXPECT_EQ(reports[0].phase, JobPhase::Deleting);

    // A folder and a picture inside it selected together: the picture is listed twice, marked once.
    // A path the library does not hold is not reported.
    messages.clear();
    reports.clear();
    const TrashOutcome twice =
        MoveImagesToTrash(*db, root, {relPaths[3], relPaths[3], "2030/none.jpg"}, record);
    EXPECT_EQ(twice.deletedRelPaths, (std::vector<std::string>{relPaths[3], relPaths[3]}));
    // Counts the listings that were found, not the rows changed: the two mentions of one picture
    // give 2, while the active count falls only from 700 to 699.
    EXPECT_EQ(twice.markedCount, 2);
    EXPECT_FALSE(twice.restoredOnCancel);
    EXPECT_EQ(ActiveCount(), 699u);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text, "delete: 3/3 (100%)");
    EXPECT_TRUE(reports.back().textHasPercent);
    // Progress counts the paths handed in, so the unknown one is included and the run still
    // reaches 3 of 3 although two were marked.
    EXPECT_EQ(reports.back().done, 3);
    EXPECT_EQ(reports.back().total, 3);

    // Cancelled before anything ran: nothing marked, nothing to restore.
    FunctionJobControl cancelled([] { return true; });
    const TrashOutcome early = MoveImagesToTrash(*db, root, {relPaths[4]}, cancelled);
    // The flag is set even though there was no row to restore, so it tells a cancelled run from
    // one that found nothing to mark.
    EXPECT_TRUE(early.restoredOnCancel);
    EXPECT_EQ(ActiveCount(), 699u);
}
