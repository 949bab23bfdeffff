/*
 * Checks the sizing and text rules behind the picture preview, the picture viewer and the scan log
 * viewer as plain function calls, with no window and no library file. Most tests run a table of
 * inputs through one function. The zoom test feeds the zoom from one function into the next, so
 * fit and drawn size are checked as a pair. The log filter is reached in two ways, by a one-shot
 * function and by an object folded beforehand, and both must give the same text.
 */
#include "core/ScanLog.h"
#include "library/ImagePreview.h"

#include <gtest/gtest.h>

TEST(ImagePreviewRules, PictureFitsTheArea)
{
    struct Case {
        PixelSize picture, area, shown;
    };
    // The smaller of the two side ratios scales both sides: 2000x3000 in 400x300 has ratios 0.2
    // and 0.1, so 0.1 gives 200x300. A side that would round to zero is raised to one, as with
    // 1x1000, where 0.4 of a pixel becomes 1.
    const Case cases[] = {
        {{100, 50}, {400, 400}, {400, 200}},    // small thumbnails are enlarged
        {{3000, 2000}, {400, 400}, {400, 267}}, // 266.67 rounds up
        {{1, 1}, {0, 0}, {1, 1}},               // an empty area counts as 1 x 1
        {{2000, 3000}, {400, 300}, {200, 300}},
        {{0, 0}, {400, 400}, {1, 1}},
        {{5, 1000}, {400, 400}, {2, 400}},
        {{1, 1000}, {400, 400}, {1, 400}}, // never below one pixel
    };
    for (const Case& c : cases) {
        const PixelSize shown = FitPictureToArea(c.picture, c.area);
        EXPECT_EQ(shown, c.shown) << c.picture.width << "x" << c.picture.height << " in " << c.area.width
                                  << "x" << c.area.height << " gave " << shown.width << "x" << shown.height;
    }
}

TEST(ImagePreviewRules, ViewerZoomFitsWithinLimits)
{
    struct Case {
        PixelSize picture, view;
        double zoom;
        PixelSize shown;
    };
    // The zoom is the smaller side ratio, capped at 4: the 10x10 picture could grow 80 times in
    // this view but stops at 40x40. For 20000x10000 the ratios are 0.05 and 0.08, and 0.05 wins.
    const Case cases[] = {
        {{20000, 10000}, {1000, 800}, 0.05, {1000, 500}},
        {{10, 10}, {1000, 800}, 4.0, {40, 40}},
        {{2000, 1000}, {1000, 800}, 0.5, {1000, 500}},
        {{800, 1600}, {1000, 800}, 0.5, {400, 800}},
    };
    for (const Case& c : cases) {
        const double zoom = ViewerFitZoom(c.picture, c.view);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        EXPECT_EQ(ZoomedPictureSize(c.picture, zoom), c.shown);
    }
    EXPECT_EQ(ZoomedPictureSize({3, 3}, 0.5), (PixelSize{2, 2})); // 1.5 rounds away from zero
    EXPECT_EQ(ZoomedPictureSize({100, 100}, 0.001), (PixelSize{1, 1}));
}

TEST(ImagePreviewRules, ViewerSizeIsNinetyPercentWithinBounds)
{
    // Each side is nine tenths of the client's, held between 900x700 and 2200x1600. 800x600 would
    // give 720x540 and is raised; 1111 gives 999.9, and the fraction is dropped.
    const std::pair<PixelSize, PixelSize> cases[] = {
        {{800, 600}, {900, 700}},   {{3000, 2000}, {2200, 1600}}, {{1500, 1000}, {1350, 900}},
        {{1111, 1111}, {999, 999}}, {{0, 0}, {900, 700}},
    };
    for (const auto& [client, dialog] : cases) EXPECT_EQ(ImageViewerDialogSize(client), dialog);
}

