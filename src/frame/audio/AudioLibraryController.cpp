// The audio page's destructive commands: songs to the audio trash on a worker, Empty
// Trash, Delete Audio DB, the two folder buttons and the '&' file-name fixer. Each is
// refused while a worker writes the audio library; the work itself is in audio/.
#include "frame/audio/AudioLibraryController.h"

#include "frame/ListSelection.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/WindowCommandPrompt.h"
#include "frame/audio/PlaybackLink.h"

#include "audio/AudioDelete.h"
#include "audio/AudioFilenameFix.h"
#include "audio/AudioViews.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "core/WorkFolderGuard.h"
#include "database/DatabaseManager.h"
#include "dialogs/FixAudioFilenamesWizard.h"
#include "frame/FrameJobs.h"
#include "platform/Shell.h"
#include "threads/WorkerSet.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Yellow marks a trash that holds songs. Passing wxNullColour drops that colour, so the button
// goes back to the toolkit's default look. A null button is accepted, so callers can pass the
// view's member unchecked.
void MarkTrashButton(wxButton* button, bool full)
{
    if (!button) return;
    if (full)
        button->SetBackgroundColour(wxColour(255, 255, 0));
    else
        button->SetBackgroundColour(wxNullColour);
    button->Refresh();
}

// The error_code overload makes is_directory answer false for a missing or unreadable path instead
// of throwing. A path that names a plain file is false as well, and an empty setting is turned
// away before the disk is asked.
bool FolderExists(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_directory(fs::u8path(folder), ec);
}

} // namespace

// db may be null, so a command that needs the library checks it first. The other services are held
// by reference and must outlive this controller.
AudioLibraryController::AudioLibraryController(WindowParts& parts, BaseFrame& view, DatabaseManager* db,
                                               WorkerSet& workers, SettingsSession& settings,
                                               PlaybackLink& playback, AudioLibraryLinks links)
    : parts_(parts), view_(view), db_(db), workers_(workers), settings_(settings), playback_(playback),
      links_(std::move(links))
{
    // The close waits for the jobs and drops their results like for any worker.
    workers_.TrackJob(audioDelete_);
    workers_.TrackJob(audioCopy_);
    workers_.TrackJob(audioScan_);
}

void AudioLibraryController::Say(const wxString& text)
{
    view_.SetStatusText(text, 0);
}

// ShowModal returns only once the user has closed the box, so whatever a caller writes after it,
// such as the closing status line of a delete, appears after the box is gone.
int AudioLibraryController::ShowEndBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, text, caption, style);
    return box.ShowModal();
}

// The reason is a clause that completes "Cannot ... while ...", not a full sentence. If several
// jobs run at once, the first in this order is named: scan, delete, copy.
std::string AudioLibraryController::AudioLibraryBusyReason() const
{
    if (audioScan_.Running()) return "an audio scan is running";
    if (audioDelete_.Running()) return "an audio delete is running";
    if (audioCopy_.Running()) return "an audio copy is running";
    return std::string();
}

// True means the box has been shown and the caller must return without doing anything. The action
// has to be a verb phrase: "delete songs" during a scan gives "Cannot delete songs while an audio
// scan is running. Please wait for it to finish."
bool AudioLibraryController::RefuseWhileAudioLibraryBusy(const wxString& action, const wxString& caption)
{
    const std::string reason = AudioLibraryBusyReason();
    if (reason.empty()) return false;
    wxMessageBox(wxString::Format(_("Cannot %s while %s. Please wait for it to finish."), action,
                                  wxString::FromUTF8(reason)),
                 caption, wxOK | wxICON_INFORMATION);
    return true;
}

// ---------------------------------------------------------------- songs to the audio trash

