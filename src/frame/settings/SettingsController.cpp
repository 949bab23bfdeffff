// The Settings page's session, the values shown in its controls, its plain settings and the
// application-log viewer (the folder moves are in SettingsFolders.cpp, fonts and colours in
// Appearance.cpp, the update check in UpdateCheck.cpp). The file and text logic lives in
// core/SettingsSession and core/LogText; the handlers here gather, call and show.
#include "frame/settings/SettingsController.h"

#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "dialogs/LogViewerDialog.h"
#include "frame/FolderFieldCommit.h"
#include "frame/WindowBoxes.h"
#include "gui/BaseFrame.h"
#include "gui/FolderChoosers.h"
#include "threads/WorkerSet.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cmath>
#include <filesystem>
#include <system_error>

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

SettingsController::SettingsController(BaseFrame& view, const std::string& folder, Settings start,
                                       const std::string& workingDir, DatabaseManager& db, WorkerSet& workers,
                                       SettingsLinks links)
    : view_(view), db_(db), workers_(workers), links_(std::move(links)),
      session_(std::make_unique<SettingsSession>(folder, std::move(start), workingDir))
{
    workers_.TrackJob(updateCheck_);
    const SessionOutcome loaded = session_->Load();
    if (!loaded.message.text.empty()) CallAfter([loaded] { ShowSessionOutcome(loaded); });
}

SettingsController::~SettingsController()
{
    // The pulse timer and the dialog go before anything waits: a pulse would yield inside a
    // window that is half destroyed.
    CloseUpdateCheckDialog();
}

// ---------------------------------------------------------------- the window's hooks

void SettingsController::AddLateParts(ViewPage page, std::vector<std::function<void()>>& parts)
{
    if (page != ViewPage::Settings) return;
    parts.push_back([this] {
        // A folder typed into a field is taken on Enter or on leaving the field, never per
        // keystroke: a half-typed path is neither saved nor refused nor moved to.
        for (wxDirPickerCtrl* picker :
             {view_.m_imageWorkFolderPicker, view_.m_audioWorkFolderPicker, view_.m_databaseFolderPicker,
              view_.m_exportFolderPicker, view_.m_audioSourceFolderPicker, view_.m_triviaFolderPicker})
            CommitTypedFolderOnly(picker);
        ShowInPage();
        view_.m_transitionDurationSpin->Enable();
    });
}

void SettingsController::OnPageShown(ViewPage page)
{
    if (page == ViewPage::Settings) ShowInPage();
}

void SettingsController::SaveForClose()
{
    Save(false);
}

void SettingsController::StopForClose()
{
    // A running check cannot be interrupted: its dialog goes now, and the window waits for it
    // like for any worker, without a box for its outcome.
    closing_ = true;
    CloseUpdateCheckDialog();
}

// ---------------------------------------------------------------- the values on show

void SettingsController::Save(bool tellUser)
{
    // The values alone are written, never what a control happens to show: a page built only
    // half way when the window closes has nothing to say about them.
    ShowSessionOutcome(session_->Save(tellUser));
}

void SettingsController::ApplyToWindow()
{
    ShowInPage();
    ApplyAllFonts();
    ApplyLabelColors();
    ApplyTreeColors();
    ApplyListColors();
    ApplyBackgroundColors();
}

