// The Settings page: filling controls from the settings values, the page's
// handlers and the application-log viewer (moving the database and trivia folders
// is in FrameSettingsFolders.cpp, fonts and colours in FrameAppearance.cpp). The
// file and text logic lives in core/FileMoves and core/LogText; the handlers here
// ask, call and report.
#include "frame/PictavoBaseFrame.h"

#include "core/AppFolders.h"
#include "audio/AudioTrack.h"
#include "core/FileMoves.h"
#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "database/DatabaseManager.h"
#include "dialogs/FontColourDialog.h"
#include "dialogs/LogViewerDialog.h"
#include "gui/FolderChoosers.h"
#include "library/TreeNavigation.h"
#include "platform/Shell.h"
#include "show/ShowDurations.h"
#include "threads/BaseWorkerThread.h"

#include <algorithm>
#include <climits>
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
    if (!picker) return;
    picker->SetPath(NormalisedFolder(folder));
    OpenPickerInRealFolder(picker);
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
            // Rounded up like every other slide count, so the slides cover the duration.
            m_imagesNeededSpin->SetValue(ComputeImagesNeeded(
                static_cast<int>(std::min<long long>(seconds, INT_MAX)), defaultImageDuration, 0.0));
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
        // A running image or update scan writes into the active library: it stays active,
        // and its tree is not read until the scan has ended.
        const bool scanRunning = imageScanActive || WorkerSet::IsAlive(workers.imageScanThread);
        const std::optional<std::vector<std::string>> names =
            m_databaseChoice && m_databaseChoice->GetCount() > 0 ? Libraries().LibraryNames() : std::nullopt;
        if (names && !names->empty()) {
            // Without a registered library active, the first one becomes active.
            const bool listed =
                std::find(names->begin(), names->end(), Libraries().ActiveName()) != names->end();
            if (!listed && !scanRunning) {
                const SessionOutcome chosen = Libraries().Select(names->front());
                if (!chosen.ok)
                    LoggerUtils::LogError("Failed to re-set active database: " + chosen.message.text);
            }
            SyncLibrarySelector();
            const std::string& active = Libraries().ActiveName();
            const std::string scanLibrary = scanRunning ? active : std::string();
            if (m_imageTree && !active.empty()) {
                switch (TreeOnPageReturn(ImageTreeShows(), active, scanLibrary)) {
                case TreeOnReturn::Keep: break;
                case TreeOnReturn::Rebuild: PopulateImageTree(active); break;
                case TreeOnReturn::ShowScanning: ShowScanningTree(active); break;
                }
            }
        }
    } else if (page == 1) {
        const SharedLibraryRead oneRead(this);
        EnsureAudioDataLoaded();
        PopulateGenreChoice();
        if (m_genreCombo && m_genreCombo->GetCount() > 0) {
            RefreshAudioViews();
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
    // Projects there are replaced and work folders moved in: a folder holding the user's
    // files is refused and the old setting stays.
    const std::string why = ExportFolderRefusal(event.GetPath().utf8_string(), CurrentProtectedFolders());
    if (!why.empty()) {
        Box(wxString::FromUTF8(why), _("Export Folder"), wxOK | wxICON_ERROR);
        ShowFolder(m_exportFolderPicker, exportFolder);
        return;
    }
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
    const auto failed = [path](const std::string& reason) {
        LoggerUtils::LogError("Failed to open the image destination folder: " + path + reason);
        Box(_("Failed to open the image destination folder."), _("Open Image Folder"), wxOK | wxICON_ERROR);
    };
    if (!IsExistingDirectory(path)) {
        failed(std::string());
        return;
    }
    // Success is said only once the opener has taken the folder.
    desktopOpener_.Open(path, [this, path, failed](const platform::OpenOutcome& outcome) {
        if (outcome.result != platform::OpenOutcome::Result::Opened) {
            failed(" | reason=" + platform::DescribeOpenFailure(outcome));
            return;
        }
        SetStatusText(wxString::Format(_("Opened image destination folder: %s"), wxString::FromUTF8(path)),
                      0);
    });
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
    std::string why;
    if (!LoggerUtils::ReadLogTail(tail, &why)) {
        Box(_("Failed to read the log file.") + "\n\n" + wxString::FromUTF8(why), _("View Log"),
            wxOK | wxICON_ERROR);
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