void AudioLibraryController::DeleteSelectedAudio()
{
    // This must come before the start, because the worker dereferences the database pointer
    // without a check of its own.
    if (!db_) {
        wxMessageBox(_("No database manager available."), _("Audio Delete"), wxOK | wxICON_WARNING);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("delete songs"), _("Audio Delete"))) return;

    // The selection is read here on the window's thread, since it comes from list controls. The
    // worker gets only the finished request and never looks at the list.
    AudioDeleteRequest request = SelectedAudioDeleteRequest();
    if (request.trackIds.empty() && request.artists.empty() && request.artistAlbums.empty() &&
        request.paths.empty()) {
        wxMessageBox(_("No selection to delete."), _("Audio Delete"), wxOK | wxICON_INFORMATION);
        return;
    }
    // The request is moved away here and must not be read afterwards. The page changes below come
    // after a successful start, so a failed one leaves the buttons, the trash mark and the gauge
    // as they were.
    if (!StartAudioDelete(std::move(request))) {
        wxMessageBox(_("Failed to start audio delete thread."), _("Audio Delete"), wxOK | wxICON_ERROR);
        return;
    }
    // Cancel Scan is how the user stops it.
    if (view_.m_cancelScanButton) view_.m_cancelScanButton->Enable();
    // The trash holds songs from the moment the worker runs.
    ShowAudioTrashHolds(true);
    if (view_.m_audioGauge) view_.m_audioGauge->SetValue(0);
    Say(_("Audio delete in progress..."));
}

AudioDeleteRequest AudioLibraryController::SelectedAudioDeleteRequest()
{
    AudioDeleteRequest request;
    parts_.Audio().CollectSelectedTrackIds(request.trackIds);
    // An artist or album row stands for the songs the list shows behind it, which the ids
    // name: deleting by name would also take the artist's songs of other genres. A song
    // row without an id is found by its path.
    if (request.trackIds.empty()) {
        // Paths are a fallback: once one id has been collected, this branch is skipped. Rows for
        // which SongAt returns null add nothing.
        for (int row : SelectedListRows(view_.m_availableAudioList))
            if (const AudioTrack* t = parts_.Audio().Browser().SongAt(row)) request.paths.push_back(t->filePath);
        // The mode changes only when a path was found. With nothing selected the request stays
        // empty, which DeleteSelectedAudio answers with its "No selection" box.
        if (!request.paths.empty()) request.mode = AudioDeleteMode::ByPaths;
    }
    return request;
}

// The first callback is the work: it owns the request and holds only the database pointer, so it
// touches neither this controller nor the window. The second takes the end and the third the
// progress, and both update the page.
bool AudioLibraryController::StartAudioDelete(AudioDeleteRequest request)
{
    const auto started = std::chrono::steady_clock::now();
    return audioDelete_.Start([db = db_, request = std::move(request)](
                                  JobControl& control) { return RunAudioDelete(*db, request, control); },
                              [this, started](std::optional<AudioDeleteOutcome> outcome) {
                                  // Both deliveries call BeforeJobDelivery before they touch the
                                  // page: with true for the job's end, with false for a progress
                                  // step.
                                  parts_.BeforeJobDelivery(true);
                                  // A job that ends without an outcome is still finished, with a
                                  // default one, so the button, the gauge and the lists are
                                  // brought up to date in that case too. The elapsed time is taken
                                  // at this delivery, not when the worker stopped.
                                  FinishAudioDelete(outcome.value_or(AudioDeleteOutcome()),
                                                    ElapsedHms(started));
                              },
                              [this](const JobProgress& progress) {
                                  parts_.BeforeJobDelivery(false);
                                  parts_.Status().ShowJobProgress(JobKind::AudioDelete, progress);
                              });
}

// The setting and the button colour change together here, so they cannot disagree. A started
// delete passes true, and the Empty Trash command's clearReminder passes false.
void AudioLibraryController::ShowAudioTrashHolds(bool holds)
{
    settings_.SetAudioTrash(holds);
    MarkTrashButton(view_.m_emptyAudioTrashButton, holds);
}

bool AudioLibraryController::RequestAudioDeleteCancel()
{
    return audioDelete_.RequestCancel();
}

void AudioLibraryController::FinishAudioDelete(const AudioDeleteOutcome& outcome, const std::string& elapsed)
{
    // Cancel Scan was enabled for the delete; the image page's busy state (which enables
    // Pause Scan with it) decides from here on.
    if (view_.m_cancelScanButton)
        view_.m_cancelScanButton->Enable(view_.m_pauseScanButton && view_.m_pauseScanButton->IsThisEnabled());
    if (view_.m_audioGauge) view_.m_audioGauge->SetValue(0);
    // Songs now in the trash leave the generated list too, so they are neither copied nor
    // built into a show; the available list drops them as it reloads (one library read
    // serves both).
    const SharedLibraryRead oneRead(parts_.Audio());
    // A failed library read is only logged. The refresh, the box and the status below must still
    // happen, or the user would never learn how the delete ended.
    try {
        if (db_) parts_.Generated().DropTrashedSongs(*parts_.Audio().ReadAllAudioRows());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("FinishAudioDelete: ") + e.what());
    }
    parts_.Audio().RefreshAudioViews();
    // The report supplies two texts, one for the box and one for the status bar. The status is
    // written after the box closes and so replaces the "in progress" text last.
    const AudioDeleteReport report = DescribeAudioDeleteCompletion(outcome, elapsed);
    ShowEndBox(wxString::FromUTF8(report.box), _("Audio Delete"), wxOK | wxICON_INFORMATION);
    Say(wxString::FromUTF8(report.status));
}

