#include "audio/AudioCopy.h"

#include "export/TrackManifest.h"
#include "show/SlideList.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace fs = std::filesystem;

AudioCopyPlan PrepareAudioCopy(const std::vector<AudioTrack>& songs, const std::string& workFolder,
                               const std::string& musicSourceFolder, const ProtectedFolders& guard)
{
    AudioCopyPlan plan;
    const std::string refusal = WorkFolderRefusal(workFolder, guard);
    if (!refusal.empty()) {
        plan.message = refusal;
        return plan;
    }
    std::error_code ec;
    fs::create_directories(fs::u8path(workFolder), ec);
    if (ec) {
        plan.message = "Failed to prepare audio destination:\n" + ec.message();
        return plan;
    }
    const ClearOutcome cleared = ClearFolderContents(workFolder, guard);
    if (!cleared.ok) {
        plan.message = "Failed to prepare audio destination:\n" + cleared.message;
        return plan;
    }
    if (cleared.failed > 0) {
        plan.message = "Failed to prepare audio destination:\n" + std::to_string(cleared.failed) + " entr" +
                       (cleared.failed == 1 ? "y" : "ies") + " could not be removed.";
        return plan;
    }
    if (songs.empty()) {
        plan.message = "No audio files to copy. The generated list is empty.";
        return plan;
    }
    // The manifest itself is written by the copy, as the songs arrive.
    const std::vector<TrackManifestEntry> entries = MakeTrackManifestEntries(songs);
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::string source = ResolveTrackFilePath(songs[i], musicSourceFolder);
        if (source.empty()) source = songs[i].filePath;
        plan.items.push_back({source, SongCopyName(i + 1, songs[i], source), entries[i]});
    }
    plan.ok = true;
    return plan;
}

AudioCopyOutcome CopyAudioFiles(const std::vector<AudioCopyItem>& items, const std::string& folder,
                                const std::function<bool()>& stop,
                                const std::function<void(int percent, const std::string& text)>& progress,
                                const std::function<void(const std::string& unfinishedPath)>& beforeRename)
{
    AudioCopyOutcome outcome;
    const std::size_t count = items.size();
    std::vector<std::pair<std::string, TrackManifestEntry>> arrived;
    for (std::size_t i = 0; i < count; ++i) {
        if (stop && stop()) {
            outcome.stopped = true;
            break;
        }
        std::error_code ec;
        std::string error;
        const bool copied =
            fs::is_regular_file(fs::u8path(items[i].source), ec) &&
            CopyThroughUnfinishedName(items[i].source, folder, items[i].targetName, error,
                                      [&](const std::string& unfinished) {
                                          if (beforeRename) beforeRename(unfinished);
                                          return false;
                                      }) == WorkCopyOutcome::Copied;
        if (!copied) {
            ++outcome.failed;
        } else {
            ++outcome.copied;
            arrived.emplace_back(items[i].targetName, items[i].manifest);
            WriteTrackManifestNamedEntries(folder, arrived);
        }
        const std::size_t done = i + 1;
        const int percent = static_cast<int>(done * 100 / count);
        progress(percent, "Audio copy: " + std::to_string(done) + "/" + std::to_string(count) + " (" +
                              std::to_string(percent) + "%)");
    }
    if (arrived.empty()) WriteTrackManifestNamedEntries(folder, arrived); // nothing arrived: says so
    return outcome;
}

std::string AudioCopyPayload(const AudioCopyOutcome& outcome)
{
    return nlohmann::json{
        {"copied", outcome.copied}, {"failed", outcome.failed}, {"stopped", outcome.stopped}}
        .dump();
}

AudioCopyReport DescribeAudioCopyCompletion(const std::string& payload, const std::string& elapsed)
{
    std::size_t copied = 0, failed = 0;
    bool stopped = false, known = false;
    try {
        const nlohmann::json doc = nlohmann::json::parse(payload);
        copied = doc.value("copied", std::size_t{0});
        failed = doc.value("failed", std::size_t{0});
        stopped = doc.value("stopped", false);
        known = true;
    } catch (...) {
    }
    if (!known || (failed == 0 && !stopped))
        return {"Audio copy complete!\n\nElapsed Time: " + elapsed, "Audio copy complete.", known};
    std::string box =
        "Audio copy finished, but not every song arrived.\n\nCopied: " + std::to_string(copied) +
        "\nFailed: " + std::to_string(failed);
    if (stopped) box += "\nStopped before the last song.";
    box += "\n\nThe generated list is kept so you can try again.\n\nElapsed Time: " + elapsed;
    return {box,
            "Audio copy incomplete: " + std::to_string(copied) + " copied, " + std::to_string(failed) +
                " failed.",
            false};
}
