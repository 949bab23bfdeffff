/*
 * Checks how typed names, song titles and picture paths become folder and file names, and how a
 * picture selection becomes an ordered slide list that is copied to disk. A name is cleaned first
 * and then placed inside the export folder. A selection is shuffled, separated so that equal
 * pictures do not touch, and sized to the slide count before the copy numbers the files. The
 * random tests use fixed seeds, and those on disk work in their own temporary folder.
 */
#include "show/ProjectNames.h"
#include "core/TextUtil.h"
#include "show/SlideList.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

TEST(ProjectNames, TypedNamesAreCleanedOrRefused)
{
    struct Case {
        const char* typed;
        bool ok;
        const char* name; // cleaned name, or a word of the refusal
    };
    // A backslash counts as a folder separator, outer blanks go, and each forbidden character
    // becomes one underscore, so x<y>"z" turns into x_y__z_. A level of "." or ".." is refused
    // wherever it stands, yet "..." passes as an ordinary name. A level of blanks counts as empty.
    const Case cases[] = {
        {"a:b|c?", true, "a_b_c_"},
        {"set/one", true, "set/one"},
        {"  My Show  ", true, "My Show"},
        {"?*", true, "__"},
        {"x<y>\"z\"", true, "x_y__z_"},
        {"set\\one", true, "set/one"},
        {".", false, "outside"},
        {"..", false, "outside"},
        {"../x", false, "outside"},
        {"a/./b", false, "outside"},
        {"a\\..\\b", false, "outside"},
        {"/abs", false, "absolute"},
        {"\\abs", false, "absolute"},
        {" ", false, "Name cannot be empty."},
        {"", false, "Name cannot be empty."},
        {"a//b", false, "empty folder level"},
        {"set/", false, "empty folder level"},
        {"a/ /b", false, "empty folder level"},
        {"...", true, "..."},
    };
    for (const auto& c : cases) {
        const ProjectNameCheck check = CheckProjectName(c.typed);
        EXPECT_EQ(check.ok, c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(check.name, c.name) << c.typed;
        } else {
            EXPECT_NE(check.message.find(c.name), std::string::npos) << c.typed << ": " << check.message;
        }
    }
}

TEST(ProjectNames, TheProjectFolderStaysInsideTheExportFolder)
{
    TempDir dir;
    const std::string exportFolder = dir.file("export");
    fs::create_directories(exportFolder + "/Existing");
    fs::create_directories(dir.file("elsewhere"));
    // By its text "away/show" lies inside the export folder, so the check has to follow the link
    // to notice that the project would land in "elsewhere".
    fs::create_directory_symlink(dir.file("elsewhere"), exportFolder + "/away");

    ProjectFolderCheck check = CheckProjectFolder(exportFolder, "set/one");
    ASSERT_TRUE(check.ok) << check.message;
    EXPECT_EQ(check.folder, exportFolder + "/set/one");
    EXPECT_EQ(check.folderName, "one");
    EXPECT_FALSE(check.exists);
    EXPECT_TRUE(CheckProjectFolder(exportFolder, "Existing").exists);
    EXPECT_FALSE(CheckProjectFolder(exportFolder, "away/show").ok); // a link out of the export folder
    EXPECT_FALSE(CheckProjectFolder(exportFolder, "..").ok);
    EXPECT_FALSE(CheckProjectFolder("", "show").ok);
    EXPECT_FALSE(fs::exists(exportFolder + "/set")); // checking creates nothing
}

