#include "show/ShowProject.h"

#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "core/UserFileCommand.h"
#include "export/EdlWriter.h"
#include "export/FcpxmlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "show/ProjectNames.h"
#include "show/ShowDurations.h"
#include "show/ShowStaging.h"
#include "show/SlideList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace fs = std::filesystem;

ShowTiming ComputeShowTiming(const ShowTimelineSettings& s)
{
    ShowTiming t;
    t.width = s.width < 1 ? 1920 : s.width;
    t.height = s.height < 1 ? 1080 : s.height;
    t.imageSeconds = s.imageSeconds < 1 ? 5 : s.imageSeconds;
    t.overlapSeconds = EffectiveTransitionFor(s.useTransitions, s.transitionMode, s.transitionSeconds);
    t.imageFrames = std::max<long long>(1, static_cast<long long>(t.imageSeconds * 30.0));
    t.transitionFrames = static_cast<long long>(t.overlapSeconds * 30.0);
    // The writer draws no dissolve as long as a slide; the slide arithmetic must agree.
    t.transitionsOn = t.transitionFrames > 0 && t.transitionFrames < t.imageFrames;
    if (!t.transitionsOn) t.transitionFrames = 0;
    return t;
}

int SlidesToCover(double seconds, const ShowTiming& t)
{
    if (!(seconds > 0)) return 0;
    const long long needed = static_cast<long long>(std::ceil(seconds * 30.0 - 1e-9));
    if (needed <= t.imageFrames) return 1;
    const long long step = t.imageFrames - t.transitionFrames; // > 0 by construction
    const long long more = (needed - t.imageFrames + step - 1) / step;
    return static_cast<int>(std::min<long long>(1 + more, 1000000000LL));
}

long long RoundedSeconds(double seconds)
{
    return std::isfinite(seconds) ? std::llround(seconds) : 0;
}

namespace {

/// One step of a build's progress: its opening line at start percent, then a counted line
/// per file from base to base + span. A null text shows no line (the count is then silent).
struct Stage {
    int start;
    const char* startText;
    int base, span;
    const char* eachText;
};

/// The progress of a whole build: copying songs, copying slides, moving the songs and
/// moving the slides into the project, then the timeline at its own percent.
struct Stages {
    Stage audio;
    Stage image;
    Stage moveAudio;
    Stage moveImage;
    int timeline;
};

const Stages kRandomShowStages{
    {30, "Copying audio to destination folder...", 30, 15, "Copying audio (%zu/%zu)..."},
    {45, "Copying images to destination folder...", 45, 25, "Copying images (%zu/%zu)..."},
    {72, "Moving audio to export folder...", 72, 8, "Moving audio to export (%zu/%zu)..."},
    {80, "Moving images to export folder...", 80, 10, "Moving images to export (%zu/%zu)..."},
    92};
const Stages kSingleSongStages{
    {20, "Copying audio...", 20, 0, nullptr},
    {35, "Copying images...", 35, 30, "Copying images (%zu/%zu)..."},
    {70, "Moving assets into export folder...", 70, 8, "Moving audio (%zu/%zu)..."},
    {78, nullptr, 78, 10, "Moving images (%zu/%zu)..."},
    90};

std::string Counted(const char* format, std::size_t i, std::size_t n)
{
    char line[160];
    std::snprintf(line, sizeof line, format, i, n);
    return line;
}

int Step(int base, int span, std::size_t i, std::size_t n)
{
    return base + static_cast<int>(((i - 1) * static_cast<std::size_t>(span)) / std::max<std::size_t>(n, 1));
}

/// How a build ended when it stopped early: refused, cancelled or failed, and why.
void SetOutcome(ShowBuildResult& r, ShowBuildStatus status, const std::string& message, bool warning)
{
    r.status = status;
    r.message = message;
    r.warning = warning;
}

/// The early return of a runner around a build: the result so far, with how it ended.
auto EarlyReturnOf(RandomShowResult& out)
{
    return [&out](ShowBuildStatus status, const std::string& message, bool warning = false) {
        SetOutcome(out.build, status, message, warning);
        return out;
    };
}

/// A fresh folder beside final: ".<name>.<tag>-<random>"; "" when none could be made.
std::string MakeSiblingFolder(const fs::path& final, const std::string& tag, std::string& error)
{
    std::random_device rd;
    for (int tries = 0; tries < 20; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        const fs::path candidate =
            final.parent_path() / fs::u8path("." + final.filename().u8string() + "." + tag + "-" + suffix);
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) return candidate.u8string();
        if (ec) error = ec.message();
    }
    if (error.empty()) error = "no free temporary name";
    return {};
}

