#pragma once
// "Use Generated Audio": the generated songs copied into the audio work folder under
// their numbered names ("0001_song.mp3", as the track manifest lists them), so two songs
// of the same file name both arrive. The window prepares on its thread, the worker copies.
// Each song is copied under a temporary name and takes its own only when complete, and the
// manifest lists only the songs that arrived, so a kill never leaves a cut-short song or a
// manifest entry without its song for Move to Export Folder to take into a project.

#include "audio/AudioTrack.h"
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

struct AudioCopyPlan {
    bool ok = false;
    std::string message; ///< why nothing will be copied, when !ok
    std::vector<AudioCopyItem> items;
};

/// Empties workFolder through the guard (creating it when missing) and lists the copies
/// with their manifest entries. Nothing is deleted when the guard refuses.
/// A song whose file is gone keeps its place and name; musicSourceFolder helps find moved ones.
AudioCopyPlan PrepareAudioCopy(const std::vector<AudioTrack>& songs, const std::string& workFolder,
                               const std::string& musicSourceFolder, const ProtectedFolders& guard);

struct AudioCopyOutcome {
    std::size_t copied = 0;
    std::size_t failed = 0;
    bool stopped = false; ///< asked to end before the last file
};

/// Copies each item into folder under UnfinishedCopyName, then renames it to its own name
/// (replacing a file of that name); after each song that arrived the track manifest is
/// written again listing the songs arrived so far. Reports after every item (the progress
/// text "Audio copy: d/n (p%)"). beforeRename, when given, runs between a song's complete
/// copy and its rename (tests stop the copy there).
AudioCopyOutcome
CopyAudioFiles(const std::vector<AudioCopyItem>& items, const std::string& folder,
               const std::function<bool()>& stop,
               const std::function<void(int percent, const std::string& text)>& progress,
               const std::function<void(const std::string& unfinishedPath)>& beforeRename = nullptr);

/// {"copied":..,"failed":..,"stopped":..}
std::string AudioCopyPayload(const AudioCopyOutcome& outcome);

struct AudioCopyReport {
    std::string box;
    std::string status;
    bool everySongArrived = false;
};
/// What the window says when the copy has ended; the generated list is emptied only when
/// every song arrived.
AudioCopyReport DescribeAudioCopyCompletion(const std::string& payload, const std::string& elapsed);
