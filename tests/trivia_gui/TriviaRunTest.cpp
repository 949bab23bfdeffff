/*
 * Runs whole slide generations into temporary folders and checks the files written, the outcome
 * message and the progress calls. Most tests pass a recording progress object whose Update result
 * can cancel the run at a chosen call, which makes cancelling repeatable without a user. Expected
 * file counts are entries plus blank slides, so they shift if the default blank percentage
 * changes. The settings are passed in by the test and may be altered by the run.
 */
#include "trivia/TriviaFiles.h"
#include "trivia/TriviaPlan.h"
#include "trivia/TriviaRun.h"
#include "trivia/TriviaSettings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <string>
#include <vector>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

/// Records the progress calls and asks to cancel at a chosen update.
class RecordingProgress : public TriviaProgress {
public:
    int cancelAtUpdate = -1; // 1-based count of Update calls, -1 = never
    std::vector<std::string> titles;
    std::vector<int> maxima;
    int updates = 0;
    int ends = 0;

    // Called once for each file that has slides to make, so in batch mode the two vectors grow in
    // step, one item per file.
    void Begin(const std::string& title, int maximum) override
    {
        titles.push_back(title);
        maxima.push_back(maximum);
    }
    // The counter is raised before the comparison, so cancelAtUpdate = 2 refuses the second call.
    // It starts at 0 and only grows, so -1 is never met. Calls after the refused one return true
    // again, which lets a batch carry on with its next file.
    bool Update(int, const std::string&) override { return ++updates != cancelAtUpdate; }
    void End() override { ++ends; }
};

TriviaSettings SmallRun()
{
    TriviaSettings s;
    s.width = 320;
    s.height = 240;
    s.margin = 20;
    s.font = wxFont(wxFontInfo(14));
    return s;
}

// Lists one level only, so subfolders appear as names. A missing folder makes the iterator throw,
// which fails the test.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::u8path(folder)))
        names.push_back(e.path().filename().u8string());
    // Directory iteration has no guaranteed order, so sorting is needed before lists can be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that can't be loaded gives false, so a true result also shows that the PNG exists and is
// readable.
bool IsAllBlack(const std::string& path)
{
    wxImage img(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    if (!img.IsOk()) return false;
    const unsigned char* d = img.GetData();
    // Black is zero in all three channels, so the bytes can be scanned without grouping them into
    // pixels.
    for (size_t i = 0; i < size_t(img.GetWidth()) * img.GetHeight() * 3; ++i)
        if (d[i] != 0) return false;
    return true;
}

} // namespace

TEST(TriviaRunTest, BatchWritesPlannedFilesIntoDistinctSubfolders)
{
    TempDir dir;
    WriteFile(dir.file("in/Science.txt"), "Q1\n\nQ2\n\nQ3\n");
    WriteFile(dir.file("in/Empty.txt"), "\n\n");
    WriteFile(dir.file("other/Science.txt"), "R1\n\nR2\n");

    TriviaSettings s = SmallRun();
    s.batchMode = true;
    // Two files share the name Science.txt in different folders, and the one between them has only
    // blank lines. This covers name clashes and skipped files in one run.
    s.files = {dir.file("in/Science.txt"), dir.file("in/Empty.txt"), dir.file("other/Science.txt")};
    RecordingProgress progress;
    const TriviaRunOutcome out =
        RunTriviaGeneration(s, dir.file("out"), DefaultTriviaPattern("Science", true), progress);

    // 3 entries at 30%: 1 blank of 4 slides (blank 02); 2 entries: 1 blank of 3 (blank 01).
    const std::string first = dir.file("out/Science");
    // The second file of the same name gets a suffix on its folder only; the images inside are
    // still named after the subject.
    const std::string second = dir.file("out/Science_2");
    EXPECT_EQ(FilesIn(first), (std::vector<std::string>{"Science-01.png", "Science-02.png", "Science-03.png",
                                                        "Science-04.png"}));
    EXPECT_EQ(FilesIn(second),
              (std::vector<std::string>{"Science-01.png", "Science-02.png", "Science-03.png"}));
    EXPECT_FALSE(IsAllBlack(first + "/Science-01.png"));
    EXPECT_TRUE(IsAllBlack(first + "/Science-02.png"));
    EXPECT_TRUE(IsAllBlack(second + "/Science-01.png"));

    EXPECT_EQ(out.caption, "Batch Done");
    EXPECT_EQ(out.saved, 7);
    EXPECT_EQ(out.planned, 7);
    const std::string expectedHead = "Batch complete.\nFiles processed: 2\nEntries total: 5\n"
                                     "Blanks total: 2\nImages saved: 7 / planned 7\n\nDetails:\n";
    // Only the fixed head is compared as a whole. The details contain temporary paths, so they are
    // searched for line by line.
    EXPECT_EQ(out.message.substr(0, expectedHead.size()), expectedHead);
    EXPECT_NE(out.message.find("Skipped Empty.txt (no entries)\n"), std::string::npos);
    EXPECT_NE(
        out.message.find("Science: parsed 2, blanks 1, saved 3 -> " + NormaliseTriviaFolder(second) + "\n"),
        std::string::npos);
    // The empty file leaves no title and no maximum: progress starts only for files with entries.
    // The maxima are slide counts, 3 + 1 and 2 + 1.
    EXPECT_EQ(progress.titles,
              (std::vector<std::string>{"Generating images: Science.txt", "Generating images: Science.txt"}));
    EXPECT_EQ(progress.maxima, (std::vector<int>{4, 3}));
}