void AudioLibraryController::OnEmptyAudioTrashClick(wxCommandEvent&)
{
    // The busy reason goes in as text instead of through RefuseWhileAudioLibraryBusy, so the
    // command itself deals with a busy library. It reaches the page only through the two
    // callbacks, and the protected folders come from the settings as they are at this click.
    EmptyAudioTrashInput in;
    in.db = db_;
    in.busyReason = AudioLibraryBusyReason();
    in.refreshViews = [this] { parts_.Audio().RefreshAudioViews(); };
    in.clearReminder = [this] { ShowAudioTrashHolds(false); };
    EmptyAudioTrashCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(settings_.Values()), &view_);
}

// ---------------------------------------------------------------- Delete Audio DB

bool AudioLibraryController::DeleteAudioDatabaseFile()
{
    // The hold remembers which song each used mark meant, so it is taken while the
    // library can still be read, and undone when the file stays.
    const UsedSongsStore beforeHold = parts_.Audio().UsedSongs().Store();
    // The copy above must be made before this call changes the store, since it is what the failure
    // path puts back.
    parts_.Audio().UsedSongs().HoldUsedSongsForRebuild();
    bool gone = false;
    // Without a database gone stays false, so the call takes the failure path and reports that the
    // file was not deleted.
    if (db_) {
        try {
            db_->deleteAudioDatabase();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("DeleteAudioDatabaseFile: ") + e.what());
        }
        std::error_code ec;
        // The file's absence decides, not whether the delete threw: a logged exception with the
        // file gone still counts as success. The error code matters because exists also returns
        // false when the check itself fails; then !false && !true gives false, and an unknown
        // state is not taken for a deletion.
        gone = !fs::exists(fs::u8path(db_->getAudioDbPath()), ec) && !ec;
    }
    if (!gone) {
        parts_.Audio().UsedSongs().Store() = beforeHold;
        parts_.Audio().UsedSongs().RemoveUsedSongsHold();
        Say(_("The audio database could not be deleted."));
        wxMessageBox(_("The audio database could not be deleted. See the application log for the reason."),
                     _("Audio DB"), wxOK | wxICON_ERROR);
        return false;
    }
    // The browser is emptied before the list is shown again, so no row of the deleted library is
    // left to select.
    parts_.Audio().Browser().SetLibrary({});
    parts_.Audio().Browser().ShowNothing();
    parts_.Audio().ShowAvailableList(false);
    Say(_("Audio database deleted. Waiting for rescan to reconcile Used Songs."));
    return true;
}

void AudioLibraryController::OnDeleteAudioDBClick(wxCommandEvent&)
{
    // Playback is checked before the jobs and before the question, so the user is not asked to
    // decide about a delete that would then be refused.
    if (playback_.Playing()) {
        wxMessageBox(_("Stop audio playback before deleting the database.."), _("Audio"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("delete the audio database"), _("Audio DB"))) return;
    const int answer = wxMessageBox(_("Delete the audio database?\n\nYes = Try to recover genres on next "
                                      "re-scan (refresh cache, then delete "
                                      "DB)\nNo  = Full delete (no recovery)\nCancel = Abort"),
                                    _("Delete Audio Database"), wxYES_NO | wxCANCEL | wxICON_WARNING);
    // Cancel has to be tested first, because the next test treats every answer other than Yes as a
    // full delete.
    if (answer == wxCANCEL) return;
    if (answer != wxYES) {
        DeleteAudioDatabaseWithoutRecovery();
        return;
    }
    // RefreshGenreRecoveryCache uses the database pointer unchecked, so this guard must stay ahead
    // of it.
    if (!db_) return;
    int pairs = 0;
    // The cache is filled from the library, so this has to run before the file is deleted. A
    // failed refresh does not stop the delete; the closing box reports it.
    const bool refreshed = RefreshGenreRecoveryCache(pairs);
    // The failure has already been shown in a box and in the status line, so nothing more is said
    // here.
    if (!DeleteAudioDatabaseFile()) return;
    wxString text =
        wxString::Format(_("Audio database deleted.\n\nGenre recovery cache refresh: %s\nPairs saved: %d"),
                         refreshed ? "OK" : "FAILED", pairs);
    if (!refreshed) text += _("\n\nThe recovery attempt failed. Next re-scan will not restore genres.");
    wxMessageBox(text, _("Audio DB"), wxOK | wxICON_INFORMATION);
    Say(wxString::Format(_("Audio DB deleted. Recovery cache %s; pairs=%d"), refreshed ? "updated" : "failed",
                         pairs));
}

void AudioLibraryController::DeleteAudioDatabaseWithoutRecovery()
{
    // No recovery was asked for: the cache the delete refreshes goes too.
    if (DeleteAudioDatabaseFile() && db_) {
        // This runs only after the file is really gone; a library that stayed keeps its cache. A
        // cache that cannot be removed is only logged, as the database delete itself has
        // succeeded.
        try {
            db_->removeGenreCacheFile();
        } catch (const std::exception& e) {
            LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: removeGenreCacheFile failed: ") +
                                    e.what());
        }
    }
}

