// The Settings page: filling controls from the settings values, the page's
// handlers, moving the database and trivia folders, and the application-log
// viewer (fonts and colours are in FrameAppearance.cpp). The file and text logic
// lives in core/FileMoves and core/LogText; the handlers here ask, call and report.
#include "frame/PictavoBaseFrame.h"

#include "core/AppFolders.h"
#include "audio/AudioTrack.h"
#include "core/DatabaseMap.h"
#include "core/FileMoves.h"
#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/FontColourDialog.h"
#include "dialogs/LogViewerDialog.h"
#include "library/TreeNavigation.h"
#include "platform/Shell.h"
#include "threads/BaseWorkerThread.h"

#include <algorithm>
#include <climits>
#include <wx/slider.h>

#include <cmath>
#include <wx/colordlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/slider.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The stored folder as an absolute path with "." and ".." removed.
wxString NormalisedFolder(const std::string& folder)
{
    if (folder.empty()) return wxString();
    wxFileName name = wxFileName::DirName(wxString::FromUTF8(folder));
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxString path = name.GetPath();
    return path.empty() ? wxString::FromUTF8(folder) : path;
}

void ShowFolder(wxDirPickerCtrl* picker, const std::string& folder)
{
    if (picker) picker->SetPath(NormalisedFolder(folder));
}

} // namespace

void PictavoBaseFrame::RefreshPageFromSettings()
{
    // SetValue/SetPath/SetSelection raise no change events, so no handler runs.
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0) {
        if (m_videoHoursSpin) m_videoHoursSpin->SetValue(defaultVideoDurationHours);
        if (m_videoMinutesSpin) m_videoMinutesSpin->SetValue(defaultVideoDurationMinutes);
        if (m_videoSecondsSpin) m_videoSecondsSpin->SetValue(defaultVideoDurationSeconds);
        if (m_imagesNeededSpin) {
            const long long seconds = defaultVideoDurationHours * 3600LL +
                                      defaultVideoDurationMinutes * 60LL + defaultVideoDurationSeconds;
            m_imagesNeededSpin->SetValue(
                defaultImageDuration >= 1
                    ? static_cast<int>(std::min<long long>(seconds / defaultImageDuration, INT_MAX))
                    : 0);
        }
        if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(defaultImageDuration);
    } else if (page == 2) {
        ShowFolder(m_imageWorkFolderPicker, imageDestinationFolder);
        ShowFolder(m_databaseFolderPicker, databaseFolder);
        ShowFolder(m_audioSourceFolderPicker, audioSourceFolder);
        ShowFolder(m_audioWorkFolderPicker, audioDestinationFolder);
        if (m_defaultHoursSpin) m_defaultHoursSpin->SetValue(defaultVideoDurationHours);
        if (m_defaultMinutesSpin) m_defaultMinutesSpin->SetValue(defaultVideoDurationMinutes);
        if (m_defaultSecondsSpin) m_defaultSecondsSpin->SetValue(defaultVideoDurationSeconds);
        if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(defaultImageDuration);
        if (m_transitionModeRadio && transitionMode >= 0 &&
            static_cast<unsigned>(transitionMode) < m_transitionModeRadio->GetCount())
            m_transitionModeRadio->SetSelection(transitionMode);
        ShowFolder(m_exportFolderPicker, exportFolder);
        if (m_transitionDurationSpin) {
            m_transitionDurationSpin->SetRange(0.5, 4.0);
            m_transitionDurationSpin->SetIncrement(0.5);
            m_transitionDurationSpin->SetDigits(1);
            m_transitionDurationSpin->SetValue(transitionDurationSecondsSetting);
        }
        if (m_showSplashScreenCheck) m_showSplashScreenCheck->SetValue(showSplashScreen);
        if (m_uniqueSongsCheck) m_uniqueSongsCheck->SetValue(useUniqueSongs);
        if (m_volumeSlider) m_volumeSlider->SetValue(static_cast<int>(std::lround(audio.audioVolume * 100.0)));
        ShowFolder(m_triviaFolderPicker, triviaBaseFolder);
        if (m_triviaBgPercentSpin) {
            m_triviaBgPercentSpin->SetRange(1, 50);
            m_triviaBgPercentSpin->SetValue(triviaBgPercent);
        }
    }
}

