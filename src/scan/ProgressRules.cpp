#include "scan/ProgressRules.h"

#include "audio/AudioTrack.h"
#include "core/PathHelpers.h"
#include "core/TextUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace {

/// Whether text[at..] begins with the lower-case ASCII pattern, ignoring ASCII case.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view lowerPattern)
{
    if (at > text.size() || text.size() - at < lowerPattern.size()) return false;
    for (std::size_t i = 0; i < lowerPattern.size(); ++i)
        if (AsciiLower(text[at + i]) != lowerPattern[i]) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPattern)
{
    return MatchesAt(text, 0, lowerPattern);
}

/// The first position at or after from where the pattern begins (ASCII case ignored).
std::size_t FindNoCase(std::string_view text, std::string_view lowerPattern, std::size_t from = 0)
{
    if (lowerPattern.empty()) return from;
    const char first = lowerPattern[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
    for (std::size_t i = from; i + lowerPattern.size() <= text.size(); ++i) {
        const char c = text[i];
        if ((c == first || c == firstUpper) && MatchesAt(text, i, lowerPattern)) return i;
    }
    return std::string_view::npos;
}

} // namespace

ProgressClass ClassifyProgressMessage(std::string_view message)
{
    ProgressClass c;
    c.isDelete = StartsWithNoCase(message, "delete:");
    c.isSlideShow = StartsWithNoCase(message, "slideshow:");
    c.isAudio = !c.isSlideShow && FindNoCase(message, "audio") != std::string_view::npos;
    c.isAudioDelete = StartsWithNoCase(message, "audio-delete:");
    return c;
}

ProgressPlan PlanProgress(int percent, std::string_view message, bool imageScanActive,
                          const ScanCounters& counters)
{
    ProgressPlan plan;
    const ProgressClass kind = ClassifyProgressMessage(message);
    const bool inRange = percent >= 0 && percent <= 100;
    const int clamped = std::clamp(percent, 0, 100);

    if (!kind.isAudio && !kind.isSlideShow && imageScanActive) {
        plan.newFilesLabel = counters.files;
        plan.foldersLabel = counters.folders;
    }

    if (kind.isAudioDelete) {
        plan.gauge = ProgressGauge::Audio;
        plan.gaugeValue = clamped;
        plan.gaugeRange100 = true;
    } else if (kind.isAudio) {
        plan.gauge = ProgressGauge::Audio;
        plan.gaugeValue = percent;
    } else if (kind.isSlideShow || kind.isDelete) {
        plan.enterBusy = kind.isDelete;
        plan.gauge = ProgressGauge::Image;
        plan.gaugeValue = clamped;
        plan.gaugeRange100 = true;
        if (inRange) plan.percentLabel = percent;
    } else if (imageScanActive) {
        plan.gauge = ProgressGauge::Image;
        plan.gaugeValue = percent;
        if (inRange) plan.percentLabel = percent;
    }

    plan.writeTimes = !kind.isAudio && (imageScanActive || kind.isDelete);
    plan.appendPercent = inRange && message.find('%') == std::string_view::npos;
    plan.showResumeBox = message.substr(0, 13) == "resume saved:";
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

std::string ProgressStatusText(std::string_view message, int percent, const ProgressPlan& plan)
{
    std::string status(message);
    if (plan.appendPercent) status += " (" + std::to_string(percent) + "%)";
    return status;
}

ImageDeleteResult ParseImageDeleteResult(int eventCount, const std::string& payloadJson)
{
    ImageDeleteResult result;
    result.markedCount = eventCount;
    try {
        const nlohmann::json doc = nlohmann::json::parse(payloadJson);
        if (!doc.is_object()) return result;
        if (auto it = doc.find("restored_on_cancel"); it != doc.end())
            result.restoredOnCancel = it->get<bool>();
        if (result.markedCount < 1) {
            const auto it = doc.find("db_marked_count");
            result.markedCount = it != doc.end() ? it->get<int>() : 0;
        }
        if (auto it = doc.find("deleted_rel_paths"); it != doc.end() && it->is_array()) {
            std::vector<std::string> paths;
            paths.reserve(it->size());
            for (const auto& p : *it) paths.push_back(p.get<std::string>());
            result.deletedRelPaths = std::move(paths);
        }
    } catch (const std::exception&) {
        // What was read before the fault stands.
    }
    return result;
}

bool IsExportedSongExtension(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = AsciiLower(fileName.substr(dot));
    return ext == ".wav" || ext == ".mp3" || ext == ".flac" || ext == ".aac" || ext == ".m4a" ||
           ext == ".ogg";
}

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
    for (const AudioTrack& track : audioLibrary) byName.emplace(track.fileName, &track); // first wins

    fs::directory_iterator it(folder, ec);
    if (ec) return found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string name = it->path().filename().string();
        if (!IsExportedSongExtension(name)) continue;
        if (auto hit = byName.find(name); hit != byName.end()) found.push_back(*hit->second);
    }
    return found;
}