TEST(ProjectNames, SongFolderNames)
{
    struct Case {
        const char* title;
        const char* fileName;
        const char* folder;
    };
    // The file name stands in when the title is empty. A title of dots and blanks is not empty, so
    // it gives "Untitled" although x.mp3 is there.
    const Case cases[] = {
        {"01 - Intro [Live]", "x.mp3", "Intro"},
        {"...", "x.mp3", "Untitled"},
        {" . . ", "x.mp3", "Untitled"},
        {"", "", "Untitled"},
        {"", "Song.mp3", "Song"},
        {"a/b:c", "", "a_b_c"},
        {"..", "", "Untitled"},
    };
    for (const auto& c : cases) {
        AudioTrack t;
        t.title = c.title;
        t.fileName = c.fileName;
        EXPECT_EQ(SongProjectFolderName(t), c.folder) << c.title;
    }
    // The map carries the count from call to call, one per name, so "Outro" in between does not
    // disturb the numbering of "Intro".
    std::map<std::string, int> uses;
    EXPECT_EQ(NumberedFolderName(uses, "Intro"), "Intro");
    EXPECT_EQ(NumberedFolderName(uses, "Intro"), "Intro_2");
    EXPECT_EQ(NumberedFolderName(uses, "Outro"), "Outro");
    EXPECT_EQ(NumberedFolderName(uses, "Intro"), "Intro_3");

    TempDir dir;
    fs::create_directories(dir.file("Intro_2"));
    // The numbering starts at _2 without trying the bare name: "Intro" does not exist here, yet
    // the answer is Intro_3. A name that already ends in a number gets a further suffix instead of
    // a higher number.
    EXPECT_EQ(FirstFreeFolderName(dir.path(), "Intro"), "Intro_3");
    EXPECT_EQ(FirstFreeFolderName(dir.path(), "Intro_2"), "Intro_2_2");
}

namespace {

bool NoEqualNeighbours(const std::vector<std::string>& v)
{
    // An empty list or a single entry has no neighbours and passes.
    return std::adjacent_find(v.begin(), v.end()) == v.end();
}

std::size_t MostFrequent(std::vector<std::string> v)
{
    std::map<std::string, std::size_t> counts;
    std::size_t most = 0;
    for (const auto& s : v) most = std::max(most, ++counts[s]);
    return most;
}

} // namespace

TEST(SlideList, NeighbourPassAndSizingOverRandomSelections)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 3000; ++round) {
        const int size = 1 + static_cast<int>(random() % 30);
        const int kinds = 1 + static_cast<int>(random() % 6);
        std::vector<std::string> selection;
        for (int i = 0; i < size; ++i) selection.push_back("img" + std::to_string(random() % kinds) + ".jpg");
        std::vector<std::string> list = selection;
        ShuffleInPlace(list, random);
        const bool separated = SeparateEqualNeighbours(list);

        std::vector<std::string> a = list, b = selection;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a, b) << "the pass keeps every entry";
        // It fails exactly when one picture fills more than half the list and one more.
        const std::size_t most = MostFrequent(selection);
        // With m copies of one picture, at least m - 1 others must stand between them. Three of
        // five can be separated (3 <= 3), four of six cannot (4 <= 3 fails). The subtraction
        // cannot wrap, as m is at most the size.
        ASSERT_EQ(separated, most <= selection.size() - most + 1) << round;
        if (!separated) continue;
        ASSERT_TRUE(NoEqualNeighbours(list)) << round;

        // The count runs from -5 to 74, so it covers lists that are cut short, repeated or, below
        // 1, returned as they are. A list of one picture stays at one slide for any larger count,
        // since a repeat would put it next to itself.
        const int count = static_cast<int>(random() % 80) - 5;
        const std::vector<std::string> slides = SizeSlideList(list, count);
        ASSERT_TRUE(NoEqualNeighbours(slides)) << round;
        if (count < 1) {
            ASSERT_EQ(slides, list);
        } else if (MostFrequent(list) < list.size()) { // two or more different pictures
            ASSERT_EQ(slides.size(), static_cast<std::size_t>(count)) << round;
        } else {
            ASSERT_EQ(slides.size(), 1u);
        }
        for (const auto& s : slides) ASSERT_NE(std::find(list.begin(), list.end(), s), list.end());
    }
}

TEST(SlideList, CopyNames)
{
    AudioTrack song;
    song.fileName = "Intro.mp3";
    EXPECT_EQ(SongCopyName(3, song, "/m/other.mp3"), "0003_Intro.mp3");
    song.fileName.clear();
    EXPECT_EQ(SongCopyName(12, song, "/m/other.mp3"), "0012_other.mp3");
    // The numbers are padded to a minimum width and grow past it, so 10000 keeps its five digits.
    // A source without an extension is named .jpg. The worker's names are also lower-cased, while
    // slide copies keep the case of the extension.
    EXPECT_EQ(SlideCopyName(7, "/lib/a/Photo.PNG"), "Slide-0007.PNG");
    EXPECT_EQ(SlideCopyName(10000, "/lib/noext"), "Slide-10000.jpg");
    EXPECT_EQ(WorkerSlideName(1, "/lib/PHOTO.JPG"), "slide-01.jpg");
    EXPECT_EQ(WorkerSlideName(100, "/lib/x"), "slide-100.jpg");
    EXPECT_EQ(MakeImagePathKey("/Lib/./A/../B/Photo.JPG"), "/lib/b/photo.jpg");
}