/// A free sibling name for the project being replaced (not created).
fs::path AsideName(const fs::path& final)
{
    std::random_device rd;
    for (int tries = 0; tries < 50; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        const fs::path candidate =
            final.parent_path() / fs::u8path("." + final.filename().u8string() + ".replaced-" + suffix);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

/// Puts the staged project at final; an existing entry there goes only once the new one is
/// in place. False with error when nothing changed.
bool SwapIntoPlace(const fs::path& staged, const fs::path& final, bool replaceExisting, std::string& error,
                   std::vector<std::string>& warnings, const std::function<bool(const char*)>& abandonAt,
                   bool& abandoned)
{
    abandoned = false;
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(final, ec));
    if (!exists) {
        fs::rename(staged, final, ec);
        if (ec) error = "Failed to move the new project into place:\n" + ec.message();
        return !ec;
    }
    if (!replaceExisting) {
        error = "The folder '" + final.filename().u8string() + "' already exists.";
        return false;
    }
    const fs::path aside = AsideName(final);
    if (aside.empty()) {
        error = "Failed to delete existing folder:\nno free temporary name";
        return false;
    }
    fs::rename(final, aside, ec);
    if (ec) {
        error = "Failed to delete existing folder:\n" + ec.message();
        return false;
    }
    if (abandonAt && abandonAt("set-aside")) {
        abandoned = true;
        return false;
    }
    fs::rename(staged, final, ec);
    if (ec) {
        std::error_code back;
        fs::rename(aside, final, back);
        error = "Failed to move the new project into place:\n" + ec.message();
        if (back) error += "\nThe earlier project is kept at " + aside.u8string();
        return false;
    }
    fs::remove_all(aside, ec);
    if (ec) warnings.push_back("The replaced project could not be removed completely: " + aside.u8string());
    return true;
}

/// Regular files directly in folder, in listing order; false with error when it cannot be listed.
bool ListRegularFiles(const fs::path& folder, std::vector<fs::path>& files, std::string& error)
{
    files.clear();
    std::error_code ec;
    if (!fs::exists(folder, ec)) return !ec || ec == std::errc::no_such_file_or_directory;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code st;
        if (it->is_regular_file(st)) files.push_back(it->path());
    }
    if (ec) {
        error = ec.message();
        files.clear();
        return false;
    }
    return true;
}

fs::path JoinRelative(const std::string& root, std::string relative)
{
    while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.erase(0, 1);
    return fs::u8path(root) / fs::u8path(relative);
}

/// The used marks of a project about to be swapped in.
struct MarksBeforeSwap {
    std::vector<std::string> keys; ///< marked now: taken back when the swap fails
    bool marked = false;
    bool afterSwap = false; ///< the journal could not hold them: marked once the project is in place
};

/// Marks the songs whose copies reached the project, just before it is swapped in: the keys
/// the marks add are journalled first with the staging folder (pending), so a project that
/// never appears gives them back at the next start. Without the journal a kill could not give
/// them back: they follow the swap then.
MarksBeforeSwap MarkBeforeSwap(const ShowUsedMarking& marking, const std::vector<AudioTrack>& songs,
                               const std::string& journalPath, PendingShowBuild pending,
                               std::vector<std::string>& warnings)
{
    MarksBeforeSwap out;
    if (!marking.keysToMark || !marking.mark) return out;
    std::vector<std::string> keys = marking.keysToMark(songs);
    if (keys.empty()) return out;
    pending.usedKeys = keys;
    if (journalPath.empty() || RecordPendingShowBuild(journalPath, pending)) {
        out.keys = std::move(keys);
        marking.mark(songs);
        out.marked = true;
    } else {
        warnings.push_back("The used songs could not be journalled: " + journalPath);
        out.afterSwap = true;
    }
    return out;
}

/// The songs whose copy reached the project, in show order: copyNames[i] is song i's copy
/// name ("" when it was not copied), arrived the names that reached the project's "audio".
std::vector<AudioTrack> SongsThatArrived(const std::vector<AudioTrack>& songs,
                                         const std::vector<std::string>& copyNames,
                                         const std::set<std::string>& arrived)
{
    std::vector<AudioTrack> out;
    for (std::size_t p = 0; p < songs.size() && p < copyNames.size(); ++p)
        if (!copyNames[p].empty() && arrived.count(copyNames[p])) out.push_back(songs[p]);
    return out;
}

/// The timeline of what arrived in the staging folder; its links name the project's final
/// place, where the editor will find the files.
FcpxmlTimelineInput TimelineOf(const ShowBuildResult& r, const ShowTimelineSettings& settings,
                               const std::string& staging, const fs::path& final)
{
    const ShowTiming timing = ComputeShowTiming(settings);
    FcpxmlTimelineInput in;
    in.projectFolder = staging;
    in.projectName = r.folderName;
    in.imageFolder = (final / "image").u8string();
    in.audioFolder = (final / "audio").u8string();
    in.imageNames = r.imageNames;
    in.audioNames = r.audioNames;
    in.audioFrames = r.audioFrames;
    in.imageFrames = timing.imageFrames;
    in.transitionFrames = timing.transitionFrames;
    in.transitionsOn = timing.transitionsOn;
    in.width = timing.width;
    in.height = timing.height;
    return in;
}

/// Why moving one work folder into the staged project stopped, if it did.
enum class MoveStop { None, Cancelled, Failed };

/// One run of BuildShowProject. It holds the request, the result so far and the staging
/// folder; each step either lets the run go on (nullopt) or ends it with the result to
/// return. A stop before the project is in place removes the staging folder and takes back
/// the marks the run added, so a refused, cancelled or failed build leaves nothing behind.
class ShowBuild {
public:
    explicit ShowBuild(const ShowBuildRequest& request)
        : rq_(request),
          st_(request.style == ShowProgressStyle::SingleSong ? kSingleSongStages : kRandomShowStages)
    {
    }

    /// The steps in their order; never throws.
    ShowBuildResult Run();

private:
    using Stop = std::optional<ShowBuildResult>;

    /// Every check before the first change on disk: the export folder, the project folder,
    /// both work folders and the songs' files. Out: each song's file as resolved ("" when
    /// not found), in show order.
    Stop CheckRequest(std::vector<std::string>& sources);
    /// The journalled staging folder beside the project's final place, with "audio" and "image".
    Stop MakeStaging();
    /// Both work folders emptied through the guard, so leftovers of an earlier run never enter.
    Stop EmptyWorkFolders();
    /// The songs copied into the audio work folder, each listed in the track manifest once it
    /// is there. Out: each song's copy name, "" for a song that was not copied.
    Stop CopySongs(const std::vector<std::string>& sources, std::vector<std::string>& copyNames);
    /// The slides copied into the image work folder; a missing one leaves a gap in the numbers.
    Stop CopySlides();
    /// Both work folders moved into the staged project. Out: the audio files' names that arrived.
    Stop MoveIntoStaging(std::set<std::string>& arrivedAudio);
    /// One work folder's files moved into to; arrived (when given) collects the names moved.
    MoveStop MoveFolderInto(const fs::path& from, const fs::path& to, const Stage& moving,
                            std::set<std::string>* arrived);
    /// The timeline, and with Export EDL the EDL and its summary, describing what arrived.
    Stop WriteProjectFiles();
    /// The arrived songs marked used before the swap (their keys journalled first).
    MarksBeforeSwap RecordUsedSongs();
    /// The staged project swapped into its final place, the marks the journal could not hold
    /// made now, the journal entry cleared.
    Stop PutInPlace(bool markAfterSwap);

