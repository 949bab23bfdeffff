/*
 * Turns an assets folder into an FCPXML timeline and, on request, an EDL with its summary.
 * InventoryGenerateXml examines the folder and returns the names, an index from song name to full
 * path, and a status; WriteGenerateXml takes that inventory, measures the songs, works out the
 * timing and writes the files. GenerateXmlForFolder runs both in one go, while GenerateXmlCommand
 * spreads them out: Plan takes the inventory once a folder is chosen, Take discards it when a
 * folder is given, and Act writes from it. Act therefore needs a Plan that ran after the last
 * Take.
 */
#include "export/GenerateXml.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "export/EdlWriter.h"
#include "export/FcpxmlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "show/ProjectNames.h"
#include "show/ShowDurations.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// Decides what enters the song index. The extension is taken as std::filesystem sees it, so a file
// named just ".mp3" has none and is not a song here.
bool IsSongName(const std::string& name)
{
    const std::string ext = AsciiLower(fs::u8path(name).extension().u8string());
    return ext == ".wav" || ext == ".mp3" || ext == ".flac";
}

// Compares the end of the text instead of the extension, so ".mp3" alone passes here though
// IsSongName refuses it. A folder holding nothing else passes the content check and then ends as
// NoMedia.
bool EndsWithSong(const std::string& name)
{
    const std::string lower = AsciiLower(name);
    for (const std::string ext : {".wav", ".mp3", ".flac"})
        if (lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    return false;
}

// Answers whether a folder without image and audio subfolders is still worth an inventory. A
// folder that cannot be read counts as holding no song, and subfolders are not searched.
bool HasSongDirectlyInside(const fs::path& base)
{
    std::error_code ec;
    fs::directory_iterator it(base, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false; // what was found so far: nothing
        // A separate error code keeps a failed status check on one entry from ending the walk.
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
    // A missing or negative slide length falls back to 5 seconds, which gives 150 frames below.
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
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (!(sampleRate > 0)) return 0;
    const double frames = static_cast<double>(lengthInSamples) / sampleRate * 30.0;
    // A tiny rate can push the quotient to infinity, and llround has no defined result for that.
    if (!std::isfinite(frames)) return 0;
    // Rounds to the nearest frame: 45000 samples at 44100 Hz are 30.61 frames and give 31. A
    // negative length gives 0.
    return std::max<long long>(0, std::llround(frames));
}

// Adds to the index without clearing it, and a name already there gets the new path. The order in
// which folders are indexed therefore decides which of two files of the same name is used.
void IndexFolderFiles(std::map<std::string, std::string>& index, const std::string& folder)
{
    const fs::path dir = fs::u8path(folder);
    std::error_code ec;
    // A folder that does not exist adds nothing; trouble while walking an existing one throws to
    // the caller.
    if (!fs::exists(dir, ec) || ec) return;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue; // follows links; throws on a status error
        const std::string name = entry.path().filename().u8string();
        if (IsSongName(name)) index[name] = entry.path().u8string();
    }
}

// Missing parent folders are created as well. On failure the exception's text is handed back in
// error, which is empty after success.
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

// Works in two guarded stages so that the status tells them apart: CheckFailed when the folder
// could not be examined at all, Failed when listing its contents broke off. Exported here means
// that there is something to write, not that anything has been written.
GenerateXmlInventory InventoryGenerateXml(const std::string& baseFolder)
{
    GenerateXmlInventory inv;
    inv.baseFolder = baseFolder;
    const fs::path base = fs::u8path(baseFolder);
    bool hasImage = false, hasAudio = false;
    try {
        hasImage = fs::is_directory(base / "image");
        hasAudio = fs::is_directory(base / "audio");
        // The folder itself is searched for songs just when both subfolders are missing; either
        // subfolder, even an empty one, gets past this check.
        if (!hasImage && !hasAudio && !HasSongDirectlyInside(base)) {
            inv.status = GenerateXmlStatus::NoContent;
            return inv;
        }
    } catch (const std::exception& ex) {
        inv.status = GenerateXmlStatus::CheckFailed;
        inv.error = ex.what();
        LoggerUtils::LogError("OnGenerateXmlClick: cannot examine the assets folder: " + inv.error);
        return inv;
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
                        inv.imageNames.push_back(name);
                        break;
                    }
            }
            std::sort(inv.imageNames.begin(), inv.imageNames.end());
        }

        // Song order and index.
        std::vector<std::string> order;
        const bool haveOrder = ListTrackOrder(baseFolder, order);
        if (hasAudio) IndexFolderFiles(inv.index, (base / "audio").u8string());
        IndexFolderFiles(inv.index, baseFolder); // a song directly in base wins

        std::vector<std::string>& audio = inv.audioNames;
        if (haveOrder)
            for (const auto& name : order) {
                // The name as the manifest gives it is tried first, then the name without its
                // order prefix. A song found under neither is left out, and one listed twice stays
                // in twice.
                if (inv.index.count(name)) {
                    audio.push_back(name);
                    continue;
                }
                const std::string stripped = StripOrderPrefix(name);
                if (stripped != name && inv.index.count(stripped)) audio.push_back(stripped);
            }
        // Reached without a manifest order, and also when none of its names matches a file. The
        // songs then follow the map's byte order.
        if (audio.empty())
            for (const auto& [name, path] : inv.index) audio.push_back(name); // map: byte order

        // A base folder written on Windows may end in "\"; its own name comes before that.
        inv.projectName = FolderOwnName(baseFolder, true);
        // One kind of media is enough: stills without songs, or songs without stills, still count
        // as exportable.
        inv.status = inv.imageNames.empty() && audio.empty() ? GenerateXmlStatus::NoMedia
                                                             : GenerateXmlStatus::Exported;
    } catch (const std::exception& ex) {
        inv.status = GenerateXmlStatus::Failed;
        inv.error = ex.what();
        LoggerUtils::LogError("OnGenerateXmlClick: Export XML failed: " + inv.error);
    }
    return inv;
}

