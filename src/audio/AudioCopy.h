#pragma once
// "Use Generated Audio": the generated songs copied into the audio work folder under
// their numbered names ("0001_song.mp3", as the track manifest lists them), so two songs
// of the same file name both arrive. The command refuses, asks and empties the folder on the
// window's thread; the worker copies.
// Each song is copied under a temporary name and takes its own only when complete, and the
// manifest lists only the songs that arrived, so a kill never leaves a cut-short song or a
// manifest entry without its song for Move to Export Folder to take into a project.

#include "audio/AudioTrack.h"
#include "core/JobProgress.h"
#include "core/UserFileCommand.h"
#include "core/WorkFolderGuard.h"
#include "export/TrackManifest.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct AudioCopyItem {
    std::string source;          ///< the song's file on disk
    std::string targetName;      ///< its numbered name in the work folder
    TrackManifestEntry manifest; ///< what the manifest says of it once it arrived
};

/// The copies of the songs in list order: their numbered names and manifest entries. A song
/// whose file is gone keeps its place and name; musicSourceFolder helps find moved ones.
std::vector<AudioCopyItem> PlanAudioCopies(const std::vector<AudioTrack>& songs,
                                           const std::string& musicSourceFolder);

/// What the Use Generated Audio button found in the window.
struct AudioCopyCommandInput {
    std::vector<AudioTrack> songs; ///< the generated list
    std::string workFolder;        ///< the audio work folder
    std::string musicSourceFolder;
    bool copyRunning = false;
    /// Starts copying the items into the work folder on a worker; false when it could not start.
    std::function<bool(std::vector<AudioCopyItem> items)> startCopy;
};

/// Use Generated Audio: an empty generated list and a work folder the guard refuses are refused
/// with nothing deleted; a work folder that holds anything is emptied only after Yes, stopping
/// at (and naming) the first entry that will not go; then the copy starts on its worker.
class AudioCopyCommand : public UserFileCommand {
public:
    explicit AudioCopyCommand(AudioCopyCommandInput input);
    std::string LogName() const override { return "StartAudioCopy"; }
    std::string Caption() const override { return "Audio Copy"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;

private:
    AudioCopyCommandInput in_;
    bool holdsEntries_ = false;
};

struct AudioCopyOutcome {
    std::size_t copied = 0;
    std::size_t failed = 0;
    bool stopped = false; ///< asked to end before the last file
};

/// Copies each item into folder under UnfinishedCopyName, then renames it to its own name
/// (replacing a file of that name); after each song that arrived the track manifest is
/// written again listing the songs arrived so far. Stops before the next song once the
/// control says cancelled or ending. Reports after every item (the progress text
/// "Audio copy: d/n (p%)"). beforeRename, when given, runs between a song's complete copy
/// and its rename (tests stop the copy there).
AudioCopyOutcome
CopyAudioFiles(const std::vector<AudioCopyItem>& items, const std::string& folder, JobControl& control,
               const std::function<void(const std::string& unfinishedPath)>& beforeRename = nullptr);

struct AudioCopyReport {
    std::string box;
    std::string status;
    bool everySongArrived = false;
};
/// What the window says when the copy has ended; the generated list is emptied only when
/// every song arrived.
AudioCopyReport DescribeAudioCopyCompletion(const AudioCopyOutcome& outcome, const std::string& elapsed);
