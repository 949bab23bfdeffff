#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Toolkit-free arithmetic of the trivia generator: how many slides a file gives,
// where the blank slides go, what the files are called and where text is placed.

/// Horizontal alignment codes, in the order of the design page's choice.
enum TriviaHAlign {
    TriviaHAlignLeft = 0,
    TriviaHAlignCenter = 1,
    TriviaHAlignRight = 2,
    TriviaHAlignRandom = 3
};
/// Vertical alignment codes, in the order of the design page's choice.
enum TriviaVAlign {
    TriviaVAlignTop = 0,
    TriviaVAlignMiddle = 1,
    TriviaVAlignBottom = 2,
    TriviaVAlignRandom = 3
};

/// The slides of one trivia file: entries used, blanks, total, number width, blank slots.
struct TriviaSlotPlan {
    int entriesUsed = 0;     // n
    int percent = 1;         // p, clamped to 1..50
    int blanks = 0;          // b
    int total = 0;           // T = n + b
    int numberWidth = 2;     // digits of T, at least 2
    std::vector<bool> blank; // one flag per slot
};

/// Clamps a blank-slide percentage to 1..50.
int ClampTriviaBgPercent(int percent);

/// Blank slides for n entries at p percent: 0 for no entries, else ceil(p*n/100), at least 1.
int TriviaBlankCount(int entriesUsed, int percent);

/// Plans the slots of one file: the first min(maxEntries, entryCount) entries plus evenly spread blanks.
TriviaSlotPlan MakeTriviaSlotPlan(int entryCount, int maxEntries, int bgPercent);

/// The 1-based file numbers of the blank slots.
std::vector<int> TriviaBlankNumbers(const TriviaSlotPlan& plan);

/// The pattern actually used for file names: one without "${num}" gets "-${num}" before its extension.
std::string EffectiveTriviaPattern(const std::string& pattern);

/// The file name of slot j: placeholders filled, number zero-padded to width, ".png" ensured.
std::string TriviaSlotFileName(const std::string& pattern, const std::string& subject, int slot,
                               int numberWidth);

/// The pattern page one proposes: "<subject>-${num}.png" for one file, "${subject}-${num}.png" for a batch.
std::string DefaultTriviaPattern(const std::string& subject, bool batchMode);

/// A sub-folder name for a batch file that no earlier file of the batch used ("X", "X_2", "X_3", ...).
/// usedKeys holds the lower-cased names already handed out and is updated.
std::string UniqueTriviaSubfolderName(const std::string& subject, std::set<std::string>& usedKeys);

/// Horizontal alignment drawn for an alignment code, a render index and a seed (Random hashed).
int EffectiveTriviaHAlign(int code, int renderIndex, int seed);
/// Vertical alignment drawn for an alignment code, a render index and a seed (Random hashed).
int EffectiveTriviaVAlign(int code, int renderIndex, int seed);

/// The render index a run passes for slot j.
int TriviaRenderIndexForSlot(int slot, bool randomizePerImage, int hAlign, int vAlign);

/// Where one line of a slide goes.
struct TriviaLinePlacement {
    int x = 0;
    int y = 0;
};

/// Text geometry of a slide: positions of the lines that are drawn, top to bottom.
std::vector<TriviaLinePlacement> LayoutTriviaLines(int width, int height, int margin,
                                                   const std::vector<int>& lineWidths, int lineHeight,
                                                   int hAlign, int vAlign);

/// Maximum line width of a slide: width - 2*margin when positive, else 0.
int TriviaMaxLineWidth(int width, int margin);

/// A width and a height in pixels.
struct TriviaPixelSize {
    int width = 0;
    int height = 0;
};

/// The largest size of the slide's proportions that fits the area, each side at least one
/// pixel (the whole slide is previewed, never a corner of it).
TriviaPixelSize FitTriviaPreviewSize(int slideWidth, int slideHeight, int areaWidth, int areaHeight);

/// Inputs of the output page's summary.
struct TriviaSummaryInput {
    bool batchMode = false;
    int fileCount = 0;
    int entryCount = 0;
    int maxEntries = 20;
    int bgPercent = 30;
    std::string subject;
    std::string outputFolder;
    std::string pattern;
    int width = 1920;
    int height = 1080;
    int margin = 80;
};

/// The summary text of the output page, one line-feed-terminated line per item.
std::string BuildTriviaSummary(const TriviaSummaryInput& in);
