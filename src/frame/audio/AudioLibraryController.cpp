// The audio page's destructive commands: songs to the audio trash on a worker, Empty
// Trash, Delete Audio DB, the two folder buttons and the '&' file-name fixer. Each is
// refused while a worker writes the audio library; the work itself is in audio/.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"
#include "frame/WindowCommandPrompt.h"

#include "audio/AudioDelete.h"
#include "audio/AudioFilenameFix.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/FixAudioFilenamesWizard.h"
#include "platform/Shell.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void MarkTrashButton(wxButton* button, bool full)
{
    if (!button) return;
    if (full)
        button->SetBackgroundColour(wxColour(255, 255, 0));
    else
        button->SetBackgroundColour(wxNullColour);
    button->Refresh();
}

bool FolderExists(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_directory(fs::u8path(folder), ec);
}

} // namespace

std::string PictavoBaseFrame::AudioLibraryBusyReason() const
{
    if (WorkerSet::IsAlive(workers.audioScanThread)) return "an audio scan is running";
    if (jobs.audioDelete.Running()) return "an audio delete is running";
    if (jobs.audioCopy.Running()) return "an audio copy is running";
    return std::string();
}

bool PictavoBaseFrame::RefuseWhileAudioLibraryBusy(const wxString& action, const wxString& caption)
{
    const std::string reason = AudioLibraryBusyReason();
    if (reason.empty()) return false;
    wxMessageBox(wxString::Format(_("Cannot %s while %s. Please wait for it to finish."), action,
                                  wxString::FromUTF8(reason)),
                 caption, wxOK | wxICON_INFORMATION);
    return true;
}

void PictavoBaseFrame::DeleteSelectedAudio()
{
    if (!db) {
        wxMessageBox(_("No database manager available."), _("Audio Delete"), wxOK | wxICON_WARNING);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("delete songs"), _("Audio Delete"))) return;

    AudioDeleteRequest request;
    CollectSelectedTrackIds(request.trackIds);
    const std::vector<int> rows = SelectedListRows(m_availableAudioList);
    // An artist or album row stands for the songs the list shows behind it, which the ids
    // name: deleting by name would also take the artist's songs of other genres. A song
    // row without an id is found by its path.
    if (request.trackIds.empty()) {
        for (int row : rows)
            if (const AudioTrack* t = audio.browser.SongAt(row)) request.paths.push_back(t->filePath);
        if (!request.paths.empty()) request.mode = AudioDeleteMode::ByPaths;
    }
    if (request.trackIds.empty() && request.artists.empty() && request.artistAlbums.empty() &&
        request.paths.empty()) {
        wxMessageBox(_("No selection to delete."), _("Audio Delete"), wxOK | wxICON_INFORMATION);
        return;
    }

    const auto started = std::chrono::steady_clock::now();
    const bool running = jobs.audioDelete.Start(
        [db = db, request = std::move(request)](JobControl& control) {
            return RunAudioDelete(*db, request, control);
        },
        [this, started](std::optional<AudioDeleteOutcome> outcome) {
            BeforeJobDelivery(true);
            FinishAudioDelete(outcome.value_or(AudioDeleteOutcome()), ElapsedHms(started));
        },
        [this](const JobProgress& progress) {
            BeforeJobDelivery(false);
            ShowJobProgress(JobKind::AudioDelete, progress);
        });
    if (!running) {
        wxMessageBox(_("Failed to start audio delete thread."), _("Audio Delete"), wxOK | wxICON_ERROR);
        return;
    }
    // Cancel Scan is how the user stops it.
    if (m_cancelScanButton) m_cancelScanButton->Enable();
    // The trash holds songs from the moment the worker runs.
    PrefsSession().SetAudioTrash(true);
    MarkTrashButton(m_emptyAudioTrashButton, true);
    if (m_audioGauge) m_audioGauge->SetValue(0);
    SetStatusText(_("Audio delete in progress..."), 0);
}

bool PictavoBaseFrame::RequestAudioDeleteCancel()
{
    return jobs.audioDelete.RequestCancel();
}

