#include "export/GenerateXml.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "export/EdlWriter.h"
#include "export/FcpxmlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "show/ShowDurations.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

bool IsSongName(const std::string& name)
{
    const std::string ext = AsciiLower(fs::u8path(name).extension().u8string());
    return ext == ".wav" || ext == ".mp3" || ext == ".flac";
}

bool EndsWithSong(const std::string& name)
{
    const std::string lower = AsciiLower(name);
    for (const std::string ext : {".wav", ".mp3", ".flac"})
        if (lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    return false;
}

bool HasSongDirectlyInside(const fs::path& base)
{
    std::error_code ec;
    fs::directory_iterator it(base, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false; // what was found so far: nothing
        std::error_code statusEc;
        if (it->is_regular_file(statusEc) && EndsWithSong(it->path().filename().u8string())) return true;
    }
    return false;
}

} // namespace

GenerateXmlTiming ComputeGenerateXmlTiming(const GenerateXmlOptions& o)
{
    GenerateXmlTiming t;
    t.width = o.resolutionWidth < 1 ? 1920 : o.resolutionWidth;
    t.height = o.resolutionHeight < 1 ? 1080 : o.resolutionHeight;
    const int imageSeconds = o.imageSeconds < 1 ? 5 : o.imageSeconds;
    // The same overlap the slide-count arithmetic uses: capped at 30 s, none in mode 0.
    const double transitionSeconds =
        EffectiveTransitionFor(o.useTransitions, o.transitionMode, o.transitionSeconds);
    t.imageFrames = std::max<long long>(1, std::llround(imageSeconds * 30.0));
    t.transitionFrames = std::llround(transitionSeconds * 30.0);
    // A dissolve as long as a slide is never written, so such a timeline has none.
    t.transitionsOn = transitionSeconds > 0 && t.transitionFrames >= 1 && t.transitionFrames < t.imageFrames;
    return t;
}

long long RoundedAudioFrames(long long lengthInSamples, double sampleRate)
{
    if (!(sampleRate > 0)) return 0;
    const double frames = static_cast<double>(lengthInSamples) / sampleRate * 30.0;
    if (!std::isfinite(frames)) return 0;
    return std::max<long long>(0, std::llround(frames));
}

void IndexFolderFiles(std::map<std::string, std::string>& index, const std::string& folder)
{
    const fs::path dir = fs::u8path(folder);
    std::error_code ec;
    if (!fs::exists(dir, ec) || ec) return;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue; // follows links; throws on a status error
        const std::string name = entry.path().filename().u8string();
        if (IsSongName(name)) index[name] = entry.path().u8string();
    }
}

bool EnsureExportBaseFolder(const std::string& folder, std::string& error)
{
    error.clear();
    try {
        const fs::path dir = fs::u8path(folder);
        if (!fs::exists(dir)) fs::create_directories(dir);
        return true;
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
}

GenerateXmlResult GenerateXmlForFolder(const std::string& baseFolder, const GenerateXmlOptions& options)
{
    GenerateXmlResult result;
    const fs::path base = fs::u8path(baseFolder);
    bool hasImage = false, hasAudio = false;
    try {
        hasImage = fs::is_directory(base / "image");
        hasAudio = fs::is_directory(base / "audio");
        if (!hasImage && !hasAudio && !HasSongDirectlyInside(base)) {
            result.status = GenerateXmlStatus::NoContent;
            return result;
        }
    } catch (const std::exception& ex) {
        result.status = GenerateXmlStatus::CheckFailed;
        result.error = ex.what();
        LoggerUtils::LogError("OnGenerateXmlClick: cannot examine the assets folder: " + result.error);
        return result;
    }

    try {
        // Images.
        if (hasImage) {
            for (const auto& entry : fs::directory_iterator(base / "image")) {
                if (!entry.is_regular_file()) continue;
                const std::string name = entry.path().filename().u8string();
                const std::string lower = AsciiLower(name);
                for (const std::string ext : {".jpg", ".jpeg", ".png", ".bmp"})
                    if (lower.size() >= ext.size() &&
                        lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
                        result.imageNames.push_back(name);
                        break;
                    }
            }
            std::sort(result.imageNames.begin(), result.imageNames.end());
        }

        // Song order and index.
        std::vector<std::string> order;
        const bool haveOrder = ListTrackOrder(baseFolder, order);
        std::map<std::string, std::string> index;
        if (hasAudio) IndexFolderFiles(index, (base / "audio").u8string());
        IndexFolderFiles(index, baseFolder); // a song directly in base wins

        std::vector<std::string>& audio = result.audioNames;
        if (haveOrder)
            for (const auto& name : order) {
                if (index.count(name)) {
                    audio.push_back(name);
                    continue;
                }
                const std::string stripped = StripOrderPrefix(name);
                if (stripped != name && index.count(stripped)) audio.push_back(stripped);
            }
        if (audio.empty())
            for (const auto& [name, path] : index) audio.push_back(name); // map: byte order

        if (result.imageNames.empty() && audio.empty()) {
            result.status = GenerateXmlStatus::NoMedia;
            return result;
        }

        const GenerateXmlTiming timing = ComputeGenerateXmlTiming(options);

        // Song lengths: each file is opened once, however often the manifest names it.
        std::vector<std::string> audioPaths;
        audioPaths.reserve(audio.size());
        for (const auto& name : audio) {
            const std::string& path = index.at(name);
            audioPaths.push_back(path);
            auto known = result.audioFrames.find(name);
            if (known == result.audioFrames.end()) {
                long long frames = 0;
                if (fs::exists(fs::u8path(path))) { // a status error goes to the guard
                    int64_t samples = 0;
                    double rate = 0.0;
                    if (options.readSongLength && options.readSongLength(path, samples, rate))
                        frames = RoundedAudioFrames(samples, rate);
                }
                known = result.audioFrames.emplace(name, frames).first;
            }
            result.totalAudioFrames += known->second;
        }

        // A base folder written on Windows may end in "\"; its own name comes before that.
        const std::string projectName = FolderOwnName(baseFolder, true);
        FcpxmlTimelineInput input;
        input.projectFolder = baseFolder;
        input.projectName = projectName;
        input.imageFolder = (base / "image").u8string();
        input.audioFolder = (base / "audio").u8string();
        input.imageNames = result.imageNames;
        input.audioNames = audio;
        input.audioPaths = std::move(audioPaths);
        input.audioFrames = result.audioFrames;
        input.imageFrames = timing.imageFrames;
        input.transitionFrames = timing.transitionFrames;
        input.transitionsOn = timing.transitionsOn;
        input.width = timing.width;
        input.height = timing.height;

        const fs::path timeline = base / fs::u8path(projectName + ".fcpxml");
        result.timelinePath = timeline.u8string();
        result.timelineFileName = projectName + ".fcpxml";
        if (!WriteFcpxmlTimeline(input)) {
            result.status = GenerateXmlStatus::OpenFailed;
            return result;
        }

        if (options.exportEdl && !audio.empty())
            result.edlStatus =
                WriteEdlWithSummary(baseFolder, projectName, audio, result.audioFrames, options.colorToken);

        // The folder is only described: its manifest stays where the user keeps it.
        TrackManifestEntries.clear();
        result.status = GenerateXmlStatus::Exported;
    } catch (const std::exception& ex) {
        result.status = GenerateXmlStatus::Failed;
        result.error = ex.what();
        LoggerUtils::LogError("OnGenerateXmlClick: Export XML failed: " + result.error);
    }
    return result;
}