TEST(SlideList, SlideCopiesComeFromTheFilesOnDisk)
{
    TempDir dir;
    const std::string lib = dir.file("Lib");
    for (const char* name : {"Trip/A.JPG", "Trip/B.png", "Trip/C.jpeg"}) WriteFile(lib + "/" + name, name);
    auto resolve = [&](const std::string& rel) {
        const std::string path = lib + "/" + rel;
        return fs::exists(path) ? path : std::string();
    };
    std::mt19937 random(7);
    // B twice (itself and through its folder), one entry that is gone from disk.
    SlideCopyPlan plan = PlanSlideCopies(
        {"Trip/A.JPG", "Trip/B.png", "Trip/B.png", "Trip/C.jpeg", "Trip/gone.jpg"}, resolve, 7, random);
    ASSERT_TRUE(plan.ok) << plan.message;
    EXPECT_EQ(plan.skipped, 1);
    ASSERT_EQ(plan.slides.size(), 7u);
    // A period of three with no equal neighbours means three different pictures, so the second B
    // got no place of its own and the lost file left no gap.
    for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(plan.slides[i], plan.slides[i - 3]); // A B C A B C A
    EXPECT_TRUE(NoEqualNeighbours(plan.slides));
    EXPECT_NE(std::find(plan.slides.begin(), plan.slides.end(), lib + "/Trip/A.JPG"), plan.slides.end());

    const std::string dest = dir.file("work");
    fs::create_directories(dest);
    std::vector<std::pair<int, std::string>> lines;
    // The file disappears between planning and copying. Its number is not given to the next slide,
    // so slide-05 stays absent and six files arrive.
    plan.slides[4] = lib + "/Trip/vanished.jpg";
    FunctionJobControl job({}, [&](const JobProgress& p) {
        EXPECT_EQ(p.phase, JobPhase::Copying);
        lines.emplace_back(p.percent, p.text);
    });
    const SlideCopyOutcome out = CopySlidesIntoFolder(plan.slides, dest, 7, job);
    EXPECT_EQ(out.copied, 6u);
    EXPECT_EQ(out.missing, 1u);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.failure, "");
    EXPECT_FALSE(fs::exists(dest + "/slide-05.jpg"));
    std::size_t found = 0;
    for (const auto& e : fs::directory_iterator(dest)) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name, AsciiLower(name));
        ++found;
    }
    EXPECT_EQ(found, 6u);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].second, "slideshow: copying image 1 of 7");
    // The percentage counts the slides dealt with before this one: 4 of 7 is 57.
    EXPECT_EQ(lines[4], (std::pair<int, std::string>{57, "slideshow: missing source (5/7)"}));

    // A cancel stops the copy before its next slide.
    const std::string again = dir.file("again");
    fs::create_directories(again);
    int reports = 0;
    // Each slide makes one report, so the question before the third slide is answered with yes and
    // two copies remain.
    FunctionJobControl stopping([&] { return reports >= 2; }, [&](const JobProgress&) { ++reports; });
    const SlideCopyOutcome stopped = CopySlidesIntoFolder(plan.slides, again, 7, stopping);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.copied, 2u);
    EXPECT_EQ(reports, 2);

    // One picture for two slides is refused; nothing resolvable is refused.
    EXPECT_FALSE(PlanSlideCopies({"Trip/A.JPG", "Trip/A.JPG"}, resolve, 2, random).ok);
    EXPECT_TRUE(PlanSlideCopies({"Trip/A.JPG"}, resolve, 1, random).ok);
    const SlideCopyPlan none = PlanSlideCopies({"x.jpg"}, resolve, 3, random);
    EXPECT_EQ(none.message, "Could not resolve selected images to disk paths.\nCheck your library mapping.");
}
