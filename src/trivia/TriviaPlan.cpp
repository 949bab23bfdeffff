/*
 * Turns entry counts and design settings into the numbers, names and positions a trivia run needs,
 * without drawing or touching the disk. A slot plan fixes how many slides there are and which are
 * blank; the naming functions turn a pattern, a subject and a zero-based slot into a file name.
 * The alignment functions settle the random codes first, because the line layout expects a
 * concrete one. Nothing is kept between calls, so equal inputs give equal results; only the set of
 * used folder names, owned by the caller, carries over from one file to the next.
 */
#include "trivia/TriviaPlan.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cstdio>

namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Stepping past the inserted text keeps the loop finite when the replacement itself
        // contains the token.
        pos += with.size();
    }
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string kNumToken = "${num}";
const std::string kSubjectToken = "${subject}";

} // namespace

int ClampTriviaBgPercent(int percent)
{
    return std::clamp(percent, 1, 50);
}

int TriviaBlankCount(int entriesUsed, int percent)
{
    if (entriesUsed <= 0) return 0;
    // Adding 99 rounds the division up: 21 entries at 30 percent give (630 + 99) / 100 = 7 blanks.
    return std::max(1, (percent * entriesUsed + 99) / 100);
}

TriviaSlotPlan MakeTriviaSlotPlan(int entryCount, int maxEntries, int bgPercent)
{
    TriviaSlotPlan plan;
    plan.entriesUsed = std::max(0, std::min(maxEntries, entryCount));
    plan.percent = ClampTriviaBgPercent(bgPercent);
    plan.blanks = TriviaBlankCount(plan.entriesUsed, plan.percent);
    plan.total = plan.entriesUsed + plan.blanks;
    plan.numberWidth = std::max(2, static_cast<int>(std::to_string(plan.total).size()));
    plan.blank.assign(static_cast<size_t>(plan.total), false);

    const int T = plan.total;
    const int b = plan.blanks;
    // The blanks cut the run into b + 1 nearly equal stretches. With 10 entries at 30 percent, T
    // is 13 and b is 3, so the targets are slots 2, 5 and 8, shown as files 3, 6 and 9. A plan
    // with blanks has at least one entry, so T is at least b + 1, the targets never coincide and
    // exactly b flags are set.
    for (int k = 1; k <= b; ++k) {
        int target = static_cast<int>(static_cast<long long>(k) * T / (b + 1)) - 1;
        target = std::clamp(target, 0, std::max(0, T - 1));
        for (int s = target; s >= 0; --s) {
            if (!plan.blank[static_cast<size_t>(s)]) {
                plan.blank[static_cast<size_t>(s)] = true;
                break;
            }
        }
    }
    return plan;
}

std::vector<int> TriviaBlankNumbers(const TriviaSlotPlan& plan)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < plan.blank.size(); ++i)
        if (plan.blank[i]) numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

std::string EffectiveTriviaPattern(const std::string& pattern)
{
    if (pattern.find(kNumToken) != std::string::npos) return pattern;
    // Without a number every slide would get the same name and replace the one before.
    const size_t nameStart =
        pattern.find_last_of('/') == std::string::npos ? 0 : pattern.find_last_of('/') + 1;
    const size_t dot = pattern.find_last_of('.');
    // The dot must lie inside the last path part and not open it: "a.b/slide" has no extension
    // here and becomes "a.b/slide-${num}".
    if (dot != std::string::npos && dot > nameStart)
        return pattern.substr(0, dot) + "-" + kNumToken + pattern.substr(dot);
    return pattern + "-" + kNumToken;
}

std::string TriviaSlotFileName(const std::string& pattern, const std::string& subject, int slot,
                               int numberWidth)
{
    // The number token is ensured before the subject goes in, so the pattern alone decides whether
    // one is added. Slot 0 at width 2 with the pattern "quiz.jpg" ends as "quiz-01.jpg.png".
    std::string name = EffectiveTriviaPattern(pattern);
    ReplaceAll(name, kSubjectToken, subject);
    char num[32];
    std::snprintf(num, sizeof num, "%0*ld", numberWidth, static_cast<long>(slot) + 1);
    ReplaceAll(name, kNumToken, num);
    if (!EndsWith(AsciiLower(name), ".png")) name += ".png";
    return name;
}

std::string DefaultTriviaPattern(const std::string& subject, bool batchMode)
{
    // A batch shares one pattern; the placeholder gives each file's slides its own subject.
    return (batchMode ? kSubjectToken : subject) + "-" + kNumToken + ".png";
}

std::string UniqueTriviaSubfolderName(const std::string& subject, std::set<std::string>& usedKeys)
{
    std::string name = subject;
    // Keys are lower-cased so that names differing only in case don't share a folder where the
    // file system ignores case: "Cats" then "cats" gives "cats_2". The suffix goes on the subject,
    // not on the last attempt.
    for (int n = 2; usedKeys.count(AsciiLower(name)) != 0; ++n) name = subject + "_" + std::to_string(n);
    usedKeys.insert(AsciiLower(name));
    return name;
}

