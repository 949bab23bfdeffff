#pragma once
// Building a show's project folder under the export folder, without a window: the songs
// and slides go through the two work folders into "audio" and "image", then the timeline,
// EDL and summary are written from what arrived.
//
// A project is built in a temporary folder beside its final place and swapped in at the
// end, so a refusal, a failure or a Cancel half-way never leaves an earlier project of
// the same name destroyed, and a reader never sees a half-built one.

#include "audio/AudioTrack.h"
#include "core/WorkFolderGuard.h"
#include "export/SongLength.h"
#include "show/SongFitting.h"

#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

/// The settings a timeline is written with.
struct ShowTimelineSettings {
    int imageSeconds = 10; ///< defaultImageDuration; 5 when below 1
    bool useTransitions = true;
    int transitionMode = 1; ///< 0 none
    double transitionSeconds = 0.5;
    int width = 1920;
    int height = 1080;
    bool exportEdl = false;
    std::string colorToken = "ResolveColorBlue";
    SongLengthReader readSongLength; ///< song lengths; every length unknown without it
};

/// Frames of a show's timeline at 30 fps. The overlap is the effective transition (the 30 s
/// cap and the transition mode), the same value the slide-count arithmetic uses; an overlap
/// not shorter than a slide writes no dissolves.
struct ShowTiming {
    int imageSeconds = 5;
    double overlapSeconds = 0.0;
    long long imageFrames = 150;
    long long transitionFrames = 0;
    bool transitionsOn = false;
    int width = 1920;
    int height = 1080;
};
ShowTiming ComputeShowTiming(const ShowTimelineSettings& settings);

/// The fewest slides whose timeline lasts at least seconds (so the pictures never end before
/// the music); 0 for no time at all.
int SlidesToCover(double seconds, const ShowTiming& timing);

/// The total of the songs' lengths in whole seconds, halves away from zero.
long long RoundedSeconds(double seconds);

/// How the progress of a build is reported: the stage table of the one-project show, or the
/// one of the single-song export.
enum class ShowProgressStyle { RandomShow, SingleSong };

/// Percent and message; false means the user cancelled.
using ShowProgress = std::function<bool(int percent, const std::string& message)>;

/// Marking a build's songs used. The build marks them just before its project is swapped in
/// (so a finished project's songs are always marked) after journalling the record entries
/// the marking adds (so a project that never appears gives them back at the next start).
struct ShowUsedMarking {
    /// The used-songs keys marking these songs would add (songs not used yet).
    std::function<std::vector<std::string>(const std::vector<AudioTrack>&)> keysToMark;
    /// Marks the songs used and saves the record.
    std::function<void(const std::vector<AudioTrack>&)> mark;
    /// Takes the marks of these keys back and saves (the swap failed).
    std::function<void(const std::vector<std::string>&)> unmark;
};

struct ShowBuildRequest {
    std::string exportFolder;
    std::string projectName;      ///< as typed; checked again here
    bool replaceExisting = false; ///< the user agreed to replace a project of that name
    std::string audioWorkFolder;
    std::string imageWorkFolder;
    ProtectedFolders guard;
    std::vector<AudioTrack> songs;       ///< show order
    std::vector<std::string> slidePaths; ///< files on disk, show order
    /// A song whose file cannot be found refuses the build (else it is passed over).
    bool requireEverySong = false;
    /// A file that cannot be moved into the project fails the build (else it is passed over).
    bool failOnMoveError = false;
    ShowTimelineSettings timeline;
    ShowProgressStyle style = ShowProgressStyle::RandomShow;
    ShowProgress progress;
    /// Where builds in flight are journalled (ShowBuildJournalPath); "" keeps no journal.
    std::string journalPath;
    /// How the arrived songs are marked used; unset marks nothing.
    ShowUsedMarking marking;
    /// Stands in for a kill in tests: returning true at a point ("song-copied": a song copied
    /// into the audio work folder, still under its temporary name; "marked": songs marked, not
    /// swapped; "set-aside": the earlier project renamed aside, the new one not yet in place;
    /// "swapped": in place, journal not yet cleared) abandons the build there and leaves
    /// everything as a killed process would.
    std::function<bool(const char* point)> abandonAt;
};

enum class ShowBuildStatus { Built, Refused, Cancelled, Failed };

