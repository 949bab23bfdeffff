#pragma once
// How the main window reads what its workers report: which page a progress message
// belongs to, which gauge and labels it moves (a scan's counters come typed beside its
// text, never out of it), and what a completion's result says. Plain functions; the
// window's receivers only apply what these decide. A scan sends one progress message per
// file, so classifying a message costs a few passes over its bytes and no allocation.

#include "scan/ScanCounters.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

struct AudioTrack;

/// The kinds a progress message can be (a message may be several: an audio-delete
/// message is also an audio message).
struct ProgressClass {
    bool isDelete = false;      ///< begins with "delete:" (any case)
    bool isSlideShow = false;   ///< begins with "slideshow:" (any case)
    bool isAudio = false;       ///< not a slide-show message and contains "audio" (any case)
    bool isAudioDelete = false; ///< begins with "audio-delete:" (any case)
};

/// Classifies a progress message (UTF-8).
ProgressClass ClassifyProgressMessage(std::string_view message);

/// Which gauge a progress message moves.
enum class ProgressGauge { None, Image, Audio };

/// Everything one progress event changes in the window.
struct ProgressPlan {
    ProgressGauge gauge = ProgressGauge::None;
    int gaugeValue = 0;               ///< raw or clamped percent, as the message kind wants
    bool gaugeRange100 = false;       ///< give the gauge range 100 first when it has another
    bool enterBusy = false;           ///< an image delete runs: the busy state is entered
    std::optional<int> percentLabel;  ///< "Percentage Complete: %d%%"
    std::optional<int> newFilesLabel; ///< "New Files: %d"
    std::optional<int> foldersLabel;  ///< "Total Folders: %d"
    bool writeTimes = false;          ///< the three time labels take the event's times
    bool appendPercent = false;       ///< status text = message + " (%d%%)"
    bool showResumeBox = false;       ///< the message is shown in a "Scan Resume" box
};

/// Decides what one progress event changes, from its percent, its message, whether an
/// image-side scan runs and the scan counters the event carries beside its text (applied
/// only to an image-side scan's messages).
ProgressPlan PlanProgress(int percent, std::string_view message, bool imageScanActive,
                          const ScanCounters& counters = {});

/// "New Files: %d".
std::string NewFilesLabelText(int count);
/// "Total Files: %d".
std::string TotalFilesLabelText(int count);
/// "Total Folders: %d".
std::string TotalFoldersLabelText(int count);
/// "Percentage Complete: %d%".
std::string PercentCompleteLabelText(int percent);
/// The status text of a progress event: the message, plus " (%d%)" when the plan says so.
std::string ProgressStatusText(std::string_view message, int percent, const ProgressPlan& plan);

// ---- completion results

/// What an image delete reports: the records it marked and the paths to drop from the tree.
struct ImageDeleteResult {
    int markedCount = 0;
    bool restoredOnCancel = false;
    std::vector<std::string> deletedRelPaths;
};

/// Reads an image delete's completion: eventCount is the event's integer; when it is below 1
/// the JSON's "db_marked_count" counts. A parse or type error keeps what was read before it.
ImageDeleteResult ParseImageDeleteResult(int eventCount, const std::string& payloadJson);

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
