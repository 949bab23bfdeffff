#pragma once
// How the main window shows what its background work reports: which gauge and labels a
// job's progress moves is chosen by the job's kind, and what the report changes by its typed
// fields (percent, the scan's counters, a recorded resume point), never by the words of its
// text, which is for the user only. Plain functions; the window's receiver only applies what
// these decide.

#include "core/JobProgress.h"
#include "scan/ScanCounters.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AudioTrack;

/// Which gauge a job's progress moves.
enum class ProgressGauge { None, Image, Audio };

/// Where the progress of one kind of job shows.
struct ProgressTarget {
    ProgressGauge gauge = ProgressGauge::None;
    bool gaugeRange100 = false;  ///< the gauge gets range 100 and the percent clamped to it
    bool percentLabel = false;   ///< "Percentage Complete" follows a known percent
    bool scanLabels = false;     ///< "New Files" / "Total Folders" from the report's counters
    bool timeLabels = false;     ///< the three time labels take the report's times
    bool entersBusy = false;     ///< the image page stays busy while the job runs
    bool needsImageScan = false; ///< shown only while the window follows an image-side scan
};

/// The place of a kind of job in the window.
ProgressTarget TargetFor(JobKind kind);

/// Everything one progress report changes in the window.
struct ProgressPlan {
    ProgressGauge gauge = ProgressGauge::None;
    int gaugeValue = 0;               ///< raw or clamped percent, as the job's target wants
    bool gaugeRange100 = false;       ///< give the gauge range 100 first when it has another
    bool enterBusy = false;           ///< an image delete runs: the busy state is entered
    std::optional<int> percentLabel;  ///< "Percentage Complete: %d%%"
    std::optional<int> newFilesLabel; ///< "New Files: %d"
    std::optional<int> foldersLabel;  ///< "Total Folders: %d"
    bool writeTimes = false;          ///< the three time labels take the report's times
    bool appendPercent = false;       ///< status text = text + " (%d%%)"
    bool showResumeBox = false;       ///< the text is shown in a "Scan Resume" box
};

/// Decides what one progress report of a job of that kind changes; imageScanActive tells
/// whether the window follows an image-side scan.
ProgressPlan PlanProgress(JobKind kind, const JobProgress& progress, bool imageScanActive);

/// "New Files: %d".
std::string NewFilesLabelText(int count);
/// "Total Files: %d".
std::string TotalFilesLabelText(int count);
/// "Total Folders: %d".
std::string TotalFoldersLabelText(int count);
/// "Percentage Complete: %d%".
std::string PercentCompleteLabelText(int percent);
/// The status text of a progress report: its text, plus " (%d%)" when the percent is known
/// and the text does not already say it.
std::string ProgressStatusText(const JobProgress& progress);

/// At this many deleted paths the tree is rebuilt instead of edited item by item.
inline constexpr std::size_t kDeleteTreeRebuildThreshold = 500;

/// Whether a file name's extension (ASCII case ignored) is one of the song extensions an
/// exported project holds: ".wav", ".mp3", ".flac", ".aac", ".m4a", ".ogg".
bool IsExportedSongExtension(const std::string& fileName);

/// The library tracks whose file names match the song files lying directly in an exported
/// project's audio folder (subfolders are not looked at). The first track of a shared name
/// wins. A file-system error ends the listing with what was found so far.
std::vector<AudioTrack> FindExportedSongs(const std::string& audioFolder,
                                          const std::vector<AudioTrack>& audioLibrary);