int EffectiveTriviaHAlign(int code, int renderIndex, int seed)
{
    if (code == TriviaHAlignRandom) {
        const uint32_t i = static_cast<uint32_t>(renderIndex >= 0 ? renderIndex : 0);
        // Unsigned arithmetic wraps by definition, so an index and seed draw the same code each
        // time. Index 1 with seed 0 gives 10368889, and modulo 3 that is 1, centre.
        const uint32_t h = ((i * 2654435761u) ^ static_cast<uint32_t>(seed)) >> 8;
        return static_cast<int>(h % 3u);
    }
    return (code >= 0 && code <= 2) ? code : TriviaHAlignLeft;
}

int EffectiveTriviaVAlign(int code, int renderIndex, int seed)
{
    if (code == TriviaVAlignRandom) {
        const uint32_t i = static_cast<uint32_t>(renderIndex >= 0 ? renderIndex : 0);
        // A different multiplier, seed mix and shift keep this draw from simply mirroring the
        // horizontal one: index 1 with seed 0 gives top here.
        const uint32_t h = ((i * 2246822519u) ^ (static_cast<uint32_t>(seed) * 33u)) >> 7;
        return static_cast<int>(h % 3u);
    }
    return (code >= 0 && code <= 2) ? code : TriviaVAlignTop;
}

int TriviaRenderIndexForSlot(int slot, bool randomizePerImage, int hAlign, int vAlign)
{
    // A random alignment needs the slot itself, since a constant index would draw the same
    // position for every slide.
    return (randomizePerImage || hAlign == TriviaHAlignRandom || vAlign == TriviaVAlignRandom) ? slot : 0;
}

TriviaPixelSize FitTriviaPreviewSize(int slideWidth, int slideHeight, int areaWidth, int areaHeight)
{
    const long long sw = std::max(1, slideWidth), sh = std::max(1, slideHeight);
    const long long aw = std::max(1, areaWidth), ah = std::max(1, areaHeight);
    // Scale by the tighter side; 64-bit products keep 7680 x 4320 exact.
    TriviaPixelSize fit;
    // Cross-multiplying compares the two scales without fractions, and adding half the divisor
    // rounds to nearest. A 1920 x 1080 slide in a 400 x 300 area is limited by width and becomes
    // 400 x 225.
    if (aw * sh <= ah * sw) {
        fit.width = static_cast<int>(aw);
        fit.height = static_cast<int>((sh * aw + sw / 2) / sw);
    } else {
        fit.height = static_cast<int>(ah);
        fit.width = static_cast<int>((sw * ah + sh / 2) / sh);
    }
    // A very flat or narrow slide can round to zero on one side; this lifts it to one pixel.
    fit.width = std::clamp(fit.width, 1, static_cast<int>(aw));
    fit.height = std::clamp(fit.height, 1, static_cast<int>(ah));
    return fit;
}

int TriviaMaxLineWidth(int width, int margin)
{
    const int w = width - 2 * margin;
    return w > 0 ? w : 0;
}

std::vector<TriviaLinePlacement> LayoutTriviaLines(int width, int height, int margin,
                                                   const std::vector<int>& lineWidths, int lineHeight,
                                                   int hAlign, int vAlign)
{
    std::vector<TriviaLinePlacement> out;
    if (lineWidths.empty()) return out;
    const int maxWidth = TriviaMaxLineWidth(width, margin);
    const int blockHeight = static_cast<int>(lineWidths.size()) * lineHeight;

    int y = margin;
    if (vAlign == TriviaVAlignMiddle)
        y = margin + std::max(0, (height - 2 * margin - blockHeight) / 2);
    else if (vAlign == TriviaVAlignBottom)
        y = (height - margin) - blockHeight;

    for (int lineWidth : lineWidths) {
        int x = margin;
        if (hAlign == TriviaHAlignCenter)
            x = margin + std::max(0, (maxWidth - lineWidth) / 2);
        else if (hAlign == TriviaHAlignRight)
            x = (width - margin) - lineWidth;
        out.push_back({x, y});
        y += lineHeight;
        // The test looks at the top of the next line, so the first line is always placed. The
        // result is a prefix of the input, which lets the renderer pair placement i with line i.
        if (y > height - margin) break;
    }
    return out;
}

std::string BuildTriviaSummary(const TriviaSummaryInput& in)
{
    // Entries, percentage and blanks are worked out as in the slot plan, so the announced image
    // count matches what that plan gives for the same inputs.
    const int n = std::max(0, std::min(in.maxEntries, in.entryCount));
    const int p = ClampTriviaBgPercent(in.bgPercent);
    const int b = TriviaBlankCount(n, p);
    std::string s;
    if (in.batchMode) s += "Batch mode: " + std::to_string(in.fileCount) + " file(s) selected\n";
    s += "Entries parsed (for preview file): " + std::to_string(in.entryCount) + "\n";
    s += "Will generate: " + std::to_string(n + b) + " image(s)";
    if (b > 0) s += " (" + std::to_string(b) + " blank)";
    s += "\n";
    s += "Subject: " + in.subject + "\n";
    s += "Output: " + in.outputFolder + "\n";
    s += "Pattern: " + in.pattern + "\n";
    s += "Size: " + std::to_string(in.width) + "x" + std::to_string(in.height) +
         ", margin: " + std::to_string(in.margin) + "px\n";
    s += "Background %: " + std::to_string(p) + "%\n";
    return s;
}
