#pragma once
// The commands that write the audio library or its files: "Scan Music" and "Update Music",
// songs to the audio trash on a worker, "Empty Audio Trash", "Delete Audio DB", the audio
// folder buttons, "Fix Audio Filenames" (with the rename journal an interrupted fix leaves)
// and the copy of the generated list into the audio work folder. It holds the audio scan,
// the audio delete and the audio copy jobs; each command is refused while one of them
// writes the library. The work itself is in audio/ and scan/.
#include "audio/AudioCopy.h"
#include "audio/AudioDelete.h"
#include "frame/PageController.h"
#include "gui/BackgroundResult.h"
#include "gui/DesktopOpener.h"
#include "scan/AudioScan.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class DatabaseManager;
class WindowParts;
class PlaybackLink;
class SettingsSession;
class WorkerSet;
struct AudioDeleteRequest;
struct AudioFilenameFixItem;
struct MusicScanStarter;

/// What the window hands the audio library's commands besides its services.
struct AudioLibraryLinks {
    /// Opens a folder with the desktop's opener; the verdict comes later on the window's thread.
    std::function<void(const std::string& folder, DesktopOpener::Verdict verdict)> openFolder;
};

class AudioLibraryController final : public PageController {
public:
    /// parts: the other pages (the song lists, the generated list, the used songs) and the
    /// job progress display.
    AudioLibraryController(WindowParts& parts, BaseFrame& view, DatabaseManager* db, WorkerSet& workers,
                           SettingsSession& settings, PlaybackLink& playback, AudioLibraryLinks links);
    AudioLibraryController(const AudioLibraryController&) = delete;
    AudioLibraryController& operator=(const AudioLibraryController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;

    /// Why the audio library cannot be changed now (a scan, delete or copy writes it), or "".
    std::string AudioLibraryBusyReason() const;
    /// Whether an audio scan runs (started, its end not yet shown).
    bool AudioScanRunning() const { return audioScan_.Running(); }
    /// Whether the audio copy still writes into the audio work folder.
    bool CopyRunning() const { return audioCopy_.Running(); }
    /// Whether the audio delete still marks songs trashed.
    bool DeleteRunning() const { return audioDelete_.Running(); }
    /// Moves the songs behind the available list's selection to the audio trash on a worker.
    void DeleteSelectedAudio();
    /// Asks the running audio delete to stop before its next batch; false when none runs.
    bool RequestAudioDeleteCancel();
    /// Points the rows of files that a cut-short "Fix Audio Filenames" renamed at their new
    /// names (the rename journal); at start-up and before a fix or an audio scan.
    void FinishInterruptedRenames();
    /// Copies the generated list into the audio work folder ("Use Generated Audio").
    void StartAudioCopy();

    /// The ends of the two jobs, on the window's thread; elapsed is "HH:MM:SS".
    void FinishAudioCopy(const AudioCopyOutcome& outcome, const std::string& elapsed);
    void FinishAudioDelete(const AudioDeleteOutcome& outcome, const std::string& elapsed);
    /// An audio scan's end: the genres and song lists read again, the used songs
    /// reconciled, the box and the status; result is null when the scan told nothing.
    void FinishAudioScan(const AudioScanResult* result, const std::string& elapsed);

    /// The copy job itself, for tests that hold a copy running.
    BackgroundResult<AudioCopyOutcome>& CopyJob() { return audioCopy_; }

private:
    void OnScanMusicClick(wxCommandEvent& event);
    void OnUpdateMusicClick(wxCommandEvent& event);
    void OnEmptyAudioTrashClick(wxCommandEvent& event);
    void OnDeleteAudioDBClick(wxCommandEvent& event);
    void OnOpenAudioSourceFolderClick(wxCommandEvent& event);
    void OnOpenAudioWorkFolderClick(wxCommandEvent& event);
    void OnFixAudioFilenamesClick(wxCommandEvent& event);
    /// Fits the video duration and the slide count to the generated list, then copies it.
    void OnUseGeneratedAudioClick(wxCommandEvent& event);

    /// The video-duration spins and the slide count as long as the generated list plays.
    void FitVideoDurationToGenerated();

    // ---- the audio scan (MusicScan.cpp)
    /// What "Update Music" does: the audio update scan over the music folder, with its refusals.
    void StartMusicUpdate();
    /// The starters' shared steps: refusals in their fixed order, the audio library, the
    /// worker, the report, then the audio page refreshed whether or not the worker runs.
    void StartMusicScan(const MusicScanStarter& how);
    /// Why the scan cannot start (playing, a scan held, no folder); true after the box.
    bool RefuseMusicScan(const MusicScanStarter& how, const std::string& folder);
    /// Opens the audio library for the scan; false after the box that says it failed.
    bool OpenAudioLibraryForScan(const MusicScanStarter& how);
    /// Starts the scan job; false when it does not run.
    bool StartMusicScanWorker(const std::string& folder);

    // ---- the audio trash and the audio database
    /// Shows "Cannot <action> while ..." and returns true when the audio library is busy.
    bool RefuseWhileAudioLibraryBusy(const wxString& action, const wxString& caption);
    /// What the available list's selection names for a delete (ids, else song paths).
    AudioDeleteRequest SelectedAudioDeleteRequest();
    /// Starts the delete worker over request; false when no thread could be had.
    bool StartAudioDelete(AudioDeleteRequest request);
    /// Marks the trash full on the page and in the settings: it holds songs from now on.
    void ShowAudioTrashHolds(bool holds);
    /// Deletes audio_library.db and empties the song lists; false (and a box) when the file stays.
    bool DeleteAudioDatabaseFile();
    /// "No" of Delete Audio DB: the file and the genre recovery cache go, nothing is kept.
    void DeleteAudioDatabaseWithoutRecovery();
    /// Reads the library and plans the renames; false after the box that says it could not be read.
    bool PlanFilenameFixes(std::vector<AudioFilenameFixItem>& items);
    /// Rewrites the genre recovery cache from the library; false when it could not be
    /// refreshed (pairs is then 0).
    bool RefreshGenreRecoveryCache(int& pairs);

    /// Writes the status bar's first field.
    void Say(const wxString& text);
    /// The box a job's end shows: it has no parent window.
    static int ShowEndBox(const wxString& text, const wxString& caption, long style);

    /// The other pages (the song lists, the generated list, the used songs) and the job
    /// progress display.
    WindowParts& parts_;
    BaseFrame& view_;
    DatabaseManager* db_;
    WorkerSet& workers_;
    SettingsSession& settings_;
    PlaybackLink& playback_;
    AudioLibraryLinks links_;
    BackgroundResult<AudioDeleteOutcome> audioDelete_;
    BackgroundResult<AudioCopyOutcome> audioCopy_;
    BackgroundResult<AudioScanResult> audioScan_;
};