void SettingsController::ShowInPage()
{
    // SetValue/SetPath/SetSelection raise no change events, so no handler runs.
    const Settings& settings = Current();
    BaseFrame& v = view_;
    ShowFolder(v.m_imageWorkFolderPicker, settings.imageDestinationFolder);
    ShowFolder(v.m_databaseFolderPicker, settings.databaseFolder);
    ShowFolder(v.m_audioSourceFolderPicker, settings.audioSourceFolder);
    ShowFolder(v.m_audioWorkFolderPicker, settings.audioDestinationFolder);
    if (v.m_defaultHoursSpin) v.m_defaultHoursSpin->SetValue(settings.defaultVideoDurationHours);
    if (v.m_defaultMinutesSpin) v.m_defaultMinutesSpin->SetValue(settings.defaultVideoDurationMinutes);
    if (v.m_defaultSecondsSpin) v.m_defaultSecondsSpin->SetValue(settings.defaultVideoDurationSeconds);
    if (v.m_defaultImageDurationSpin) v.m_defaultImageDurationSpin->SetValue(settings.defaultImageDuration);
    if (v.m_transitionModeRadio && settings.transitionMode >= 0 &&
        static_cast<unsigned>(settings.transitionMode) < v.m_transitionModeRadio->GetCount())
        v.m_transitionModeRadio->SetSelection(settings.transitionMode);
    ShowFolder(v.m_exportFolderPicker, settings.exportFolder);
    if (v.m_transitionDurationSpin) {
        v.m_transitionDurationSpin->SetRange(0.5, 4.0);
        v.m_transitionDurationSpin->SetIncrement(0.5);
        v.m_transitionDurationSpin->SetDigits(1);
        // A decimal shown makes the field wider than it was measured with none: laid out at
        // its old width, GTK would squeeze its buttons to a negative width.
        v.m_transitionDurationSpin->InvalidateBestSize();
        v.m_transitionDurationSpin->SetSize(v.m_transitionDurationSpin->GetBestSize());
        v.m_transitionDurationSpin->SetValue(settings.transitionDurationSecondsSetting);
    }
    if (v.m_showSplashScreenCheck) v.m_showSplashScreenCheck->SetValue(settings.showSplashScreen);
    if (v.m_uniqueSongsCheck) v.m_uniqueSongsCheck->SetValue(settings.useUniqueSongs);
    if (v.m_volumeSlider)
        v.m_volumeSlider->SetValue(static_cast<int>(std::lround(settings.audioVolume * 100.0)));
    ShowFolder(v.m_triviaFolderPicker, settings.triviaBaseFolder);
    if (v.m_triviaBgPercentSpin) {
        v.m_triviaBgPercentSpin->SetRange(1, 50);
        v.m_triviaBgPercentSpin->SetValue(settings.triviaBgPercent);
    }
    if (v.m_exportEdlCheck) v.m_exportEdlCheck->SetValue(settings.exportEDL);
    if (v.m_markerColorChoice) {
        const int index =
            v.m_markerColorChoice->FindString(wxString::FromUTF8(settings.edlMarkerColor), true);
        if (index != wxNOT_FOUND) v.m_markerColorChoice->SetSelection(index);
    }
}

void SettingsController::ShowOutcome(const SessionOutcome& outcome)
{
    ShowSessionOutcome(outcome);
    if (!outcome.status.empty()) view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

void SettingsController::ShowFolderOutcome(const SettingsOutcome& outcome, wxDirPickerCtrl* picker,
                                           const std::string& stored)
{
    ShowOutcome(outcome);
    if (outcome.restoreField) ShowFolder(picker, stored);
}

// ---------------------------------------------------------------- plain settings

void SettingsController::OnImageWorkFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(session_->SetImageWorkFolder(event.GetPath().utf8_string()),
                      view_.m_imageWorkFolderPicker, Current().imageDestinationFolder);
}

void SettingsController::OnAudioWorkFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(session_->SetAudioWorkFolder(event.GetPath().utf8_string()),
                      view_.m_audioWorkFolderPicker, Current().audioDestinationFolder);
}

void SettingsController::OnExportFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(session_->SetExportFolder(event.GetPath().utf8_string()), view_.m_exportFolderPicker,
                      Current().exportFolder);
}

void SettingsController::OnAudioSourceFolderChanged(wxFileDirPickerEvent& event)
{
    ShowFolderOutcome(session_->SetAudioSourceFolder(event.GetPath().utf8_string()),
                      view_.m_audioSourceFolderPicker, Current().audioSourceFolder);
}

void SettingsController::OnDefaultHoursChanged(wxSpinEvent&)
{
    if (view_.m_defaultHoursSpin)
        ShowOutcome(session_->SetDefaultVideoHours(view_.m_defaultHoursSpin->GetValue()));
}