struct ShowBuildResult {
    ShowBuildStatus status = ShowBuildStatus::Failed;
    std::string message; ///< refusal or failure text
    /// The caption the message goes under when it is not the command's own ("Delete Error").
    std::string caption;
    /// The message is a caution (a duration or slide count to set, nothing to describe)
    /// rather than an error: shown with the warning icon.
    bool warning = false;
    std::string projectFolder; ///< exportFolder/name
    std::string folderName;    ///< N of <N>.fcpxml
    std::string timelinePath;
    std::string edlStatus; ///< "EDL generated: <N>.EDL", "Failed to generate EDL file." or ""
    /// The songs whose copy reached the project, in show order: only these count as used.
    std::vector<AudioTrack> songsArrived;
    /// Whether the build marked them used (through ShowBuildRequest::marking).
    bool songsMarked = false;
    std::size_t slidesArrived = 0;
    std::vector<std::string> imageNames;
    std::vector<std::string> audioNames;
    std::map<std::string, long long> audioFrames;
    long long totalAudioFrames = 0;
    /// Problems that did not stop the build (an old project that would not go away...).
    std::vector<std::string> warnings;
};

/// Builds the project: checks the export folder, the name, the project folder (an existing
/// one is replaced only when agreed and built by Pictavo) and both work folders first,
/// empties the work folders through the guard, writes the track manifest and copies the
/// songs ("0001_...") and slides ("Slide-0001...") there, moves them into a temporary
/// project, writes <N>.fcpxml (and with exportEdl <N>.EDL and <N>-sum.txt), and swaps the
/// project into place, replacing an earlier one only now (the songs are marked used just
/// before, through request.marking). Never throws. Touches no state of the window but through
/// the marking callbacks.
/// The builders run it on the user-interface thread, inside their progress dialog: the progress
/// callback is where the dialog moves, the event loop runs and Cancel is seen.
ShowBuildResult BuildShowProject(const ShowBuildRequest& request);

/// What a Random Slide Show needs beyond a build.
struct RandomShowRequest {
    ShowBuildRequest build; ///< songs and slidePaths are filled by the run
    std::string librarySourceFolder;
    /// Relative paths ("/" separators) of the pictures the tree selection holds, repeats allowed.
    std::vector<std::string> selection;
    std::vector<AudioTrack> pool; ///< the genre's songs
    std::string genreLabel = "All Genres";
    int targetSeconds = 0;
    bool uniqueSongs = false;
    SongUsedTest isUsed;
    /// Told the songs and the slide count once they are chosen (before any file is touched).
    std::function<void(const SongFitResult&, int slideCount)> onSongsChosen;
};

struct RandomShowResult {
    ShowBuildResult build;
    SongFitResult fit;
    int slideCount = 0;
};

/// Random Slide Show as one call: shuffles the selection with no picture twice in a row,
/// fits songs to the target, sizes the slides to cover the fitted songs, then builds.
RandomShowResult RunRandomSlideShow(RandomShowRequest request, std::mt19937& generator);

/// The project name a song's export takes, and where it goes.
struct SingleSongFolder {
    std::string name;   ///< after the batch numbering
    std::string folder; ///< exportFolder/name
    bool exists = false;
};
/// The song's cleaned folder name, numbered by the batch's uses of it.
SingleSongFolder PlanSingleSongFolder(const std::string& exportFolder, const AudioTrack& song,
                                      std::map<std::string, int>& folderNameUses);

/// One song's project: the video lasts the song, its slides are drawn from the selection and
/// sized to cover it, both work folders are emptied through the guard. build.projectName is
/// the folder name chosen with PlanSingleSongFolder (or FirstFreeFolderName).
RandomShowResult ExportSingleSongProject(ShowBuildRequest build, const AudioTrack& song,
                                         const std::string& librarySourceFolder,
                                         std::vector<std::string> selection, std::mt19937& generator);