TEST(ImagePreviewRules, StatusLineAndQuarterTurns)
{
    // A zoom of zero or less leaves the zoom part out of the text.
    EXPECT_EQ(ImageViewerStatusText(270, -1), "Orientation: 270\xC2\xB0");
    EXPECT_EQ(ImageViewerStatusText(90, 0.0), "Orientation: 90\xC2\xB0");
    EXPECT_EQ(ImageViewerStatusText(0, 0.254), "Orientation: 0\xC2\xB0 | Zoom: 25%");
    EXPECT_EQ(ImageViewerStatusText(450, 1.0), "Orientation: 90\xC2\xB0 | Zoom: 100%");

    // Quarters of either sign wrap into 0 to 270: 180 with -3 quarters is -90, which is 270.
    const std::tuple<int, int, int> turns[] = {
        {0, -1, 270}, {270, 1, 0}, {90, 2, 270}, {0, 4, 0}, {180, -3, 270}};
    for (const auto& [from, quarters, to] : turns) EXPECT_EQ(TurnOrientation(from, quarters), to);
}

TEST(ImagePreviewRules, LibraryPicturesResolveAgainstTheirFolder)
{
    struct Case {
        std::string rel, source, file;
    };
    // A relative path needs a source folder, so without one the answer is empty. An absolute path
    // ignores the source and is only normalised.
    const Case cases[] = {
        {"2019/a.jpg", "/home/u/Pics", "/home/u/Pics/2019/a.jpg"},
        {"2019/a.jpg", "/home/u/Pics/", "/home/u/Pics/2019/a.jpg"},
        {"../Other/x.jpg", "/home/u/Pics", "/home/u/Other/x.jpg"},
        {"/elsewhere/./b.png", "/home/u/Pics", "/elsewhere/b.png"},
        {"/elsewhere/b.png", "", "/elsewhere/b.png"},
        {"2019/a.jpg", "", ""},
        {"", "/home/u/Pics", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveLibraryImagePath(c.rel, c.source), c.file) << c.rel;
    // The cast picks the overload that takes a manager, since a bare nullptr could be ambiguous.
    EXPECT_EQ(ResolveLibraryImagePath(static_cast<DatabaseManager*>(nullptr), "a.jpg"), "");
}

TEST(ScanLogFilter, KeepsTheMatchingLinesInOrder)
{
    const std::string log = "[1] Scan started\n[2] tree folder issue: x\n[3] SCAN finished\n[4] last line";
    struct Case {
        std::string search, shown;
    };
    const Case cases[] = {
        {"scan", "[1] Scan started\n[3] SCAN finished\n"},
        {"  SCAN ", "[1] Scan started\n[3] SCAN finished\n"},
        {"   ", log}, // a blank search shows everything as it is
        {"", log},
        {"last", "[4] last line\n"}, // a last line without its line break still ends with one
        {"nothing here", ""},
    };
    // The viewer folds the log once and filters it again on every keystroke.
    const FoldedScanLog folded(log);
    for (const Case& c : cases) {
        EXPECT_EQ(FilterScanLogText(log, c.search), c.shown) << c.search;
        EXPECT_EQ(folded.Filter(c.search), c.shown) << c.search;
    }
    EXPECT_EQ(FilterScanLogText("", "x"), "");
    EXPECT_EQ(FoldedScanLog().Filter("x"), "");
    EXPECT_EQ(FoldedScanLog().Filter(""), "");
}

TEST(ScanLogFilter, LettersBeyondAsciiMatchInAnyCase)
{
    // "Été", "été" and "ÉTÉ" are one search; a line in any of the three matches each.
    const std::string log = "[1] \xC3\x89t\xC3\xA9 photos\n[2] other\n[3] \xC3\xA9T\xC3\x89\n[4] ETE plain\n";
    // Only case is folded, not accents, so the plain "ETE" line stays out.
    const std::string shown = "[1] \xC3\x89t\xC3\xA9 photos\n[3] \xC3\xA9T\xC3\x89\n";
    const FoldedScanLog folded(log);
    for (const char* search : {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"}) {
        EXPECT_EQ(FilterScanLogText(log, search), shown) << search;
        EXPECT_EQ(folded.Filter(search), shown) << search;
    }
}
