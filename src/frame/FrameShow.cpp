// Show building and export: the duration arithmetic of the image page and the
// show builders. The bodies below are placeholders until that feature lands.
#include "frame/PictavoBaseFrame.h"

#include <wx/choice.h>

#include <algorithm>
#include <cctype>

void PictavoBaseFrame::UpdateImagesNeeded() {}
void PictavoBaseFrame::UpdateCalculatedDuration() {}
void PictavoBaseFrame::UpdateVideoDurationLabel() {}

std::string MarkerColorToken(wxChoice* choice)
{
    std::string text;
    if (choice && choice->GetSelection() != wxNOT_FOUND)
        text = choice->GetStringSelection().utf8_string();
    std::string key;
    for (unsigned char c : text)
        if (!std::isspace(c)) key.push_back(static_cast<char>(std::tolower(c)));
    static const char* const kColours[][2] = {
        {"blue", "ResolveColorBlue"},       {"red", "ResolveColorRed"},
        {"green", "ResolveColorGreen"},     {"yellow", "ResolveColorYellow"},
        {"cyan", "ResolveColorCyan"},       {"magenta", "ResolveColorMagenta"},
        {"white", "ResolveColorWhite"},     {"orange", "ResolveColorOrange"},
        {"pink", "ResolveColorPink"},       {"purple", "ResolveColorPurple"}};
    for (const auto& colour : kColours)
        if (key.find(colour[0]) != std::string::npos) return colour[1];
    return "ResolveColorBlue";
}

void PictavoBaseFrame::OnVideoHoursSpin(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoHoursText(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoHoursTextEnter(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoMinutesSpin(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoMinutesText(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoMinutesTextEnter(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnVideoSecondsSpin(wxSpinEvent& event) { event.Skip(); }
// Enter and typing in the seconds field need no reaction of their own; the
// events go no further.
void PictavoBaseFrame::OnVideoSecondsText(wxCommandEvent&) {}
void PictavoBaseFrame::OnVideoSecondsTextEnter(wxCommandEvent&) {}
void PictavoBaseFrame::OnCalculateImagesFromDurationClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnImagesNeededSpin(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnAdjustVideoDurationForAudioClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnImageCountSpin(wxSpinEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnCalculateDurationFromImagesClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnResetVideoDurationToDefaultClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnCreateSlideShowClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnMoveToExportFolderClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnGenerateXmlClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnOpenAssetExportFolderClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::onRandomSingleSongButtonClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnRandomSlideShowClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnRandomSelectAudioClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnEdlHelperClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnGeneratedListSelected(wxCommandEvent& event) { event.Skip(); }