    bool Proceed(int percent, const std::string& message) const
    {
        return !rq_.progress || rq_.progress(std::clamp(percent, 0, 100), message);
    }
    bool AbandonAt(const char* point) const { return rq_.abandonAt && rq_.abandonAt(point); }
    fs::path StagePath() const { return fs::u8path(staging_); }
    /// Ends the run with this outcome: the staging folder removed, its marks taken back.
    ShowBuildResult Stopped(ShowBuildStatus status, const std::string& message, bool warning = false);
    /// A kill stands here (tests): everything stays as a killed process leaves it.
    ShowBuildResult Abandoned();

    const ShowBuildRequest& rq_;
    const Stages& st_;
    ShowBuildResult r_;
    fs::path final_;                      ///< the project's final place
    std::string staging_;                 ///< the staging folder, while this run must remove it
    std::vector<std::string> markedKeys_; ///< the used-songs keys this run added
};

ShowBuildResult ShowBuild::Run()
{
    try {
        std::vector<std::string> sources;
        if (Stop stop = CheckRequest(sources)) return *stop;
        if (Stop stop = MakeStaging()) return *stop;
        if (Stop stop = EmptyWorkFolders()) return *stop;
        std::vector<std::string> copyNames;
        if (Stop stop = CopySongs(sources, copyNames)) return *stop;
        if (Stop stop = CopySlides()) return *stop;
        std::set<std::string> arrivedAudio;
        if (Stop stop = MoveIntoStaging(arrivedAudio)) return *stop;
        r_.songsArrived = SongsThatArrived(rq_.songs, copyNames, arrivedAudio);
        if (Stop stop = WriteProjectFiles()) return *stop;
        const MarksBeforeSwap marks = RecordUsedSongs();
        if (AbandonAt("marked")) return Abandoned();
        if (Stop stop = PutInPlace(marks.afterSwap)) return *stop;
        r_.timelinePath = (final_ / fs::u8path(r_.folderName + ".fcpxml")).u8string();
        r_.status = ShowBuildStatus::Built;
        Proceed(100, "Completed!");
        return r_;
    } catch (const std::exception& ex) {
        return Stopped(ShowBuildStatus::Failed, std::string("Failed to create FCPXML:\n") + ex.what());
    } catch (...) {
        return Stopped(ShowBuildStatus::Failed, "Failed to create FCPXML:\nunknown error");
    }
}

ShowBuild::Stop ShowBuild::CheckRequest(std::vector<std::string>& sources)
{
    if (const std::string why = ExportFolderRefusal(rq_.exportFolder, rq_.guard); !why.empty())
        return Stopped(ShowBuildStatus::Refused, why);
    const ProjectFolderCheck where = CheckProjectFolder(rq_.exportFolder, rq_.projectName);
    if (!where.ok) return Stopped(ShowBuildStatus::Refused, where.message);
    r_.projectFolder = where.folder;
    r_.folderName = where.folderName;
    if (where.exists && !rq_.replaceExisting)
        return Stopped(ShowBuildStatus::Refused, "The folder '" + where.name + "' already exists.");
    if (where.exists && !IsPictavoProjectFolder(where.folder))
        return Stopped(ShowBuildStatus::Refused, NotAProjectMessage(where.folder));
    for (const std::string* work : {&rq_.audioWorkFolder, &rq_.imageWorkFolder}) {
        const std::string why = WorkFolderRefusal(*work, rq_.guard);
        if (!why.empty()) return Stopped(ShowBuildStatus::Refused, why);
    }
    sources.clear();
    sources.reserve(rq_.songs.size());
    for (const auto& song : rq_.songs) {
        sources.push_back(ResolveTrackFilePath(song, rq_.guard.musicSourceFolder));
        if (rq_.requireEverySong && sources.back().empty())
            return Stopped(ShowBuildStatus::Refused, "Unable to resolve the selected audio file on disk.");
    }
    final_ = fs::u8path(where.folder);
    return std::nullopt;
}

ShowBuild::Stop ShowBuild::MakeStaging()
{
    std::error_code ec;
    fs::create_directories(final_.parent_path(), ec);
    if (ec) return Stopped(ShowBuildStatus::Failed, "Failed to create export base folder:\n" + ec.message());
    std::string error;
    staging_ = MakeSiblingFolder(final_, "building", error);
    if (staging_.empty())
        return Stopped(ShowBuildStatus::Failed, "Failed to create export subfolders:\n" + error);
    // Journalled, so a kill leaves nothing the next start does not find.
    if (!rq_.journalPath.empty() &&
        !RecordPendingShowBuild(rq_.journalPath, {final_.u8string(), staging_, {}}))
        r_.warnings.push_back("The build could not be journalled: " + rq_.journalPath);
    const fs::path stage = StagePath();
    fs::create_directory(stage / "audio", ec);
    if (!ec) fs::create_directory(stage / "image", ec);
    if (ec) return Stopped(ShowBuildStatus::Failed, "Failed to create export subfolders:\n" + ec.message());
    return std::nullopt;
}