// The pattern gives the same name for each slide, so without some way of telling them apart the
// seven images would overwrite one another and leave a single file.
TEST(TriviaRunTest, PatternWithoutNumberStillWritesEverySlide)
{
    TempDir dir;
    TriviaSettings s = SmallRun();
    s.entries = {"S\none", "S\ntwo", "S\nthree", "S\nfour", "S\nfive"};
    s.subject = "S";
    RecordingProgress progress;
    const TriviaRunOutcome out = RunTriviaGeneration(s, dir.file("out"), "Quiz.png", progress);
    EXPECT_EQ(out.caption, "Done");
    EXPECT_EQ(out.saved, 7); // 5 entries + 2 blanks, each its own file
    EXPECT_EQ(FilesIn(dir.file("out")).size(), 7u);
    EXPECT_EQ(out.message, "Generated 7 image(s) to\n" + NormaliseTriviaFolder(dir.file("out")));
}

TEST(TriviaRunTest, CancelStopsEarlyButNotAfterTheLastSlide)
{
    TempDir dir;
    TriviaSettings s = SmallRun();
    s.entries = {"a", "b", "c"}; // 4 slides
    {
        RecordingProgress progress;
        // Two files remain after cancelling at the second update, so the slide being reported when
        // the user cancels is kept.
        progress.cancelAtUpdate = 2;
        const TriviaRunOutcome out = RunTriviaGeneration(s, dir.file("early"), "t-${num}.png", progress);
        EXPECT_TRUE(out.cancelled);
        EXPECT_EQ(out.caption, "Cancelled");
        EXPECT_EQ(out.message, "Generation cancelled.");
        EXPECT_EQ(FilesIn(dir.file("early")), (std::vector<std::string>{"t-01.png", "t-02.png"}));
    }
    {
        RecordingProgress progress;
        // The fourth update reports the last of four slides. Refusing it leaves nothing to stop,
        // so the run counts as finished.
        progress.cancelAtUpdate = 4;
        const TriviaRunOutcome out = RunTriviaGeneration(s, dir.file("late"), "t-${num}.png", progress);
        EXPECT_FALSE(out.cancelled);
        EXPECT_EQ(out.caption, "Done");
        EXPECT_EQ(out.saved, 4);
    }
}

