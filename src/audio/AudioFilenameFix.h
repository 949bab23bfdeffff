#pragma once
// Renaming songs whose file names hold '&' (some video editors refuse them): the plan,
// the rename pass and its summary. Renamed songs keep their library row, so their
// genres and used marks stay with them.

#include "audio/AudioTrack.h"

#include <cstddef>
#include <string>
#include <vector>

class DatabaseManager;

struct AudioFilenameFixItem {
    int trackId = -1;
    std::string filePath;
    std::string fileName;
    std::string newName; ///< the proposed name; filled by the plan
};

/// Every '&' of name replaced by "and", nothing else changed.
std::string ReplaceAmpersands(const std::string& name);

/// The songs whose file name holds '&', in library order, with their new names.
std::vector<AudioFilenameFixItem> PlanAudioFilenameFixes(const std::vector<AudioTrack>& library);

struct AudioFilenameFixSummary {
    std::size_t total = 0;
    std::size_t renamed = 0;
    std::size_t skipped = 0;    ///< nothing to change
    std::size_t collisions = 0; ///< the new name is taken
    std::size_t failed = 0;     ///< missing, outside the music folder, or the move failed
};

/// Renames each planned file inside musicRoot and points its row at the new name (db may
/// be null: files only). A file outside musicRoot is never touched and counts as failed;
/// a file whose row cannot follow is moved back and counts as failed.
AudioFilenameFixSummary RunAudioFilenameFixes(const std::vector<AudioFilenameFixItem>& items,
                                              const std::string& musicRoot, DatabaseManager* db);

/// "Rename complete.\n\nTotal: ..\nRenamed: ..\nSkipped (no change): ..\nCollisions (existing
/// name): ..\nFailed: .."
std::string FormatAudioFilenameFixSummary(const AudioFilenameFixSummary& summary);
