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
    const Settings& settings = Prefs();
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0) {
        if (m_videoHoursSpin) m_videoHoursSpin->SetValue(settings.defaultVideoDurationHours);
        if (m_videoMinutesSpin) m_videoMinutesSpin->SetValue(settings.defaultVideoDurationMinutes);
        if (m_videoSecondsSpin) m_videoSecondsSpin->SetValue(settings.defaultVideoDurationSeconds);
        if (m_imagesNeededSpin) {
            const long long seconds = settings.defaultVideoDurationHours * 3600LL +
                                      settings.defaultVideoDurationMinutes * 60LL +
                                      settings.defaultVideoDurationSeconds;
            // Rounded up like every other slide count, so the slides cover the duration.
            m_imagesNeededSpin->SetValue(ComputeImagesNeeded(
                static_cast<int>(std::min<long long>(seconds, INT_MAX)), settings.defaultImageDuration, 0.0));
        }
        if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(settings.defaultImageDuration);
    } else if (page == 2) {
        ShowSettingsInPage();
    }
}

void PictavoBaseFrame::ShowSettingsInPage()
{
    // SetValue/SetPath/SetSelection raise no change events, so no handler runs.
    const Settings& settings = Prefs();
    ShowFolder(m_imageWorkFolderPicker, settings.imageDestinationFolder);
    ShowFolder(m_databaseFolderPicker, settings.databaseFolder);
    ShowFolder(m_audioSourceFolderPicker, settings.audioSourceFolder);
    ShowFolder(m_audioWorkFolderPicker, settings.audioDestinationFolder);
    if (m_defaultHoursSpin) m_defaultHoursSpin->SetValue(settings.defaultVideoDurationHours);
    if (m_defaultMinutesSpin) m_defaultMinutesSpin->SetValue(settings.defaultVideoDurationMinutes);
    if (m_defaultSecondsSpin) m_defaultSecondsSpin->SetValue(settings.defaultVideoDurationSeconds);
    if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(settings.defaultImageDuration);
    if (m_transitionModeRadio && settings.transitionMode >= 0 &&
        static_cast<unsigned>(settings.transitionMode) < m_transitionModeRadio->GetCount())
        m_transitionModeRadio->SetSelection(settings.transitionMode);
    ShowFolder(m_exportFolderPicker, settings.exportFolder);
    if (m_transitionDurationSpin) {
        m_transitionDurationSpin->SetRange(0.5, 4.0);
        m_transitionDurationSpin->SetIncrement(0.5);
        m_transitionDurationSpin->SetDigits(1);
        // A decimal shown makes the field wider than it was measured with none: laid out at
        // its old width, GTK would squeeze its buttons to a negative width.
        m_transitionDurationSpin->InvalidateBestSize();
        m_transitionDurationSpin->SetSize(m_transitionDurationSpin->GetBestSize());
        m_transitionDurationSpin->SetValue(settings.transitionDurationSecondsSetting);
    }
    if (m_showSplashScreenCheck) m_showSplashScreenCheck->SetValue(settings.showSplashScreen);
    if (m_uniqueSongsCheck) m_uniqueSongsCheck->SetValue(settings.useUniqueSongs);
    if (m_volumeSlider) m_volumeSlider->SetValue(static_cast<int>(std::lround(settings.audioVolume * 100.0)));
    ShowFolder(m_triviaFolderPicker, settings.triviaBaseFolder);
    if (m_triviaBgPercentSpin) {
        m_triviaBgPercentSpin->SetRange(1, 50);
        m_triviaBgPercentSpin->SetValue(settings.triviaBgPercent);
    }
    if (m_exportEdlCheck) m_exportEdlCheck->SetValue(settings.exportEDL);
    if (m_markerColorChoice) {
        const int index = m_markerColorChoice->FindString(wxString::FromUTF8(settings.edlMarkerColor), true);
        if (index != wxNOT_FOUND) m_markerColorChoice->SetSelection(index);
    }
}

// ---------------------------------------------------------------- helpers