ShowBuild::Stop ShowBuild::EmptyWorkFolders()
{
    if (!Proceed(st_.audio.start, st_.audio.startText)) return Stopped(ShowBuildStatus::Cancelled, {});
    // The single-song export names the folder only; its reason goes to the log.
    const bool reasonInBox = rq_.style == ShowProgressStyle::RandomShow;
    const std::pair<const std::string*, const char*> workFolders[] = {{&rq_.audioWorkFolder, "audio"},
                                                                      {&rq_.imageWorkFolder, "image"}};
    for (const auto& [folder, kind] : workFolders) {
        // The opening line is repeated while the files go (the dialog shows it again only
        // every so often), so that the window keeps answering during a large clean-up;
        // a Cancel pressed meanwhile is seen by the first counted step. The clear stops at
        // an entry that will not go: left there, it would be moved into the project with
        // the new copies and described in its timeline.
        const ClearOutcome cleared = ClearFolderContents(*folder, rq_.guard, ClearFailure::StopAtFirst, [&] {
            Proceed(st_.audio.start, st_.audio.startText);
        });
        if (cleared.ok && cleared.failed > 0) {
            r_.caption = "Delete Error";
            return Stopped(ShowBuildStatus::Failed, DeleteFailureText(cleared));
        }
        if (cleared.ok) continue;
        const std::string failed = std::string("Failed to prepare ") + kind + " destination";
        if (reasonInBox) return Stopped(ShowBuildStatus::Failed, failed + ":\n" + cleared.message);
        LoggerUtils::LogError(failed + " folder: " + cleared.message);
        return Stopped(ShowBuildStatus::Failed, failed + " folder.");
    }
    std::error_code ec;
    fs::create_directories(fs::u8path(rq_.audioWorkFolder), ec);
    fs::create_directories(fs::u8path(rq_.imageWorkFolder), ec);
    return std::nullopt;
}

ShowBuild::Stop ShowBuild::CopySongs(const std::vector<std::string>& sources,
                                     std::vector<std::string>& copyNames)
{
    // Each song is copied under a temporary name and takes its own only when complete, and
    // the manifest, written again after each song that arrived, lists only those: a kill
    // part-way never leaves a cut-short song, or an entry without its song, for Move to
    // Export Folder to take into a project.
    const std::vector<TrackManifestEntry> entries =
        MakeTrackManifestEntries(rq_.songs, rq_.guard.musicSourceFolder);
    std::vector<std::pair<std::string, TrackManifestEntry>> listed;
    WriteTrackManifestNamedEntries(rq_.audioWorkFolder, listed);
    const std::size_t n = rq_.songs.size();
    copyNames.assign(n, std::string());
    for (std::size_t p = 1; p <= n; ++p) {
        if (st_.audio.eachText &&
            !Proceed(Step(st_.audio.base, st_.audio.span, p, n), Counted(st_.audio.eachText, p, n)))
            return Stopped(ShowBuildStatus::Cancelled, {});
        const std::string& source = sources[p - 1];
        std::error_code exists;
        if (source.empty() || !fs::exists(fs::u8path(source), exists)) continue;
        const std::string name = SongCopyName(p, rq_.songs[p - 1], source);
        std::string copyError;
        const WorkCopyOutcome copied =
            CopyThroughUnfinishedName(source, rq_.audioWorkFolder, name, copyError,
                                      [&](const std::string&) { return AbandonAt("song-copied"); });
        if (copied == WorkCopyOutcome::Stopped) return Abandoned();
        if (copied != WorkCopyOutcome::Copied) continue;
        copyNames[p - 1] = name;
        listed.emplace_back(name, entries[p - 1]);
        WriteTrackManifestNamedEntries(rq_.audioWorkFolder, listed);
    }
    return std::nullopt;
}

ShowBuild::Stop ShowBuild::CopySlides()
{
    if (!Proceed(st_.image.start, st_.image.startText)) return Stopped(ShowBuildStatus::Cancelled, {});
    const std::size_t c = rq_.slidePaths.size();
    for (std::size_t k = 1; k <= c; ++k) {
        if (!Proceed(Step(st_.image.base, st_.image.span, k, c), Counted(st_.image.eachText, k, c)))
            return Stopped(ShowBuildStatus::Cancelled, {});
        const fs::path source = fs::u8path(rq_.slidePaths[k - 1]);
        std::error_code exists;
        if (!fs::exists(source, exists) || exists) continue; // a gap in the numbers
        std::string copyError;
        CopyThroughUnfinishedName(source.u8string(), rq_.imageWorkFolder, SlideCopyName(k, source.u8string()),
                                  copyError);
    }
    return std::nullopt;
}

ShowBuild::Stop ShowBuild::MoveIntoStaging(std::set<std::string>& arrivedAudio)
{
    // Into the staged project; on one volume these are renames.
    const fs::path audioWork = fs::u8path(rq_.audioWorkFolder);
    if (!Proceed(st_.moveAudio.start, st_.moveAudio.startText))
        return Stopped(ShowBuildStatus::Cancelled, {});
    MoveStop moved = MoveFolderInto(audioWork, StagePath() / "audio", st_.moveAudio, &arrivedAudio);
    if (moved == MoveStop::None && st_.moveImage.startText &&
        !Proceed(st_.moveImage.start, st_.moveImage.startText))
        moved = MoveStop::Cancelled;
    if (moved == MoveStop::None)
        moved =
            MoveFolderInto(fs::u8path(rq_.imageWorkFolder), StagePath() / "image", st_.moveImage, nullptr);
    if (moved == MoveStop::Cancelled) return Stopped(ShowBuildStatus::Cancelled, {});
    if (moved == MoveStop::Failed)
        return Stopped(ShowBuildStatus::Failed, "Failed while moving assets to the export folder.");
    // A manifest that would not move still names the songs for the EDL.
    std::error_code leftover;
    if (fs::exists(audioWork / kTrackManifestName, leftover))
        fs::copy_file(audioWork / kTrackManifestName, StagePath() / kTrackManifestName,
                      fs::copy_options::overwrite_existing, leftover);
    return std::nullopt;
}

