// The Settings page: filling controls from the settings values, the page's
// handlers, fonts and colours and the application-log viewer. Filling the
// controls is complete; the handlers are placeholders until that feature lands.
#include "frame/PictavoBaseFrame.h"

#include "core/Settings.h"

#include <wx/filename.h>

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
            const int seconds = defaultVideoDurationHours * 3600 + defaultVideoDurationMinutes * 60 +
                                defaultVideoDurationSeconds;
            m_imagesNeededSpin->SetValue(defaultImageDuration >= 1 ? seconds / defaultImageDuration : 0);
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
        ShowFolder(m_triviaFolderPicker, triviaBaseFolder);
        if (m_triviaBgPercentSpin) {
            m_triviaBgPercentSpin->SetRange(1, 50);
            m_triviaBgPercentSpin->SetValue(triviaBgPercent);
        }
    }
}

// Fonts and colours: placeholders until that feature lands.
void PictavoBaseFrame::ApplyAllFonts() {}
void PictavoBaseFrame::ApplyTreeFont() {}
void PictavoBaseFrame::ApplyListFonts() {}
void PictavoBaseFrame::ApplyLabelColors() {}
void PictavoBaseFrame::ApplyTreeColors() {}
void PictavoBaseFrame::ApplyListColors() {}
void PictavoBaseFrame::ApplyBackgroundColors() {}

void PictavoBaseFrame::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetSelection() == 2) RefreshPageFromSettings();
    event.Skip();
}

void PictavoBaseFrame::OnOpenImageWorkFolderClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnImageWorkFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnAudioWorkFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDatabaseFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnExportFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnAudioSourceFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnGenreEditorClick(wxCommandEvent&) { LaunchGenreEditorDialog(); }
void PictavoBaseFrame::OnLabelsButtonsFontClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTreeViewFontClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnAvailableMusicBoxFontClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnSelectedMusicBoxFontClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTabsColorClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnPanelsColorClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDefaultHoursChanged(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDefaultMinutesChanged(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDefaultSecondsChanged(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDefaultImageDurationChanged(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTransitionModeChanged(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTransitionDurationChanged(wxSpinDoubleEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTriviaFolderChanged(wxFileDirPickerEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnTriviaBgPercentChanged(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnShowSplashScreenChanged(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnViewLogButtonClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnExportEdlChanged(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnEdlMarkerColorChanged(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnSaveSettingsClick(wxCommandEvent&) { SaveSettings(true); }