namespace {

int Box(const wxString& message, const wxString& caption, long style)
{
    return wxMessageBox(message, caption, style);
}

/// Shows what an operation of the settings session says: its box, then its status text.
void ShowOutcome(PictavoBaseFrame* frame, const SessionOutcome& outcome)
{
    ShowSessionOutcome(outcome);
    if (!outcome.status.empty()) frame->SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

/// ShowOutcome for a folder field, which shows the stored folder again when it is told to.
void ShowFolderOutcome(PictavoBaseFrame* frame, const SettingsOutcome& outcome, wxDirPickerCtrl* picker,
                       const std::string& stored)
{
    ShowOutcome(frame, outcome);
    if (outcome.restoreField) ShowFolder(picker, stored);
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
        if (m_defaultImageDurationSpin &&
            m_defaultImageDurationSpin->GetValue() != Prefs().defaultImageDuration)
            m_defaultImageDurationSpin->SetValue(Prefs().defaultImageDuration);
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
        if (Prefs().hasAudioTrash) {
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

void PictavoBaseFrame::OnImageWorkFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(this, PrefsSession().SetImageWorkFolder(event.GetPath().utf8_string()),
                      m_imageWorkFolderPicker, Prefs().imageDestinationFolder);
}

void PictavoBaseFrame::OnAudioWorkFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(this, PrefsSession().SetAudioWorkFolder(event.GetPath().utf8_string()),
                      m_audioWorkFolderPicker, Prefs().audioDestinationFolder);
}

void PictavoBaseFrame::OnExportFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(this, PrefsSession().SetExportFolder(event.GetPath().utf8_string()),
                      m_exportFolderPicker, Prefs().exportFolder);
}

void PictavoBaseFrame::OnAudioSourceFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(this, PrefsSession().SetAudioSourceFolder(event.GetPath().utf8_string()),
                      m_audioSourceFolderPicker, Prefs().audioSourceFolder);
}

void PictavoBaseFrame::OnOpenImageWorkFolderClick(wxCommandEvent&)
{
    const std::string path = Prefs().imageDestinationFolder;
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
    if (m_defaultHoursSpin)
        ShowOutcome(this, PrefsSession().SetDefaultVideoHours(m_defaultHoursSpin->GetValue()));
}

void PictavoBaseFrame::OnDefaultMinutesChanged(wxSpinEvent&)
{
    if (m_defaultMinutesSpin)
        ShowOutcome(this, PrefsSession().SetDefaultVideoMinutes(m_defaultMinutesSpin->GetValue()));
}

void PictavoBaseFrame::OnDefaultSecondsChanged(wxSpinEvent&)
{
    if (m_defaultSecondsSpin)
        ShowOutcome(this, PrefsSession().SetDefaultVideoSeconds(m_defaultSecondsSpin->GetValue()));
}

void PictavoBaseFrame::OnDefaultImageDurationChanged(wxSpinEvent&)
{
    if (!m_defaultImageDurationSpin) return;
    ShowOutcome(this, PrefsSession().SetDefaultImageDuration(m_defaultImageDurationSpin->GetValue()));
    UpdateCalculatedDuration();
}

void PictavoBaseFrame::OnTransitionModeChanged(wxCommandEvent& event)
{
    const int mode = m_transitionModeRadio ? m_transitionModeRadio->GetSelection() : Prefs().transitionMode;
    const SessionOutcome outcome = PrefsSession().SetTransitionMode(mode);
    if (m_transitionDurationSpin) m_transitionDurationSpin->Enable(Prefs().useTransitions);
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0 || page == 2) UpdateCalculatedDuration();
    ShowOutcome(this, outcome);
    event.Skip();
}

void PictavoBaseFrame::OnTransitionDurationChanged(wxSpinDoubleEvent& event)
{
    ShowOutcome(this, PrefsSession().SetTransitionSeconds(event.GetValue()));
    UpdateCalculatedDuration();
}

void PictavoBaseFrame::OnTriviaBgPercentChanged(wxSpinEvent& event)
{
    if (m_triviaBgPercentSpin)
        ShowOutcome(this, PrefsSession().SetTriviaBgPercent(m_triviaBgPercentSpin->GetValue()));
    event.Skip();
}

void PictavoBaseFrame::OnShowSplashScreenChanged(wxCommandEvent& event)
{
    ShowOutcome(this, PrefsSession().SetShowSplashScreen(event.IsChecked()));
}

void PictavoBaseFrame::OnExportEdlChanged(wxCommandEvent&)
{
    ShowOutcome(this, PrefsSession().SetExportEdl(m_exportEdlCheck && m_exportEdlCheck->GetValue()));
}

void PictavoBaseFrame::OnEdlMarkerColorChanged(wxCommandEvent&)
{
    if (m_markerColorChoice)
        ShowOutcome(
            this, PrefsSession().SetEdlMarkerColor(m_markerColorChoice->GetStringSelection().utf8_string()));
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