bool PictavoBaseFrame::DeleteAudioDatabaseFile()
{
    // The hold remembers which song each used mark meant, so it is taken while the
    // library can still be read, and undone when the file stays.
    const UsedSongsStore beforeHold = audio.usedSongStore;
    HoldUsedSongsForRebuild();
    bool gone = false;
    if (db) {
        try {
            db->deleteAudioDatabase();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("DeleteAudioDatabaseFile: ") + e.what());
        }
        std::error_code ec;
        gone = !fs::exists(fs::u8path(db->getAudioDbPath()), ec) && !ec;
    }
    if (!gone) {
        audio.usedSongStore = beforeHold;
        RemoveUsedSongsHold();
        SetStatusText(_("The audio database could not be deleted."), 0);
        wxMessageBox(_("The audio database could not be deleted. See the application log for the reason."),
                     _("Audio DB"), wxOK | wxICON_ERROR);
        return false;
    }
    audio.browser.SetLibrary({});
    audio.browser.ShowNothing();
    ShowAvailableList(false);
    SetStatusText(_("Audio database deleted. Waiting for rescan to reconcile Used Songs."), 0);
    return true;
}

void PictavoBaseFrame::OnEmptyAudioTrashClick(wxCommandEvent&)
{
    EmptyAudioTrashInput in;
    in.db = db;
    in.busyReason = AudioLibraryBusyReason();
    in.refreshViews = [this] { RefreshAudioViews(); };
    in.clearReminder = [this] {
        PrefsSession().SetAudioTrash(false);
        MarkTrashButton(m_emptyAudioTrashButton, false);
    };
    EmptyAudioTrashCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
}

void PictavoBaseFrame::OnDeleteAudioDBClick(wxCommandEvent&)
{
    if (Playback().Playing()) {
        wxMessageBox(_("Stop audio playback before deleting the database.."), _("Audio"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("delete the audio database"), _("Audio DB"))) return;
    const int answer = wxMessageBox(_("Delete the audio database?\n\nYes = Try to recover genres on next "
                                      "re-scan (refresh cache, then delete "
                                      "DB)\nNo  = Full delete (no recovery)\nCancel = Abort"),
                                    _("Delete Audio Database"), wxYES_NO | wxCANCEL | wxICON_WARNING);
    if (answer == wxCANCEL) return;
    if (answer != wxYES) {
        // No recovery was asked for: the cache the delete refreshes goes too.
        if (DeleteAudioDatabaseFile() && db) {
            try {
                db->removeGenreCacheFile();
            } catch (const std::exception& e) {
                LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: removeGenreCacheFile failed: ") +
                                        e.what());
            }
        }
        return;
    }
    if (!db) return;
    bool opened = true;
    try {
        db->initAudioDB();
    } catch (const std::exception& e) {
        opened = false;
        LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: initAudioDB failed: ") + e.what());
    }
    int pairs = 0;
    bool refreshed = false;
    // A cache still waiting for an interrupted rebuild holds genres the library has not got
    // back yet: it is kept, and the backup adds to it.
    if (!db->isGenreRestorePending()) {
        try {
            db->removeGenreCacheFile();
        } catch (...) {
        }
    }
    if (opened) {
        try {
            refreshed = db->backupGenresToCache(pairs);
        } catch (const std::exception& e) {
            LoggerUtils::LogWarning(std::string("OnDeleteAudioDBClick: backupGenresToCache failed: ") +
                                    e.what());
        }
    }
    if (!refreshed) pairs = 0;
    if (!DeleteAudioDatabaseFile()) return;
    wxString text =
        wxString::Format(_("Audio database deleted.\n\nGenre recovery cache refresh: %s\nPairs saved: %d"),
                         refreshed ? "OK" : "FAILED", pairs);
    if (!refreshed) text += _("\n\nThe recovery attempt failed. Next re-scan will not restore genres.");
    wxMessageBox(text, _("Audio DB"), wxOK | wxICON_INFORMATION);
    SetStatusText(wxString::Format(_("Audio DB deleted. Recovery cache %s; pairs=%d"),
                                   refreshed ? "updated" : "failed", pairs),
                  0);
}