MoveStop ShowBuild::MoveFolderInto(const fs::path& from, const fs::path& to, const Stage& moving,
                                   std::set<std::string>* arrived)
{
    std::vector<fs::path> files;
    std::string listError;
    if (!ListRegularFiles(from, files, listError))
        return rq_.failOnMoveError ? MoveStop::Failed : MoveStop::None;
    const std::size_t m = files.size();
    for (std::size_t j = 1; j <= m; ++j) {
        if (!Proceed(Step(moving.base, moving.span, j, m), Counted(moving.eachText, j, m)))
            return MoveStop::Cancelled;
        const std::string name = files[j - 1].filename().u8string();
        if (IsUnfinishedCopyName(name)) continue;
        std::string moveError;
        if (MoveFileWithFallback(files[j - 1].u8string(), (to / fs::u8path(name)).u8string(), moveError)) {
            if (arrived) arrived->insert(name);
        } else if (rq_.failOnMoveError) {
            return MoveStop::Failed;
        }
    }
    return MoveStop::None;
}

ShowBuild::Stop ShowBuild::WriteProjectFiles()
{
    if (!Proceed(st_.timeline, "Creating FCPXML...")) return Stopped(ShowBuildStatus::Cancelled, {});
    ListProjectMedia(staging_, r_.imageNames, r_.audioNames);
    if (r_.imageNames.empty() && r_.audioNames.empty())
        return Stopped(ShowBuildStatus::Failed, "Export folder has no media to describe in XML.", true);
    r_.slidesArrived = r_.imageNames.size();
    const fs::path stage = StagePath();
    r_.totalAudioFrames = ReadAudioFrameCounts((stage / "audio").u8string(), r_.audioNames, r_.audioFrames,
                                               rq_.timeline.readSongLength);
    if (!WriteFcpxmlTimeline(TimelineOf(r_, rq_.timeline, staging_, final_)))
        return Stopped(ShowBuildStatus::Failed, "Failed to open output XML file for writing.");
    // Written in the staging folder, read in the project: a song the library does not
    // know is named after the project, never after the hidden staging folder.
    if (rq_.timeline.exportEdl && !r_.audioNames.empty())
        r_.edlStatus = WriteEdlWithSummary(staging_, r_.folderName, r_.audioNames, r_.audioFrames,
                                           rq_.timeline.colorToken, final_.u8string());
    std::error_code ec;
    fs::remove(stage / kTrackManifestName, ec);
    fs::remove(stage / kLegacyTrackManifestName, ec);
    return std::nullopt;
}

MarksBeforeSwap ShowBuild::RecordUsedSongs()
{
    // The songs are marked before the swap, so a finished project's songs are always marked.
    const MarksBeforeSwap marks =
        MarkBeforeSwap(rq_.marking, r_.songsArrived, rq_.journalPath,
                       PendingShowBuild{final_.u8string(), staging_, {}}, r_.warnings);
    markedKeys_ = marks.keys;
    r_.songsMarked = marks.marked;
    return marks;
}

ShowBuild::Stop ShowBuild::PutInPlace(bool markAfterSwap)
{
    std::string swapError;
    bool swapAbandoned = false;
    if (!SwapIntoPlace(StagePath(), final_, rq_.replaceExisting, swapError, r_.warnings, rq_.abandonAt,
                       swapAbandoned)) {
        if (swapAbandoned) return Abandoned();
        r_.songsMarked = false;
        return Stopped(ShowBuildStatus::Failed, swapError);
    }
    if (AbandonAt("swapped")) return Abandoned();
    if (markAfterSwap) {
        rq_.marking.mark(r_.songsArrived);
        r_.songsMarked = true;
    }
    if (!rq_.journalPath.empty()) ForgetPendingShowBuild(rq_.journalPath, staging_);
    staging_.clear();
    return std::nullopt;
}

ShowBuildResult ShowBuild::Stopped(ShowBuildStatus status, const std::string& message, bool warning)
{
    if (!staging_.empty()) {
        if (!markedKeys_.empty() && rq_.marking.unmark) rq_.marking.unmark(markedKeys_);
        std::error_code ec;
        fs::remove_all(StagePath(), ec);
        if (!rq_.journalPath.empty()) ForgetPendingShowBuild(rq_.journalPath, staging_);
        staging_.clear();
    }
    SetOutcome(r_, status, message, warning);
    return r_;
}

ShowBuildResult ShowBuild::Abandoned()
{
    staging_.clear();
    r_.status = ShowBuildStatus::Failed;
    r_.message = "abandoned";
    return r_;
}

} // namespace

ShowBuildResult BuildShowProject(const ShowBuildRequest& request)
{
    return ShowBuild(request).Run();
}

