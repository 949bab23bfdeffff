#pragma once
// Renaming songs whose file names hold '&' (some video editors refuse them): the plan,
// the rename pass and its summary. Renamed songs keep their library row, so their
// genres and used marks stay with them. The renames are journalled before the first one,
// so a pass cut short between a file's rename and its row's update is finished later.

#include "audio/AudioTrack.h"

#include <cstddef>
#include <functional>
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

/// One rename of a fix pass, as the journal keeps it.
struct AudioRenameJournalEntry {
    int trackId = -1;
    std::string oldPath;
    std::string newPath;
};

/// audio_renames.journal.json in the per-user folder (the folder is made to exist).
std::string AudioRenameJournalPath();
/// The journal's entries; empty for a missing file. unreadable (when given) is set when
/// a file is there but cannot be read as a journal.
std::vector<AudioRenameJournalEntry> ReadAudioRenameJournal(const std::string& path,
                                                            bool* unreadable = nullptr);
/// The entries of a journal's text; none, with unreadable set (when given), when the text
/// cannot be read as a journal. Never throws.
std::vector<AudioRenameJournalEntry> ParseAudioRenameJournal(const std::string& text,
                                                             bool* unreadable = nullptr);

/// Called between a file's rename and its row's update (tests stop the pass there).
using AudioRenameStep = std::function<void(const AudioFilenameFixItem& item, const std::string& newPath)>;

/// Renames each planned file inside musicRoot and points its row at the new name, with the
/// title a scan gives that name (db may be null: files only). Before the first rename the
/// renames about to happen are written to journalPath (atomically; "" keeps no journal),
/// which is removed when the pass ends. A file outside musicRoot is never touched and
/// counts as failed; a file whose row cannot follow is moved back and counts as failed.
AudioFilenameFixSummary RunAudioFilenameFixes(const std::vector<AudioFilenameFixItem>& items,
                                              const std::string& musicRoot, DatabaseManager* db,
                                              const std::string& journalPath,
                                              const AudioRenameStep& afterFileRenamed = nullptr);

struct AudioRenameRecovery {
    bool hadJournal = false;
    int moved = 0;     ///< rows pointed at their renamed files
    int unchanged = 0; ///< entries with nothing to do (never renamed, or already settled)
    int failed = 0;    ///< rows that could not be updated: their entries stay in the journal
};

/// Finishes a fix pass that was cut short: for every journal entry whose old file is gone
/// and whose new file exists, the song's row is moved to the new file (id, genres and used
/// marks kept, title as a scan gives it). The journal is removed when every entry is
/// settled; entries whose row could not be updated are kept for the next try.
AudioRenameRecovery RecoverAudioRenames(const std::string& journalPath, DatabaseManager& db);

/// "Rename complete.\n\nTotal: ..\nRenamed: ..\nSkipped (no change): ..\nCollisions (existing
/// name): ..\nFailed: .."
std::string FormatAudioFilenameFixSummary(const AudioFilenameFixSummary& summary);