void PictavoBaseFrame::OnOpenAudioSourceFolderClick(wxCommandEvent&)
{
    const std::string folder = Prefs().audioSourceFolder;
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
    desktopOpener_.Open(folder, [this, folder](const platform::OpenOutcome& outcome) {
        if (outcome.result == platform::OpenOutcome::Result::Opened) {
            SetStatusText(wxString::Format(_("Opened audio source folder: %s"), wxString::FromUTF8(folder)),
                          0);
            return;
        }
        LoggerUtils::LogError("Failed to open the audio source folder: " + folder +
                              " | reason=" + platform::DescribeOpenFailure(outcome));
        wxMessageBox(_("Failed to open the audio source folder."), _("Audio Source"), wxOK | wxICON_ERROR);
    });
}

void PictavoBaseFrame::OnOpenAudioWorkFolderClick(wxCommandEvent&)
{
    const std::string folder = Prefs().audioDestinationFolder;
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(fs::u8path(folder), ec);
        if (ec) LoggerUtils::LogError("EnsureAudioDestinationFolder failed: " + ec.message());
    }
    if (!FolderExists(folder)) {
        wxMessageBox(_("Audio destination folder does not exist."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    desktopOpener_.Open(folder, [folder](const platform::OpenOutcome& outcome) {
        if (outcome.result == platform::OpenOutcome::Result::Opened) return;
        LoggerUtils::LogError("Failed to open the audio destination folder: " + folder +
                              " | reason=" + platform::DescribeOpenFailure(outcome));
        wxMessageBox(_("Failed to open audio destination folder."), _("Error"), wxOK | wxICON_ERROR);
    });
}

void PictavoBaseFrame::FinishInterruptedRenames()
{
    if (!db) return;
    try {
        const AudioRenameRecovery r = RecoverAudioRenames(AudioRenameJournalPath(), *db);
        if (r.hadJournal)
            LoggerUtils::LogInfo("Interrupted file-name fix finished: " + std::to_string(r.moved) +
                                 " moved, " + std::to_string(r.unchanged) + " unchanged, " +
                                 std::to_string(r.failed) + " failed.");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("FinishInterruptedRenames: ") + e.what());
    }
}

void PictavoBaseFrame::OnFixAudioFilenamesClick(wxCommandEvent&)
{
    const std::string root = Prefs().audioSourceFolder;
    if (!FolderExists(root)) {
        wxMessageBox(_("Audio source folder is not set or does not exist.\nPlease configure it in Settings."),
                     _("Fix Audio Filenames"), wxOK | wxICON_WARNING);
        return;
    }
    if (RefuseWhileAudioLibraryBusy(_("fix file names"), _("Fix Audio Filenames"))) return;
    FinishInterruptedRenames();
    std::vector<AudioFilenameFixItem> items;
    try {
        std::vector<AudioTrack> library;
        if (db) {
            for (const AudioTrackRow& row : db->getAllAudioWithGenres(-1)) {
                AudioTrack t;
                t.id = row.id;
                t.filePath = row.filePath;
                t.fileName = row.fileName;
                library.push_back(std::move(t));
            }
        }
        items = PlanAudioFilenameFixes(library);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFixAudioFilenamesClick: ") + e.what());
        wxMessageBox(
            wxString::Format(_("The audio library could not be read:\n%s"), wxString::FromUTF8(e.what())),
            _("Fix Audio Filenames"), wxOK | wxICON_ERROR);
        return;
    }
    if (items.empty()) {
        wxMessageBox(_("No audio files found with '&' in the filename.\nNo action needed."),
                     _("Fix Audio Filenames"), wxOK | wxICON_INFORMATION);
        return;
    }
    FixAudioFilenamesWizard wizard(this, items);
    if (!wizard.RunWizard(wizard.FirstPage())) return; // cancelled: nothing changes

    const AudioFilenameFixSummary summary = RunAudioFilenameFixes(items, root, db, AudioRenameJournalPath());
    wxMessageBox(wxString::FromUTF8(FormatAudioFilenameFixSummary(summary)), _("Fix Audio Filenames"),
                 wxOK | wxICON_INFORMATION);
    // Renamed rows already point at their new files; the update scan catalogues anything
    // the library does not hold yet.
    StartMusicUpdate();
}
