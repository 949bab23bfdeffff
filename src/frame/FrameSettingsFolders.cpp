// The Settings page's two folder moves: the database folder (with the libraries,
// the audio library and the scan queue that live in it) and the trivia folder. The
// file logic lives in core/FileMoves; the handlers here ask, call and report.
#include "frame/PictavoBaseFrame.h"

#include "core/AppFolders.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"
#include "threads/BaseWorkerThread.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The file system's own sameness test; a failing test counts as different folders.
bool SameDirectory(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const bool same = fs::equivalent(fs::u8path(a), fs::u8path(b), ec);
    return !ec && same;
}

} // namespace

// ---------------------------------------------------------------- database folder

void PictavoBaseFrame::OnDatabaseFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString caption = _("Change Database Folder");
    const std::string oldFolder = databaseFolder;
    const wxString picked = event.GetPath();
    const std::string newFolder = picked.utf8_string();
    const auto resetPicker = [&] {
        if (m_databaseFolderPicker) m_databaseFolderPicker->SetPath(wxString::FromUTF8(oldFolder));
    };

    if (isPlaying) {
        // Playback reads a song through the audio library of the current folder; the move
        // waits for it to stop. No scan is involved, and the field goes back to the folder
        // that stays in use.
        wxMessageBox(_("Stop audio playback before changing the database folder."), caption,
                     wxOK | wxICON_INFORMATION);
        resetPicker();
        return;
    }
    if (!IsExistingDirectory(newFolder)) {
        wxMessageBox(_("Selected path is invalid."), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }
    if (SameDirectory(oldFolder, newFolder)) {
        wxMessageBox(_("The selected folder is already the active database folder."), caption,
                     wxOK | wxICON_INFORMATION);
        return;
    }
    if (imageScanActive || WorkerSet::IsAlive(workers.imageScanThread) ||
        WorkerSet::IsAlive(workers.audioScanThread)) {
        wxMessageBox(_("A database or audio scan is in progress. Please wait until it completes."), caption,
                     wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }
    // Copies, deletions and the other workers use the database folder as well.
    if (WorkerSet::IsAlive(workers.audioCopyThread) || WorkerSet::IsAlive(workers.updateCheckThread) ||
        WorkerSet::IsAlive(workers.playbackThread) || workers.TrackedWorkerCount() > 0) {
        wxMessageBox(
            _("Other work is still running (copying, deleting or checking for updates). Please wait until it "
              "completes."),
            caption, wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }

    std::vector<std::string> databases;
    std::string listError;
    if (!ListDatabaseFiles(oldFolder, databases, listError)) {
        wxMessageBox(wxString::FromUTF8("Failed counting database folder:\n" + listError), caption,
                     wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }
    const std::vector<FileMovePair> plan = BuildDatabaseMovePlan(databases, newFolder);
    const std::vector<std::string> clashes = FindMoveClashes(plan);
    const wxString question =
        wxString::FromUTF8(DatabaseMoveConfirmationText(oldFolder, newFolder, databases, clashes));
    if (!clashes.empty()) {
        // Moving would replace files in the new folder: refuse instead of asking.
        wxMessageBox(question, caption, wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }
    if (wxMessageBox(question, _("Confirm Database Folder Change"),
                     wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES) {
        resetPicker();
        return;
    }

    auto progress = std::make_unique<wxProgressDialog>(_("Moving Database Files"), _("Preparing..."), 100,
                                                       this, wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_AUTO_HIDE);
    const DatabaseMoveOutcome outcome = MoveDatabaseFiles(plan, [&](int percent, const std::string& message) {
        progress->Update(percent, wxString::FromUTF8(message));
    });
    if (!outcome.ok) {
        progress.reset();
        wxMessageBox(wxString::FromUTF8(DatabaseMoveFailureText(outcome, oldFolder)), caption,
                     wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }

    databaseFolder = newFolder;
    // Whichever audio library the data layer ends up reading, the export's song names are
    // read from it anew.
    InvalidateLibraryNameCache();

    const fs::path newAudio = fs::u8path(newFolder) / "audio_library.db";
    const fs::path oldAudio = fs::u8path(oldFolder) / "audio_library.db";
    std::error_code ec;
    const bool audioWasThere = fs::exists(newAudio, ec);
    try {
        if (!db) throw std::runtime_error("The data layer is not available.");
        db->setDatabaseFolder(newFolder);
        if (!fs::exists(newAudio, ec) && fs::exists(oldAudio, ec)) {
            fs::create_directories(newAudio.parent_path(), ec);
            std::error_code copyEc;
            fs::copy_file(oldAudio, newAudio, fs::copy_options::none, copyEc);
            if (copyEc)
                LoggerUtils::LogWarning("Failed to migrate audio_library.db (fallback): " + copyEc.message());
        }
        db->initAudioDB();
        audio.browser.SetLibrary({});
        audio.browser.ResetView(lastAudioViewMode);
        ShowAvailableList(true);
    } catch (const std::exception& e) {
        // Back to the old folder: files, setting and data layer together.
        databaseFolder = oldFolder;
        if (db) {
            try {
                std::error_code mkEc;
                fs::create_directories(fs::u8path(oldFolder), mkEc); // the old folder may have gone
                db->setDatabaseFolder(oldFolder);
            } catch (const std::exception& back) {
                // Setting and data layer must name one folder: follow the data layer.
                LoggerUtils::LogError(std::string("Failed to restore the database folder: ") + back.what());
                databaseFolder = db->getDatabaseFolder();
            }
        }
        bool audioMoved = false;
        for (const FileMovePair& pair : plan) audioMoved = audioMoved || fs::u8path(pair.target) == newAudio;
        if (!audioWasThere && !audioMoved) {
            // A library made in the new folder during the failed switch is not the user's.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                std::error_code rmEc;
                fs::remove(fs::u8path(newAudio.u8string() + suffix), rmEc);
            }
        }
        DatabaseMoveOutcome back;
        back.stranded = MoveFilesBack(plan, plan.size());
        audio.browser.SetLibrary({});
        progress.reset();
        std::string text = std::string("Database folder internal update failed:\n") + e.what() + "\n\n";
        if (back.stranded.empty()) {
            text += "Every database file is back in the old folder:\n" + oldFolder;
        } else {
            text += "These files could not be moved back and are now here:\n";
            for (const std::string& where : back.stranded) text += "  - " + where + "\n";
            text += "\nEvery other database file is in the old folder:\n" + oldFolder;
        }
        wxMessageBox(wxString::FromUTF8(text), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }

    // The registry records the new folder; the active library stays active when it still
    // lists it, and the selector and the tree follow.
    const bool stillActive = Libraries().ReconcileAfterFolderMove(databaseFolder);
    try {
        InitializeDatabaseSelection();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to refill the library selector: ") + e.what());
    }
    SyncLibrarySelector();
    if (stillActive) {
        try {
            PopulateImageTree(Libraries().ActiveName());
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
        }
    }
    SaveSettings(false);
    if (m_databaseFolderPicker) m_databaseFolderPicker->SetPath(picked);
    progress.reset();
    wxMessageBox(_("Database folder changed successfully."), caption, wxOK | wxICON_INFORMATION);
    SetStatusText(wxString::Format(_("Database folder moved to: %s"), picked), 0);
}

// ---------------------------------------------------------------- trivia folder

void PictavoBaseFrame::OnTriviaFolderChanged(wxFileDirPickerEvent& event)
{
    const wxString caption = _("Change Trivia Folder");
    const std::string oldBase = triviaBaseFolder;
    const wxString picked = event.GetPath();
    const std::string newBase = picked.utf8_string();
    const auto resetPicker = [&] {
        if (m_triviaFolderPicker) m_triviaFolderPicker->SetPath(wxString::FromUTF8(oldBase));
    };

    if (!IsExistingDirectory(newBase)) {
        wxMessageBox(_("Selected path is invalid."), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }
    if (!oldBase.empty() && SameDirectory(oldBase, newBase)) {
        wxMessageBox(_("The selected folder is already the active trivia base folder."), caption,
                     wxOK | wxICON_INFORMATION);
        return;
    }
    const std::string oldRoot = TriviaRootOf(oldBase);
    const std::string newRoot = TriviaRootOf(newBase);
    if (wxMessageBox(wxString::FromUTF8(TriviaMoveConfirmationText(oldBase, newBase)),
                     _("Confirm Trivia Folder Change"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES) {
        resetPicker();
        return;
    }

    CheckAndCreateFolder(newRoot);
    auto progress =
        std::make_unique<wxProgressDialog>(_("Moving Trivia Folder"), _("Preparing..."), 100, this,
                                           wxPD_APP_MODAL | wxPD_SMOOTH | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    const FolderMoveResult result =
        MoveFolderContents(oldRoot, newRoot, [&](int percent, const std::string& message) {
            progress->Update(percent, wxString::FromUTF8(message));
        });

    triviaBaseFolder = newBase;
    SaveSettings(false);
    if (m_triviaFolderPicker) m_triviaFolderPicker->SetPath(picked);
    progress.reset();

    wxString text = wxString::Format(_("Trivia folder move complete.\nMoved: %zu\nFailed: %zu"), result.moved,
                                     result.failed);
    if (result.failed > 0)
        text += wxString::FromUTF8(
            "\n\nFiles that could not be moved (a file of the same name was already in the "
            "new folder, or the move failed) stay in:\n" +
            oldRoot);
    if (!result.walkError.empty())
        text += wxString::FromUTF8("\n\nThe old folder could not be read completely: " + result.walkError);
    wxMessageBox(text, _("Trivia Folder"), wxOK | wxICON_INFORMATION);
    SetStatusText(wxString::Format(_("Trivia base folder moved to: %s"), picked), 0);
}