RandomShowResult RunRandomSlideShow(RandomShowRequest rq, std::mt19937& generator)
{
    RandomShowResult out;
    const auto refuse = EarlyReturnOf(out);
    const ShowProgress& progress = rq.build.progress;
    auto proceed = [&](int percent, const std::string& message) {
        return !progress || progress(percent, message);
    };
    try {
        if (!proceed(0, "Collecting selected images...")) return refuse(ShowBuildStatus::Cancelled, {});
        if (rq.selection.empty())
            return refuse(ShowBuildStatus::Refused, "No images found in the current selection.");
        ShuffleInPlace(rq.selection, generator);
        if (!SeparateEqualNeighbours(rq.selection))
            return refuse(ShowBuildStatus::Refused,
                          "Unable to ensure no adjacent duplicates. Select more diverse images.");

        if (!proceed(5, "Selecting random audio (genre: " + rq.genreLabel + ")..."))
            return refuse(ShowBuildStatus::Cancelled, {});
        if (rq.pool.empty())
            return refuse(ShowBuildStatus::Refused,
                          "No audio tracks found for the selected genre: " + rq.genreLabel +
                              ".\nScan or change the genre and try again.");
        if (rq.targetSeconds <= 0)
            return refuse(ShowBuildStatus::Refused, "Video duration is zero. Set a video duration first.",
                          true);
        out.fit = FitSongsToDuration(rq.pool, rq.targetSeconds, rq.uniqueSongs, rq.genreLabel, rq.isUsed,
                                     generator, progress);
        if (out.fit.status == SongFitStatus::Cancelled) return refuse(ShowBuildStatus::Cancelled, {});
        if (out.fit.status != SongFitStatus::Fitted)
            return refuse(ShowBuildStatus::Refused, out.fit.message, true);
        char line[200];
        std::snprintf(line, sizeof line,
                      "Selected %zu audio track(s) (%.0f sec). Adjusting video duration...",
                      out.fit.songs.size(), out.fit.totalSeconds);
        // The slides follow the songs actually chosen, so the pictures last as long as the music.
        out.slideCount =
            SlidesToCover(SumTrackDurations(out.fit.songs), ComputeShowTiming(rq.build.timeline));
        if (rq.onSongsChosen) rq.onSongsChosen(out.fit, out.slideCount);
        if (!proceed(25, line)) return refuse(ShowBuildStatus::Cancelled, {});

        const std::vector<std::string> slides = SizeSlideList(rq.selection, out.slideCount);
        if (slides.empty())
            return refuse(ShowBuildStatus::Refused, "No images remain after processing selection.");
        rq.build.slidePaths.clear();
        rq.build.slidePaths.reserve(slides.size());
        for (const auto& rel : slides)
            rq.build.slidePaths.push_back(JoinRelative(rq.librarySourceFolder, rel).u8string());
        rq.build.songs = out.fit.songs;
        rq.build.style = ShowProgressStyle::RandomShow;
        out.build = BuildShowProject(rq.build);
    } catch (const std::exception& ex) {
        return refuse(ShowBuildStatus::Failed, ex.what());
    }
    return out;
}

SingleSongFolder PlanSingleSongFolder(const std::string& exportFolder, const AudioTrack& song,
                                      std::map<std::string, int>& folderNameUses)
{
    SingleSongFolder f;
    f.name = NumberedFolderName(folderNameUses, SongProjectFolderName(song));
    const fs::path folder = fs::u8path(exportFolder) / fs::u8path(f.name);
    f.folder = folder.u8string();
    std::error_code ec;
    f.exists = fs::exists(fs::symlink_status(folder, ec));
    return f;
}

RandomShowResult ExportSingleSongProject(ShowBuildRequest build, const AudioTrack& song,
                                         const std::string& librarySourceFolder,
                                         std::vector<std::string> selection, std::mt19937& generator)
{
    RandomShowResult out;
    const auto refuse = EarlyReturnOf(out);
    auto proceed = [&](int percent, const std::string& message) {
        return !build.progress || build.progress(percent, message);
    };
    try {
        const double length = std::max(song.duration, 0.0);
        if (RoundedSeconds(length) <= 0)
            return refuse(ShowBuildStatus::Refused, "Selected song duration is zero. Cannot export.", true);
        out.slideCount = SlidesToCover(length, ComputeShowTiming(build.timeline));
        if (!proceed(0, "Collecting images from the tree selection..."))
            return refuse(ShowBuildStatus::Cancelled, {});
        if (selection.empty())
            return refuse(ShowBuildStatus::Refused, "No images found in the current selection.");
        ShuffleInPlace(selection, generator);
        if (!SeparateEqualNeighbours(selection))
            return refuse(ShowBuildStatus::Refused,
                          "Unable to ensure no adjacent duplicates. Select more diverse images.");
        if (out.slideCount <= 0)
            return refuse(ShowBuildStatus::Refused,
                          "Images needed is zero. Set a duration or image count first.", true);
        const std::vector<std::string> slides = SizeSlideList(selection, out.slideCount);
        if (slides.size() < std::min<std::size_t>(static_cast<std::size_t>(out.slideCount), 2))
            return refuse(
                ShowBuildStatus::Refused,
                "Not enough unique images to build the timeline.\nSelect more images and try again.", true);
        build.slidePaths.clear();
        for (const auto& rel : slides)
            build.slidePaths.push_back(JoinRelative(librarySourceFolder, rel).u8string());
        build.songs = {song};
        build.requireEverySong = true;
        build.failOnMoveError = true;
        build.style = ShowProgressStyle::SingleSong;
        out.fit.status = SongFitStatus::Fitted;
        out.fit.songs = build.songs;
        out.fit.totalSeconds = length;
        out.build = BuildShowProject(build);
    } catch (const std::exception& ex) {
        return refuse(ShowBuildStatus::Failed, ex.what());
    }
    return out;
}

