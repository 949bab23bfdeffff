/*
 * Puts pictures in an order where none follows itself, stretches or cuts that order to a slide
 * count, and names and copies the files. SeparateEqualNeighbours and SizeSlideList compare the
 * selection's strings and never look at the disk. PlanSlideCopies does its own shuffle and
 * neighbour pass, then resolves entries to files, and its slides are in the form
 * CopySlidesIntoFolder takes. The copy runs through them in order, names each by its place in the
 * list and asks the job control before each file whether to go on.
 */
#include "show/SlideList.h"

#include "core/TextUtil.h"
#include "export/TrackManifest.h"

#include <chrono>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

bool SeparateEqualNeighbours(std::vector<std::string>& list)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i] != list[i - 1]) continue;
        // Entries before i are already settled, so only later ones may move. A A B C becomes A B A
        // C: the B at j = 2 trades places with the second A.
        std::size_t j = i + 1;
        while (j < list.size() && list[j] == list[i - 1]) ++j;
        if (j < list.size()) {
            std::swap(list[i], list[j]);
            continue;
        }
        // Only copies of one picture are left. Swapping forward cannot help, but each can
        // still go between two other pictures earlier on; a shuffle that happened to put
        // the repeats last must not fail a selection that can be shown.
        const std::string repeated = list[i];
        // Worked through for B C A A A: i is 3, two copies are left over and the list shrinks to B
        // C A. One goes before B, the next before C, which gives A B A C A.
        std::size_t left = list.size() - i;
        list.resize(i);
        for (std::size_t k = 0; left > 0 && k < list.size(); ++k) {
            // An inserted copy would touch list[k - 1] and list[k], so neither may be the same
            // picture. The end needs no try, because the shortened list already ends with a copy.
            if (list[k] == repeated || (k > 0 && list[k - 1] == repeated)) continue;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), repeated);
            --left;
            ++k; // the picture after the inserted one is the one just passed
        }
        if (left > 0) {
            // The copies that found no place go back on the end, so the list holds the same
            // entries as before even when the answer is false.
            list.insert(list.end(), left, repeated);
            return false;
        }
        return true;
    }
    return true;
}

std::vector<std::string> SizeSlideList(const std::vector<std::string>& selection, int count)
{
    std::vector<std::string> slides = selection;
    if (count < 1) return slides;
    const auto n = static_cast<std::size_t>(count);
    if (slides.size() > n) {
        slides.resize(n);
        return slides;
    }
    slides.reserve(n);
    // Each walk skips an entry equal to the last slide, so the seam between two walks never shows
    // a picture twice. A B A sized to 6 skips the A at the seam and gives A B A B A B.
    while (slides.size() < n && !selection.empty()) {
        const std::size_t before = slides.size();
        for (const auto& entry : selection) {
            if (slides.size() >= n) break;
            if (slides.empty() || entry != slides.back()) slides.push_back(entry);
        }
        // A selection of one picture, or of copies of one, can add nothing without a repeat.
        // Without this exit the loop would never end; with it the result may be shorter than
        // count.
        if (slides.size() == before || (slides.size() < n && selection.size() < 2)) break;
    }
    return slides;
}

namespace {

// A path that cannot be converted is treated like one without an extension, so the naming
// functions still get a usable ending.
std::string ExtensionOf(const std::string& path)
{
    std::string ext;
    try {
        ext = fs::u8path(path).extension().u8string();
    } catch (...) {
    }
    return ext.empty() ? ".jpg" : ext;
}

} // namespace

std::string SlideCopyName(std::size_t position, const std::string& sourcePath)
{
    char number[32];
    std::snprintf(number, sizeof number, "Slide-%04zu", position);
    return number + ExtensionOf(sourcePath);
}

std::string WorkerSlideName(std::size_t position, const std::string& sourcePath)
{
    char number[32];
    // Two digits are a minimum, not a limit: 7 gives slide-07 and 100 gives slide-100.
    std::snprintf(number, sizeof number, "slide-%02zu", position);
    return number + AsciiLower(ExtensionOf(sourcePath));
}

std::string SongCopyName(std::size_t position, const AudioTrack& song, const std::string& sourcePath)
{
    const std::string name = song.fileName.empty() ? LastPathComponent(sourcePath) : song.fileName;
    return MakeOrderPrefix(position) + name;
}

std::string ResolveTrackFilePath(const AudioTrack& song, const std::string& musicSourceFolder)
{
    if (!song.filePath.empty()) {
        std::error_code ec;
        // A stored path that is gone, or that cannot be checked, falls through to the search in
        // the music folder instead of failing here.
        if (fs::exists(fs::u8path(song.filePath), ec) && !ec) return song.filePath;
    }
    return ResolveAudioTrackPathIn(song, musicSourceFolder);
}

std::string MakeImagePathKey(const std::string& path)
{
    std::string text;
    try {
        // The normal form comes from the text alone, so links are not followed. "Art/./A.PNG" and
        // "art/a.png" get the same key.
        text = fs::u8path(path).lexically_normal().generic_u8string();
    } catch (...) {
        text = path;
    }
    return AsciiLower(text);
}

