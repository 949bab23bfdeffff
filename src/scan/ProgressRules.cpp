/*
 * Works out what the window shows for a job's progress, and matches the files of an audio folder
 * to library tracks. PlanProgress takes the fixed choices for the job's kind from TargetFor and
 * adds the values of the report at hand. The text functions only format, and no state is kept
 * between calls.
 */
#include "scan/ProgressRules.h"

#include "audio/AudioTrack.h"
#include "core/PathHelpers.h"
#include "core/TextUtil.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

// Flags a case does not set keep the defaults of ProgressTarget.
ProgressTarget TargetFor(JobKind kind)
{
    ProgressTarget t;
    switch (kind) {
    case JobKind::ImageScan:
    case JobKind::UpdateScan:
        t.gauge = ProgressGauge::Image;
        t.percentLabel = t.scanLabels = t.timeLabels = t.needsImageScan = true;
        break;
    case JobKind::ImageDelete:
        t.gauge = ProgressGauge::Image;
        t.gaugeRange100 = t.percentLabel = t.timeLabels = t.entersBusy = true;
        break;
    case JobKind::SlideCopy:
        t.gauge = ProgressGauge::Image;
        t.gaugeRange100 = t.percentLabel = true;
        break;
    case JobKind::AudioDelete:
        t.gauge = ProgressGauge::Audio;
        t.gaugeRange100 = true;
        break;
    case JobKind::AudioScan:
    case JobKind::AudioCopy:
    case JobKind::Playback: t.gauge = ProgressGauge::Audio; break;
    }
    return t;
}

ProgressPlan PlanProgress(JobKind kind, const JobProgress& progress, bool imageScanActive)
{
    ProgressPlan plan;
    const ProgressTarget target = TargetFor(kind);
    const int percent = progress.percent;
    // This and the resume box are set before the early return below, so a scan that is no longer
    // active still gets both.
    plan.appendPercent = progress.PercentKnown() && !progress.textHasPercent;
    plan.showResumeBox = progress.resumeSaved.has_value();
    // The report of a scan the window no longer follows only tells its text.
    if (target.needsImageScan && !imageScanActive) return plan;

    plan.gauge = target.gauge;
    plan.gaugeRange100 = target.gaugeRange100;
    // With the 0 to 100 range, 130 becomes 100 and -1 becomes 0; otherwise the percent passes
    // unchanged.
    plan.gaugeValue = target.gaugeRange100 ? std::clamp(percent, 0, 100) : percent;
    plan.enterBusy = target.entersBusy;
    if (target.percentLabel && progress.PercentKnown()) plan.percentLabel = percent;
    if (target.scanLabels) {
        plan.newFilesLabel = progress.counters.files;
        plan.foldersLabel = progress.counters.folders;
    }
    plan.writeTimes = target.timeLabels;
    return plan;
}

std::string NewFilesLabelText(int count)
{
    return "New Files: " + std::to_string(count);
}

std::string TotalFilesLabelText(int count)
{
    return "Total Files: " + std::to_string(count);
}

std::string TotalFoldersLabelText(int count)
{
    return "Total Folders: " + std::to_string(count);
}

std::string PercentCompleteLabelText(int percent)
{
    return "Percentage Complete: " + std::to_string(percent) + "%";
}

std::string ProgressStatusText(const JobProgress& progress)
{
    std::string status = progress.text;
    // The same condition as appendPercent in PlanProgress: "Copying" at a known 40 becomes
    // "Copying (40%)".
    if (progress.PercentKnown() && !progress.textHasPercent)
        status += " (" + std::to_string(progress.percent) + "%)";
    return status;
}

bool IsExportedSongExtension(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A name such as ".mp3" has nothing before its dot and is refused; "a.b.MP3" is judged by its
    // last dot and passes as ".mp3".
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = AsciiLower(fileName.substr(dot));
    return ext == ".wav" || ext == ".mp3" || ext == ".flac" || ext == ".aac" || ext == ".m4a" ||
           ext == ".ogg";
}

// Returns copies of the matching tracks in the order the directory lists its files, without
// entering subfolders. A folder that is missing or cannot be opened gives an empty list.
std::vector<AudioTrack> FindExportedSongs(const std::string& audioFolder,
                                          const std::vector<AudioTrack>& audioLibrary)
{
    namespace fs = std::filesystem;
    std::vector<AudioTrack> found;
    if (!IsExistingDirectory(audioFolder)) return found;
    std::error_code ec;
    const fs::path folder(audioFolder);

    std::unordered_map<std::string, const AudioTrack*> byName;
    byName.reserve(audioLibrary.size());
    // The map points into audioLibrary, which must stay unchanged until the loop ends.
    for (const AudioTrack& track : audioLibrary) byName.emplace(track.fileName, &track); // first wins

    fs::directory_iterator it(folder, ec);
    if (ec) return found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A listing that fails midway still returns the tracks found so far.
        if (ec) break;
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string name = it->path().filename().string();
        if (!IsExportedSongExtension(name)) continue;
        // Unlike the extension test, this match is case-sensitive: "Song.MP3" does not find a
        // track named "Song.mp3".
        if (auto hit = byName.find(name); hit != byName.end()) found.push_back(*hit->second);
    }
    return found;
}