// Names the files WriteGenerateXml may create, under the same conditions it uses. Plan builds its
// overwrite question from this list, so an output added there has to be added here too, or it
// would be replaced without being named.
std::vector<std::string> GenerateXmlOutputs(const GenerateXmlInventory& inventory,
                                            const GenerateXmlOptions& options)
{
    std::vector<std::string> names{inventory.projectName + ".fcpxml"};
    if (options.exportEdl && !inventory.audioNames.empty()) {
        names.push_back(inventory.projectName + ".EDL");
        names.push_back(inventory.projectName + "-sum.txt");
    }
    return names;
}

GenerateXmlResult WriteGenerateXml(const GenerateXmlInventory& inv, const GenerateXmlOptions& options)
{
    GenerateXmlResult result;
    result.status = inv.status;
    result.error = inv.error;
    result.imageNames = inv.imageNames;
    result.audioNames = inv.audioNames;
    // An inventory that found nothing or failed passes its status and error straight through, and
    // no file is touched.
    if (inv.status != GenerateXmlStatus::Exported) return result;
    const std::string& baseFolder = inv.baseFolder;
    const fs::path base = fs::u8path(baseFolder);
    try {
        const std::vector<std::string>& audio = result.audioNames;
        const GenerateXmlTiming timing = ComputeGenerateXmlTiming(options);

        // Song lengths: each file is opened once, however often the manifest names it.
        std::vector<std::string> audioPaths;
        audioPaths.reserve(audio.size());
        for (const auto& name : audio) {
            // The lookup cannot miss, because the inventory takes its song names from the keys of
            // this index.
            const std::string& path = inv.index.at(name);
            audioPaths.push_back(path);
            auto known = result.audioFrames.find(name);
            if (known == result.audioFrames.end()) {
                long long frames = 0;
                // A song that has vanished since the inventory keeps its place in the timeline
                // with 0 frames.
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

        const std::string& projectName = inv.projectName;
        FcpxmlTimelineInput input;
        input.projectFolder = baseFolder;
        input.projectName = projectName;
        input.imageFolder = (base / "image").u8string();
        input.audioFolder = (base / "audio").u8string();
        input.imageNames = result.imageNames;
        input.audioNames = audio;
        // The local list is given away here and must not be read afterwards.
        input.audioPaths = std::move(audioPaths);
        input.audioFrames = result.audioFrames;
        input.imageFrames = timing.imageFrames;
        input.transitionFrames = timing.transitionFrames;
        input.transitionsOn = timing.transitionsOn;
        input.width = timing.width;
        input.height = timing.height;

        const fs::path timeline = base / fs::u8path(projectName + ".fcpxml");
        // Set before the attempt to write, so the path is filled in even when the status becomes
        // OpenFailed.
        result.timelinePath = timeline.u8string();
        result.timelineFileName = projectName + ".fcpxml";
        // Without a timeline the EDL and the summary are not written either.
        if (!WriteFcpxmlTimeline(input)) {
            result.status = GenerateXmlStatus::OpenFailed;
            return result;
        }

        // The outcome of the EDL reaches the caller as text alone: if it fails, edlStatus says so
        // and the export still counts as Exported.
        if (options.exportEdl && !audio.empty())
            result.edlStatus =
                WriteEdlWithSummary(baseFolder, projectName, audio, result.audioFrames, options.colorToken);

        // The folder is only described: its manifest stays where the user keeps it.
        result.status = GenerateXmlStatus::Exported;
    } catch (const std::exception& ex) {
        result.status = GenerateXmlStatus::Failed;
        result.error = ex.what();
        LoggerUtils::LogError("OnGenerateXmlClick: Export XML failed: " + result.error);
    }
    return result;
}

GenerateXmlResult GenerateXmlForFolder(const std::string& baseFolder, const GenerateXmlOptions& options)
{
    return WriteGenerateXml(InventoryGenerateXml(baseFolder), options);
}

// ---- the command

GenerateXmlCommand::GenerateXmlCommand(GenerateXmlCommandInput input) : in_(std::move(input)) {}

// Runs in rounds. Without a chosen folder it asks for one and stops; after Take it examines the
// folder and reports an obstacle, a question, or a plan that can go ahead.
CommandPlan GenerateXmlCommand::Plan()
{
    const std::string caption = Caption();
    CommandPlan plan;
    if (in_.exportFolder.empty())
        plan.blocked = {"Export (assets) base folder is not set.", caption, CommandIcon::Error};
    if (!base_) {
        plan.input = CommandInput{CommandInput::Kind::Folder,
                                  "Select the assets folder (must contain 'image' and/or 'audio' subfolders)",
                                  caption, in_.exportFolder};
        return plan;
    }
    // The chosen folder receives the timeline, the EDL and the summary: never one of the user's
    // own folders of music or pictures, nor the home, documents or program folders.
    plan.guardCaption = caption;
    plan.guarded = {{GuardedFolder::Role::AssetsFolder, *base_}};
    // The inventory is kept between calls, so a repeated Plan does not examine the folder again
    // and Act writes the same names the question was based on.
    if (!inventory_) inventory_ = InventoryGenerateXml(*base_);
    switch (inventory_->status) {
    case GenerateXmlStatus::NoContent:
        plan.nothingToDo = {"Selected folder does not contain required 'image' or 'audio' content.", caption,
                            CommandIcon::Error};
        return plan;
    case GenerateXmlStatus::NoMedia:
        plan.nothingToDo = {"No media files found in selected assets folder.", caption, CommandIcon::Warning};
        return plan;
    case GenerateXmlStatus::CheckFailed:
    case GenerateXmlStatus::Failed:
    case GenerateXmlStatus::OpenFailed:
        plan.conflict = {"Export failed: " + inventory_->error, caption, CommandIcon::Error};
        return plan;
    case GenerateXmlStatus::Exported: break;
    }
    // Files of those names are replaced without asking only in a project Pictavo built; in any
    // other folder they may be the user's own, and the question names them.
    if (IsPictavoProjectFolder(*base_)) return plan;
    std::string present;
    for (const std::string& name : GenerateXmlOutputs(*inventory_, in_.options)) {
        std::error_code ec;
        // The link itself is tested, not its target, so a link pointing nowhere also counts as
        // present. A name whose status cannot be read is treated as absent.
        if (fs::exists(fs::symlink_status(fs::u8path(*base_) / fs::u8path(name), ec))) present += "\n" + name;
    }
    if (!present.empty())
        plan.question = CommandQuestion{"The folder '" + *base_ + "' already holds:" + present +
                                            "\n\nReplace them with the new timeline files?",
                                        caption, CommandButtons::YesNo, CommandIcon::Warning, true};
    return plan;
}

// Creates the folder that Plan offers as the starting point of the folder choice. An empty message
// means success.
CommandMessage GenerateXmlCommand::PrepareInput()
{
    std::string error;
    if (EnsureExportBaseFolder(in_.exportFolder, error)) return {};
    LoggerUtils::LogError("Failed to create export base folder: " + error);
    return {"Failed to create export base folder:\n" + error, Caption(), CommandIcon::Error};
}

void GenerateXmlCommand::Take(const std::string& input)
{
    base_ = input;
    // The old inventory describes the previous folder and must go, or Plan would keep using it for
    // the new one.
    inventory_.reset();
}

CommandResult GenerateXmlCommand::Act(CommandPrompt& prompt, const ProtectedFolders& /*guard*/)
{
    const std::string caption = Caption();
    // The inventory is used without a check, so Plan must have filled it beforehand.
    const GenerateXmlResult written = WriteGenerateXml(*inventory_, in_.options);
    CommandResult r;
    // Failure is the starting value, which lets the early returns below leave it alone; it becomes
    // Done after a written timeline.
    r.end = CommandEnd::Failed;
    switch (written.status) {
    case GenerateXmlStatus::OpenFailed:
        r.message = {"Failed to open output XML file for writing.", caption, CommandIcon::Error};
        return r;
    case GenerateXmlStatus::Exported: break;
    default: r.message = {"Export failed: " + written.error, caption, CommandIcon::Error}; return r;
    }
    // The EDL text is shown through the prompt because the result's own status text is needed for
    // the timeline.
    if (!written.edlStatus.empty()) prompt.Status(written.edlStatus);
    r.end = CommandEnd::Done;
    r.message = {"FCPXML exported:\n" + written.timelinePath, caption, CommandIcon::Information};
    r.status = "Exported FCPXML: " + written.timelineFileName;
    return r;
}
