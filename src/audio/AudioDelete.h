#pragma once
// Moving songs to the audio trash in batches: the batch sizes, the progress texts and
// what the window says at the end, apart from the job that runs them.

#include "core/JobProgress.h"
#include "core/UserFileCommand.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DatabaseManager;

enum class AudioDeleteMode { ByTrackIds = 0, ByArtists = 1, ByArtistAlbums = 2, ByPaths = 3 };

/// What to move to the trash; only the list of the mode is read.
struct AudioDeleteRequest {
    AudioDeleteMode mode = AudioDeleteMode::ByTrackIds;
    std::vector<int> trackIds;
    std::vector<std::string> artists;
    std::vector<std::pair<std::string, std::string>> artistAlbums;
    std::vector<std::string> paths;

    /// Entries of the list the mode selects.
    std::size_t Total() const;
};

/// Entries per data-layer call: 200 from 1000 entries on, 50 from 200, 25 from 50, else 1.
std::size_t AudioDeleteBatchSize(std::size_t total);

struct AudioDeleteOutcome {
    AudioDeleteMode mode = AudioDeleteMode::ByTrackIds;
    std::size_t total = 0;
    std::size_t done = 0;  ///< entries handed to the data layer
    int failedBatches = 0; ///< batches the data layer refused or that threw
    bool canceled = false; ///< stopped by a cancel request before the end
};

/// Marks the request's entries deleted, one transaction per batch, asking the control before
/// each batch whether the user cancelled (the holder's end does not stop it: every batch
/// the user asked for is moved); reports "audio-delete: 0/N (0%)", one line per batch and
/// "audio-delete: complete". A failing batch only marks its line " [errors]".
AudioDeleteOutcome RunAudioDelete(DatabaseManager& db, const AudioDeleteRequest& request,
                                  JobControl& control);

/// What the window says when a delete has ended: the box text and the status text. A
/// cancelled or partly failed delete says so.
struct AudioDeleteReport {
    std::string box;
    std::string status;
};
AudioDeleteReport DescribeAudioDeleteCompletion(const AudioDeleteOutcome& outcome,
                                                const std::string& elapsed);

/// What the audio page's Empty Trash found in the window.
struct EmptyAudioTrashInput {
    DatabaseManager* db = nullptr;
    /// What writes the audio library now ("" = nothing): "an audio scan is running"...
    std::string busyReason;
    /// Redraws the song lists once the rows are gone (or the purge failed).
    std::function<void()> refreshViews;
    /// Clears the audio trash reminder (hasAudioTrash and the button).
    std::function<void()> clearReminder;
};

/// Empty Trash of the audio page: removes the trashed songs' rows for good (no question, as
/// the songs' files stay); the reminder is cleared before the user hears of it.
class EmptyAudioTrashCommand : public UserFileCommand {
public:
    explicit EmptyAudioTrashCommand(EmptyAudioTrashInput input);
    std::string LogName() const override { return "OnEmptyAudioTrashClick"; }
    std::string Caption() const override { return "Audio Trash"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;

private:
    EmptyAudioTrashInput in_;
};