FolderMoveCounts MoveFolderFiles(const std::string& source, const std::string& target,
                                 const std::string& shownTarget, const std::function<bool()>& stopAfterEach)
{
    FolderMoveCounts counts;
    if (source.empty()) return counts;
    std::vector<fs::path> files;
    std::string error;
    std::error_code ec;
    if (!fs::is_directory(fs::u8path(source), ec) || !ListRegularFiles(fs::u8path(source), files, error))
        return counts;
    for (const auto& file : files) {
        if (IsUnfinishedCopyName(file.filename().u8string())) continue; // a copy a kill cut short
        const std::string to = (fs::u8path(target) / file.filename()).u8string();
        const std::string named =
            shownTarget.empty() ? to : (fs::u8path(shownTarget) / file.filename()).u8string();
        std::string moveError;
        switch (MoveFileReporting(file.u8string(), to, moveError)) {
        case FileMoveOutcome::Moved: ++counts.moved; break;
        case FileMoveOutcome::CopiedOriginalKept:
            // The project has the file; the work folder still has it too. Said as it is, not
            // as a failure: the copy is there.
            ++counts.copiedKept;
            LoggerUtils::LogWarning("Copied, original kept: " + file.u8string() + " -> " + named + " | " +
                                    moveError);
            break;
        case FileMoveOutcome::Failed:
            ++counts.failed;
            LoggerUtils::LogError("Move failed: " + file.u8string() + " -> " + named + " | " + moveError);
            break;
        }
        if (stopAfterEach && stopAfterEach()) break;
    }
    return counts;
}

const char* const kNothingToMoveMessage =
    "There is nothing to move: the audio and image work folders hold no files.\n"
    "Fill them with Use Generated Audio or Create a Slide Show first.";

bool WorkFolderHoldsFilesToMove(const std::string& workFolder)
{
    if (workFolder.empty()) return false;
    std::vector<fs::path> files;
    std::string error;
    if (!ListRegularFiles(fs::u8path(workFolder), files, error)) return false;
    for (const auto& file : files) {
        const std::string name = file.filename().u8string();
        // A manifest alone names songs that are not there: it makes no project.
        if (!IsUnfinishedCopyName(name) && name != kTrackManifestName && name != kLegacyTrackManifestName)
            return true;
    }
    return false;
}

std::string MoveToExportRefusal(const std::string& exportFolder, const std::string& audioWorkFolder,
                                const std::string& imageWorkFolder, const ProtectedFolders& guard)
{
    if (exportFolder.empty()) return "Export (assets) base folder is not set.";
    if (std::string why = ExportFolderRefusal(exportFolder, guard); !why.empty()) return why;
    // Every file directly in a work folder is moved: one set to the home or the music
    // folder would carry the user's files into the project. An unset one moves nothing.
    for (const std::string* work : {&audioWorkFolder, &imageWorkFolder}) {
        if (work->empty()) continue;
        if (std::string why = WorkFolderRefusal(*work, guard); !why.empty()) return why;
    }
    return {};
}

namespace {

std::string MoveStatusText(const ProjectMoveResult& r)
{
    auto folderPart = [](std::size_t moved, std::size_t kept, std::size_t failed) {
        std::string text = std::to_string(moved) + " moved, ";
        if (kept > 0) text += std::to_string(kept) + " copied (original kept), ";
        return text + std::to_string(failed) + " failed";
    };
    return "Moved assets to '" + r.name +
           "' | audio: " + folderPart(r.audioMoved, r.audioCopiedKept, r.audioFailed) +
           " | image: " + folderPart(r.imageMoved, r.imageCopiedKept, r.imageFailed);
}

} // namespace

ProjectMoveResult MoveWorkFoldersToProject(const std::string& exportFolder, const std::string& typedName,
                                           bool replaceExisting, const std::string& audioWorkFolder,
                                           const std::string& imageWorkFolder, const ProtectedFolders& guard,
                                           const std::string& journalPath,
                                           const std::function<bool(const char*)>& abandonAt)
{
    ProjectMoveRequest rq;
    rq.exportFolder = exportFolder;
    rq.typedName = typedName;
    rq.replaceExisting = replaceExisting;
    rq.audioWorkFolder = audioWorkFolder;
    rq.imageWorkFolder = imageWorkFolder;
    rq.guard = guard;
    rq.journalPath = journalPath;
    rq.abandonAt = abandonAt;
    return MoveWorkFoldersToProject(rq);
}