// ---------------------------------------------------------------- helpers

namespace {

/// The file system's own sameness test; a failing test counts as different folders.
bool SameDirectory(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const bool same = fs::equivalent(fs::u8path(a), fs::u8path(b), ec);
    return !ec && same;
}

int Box(const wxString& message, const wxString& caption, long style)
{
    return wxMessageBox(message, caption, style);
}

} // namespace

// ---------------------------------------------------------------- page change

void PictavoBaseFrame::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    auto* notebook = dynamic_cast<wxNotebook*>(event.GetEventObject());
    if (!notebook) {
        LoggerUtils::LogError("Failed to get the notebook from the event.");
        return;
    }
    const int page = event.GetSelection();
    if (page == 0) {
        if (m_defaultImageDurationSpin && m_defaultImageDurationSpin->GetValue() != defaultImageDuration)
            m_defaultImageDurationSpin->SetValue(defaultImageDuration);
        UpdateCalculatedDuration();
        if (m_databaseChoice && m_databaseChoice->GetCount() > 0) {
            const std::string active = db ? db->getActiveDbName() : std::string();
            if (m_databaseChoice->GetSelection() == wxNOT_FOUND) {
                int pick = 0;
                if (!active.empty()) {
                    for (unsigned i = 0; i < m_databaseChoice->GetCount(); ++i)
                        if (m_databaseChoice->GetString(i).utf8_string() == active) {
                            pick = static_cast<int>(i);
                            break;
                        }
                }
                m_databaseChoice->SetSelection(pick);
            }
            const std::string selected = m_databaseChoice->GetStringSelection().utf8_string();
            // A running image or update scan writes into the active library: it stays active,
            // and its tree is not read until the scan has ended.
            const bool scanRunning = imageScanActive || WorkerSet::IsAlive(workers.imageScanThread);
            const std::string scanLibrary = scanRunning ? active : std::string();
            if (db && selected != active && !scanRunning) {
                try {
                    db->setActiveDatabase(selected);
                } catch (const std::exception& e) {
                    LoggerUtils::LogError(std::string("Failed to re-set active database: ") + e.what());
                }
            }
            if (m_imageTree) {
                const wxTreeItemId root = m_imageTree->GetRootItem();
                const std::string rootLabel = root.IsOk() ? m_imageTree->GetItemText(root).utf8_string() : "";
                switch (TreeOnPageReturn(rootLabel, selected, scanLibrary)) {
                case TreeOnReturn::Keep: break;
                case TreeOnReturn::Rebuild: PopulateImageTree(selected); break;
                case TreeOnReturn::ShowScanning:
                    m_imageTree->Freeze();
                    m_imageTree->DeleteAllItems();
                    m_imageTree->AddRoot(wxString::FromUTF8(ScanningRootLabel(selected)));
                    m_imageTree->Thaw();
                    break;
                }
            }
        }
    } else if (page == 1) {
        const SharedLibraryRead oneRead(this);
        EnsureAudioDataLoaded();
        PopulateGenreChoice();
        if (m_genreCombo && m_genreCombo->GetCount() > 0) {
            PopulateAvailableAudioList(this, audio.audioViewMode, audio.noGenreMode);
            UpdateSelectedAudioDuration();
            UpdateNoGenreButton();
        } else {
            EnsureAudioDataLoaded();
        }
        if (hasAudioTrash) {
            if (m_emptyAudioTrashButton) {
                m_emptyAudioTrashButton->SetBackgroundColour(wxColour(255, 255, 0));
                m_emptyAudioTrashButton->Refresh();
            }
            Box(_("There are audio items in the trash.\nUse 'Empty Audio Trash' to remove them."),
                _("Audio Trash"), wxOK | wxICON_INFORMATION);
        }
    } else if (page == 2) {
        RefreshPageFromSettings();
    }
    event.Skip();
}