// Runs the same job with one and with six encoding threads, once to the end and once cancelled at
// the ninth update. The thread count must not show in file names, file bytes or the point where
// the run stops.
TEST(TriviaRunTest, EncodingThreadsWriteTheSameFilesAndStopAtTheSameCancel)
{
    TempDir dir;
    TriviaSettings s = SmallRun();
    for (int i = 0; i < 23; ++i) s.entries.push_back("Entry " + std::to_string(i) + "\nsome words to wrap");
    s.bgPercent = 10;
    struct Case {
        std::size_t threads;
        int cancelAt; // -1: never
    };
    // The order matters to the checks after the loop: runs 0 and 1 are the complete pair, runs 2
    // and 3 the cancelled pair.
    const Case cases[] = {{1, -1}, {6, -1}, {1, 9}, {6, 9}};
    std::vector<std::vector<std::string>> listings;
    std::vector<std::vector<std::string>> contents;
    int planned = 0;
    for (const Case& c : cases) {
        SetTriviaEncodeThreads(c.threads);
        // The number of finished runs names the folder, giving run0 to run3, so no run sees the
        // files of another.
        const std::string out = dir.file("run" + std::to_string(listings.size()));
        RecordingProgress progress;
        progress.cancelAtUpdate = c.cancelAt;
        const TriviaRunOutcome outcome = RunTriviaGeneration(s, out, "t-${num}.png", progress);
        EXPECT_EQ(outcome.cancelled, c.cancelAt > 0);
        planned = outcome.planned;
        // A cancelled run must make no further progress calls after the refused one, even with
        // several threads at work.
        EXPECT_EQ(progress.updates, c.cancelAt > 0 ? c.cancelAt : outcome.planned);
        listings.push_back(FilesIn(out));
        std::vector<std::string> bytes;
        for (const std::string& name : listings.back())
            bytes.push_back(pictavo_test::ReadFile(out + "/" + name));
        contents.push_back(bytes);
    }
    // The thread count is set outside the run's own settings, so this keeps the last value, 6,
    // from carrying over into later tests.
    SetTriviaEncodeThreads(0);
    // Makes sure that cancelling at 9 falls well inside the run and not near its end.
    EXPECT_GT(planned, 20);
    EXPECT_EQ(listings[0].size(), static_cast<std::size_t>(planned));
    EXPECT_EQ(listings[2].size(), 9u); // the slides reported before the cancel, no more
    EXPECT_EQ(listings[1], listings[0]);
    EXPECT_EQ(contents[1], contents[0]);
    EXPECT_EQ(listings[3], listings[2]);
    EXPECT_EQ(contents[3], contents[2]);
}

// The update counter runs on across files. Call 1 belongs to A and is refused; calls 2 to 4 belong
// to B and pass, so A ends with one image and B with all three.
TEST(TriviaRunTest, CancelInBatchEndsOnlyThatFile)
{
    TempDir dir;
    WriteFile(dir.file("A.txt"), "1\n\n2\n\n3\n");
    WriteFile(dir.file("B.txt"), "x\n\ny\n");
    TriviaSettings s = SmallRun();
    s.batchMode = true;
    s.files = {dir.file("A.txt"), dir.file("B.txt")};
    RecordingProgress progress;
    progress.cancelAtUpdate = 1;
    const TriviaRunOutcome out = RunTriviaGeneration(s, dir.file("out"), "${subject}-${num}.png", progress);
    EXPECT_EQ(FilesIn(dir.file("out/A")).size(), 1u);
    EXPECT_EQ(FilesIn(dir.file("out/B")).size(), 3u);
    EXPECT_NE(out.message.find("Cancelled while processing A.txt\nA: parsed 3, blanks 1, saved 1 -> "),
              std::string::npos);
    EXPECT_NE(out.message.find("Files processed: 2\n"), std::string::npos);
    EXPECT_EQ(s.subject, "B"); // the record keeps the last processed file
}

// Uses the real dialog in place of the recorder. Two entries and one blank make the three images
// expected.
TEST(TriviaRunTest, ProgressDialogRunSavesEverySlide)
{
    TempDir dir;
    TriviaSettings s = SmallRun();
    s.entries = {"one", "two"};
    auto progress = MakeTriviaProgressDialog(nullptr);
    const TriviaRunOutcome out = RunTriviaGeneration(s, dir.file("out"), "d-${num}.png", *progress);
    EXPECT_EQ(out.caption, "Done");
    EXPECT_EQ(out.saved, 3);
}