ProjectMoveResult MoveWorkFoldersToProject(const ProjectMoveRequest& rq)
{
    ProjectMoveResult r;
    const std::string& audioWorkFolder = rq.audioWorkFolder;
    const std::string& imageWorkFolder = rq.imageWorkFolder;
    const std::string& journalPath = rq.journalPath;
    const auto& abandonAt = rq.abandonAt;
    try {
        r.message = MoveToExportRefusal(rq.exportFolder, audioWorkFolder, imageWorkFolder, rq.guard);
        if (!r.message.empty()) return r;
        if (!WorkFolderHoldsFilesToMove(audioWorkFolder) && !WorkFolderHoldsFilesToMove(imageWorkFolder)) {
            r.message = kNothingToMoveMessage;
            return r;
        }
        std::error_code ec;
        fs::create_directories(fs::u8path(rq.exportFolder), ec);
        if (ec) {
            r.message = "Failed to create export base folder.";
            return r;
        }
        const ProjectFolderCheck where = CheckProjectFolder(rq.exportFolder, rq.typedName);
        if (!where.ok) {
            r.message = where.message;
            return r;
        }
        r.name = where.name;
        r.projectFolder = where.folder;
        if (where.exists && !rq.replaceExisting) {
            r.message = "The folder '" + where.name + "' already exists.";
            return r;
        }
        if (where.exists && !IsPictavoProjectFolder(where.folder)) {
            r.message = NotAProjectMessage(where.folder);
            return r;
        }
        const fs::path final = fs::u8path(where.folder);
        fs::create_directories(final.parent_path(), ec);
        std::string error;
        const std::string staging = MakeSiblingFolder(final, "building", error);
        if (staging.empty()) {
            r.message = "Failed to create export subfolders.";
            return r;
        }
        // Journalled before the first file moves: the staging folder then holds the user's own
        // files, which the next start puts back into the work folders after a kill. Without
        // the journal that start leaves the folder alone, as it cannot tell what it holds.
        PendingShowBuild pending{final.u8string(), staging, {}};
        pending.kind = StagingKind::WorkFolderMove;
        pending.audioWorkFolder = audioWorkFolder;
        pending.imageWorkFolder = imageWorkFolder;
        if (!journalPath.empty() && !RecordPendingShowBuild(journalPath, pending))
            r.warnings.push_back("The move could not be journalled: " + journalPath);
        const fs::path stage = fs::u8path(staging);
        fs::create_directory(stage / "audio", ec);
        fs::create_directory(stage / "image", ec);
        const auto started = std::chrono::steady_clock::now();
        // A kill stands here in tests: everything stays as a killed process leaves it.
        bool killed = false;
        const auto afterEachFile = [&] { return killed = abandonAt && abandonAt("file-moved"); };
        auto abandoned = [&] {
            r.ok = false;
            r.message = "abandoned";
            return r;
        };
        const FolderMoveCounts audio = MoveFolderFiles(audioWorkFolder, (stage / "audio").u8string(),
                                                       (final / "audio").u8string(), afterEachFile);
        r.audioMoved = audio.moved;
        r.audioCopiedKept = audio.copiedKept;
        r.audioFailed = audio.failed;
        if (killed) return abandoned();
        const FolderMoveCounts image = MoveFolderFiles(imageWorkFolder, (stage / "image").u8string(),
                                                       (final / "image").u8string(), afterEachFile);
        r.imageMoved = image.moved;
        r.imageCopiedKept = image.copiedKept;
        r.imageFailed = image.failed;
        if (killed) return abandoned();
        if (!audioWorkFolder.empty())
            for (const char* manifest : {kTrackManifestName, kLegacyTrackManifestName}) {
                const fs::path left = fs::u8path(audioWorkFolder) / manifest;
                std::string ignored;
                if (fs::exists(left, ec))
                    MoveFileWithFallback(left.u8string(), (stage / manifest).u8string(), ignored);
            }

        // The songs whose copies reached the project are marked before it goes into place, under
        // the journal, so a kill while the user reads the completion box never leaves them unmarked.
        const std::vector<AudioTrack> songs =
            rq.marking.keysToMark ? SongsOfProject(staging, rq.library) : std::vector<AudioTrack>{};
        const MarksBeforeSwap marks = MarkBeforeSwap(rq.marking, songs, journalPath, pending, r.warnings);
        r.songsMarked = marks.marked;
        if (abandonAt && abandonAt("marked")) return abandoned();

        bool swapAbandoned = false;
        if (!SwapIntoPlace(stage, final, rq.replaceExisting, error, r.warnings, abandonAt, swapAbandoned)) {
            if (swapAbandoned) return abandoned();
            if (!marks.keys.empty() && rq.marking.unmark) rq.marking.unmark(marks.keys);
            r.songsMarked = false;
            // The moved files stay together where the user can find them, under a name the
            // clean-up of unfinished builds leaves alone; while they are still hidden, the
            // journal keeps them for the next start to put back.
            const std::string visible = KeepStagingVisible(staging, final.u8string());
            if (!visible.empty() && !journalPath.empty()) ForgetPendingShowBuild(journalPath, staging);
            r.message = error + "\nThe moved files are in " + (visible.empty() ? staging : visible);
            return r;
        }
        if (abandonAt && abandonAt("swapped")) return abandoned();
        if (marks.afterSwap) {
            rq.marking.mark(songs);
            r.songsMarked = true;
        }
        if (!journalPath.empty()) ForgetPendingShowBuild(journalPath, staging);
        r.elapsedSeconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count();
        r.statusText = MoveStatusText(r);
        r.ok = true;
    } catch (const std::exception& ex) {
        r.ok = false;
        r.message = ex.what();
    }
    return r;
}

std::vector<AudioTrack> SongsOfProject(const std::string& projectFolder,
                                       const std::vector<AudioTrack>& library)
{
    std::vector<AudioTrack> songs;
    try {
        const fs::path audio = fs::u8path(projectFolder) / "audio";
        std::vector<fs::path> files;
        std::string error;
        ListRegularFiles(audio, files, error);
        std::set<std::string> present;
        for (const auto& f : files) present.insert(f.filename().u8string());

        std::unordered_map<std::string, std::size_t> byPath;
        std::unordered_map<std::string, std::vector<std::size_t>> byName;
        for (std::size_t i = 0; i < library.size(); ++i) {
            if (!library[i].filePath.empty())
                byPath.emplace(fs::u8path(library[i].filePath).lexically_normal().generic_u8string(), i);
            byName[UsedSongName(library[i])].push_back(i);
        }
        std::vector<std::pair<std::string, std::string>> entries = ReadTrackManifestSources(audio.u8string());
        if (entries.empty()) entries = ReadTrackManifestSources(projectFolder);
        if (entries.empty())
            for (const auto& name : present) entries.emplace_back(name, std::string());
        std::set<std::size_t> taken;
        for (const auto& [file, source] : entries) {
            if (!present.count(file)) continue; // only copies that reached the project
            std::size_t index = library.size();
            if (!source.empty()) {
                const auto it = byPath.find(fs::u8path(source).lexically_normal().generic_u8string());
                if (it != byPath.end()) index = it->second;
            } else {
                const auto it = byName.find(StripOrderPrefix(file));
                if (it != byName.end() && it->second.size() == 1) index = it->second.front();
            }
            if (index < library.size() && taken.insert(index).second) songs.push_back(library[index]);
        }
    } catch (...) {
        songs.clear();
    }
    return songs;
}