// ---------------------------------------------------------------- plain settings

namespace {

/// The plain folder pickers: an existing directory becomes the setting (saved at once);
/// anything else is refused and the setting stays.
void AcceptPickedFolder(PictavoBaseFrame* frame, wxFileDirPickerEvent& event, std::string& setting,
                        const wxString& statusFormat)
{
    const wxString path = event.GetPath();
    if (!IsExistingDirectory(path.utf8_string())) {
        Box(_("The selected path is not a valid directory."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    setting = path.utf8_string();
    frame->SaveSettings(false);
    frame->SetStatusText(wxString::Format(statusFormat, path), 0);
}

} // namespace

void PictavoBaseFrame::OnImageWorkFolderChanged(wxFileDirPickerEvent& event)
{
    AcceptPickedFolder(this, event, imageDestinationFolder, _("Image destination folder updated to: %s"));
}

void PictavoBaseFrame::OnAudioWorkFolderChanged(wxFileDirPickerEvent& event)
{
    AcceptPickedFolder(this, event, audioDestinationFolder, _("Audio destination folder updated to: %s"));
}

void PictavoBaseFrame::OnExportFolderChanged(wxFileDirPickerEvent& event)
{
    AcceptPickedFolder(this, event, exportFolder, _("Asset folder updated to: %s"));
}

void PictavoBaseFrame::OnAudioSourceFolderChanged(wxFileDirPickerEvent& event)
{
    AcceptPickedFolder(this, event, audioSourceFolder, _("Audio source folder updated to: %s"));
}

void PictavoBaseFrame::OnOpenImageWorkFolderClick(wxCommandEvent&)
{
    const std::string path = imageDestinationFolder;
    std::error_code ec;
    if (path.empty() || !fs::exists(fs::u8path(path), ec)) {
        Box(_("The image destination folder does not exist or is not set."), _("Open Image Folder"),
            wxOK | wxICON_ERROR);
        return;
    }
    if (IsExistingDirectory(path) && platform::OpenWithDefaultApp(path)) {
        SetStatusText(wxString::Format(_("Opened image destination folder: %s"), wxString::FromUTF8(path)),
                      0);
        return;
    }
    LoggerUtils::LogError("Failed to open the image destination folder: " + path);
    Box(_("Failed to open the image destination folder."), _("Open Image Folder"), wxOK | wxICON_ERROR);
}

void PictavoBaseFrame::OnDefaultHoursChanged(wxSpinEvent&)
{
    if (!m_defaultHoursSpin) return;
    defaultVideoDurationHours = m_defaultHoursSpin->GetValue();
    SaveSettings(false);
    SetStatusText(
        wxString::Format(_("Default video duration hours updated to: %d"), defaultVideoDurationHours), 0);
}

void PictavoBaseFrame::OnDefaultMinutesChanged(wxSpinEvent&)
{
    if (!m_defaultMinutesSpin) return;
    defaultVideoDurationMinutes = m_defaultMinutesSpin->GetValue();
    SaveSettings(false);
    SetStatusText(
        wxString::Format(_("Default video duration minutes updated to: %d"), defaultVideoDurationMinutes), 0);
}

void PictavoBaseFrame::OnDefaultSecondsChanged(wxSpinEvent&)
{
    if (!m_defaultSecondsSpin) return;
    defaultVideoDurationSeconds = m_defaultSecondsSpin->GetValue();
    SaveSettings(false);
    SetStatusText(
        wxString::Format(_("Default video duration seconds updated to: %d"), defaultVideoDurationSeconds), 0);
}

void PictavoBaseFrame::OnDefaultImageDurationChanged(wxSpinEvent&)
{
    if (!m_defaultImageDurationSpin) return;
    defaultImageDuration = m_defaultImageDurationSpin->GetValue();
    SaveSettings(false);
    SetStatusText(wxString::Format(_("Default image duration updated to: %d"), defaultImageDuration), 0);
    UpdateCalculatedDuration();
}

void PictavoBaseFrame::OnTransitionModeChanged(wxCommandEvent& event)
{
    if (m_transitionModeRadio) transitionMode = m_transitionModeRadio->GetSelection();
    useTransitions = transitionMode != 0;
    RecomputeEffectiveTransition();
    if (m_transitionDurationSpin) m_transitionDurationSpin->Enable(useTransitions);
    SaveSettings(false);
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0 || page == 2) UpdateCalculatedDuration();
    SetStatusText(wxString::Format(_("Transition mode updated to: %d (%s, eff=%.2fs)"), transitionMode,
                                   useTransitions ? "ON" : "OFF", EffectiveTransitionSeconds),
                  0);
    event.Skip();
}

void PictavoBaseFrame::OnTransitionDurationChanged(wxSpinDoubleEvent& event)
{
    transitionDurationSecondsSetting = event.GetValue();
    RecomputeEffectiveTransition();
    SaveSettings(false);
    UpdateCalculatedDuration();
}

void PictavoBaseFrame::OnTriviaBgPercentChanged(wxSpinEvent& event)
{
    if (m_triviaBgPercentSpin) {
        int value = m_triviaBgPercentSpin->GetValue();
        if (value < 0) {
            m_triviaBgPercentSpin->SetValue(0);
            value = 0;
        }
        SetStatusText(wxString::Format(_("Blank BG count: %d"), value), 0);
    }
    event.Skip();
}

void PictavoBaseFrame::OnShowSplashScreenChanged(wxCommandEvent& event)
{
    showSplashScreen = event.IsChecked();
    SaveSettings(false);
    SetStatusText(showSplashScreen ? _("Splash screen enabled.") : _("Splash screen disabled."), 0);
}

void PictavoBaseFrame::OnExportEdlChanged(wxCommandEvent&)
{
    const bool on = m_exportEdlCheck && m_exportEdlCheck->GetValue();
    SetStatusText(on ? _("EDL export: ON") : _("EDL export: OFF"), 0);
}

void PictavoBaseFrame::OnEdlMarkerColorChanged(wxCommandEvent&)
{
    SetStatusText(wxString::Format(_("EDL marker color: %s"),
                                   wxString::FromUTF8(MarkerColorToken(m_markerColorChoice))),
                  0);
}

void PictavoBaseFrame::OnSaveSettingsClick(wxCommandEvent&)
{
    SaveSettings(true);
}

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
        Box(_("Stop audio playback before starting a scan."), _("Scan"), wxOK | wxICON_INFORMATION);
        return;
    }
    if (!IsExistingDirectory(newFolder)) {
        Box(_("Selected path is invalid."), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }
    if (SameDirectory(oldFolder, newFolder)) {
        Box(_("The selected folder is already the active database folder."), caption,
            wxOK | wxICON_INFORMATION);
        return;
    }
    if (imageScanActive || WorkerSet::IsAlive(workers.imageScanThread) ||
        WorkerSet::IsAlive(workers.audioScanThread)) {
        Box(_("A database or audio scan is in progress. Please wait until it completes."), caption,
            wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }
    // Copies, deletions and the other workers use the database folder as well.
    if (WorkerSet::IsAlive(workers.audioCopyThread) || WorkerSet::IsAlive(workers.updateCheckThread) ||
        WorkerSet::IsAlive(workers.playbackThread) || workers.TrackedWorkerCount() > 0) {
        Box(_("Other work is still running (copying, deleting or checking for updates). Please wait until it "
              "completes."),
            caption, wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }

    std::vector<std::string> databases;
    std::string listError;
    if (!ListDatabaseFiles(oldFolder, databases, listError)) {
        Box(wxString::FromUTF8("Failed counting database folder:\n" + listError), caption,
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
        Box(question, caption, wxOK | wxICON_WARNING);
        resetPicker();
        return;
    }
    if (Box(question, _("Confirm Database Folder Change"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) !=
        wxYES) {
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
        Box(wxString::FromUTF8(DatabaseMoveFailureText(outcome, oldFolder)), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }

    const std::string activeName = db ? db->getActiveDbName() : std::string();
    databaseFolder = newFolder;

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
        audio.audioLibrary.clear();
        ResetAudioViewState(this);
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
        audio.audioLibrary.clear();
        progress.reset();
        std::string text = std::string("Database folder internal update failed:\n") + e.what() + "\n\n";
        if (back.stranded.empty()) {
            text += "Every database file is back in the old folder:\n" + oldFolder;
        } else {
            text += "These files could not be moved back and are now here:\n";
            for (const std::string& where : back.stranded) text += "  - " + where + "\n";
            text += "\nEvery other database file is in the old folder:\n" + oldFolder;
        }
        Box(wxString::FromUTF8(text), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }

    try {
        nlohmann::json registry;
        if (LoadDatabaseMap(registry) && ReconcileDatabaseMapMeta(registry, databaseFolder))
            SaveDatabaseMap(registry);
    } catch (const std::exception&) {
        // The registry keeps its old record; the switch itself is complete.
    }

    try {
        InitializeDatabaseSelection();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to refill the library selector: ") + e.what());
    }
    if (!activeName.empty() && m_databaseChoice) {
        const int index = m_databaseChoice->FindString(wxString::FromUTF8(activeName), true);
        if (index != wxNOT_FOUND) {
            m_databaseChoice->SetSelection(index);
            try {
                db->setActiveDatabase(activeName);
                PopulateImageTree(activeName);
            } catch (const std::exception& e) {
                LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
            }
        }
    }
    SaveSettings(false);
    if (m_databaseFolderPicker) m_databaseFolderPicker->SetPath(picked);
    progress.reset();
    Box(_("Database folder changed successfully."), caption, wxOK | wxICON_INFORMATION);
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
        Box(_("Selected path is invalid."), caption, wxOK | wxICON_ERROR);
        resetPicker();
        return;
    }
    if (!oldBase.empty() && SameDirectory(oldBase, newBase)) {
        Box(_("The selected folder is already the active trivia base folder."), caption,
            wxOK | wxICON_INFORMATION);
        return;
    }
    const std::string oldRoot = TriviaRootOf(oldBase);
    const std::string newRoot = TriviaRootOf(newBase);
    if (Box(wxString::FromUTF8(TriviaMoveConfirmationText(oldBase, newBase)),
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
    Box(text, _("Trivia Folder"), wxOK | wxICON_INFORMATION);
    SetStatusText(wxString::Format(_("Trivia base folder moved to: %s"), picked), 0);
}

// ---------------------------------------------------------------- application log

void PictavoBaseFrame::OnViewLogButtonClick(wxCommandEvent&)
{
    const std::string path = LoggerUtils::GetLogFilePath();
    std::error_code ec;
    const bool exists = !path.empty() && fs::exists(fs::u8path(path), ec);
    // A state that cannot be read (other than "missing") is left to the read below to report.
    if (path.empty() || (!exists && (!ec || ec == std::errc::no_such_file_or_directory))) {
        Box(_("Log file not found. Perform an operation to generate logs first."), _("View Log"),
            wxOK | wxICON_INFORMATION);
        return;
    }
    std::string tail;
    if (!LoggerUtils::ReadLogTail(tail)) {
        Box(_("Failed to read the log file."), _("View Log"), wxOK | wxICON_ERROR);
        return;
    }
    LogViewerDialog dialog(this, wxString::FromUTF8(path), LogTextForDisplay(tail));
    const wxSize client = GetClientSize();
    const ViewerSize size = LogViewerSize(client.GetWidth(), client.GetHeight());
    dialog.SetSize(size.width, size.height);
    dialog.SetMinSize(wxSize(500, 300));
    dialog.CentreOnParent(wxBOTH);
    dialog.ShowModal();
}