SlideCopyPlan PlanSlideCopies(std::vector<std::string> candidates,
                              const std::function<std::string(const std::string&)>& resolve, int imagesNeeded,
                              std::mt19937& generator)
{
    SlideCopyPlan plan;
    ShuffleInPlace(candidates, generator);
    // Neighbour pass: an entry equal to the last kept one trades places with the first later
    // entry that differs, or is dropped when there is none.
    std::vector<std::string> kept;
    kept.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // This pass compares the entries as selected, before they are resolved. A A A B becomes A
        // B A A, and the last A is then dropped because no different entry follows it.
        if (!kept.empty() && candidates[i] == kept.back()) {
            std::size_t j = i + 1;
            while (j < candidates.size() && candidates[j] == kept.back()) ++j;
            if (j == candidates.size()) continue;
            std::swap(candidates[i], candidates[j]);
        }
        kept.push_back(candidates[i]);
    }
    // Resolve, then keep each file once; the copy reads the resolved path, never the key.
    std::vector<std::string> distinct;
    std::unordered_set<std::string> seen;
    bool anyResolved = false;
    for (const auto& entry : kept) {
        const std::string path = resolve ? resolve(entry) : entry;
        std::error_code ec;
        // An entry that gives no path, or whose file is missing or cannot be checked, is only
        // counted. The plan goes on with the others.
        if (path.empty() || !fs::exists(fs::u8path(path), ec) || ec) {
            ++plan.skipped;
            continue;
        }
        anyResolved = true;
        // Two different entries can resolve to the same file, which the neighbour pass could not
        // see. The first one to arrive keeps its place and its own spelling of the path.
        if (seen.insert(MakeImagePathKey(path)).second) distinct.push_back(path);
    }
    // An empty candidate list ends here too, since nothing has set anyResolved.
    if (!anyResolved) {
        plan.message = "Could not resolve selected images to disk paths.\nCheck your library mapping.";
        return plan;
    }
    if (distinct.empty()) {
        plan.message = "No unique images remain after resolving paths.\nPlease adjust your selection.";
        return plan;
    }
    if (distinct.size() == 1 && imagesNeeded > 1) {
        plan.message = "Only one unique image available; cannot build a slideshow without repeating the "
                       "same image back-to-back.\nSelect more images.";
        return plan;
    }
    const std::size_t n = imagesNeeded > 0 ? static_cast<std::size_t>(imagesNeeded) : 0;
    plan.slides.reserve(n);
    // Three files and seven slides give A B C A B C A. The wrap is free of repeats because a list
    // needing more than one slide has at least two distinct files by now. With imagesNeeded at 0
    // or below, the plan is ok with no slides.
    for (std::size_t i = 0; plan.slides.size() < n; ++i) plan.slides.push_back(distinct[i % distinct.size()]);
    if (plan.slides.size() < std::min<std::size_t>(n, 2)) {
        plan.slides.clear();
        plan.message = "Unable to build a slideshow that meets duration without repeating the same image "
                       "back-to-back.\nSelect more unique images.";
        return plan;
    }
    plan.ok = true;
    return plan;
}

SlideCopyOutcome CopySlidesIntoFolder(const std::vector<std::string>& slides, const std::string& destination,
                                      int limit, JobControl& control)
{
    SlideCopyOutcome out;
    const auto started = std::chrono::steady_clock::now();
    // A limit of 0 or below means the loop never runs, so the divisions by total below cannot meet
    // a zero.
    const long long total = std::min<long long>(static_cast<long long>(slides.size()), limit);
    auto report = [&](long long percent, const char* format, long long i, const std::string& extra = {}) {
        char line[160];
        std::snprintf(line, sizeof line, format, static_cast<int>(i + 1), static_cast<int>(total));
        JobProgress progress;
        progress.phase = JobPhase::Copying;
        progress.percent = static_cast<int>(percent);
        progress.elapsed = progress.estimatedTotal = progress.remaining = "00:00:00";
        // The error text is appended outside the fixed buffer, so a long one is not cut off.
        progress.text = line + extra;
        control.Report(progress);
    };
    try {
        for (long long i = 0; i < total; ++i) {
            // Stopping is checked between files only, so a file already begun is seen through and
            // counted first.
            if (control.Cancelled() || control.Ending()) {
                out.stopped = true;
                break;
            }
            const fs::path source = fs::u8path(slides[static_cast<std::size_t>(i)]);
            std::error_code ec;
            if (!fs::exists(source, ec) || ec) {
                // Names follow the place in the list, not the number copied, so a missing second
                // slide leaves slide-01 and slide-03. The percent also stays at the start of this
                // file: the third of four reports 50 when missing and 75 when copied.
                ++out.missing;
                report(i * 100 / total, "slideshow: missing source (%d/%d)", i);
                continue;
            }
            // Under a temporary name until complete: a slide cut short never reaches a project.
            std::string error;
            if (CopyThroughUnfinishedName(source.u8string(), destination,
                                          WorkerSlideName(static_cast<std::size_t>(i + 1), source.u8string()),
                                          error) != WorkCopyOutcome::Copied) {
                ++out.failed;
                report(i * 100 / total, "slideshow: copy failed (%d/%d): ", i, error);
                continue;
            }
            ++out.copied;
            report((i + 1) * 100 / total, "slideshow: copying image %d of %d", i);
        }
    } catch (const std::exception& e) {
        out.failure = e.what();
    } catch (...) {
        out.failure = "unknown error";
    }
    // The steady clock keeps the figure right when the system time changes during the copy.
    // Fractions of a second are cut off.
    out.elapsedSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    return out;
}