bool AudioLibraryController::RefreshGenreRecoveryCache(int& pairs)
{
    // The count is set before anything can fail, so the caller's message has a valid number on
    // every path.
    pairs = 0;
    bool opened = true;
    try {
        // A library that cannot be opened skips the backup below, and the result is then false.
        db_->initAudioDB();
    } catch (const std::exception& e) {
        opened = false;
        LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: initAudioDB failed: ") + e.what());
    }
    bool refreshed = false;
    // A cache still waiting for an interrupted rebuild holds genres the library has not got
    // back yet: it is kept, and the backup adds to it.
    if (!db_->isGenreRestorePending()) {
        // The old cache is removed so that the backup starts from an empty one. A failure here is
        // ignored and the backup is still tried.
        try {
            db_->removeGenreCacheFile();
        } catch (...) {
        }
    }
    if (opened) {
        try {
            refreshed = db_->backupGenresToCache(pairs);
        } catch (const std::exception& e) {
            LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: backupGenresToCache failed: ") +
                                    e.what());
        }
    }
    // A backup that failed partway may already have counted some pairs; they are cleared so that
    // "FAILED" is never shown beside a number above 0.
    if (!refreshed) pairs = 0;
    return refreshed;
}

// ---------------------------------------------------------------- the folder buttons

void AudioLibraryController::OnOpenAudioSourceFolderClick(wxCommandEvent&)
{
    // The folder is copied because the opener's answer arrives later, when the setting may have
    // changed. The messages then name the folder that was actually asked for.
    const std::string folder = settings_.Values().audioSourceFolder;
    if (folder.empty()) {
        wxMessageBox(
            _("Audio Source folder is not set.\nOpen Settings and configure the Audio Source Folder."),
            _("Audio Source"), wxOK | wxICON_WARNING);
        return;
    }
    if (!FolderExists(folder)) {
        wxMessageBox(wxString::Format(_("The configured Audio Source folder does not exist:\n\n%s"),
                                      wxString::FromUTF8(folder)),
                     _("Audio Source"), wxOK | wxICON_ERROR);
        return;
    }
    // Success is said only once the opener has taken the folder.
    links_.openFolder(folder, [this, folder](const platform::OpenOutcome& outcome) {
        if (outcome.result == platform::OpenOutcome::Result::Opened) {
            Say(wxString::Format(_("Opened audio source folder: %s"), wxString::FromUTF8(folder)));
            return;
        }
        // The log gets the path and the reason, while the box stays short.
        LoggerUtils::LogError("Failed to open the audio source folder: " + folder +
                              " | reason=" + platform::DescribeOpenFailure(outcome));
        wxMessageBox(_("Failed to open the audio source folder."), _("Audio Source"), wxOK | wxICON_ERROR);
    });
}