/// What a Move to Export Folder did.
struct ProjectMoveResult {
    bool ok = false;
    std::string message; ///< refusal or failure
    std::string name;    ///< the cleaned project name
    std::string projectFolder;
    std::size_t audioMoved = 0, audioFailed = 0, imageMoved = 0, imageFailed = 0;
    /// Files copied into the project whose original could not be removed: in both places.
    std::size_t audioCopiedKept = 0, imageCopiedKept = 0;
    /// Whether the project's songs were marked used (through ProjectMoveRequest::marking).
    bool songsMarked = false;
    long long elapsedSeconds = 0;
    /// "Moved assets to '...' | audio: ... | image: ...", with the copies whose original stayed
    std::string statusText;
    std::vector<std::string> warnings;
};

/// What moving one work folder's files did.
struct FolderMoveCounts {
    std::size_t moved = 0;
    /// Copied to the target, but the original would not go: the file is in both places.
    std::size_t copiedKept = 0;
    std::size_t failed = 0;
};

/// Moves the regular files directly inside source into target (created when missing), one by
/// one; unfinished copies (a copy a kill cut short) are never moved. A missing source moves
/// nothing. Each failure is logged as "Move failed: <source file> -> <target file> | <reason>",
/// each copy whose original stayed as "Copied, original kept: ...", the target named inside
/// shownTarget when given (the project's final place while target is its staging folder).
/// stopAfterEach, when set, is asked after each file and stops the move by returning true.
FolderMoveCounts MoveFolderFiles(const std::string& source, const std::string& target,
                                 const std::string& shownTarget = {},
                                 const std::function<bool()>& stopAfterEach = {});

/// Whether a work folder holds a file Move to Export Folder would move: a regular file directly
/// in it other than a track manifest or an unfinished copy.
bool WorkFolderHoldsFilesToMove(const std::string& workFolder);

/// The refusal of a Move to Export Folder whose work folders hold nothing to move.
extern const char* const kNothingToMoveMessage;

/// Why Move to Export Folder must not run with these folders ("" when it may): the export
/// folder unset or refused by its guard, or a work folder refused by the copies' guard.
std::string MoveToExportRefusal(const std::string& exportFolder, const std::string& audioWorkFolder,
                                const std::string& imageWorkFolder, const ProtectedFolders& guard);

struct ProjectMoveRequest {
    std::string exportFolder;
    std::string typedName;
    bool replaceExisting = false; ///< the user agreed to replace a project of that name
    std::string audioWorkFolder;
    std::string imageWorkFolder;
    ProtectedFolders guard;
    /// Where the move is journalled (ShowBuildJournalPath); "" keeps no journal.
    std::string journalPath;
    /// How the songs whose copies reached the project are marked used; unset marks nothing.
    ShowUsedMarking marking;
    /// The library songs the copies may have come from (found through the project's manifest).
    std::vector<AudioTrack> library;
    /// Stands in for a kill in tests: returning true at "file-moved" (after any file),
    /// "marked", "set-aside" or "swapped" (as for a build) leaves everything as a killed
    /// process would.
    std::function<bool(const char* point)> abandonAt;
};

/// Move to Export Folder as one call: the work folders' files go into a new project
/// exportFolder/name/{audio,image} (built beside it and swapped in, so an existing project is
/// replaced, when the user agreed and Pictavo built it, only once the new one is complete).
/// The export folder and both work folders pass the guard, and the work folders must hold a
/// file to move, before anything is moved. The move is journalled before its first file moves,
/// so the next start's clean-up puts the files of a killed move back (CleanUpShowStaging); the
/// project's songs are marked used under the same journal just before the swap, so a project
/// in place always has its songs marked and a project that never appears gives them back.
ProjectMoveResult MoveWorkFoldersToProject(const ProjectMoveRequest& request);

/// The same with the request's parts given one by one (no marking).
ProjectMoveResult MoveWorkFoldersToProject(const std::string& exportFolder, const std::string& typedName,
                                           bool replaceExisting, const std::string& audioWorkFolder,
                                           const std::string& imageWorkFolder, const ProtectedFolders& guard,
                                           const std::string& journalPath = std::string(),
                                           const std::function<bool(const char* point)>& abandonAt = {});

/// The library songs a project's copies came from, by the source paths its manifest keeps
/// (in projectFolder/audio, else projectFolder) for copies present in projectFolder/audio. A
/// manifest without sources falls back to the file name, only where exactly one library
/// song has it.
std::vector<AudioTrack> SongsOfProject(const std::string& projectFolder,
                                       const std::vector<AudioTrack>& library);