void SettingsController::OnDefaultMinutesChanged(wxSpinEvent&)
{
    if (view_.m_defaultMinutesSpin)
        ShowOutcome(session_->SetDefaultVideoMinutes(view_.m_defaultMinutesSpin->GetValue()));
}

void SettingsController::OnDefaultSecondsChanged(wxSpinEvent&)
{
    if (view_.m_defaultSecondsSpin)
        ShowOutcome(session_->SetDefaultVideoSeconds(view_.m_defaultSecondsSpin->GetValue()));
}

void SettingsController::OnDefaultImageDurationChanged(wxSpinEvent&)
{
    if (!view_.m_defaultImageDurationSpin) return;
    ShowOutcome(session_->SetDefaultImageDuration(view_.m_defaultImageDurationSpin->GetValue()));
    links_.durationSettingsChanged();
}

void SettingsController::OnTransitionModeChanged(wxCommandEvent& event)
{
    const int mode =
        view_.m_transitionModeRadio ? view_.m_transitionModeRadio->GetSelection() : Current().transitionMode;
    const SessionOutcome outcome = session_->SetTransitionMode(mode);
    if (view_.m_transitionDurationSpin) view_.m_transitionDurationSpin->Enable(Current().useTransitions);
    const int page = view_.m_notebook ? view_.m_notebook->GetSelection() : 0;
    if (page == static_cast<int>(ViewPage::Image) || page == static_cast<int>(ViewPage::Settings))
        links_.durationSettingsChanged();
    ShowOutcome(outcome);
    event.Skip();
}

void SettingsController::OnTransitionDurationChanged(wxSpinDoubleEvent& event)
{
    ShowOutcome(session_->SetTransitionSeconds(event.GetValue()));
    links_.durationSettingsChanged();
}

void SettingsController::OnTriviaBgPercentChanged(wxSpinEvent& event)
{
    if (view_.m_triviaBgPercentSpin)
        ShowOutcome(session_->SetTriviaBgPercent(view_.m_triviaBgPercentSpin->GetValue()));
    event.Skip();
}

void SettingsController::OnShowSplashScreenChanged(wxCommandEvent& event)
{
    ShowOutcome(session_->SetShowSplashScreen(event.IsChecked()));
}

void SettingsController::OnExportEdlChanged(wxCommandEvent&)
{
    ShowOutcome(session_->SetExportEdl(view_.m_exportEdlCheck && view_.m_exportEdlCheck->GetValue()));
}

void SettingsController::OnEdlMarkerColorChanged(wxCommandEvent&)
{
    if (view_.m_markerColorChoice)
        ShowOutcome(
            session_->SetEdlMarkerColor(view_.m_markerColorChoice->GetStringSelection().utf8_string()));
}

void SettingsController::OnSaveSettingsClick(wxCommandEvent&)
{
    Save(true);
}

// ---------------------------------------------------------------- application log

void SettingsController::OnViewLogButtonClick(wxCommandEvent&)
{
    const std::string path = LoggerUtils::GetLogFilePath();
    std::error_code ec;
    const bool exists = !path.empty() && fs::exists(fs::u8path(path), ec);
    // A state that cannot be read (other than "missing") is left to the read below to report.
    if (path.empty() || (!exists && (!ec || ec == std::errc::no_such_file_or_directory))) {
        wxMessageBox(_("Log file not found. Perform an operation to generate logs first."), _("View Log"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    std::string tail;
    std::string why;
    if (!LoggerUtils::ReadLogTail(tail, &why)) {
        wxMessageBox(_("Failed to read the log file.") + "\n\n" + wxString::FromUTF8(why), _("View Log"),
                     wxOK | wxICON_ERROR);
        return;
    }
    LogViewerDialog dialog(&view_, wxString::FromUTF8(path), LogTextForDisplay(tail));
    ShowLogViewer(dialog, view_);
}