void AudioLibraryController::OnOpenAudioWorkFolderClick(wxCommandEvent&)
{
    const std::string folder = settings_.Values().audioDestinationFolder;
    if (!folder.empty()) {
        std::error_code ec;
        // Unlike the source folder, the work folder is created when missing. create_directories
        // reports no error for a folder that already exists, and a real failure is only logged,
        // since the FolderExists test below decides. An empty setting skips this step and ends in
        // the same box.
        fs::create_directories(fs::u8path(folder), ec);
        if (ec) LoggerUtils::LogError("EnsureAudioDestinationFolder failed: " + ec.message());
    }
    if (!FolderExists(folder)) {
        wxMessageBox(_("Audio destination folder does not exist."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    // Success is silent here, so the callback needs only the folder's name and does not capture
    // the controller.
    links_.openFolder(folder, [folder](const platform::OpenOutcome& outcome) {
        if (outcome.result == platform::OpenOutcome::Result::Opened) return;
        LoggerUtils::LogError("Failed to open the audio destination folder: " + folder +
                              " | reason=" + platform::DescribeOpenFailure(outcome));
        wxMessageBox(_("Failed to open audio destination folder."), _("Error"), wxOK | wxICON_ERROR);
    });
}

// ---------------------------------------------------------------- Fix Audio Filenames

void AudioLibraryController::FinishInterruptedRenames()
{
    // Exceptions are caught and logged, so a failed recovery does not stop the command that called
    // it. Without a journal nothing is logged.
    if (!db_) return;
    try {
        const AudioRenameRecovery r = RecoverAudioRenames(AudioRenameJournalPath(), *db_);
        if (r.hadJournal)
            LoggerUtils::LogInfo("Interrupted file-name fix finished: " + std::to_string(r.moved) +
                                 " moved, " + std::to_string(r.unchanged) + " unchanged, " +
                                 std::to_string(r.failed) + " failed.");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("FinishInterruptedRenames: ") + e.what());
    }
}

void AudioLibraryController::OnFixAudioFilenamesClick(wxCommandEvent&)
{
    const std::string root = settings_.Values().audioSourceFolder;
    if (!FolderExists(root)) {
        wxMessageBox(_("Audio source folder is not set or does not exist.\nPlease configure it in Settings."),
                     _("Fix Audio Filenames"), wxOK | wxICON_WARNING);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("fix file names"), _("Fix Audio Filenames"))) return;
    // Recovery must precede the planning, which reads file paths from the database: rows still
    // holding the old names of renamed files would be planned again.
    FinishInterruptedRenames();
    std::vector<AudioFilenameFixItem> items;
    // False means the read failed and its box was shown; an empty list with true means there is
    // nothing to rename.
    if (!PlanFilenameFixes(items)) return;
    if (items.empty()) {
        wxMessageBox(_("No audio files found with '&' in the filename.\nNo action needed."),
                     _("Fix Audio Filenames"), wxOK | wxICON_INFORMATION);
        return;
    }
    FixAudioFilenamesWizard wizard(&view_, items);
    if (!wizard.RunWizard(wizard.FirstPage())) return; // cancelled: nothing changes

    // The journal path is the one FinishInterruptedRenames reads, so a run cut short here can be
    // completed later. Both calls must keep using the same path.
    const AudioFilenameFixSummary summary = RunAudioFilenameFixes(items, root, db_, AudioRenameJournalPath());
    wxMessageBox(wxString::FromUTF8(FormatAudioFilenameFixSummary(summary)), _("Fix Audio Filenames"),
                 wxOK | wxICON_INFORMATION);
    // Renamed rows already point at their new files; the update scan catalogues anything
    // the library does not hold yet.
    StartMusicUpdate();
}

bool AudioLibraryController::PlanFilenameFixes(std::vector<AudioFilenameFixItem>& items)
{
    try {
        std::vector<AudioTrack> library;
        // Without a database the library stays empty, so the plan is made over no songs.
        if (db_) {
            for (const AudioTrackRow& row : db_->getAllAudioWithGenres(-1)) {
                // Only the id, path and name are filled in; the planner must not rely on other
                // track fields such as the duration.
                AudioTrack t;
                t.id = row.id;
                t.filePath = row.filePath;
                t.fileName = row.fileName;
                library.push_back(std::move(t));
            }
        }
        // The list is replaced only after the whole library has been read, so a read that throws
        // leaves the caller's items untouched.
        items = PlanAudioFilenameFixes(library);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFixAudioFilenamesClick: ") + e.what());
        wxMessageBox(
            wxString::Format(_("The audio library could not be read:\n%s"), wxString::FromUTF8(e.what())),
            _("Fix Audio Filenames"), wxOK | wxICON_ERROR);
        return false;
    }
}
