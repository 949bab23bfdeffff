// The generated list of the audio page: adding from the available list, removing,
// clearing and its duration labels. The list's rules live in audio/GeneratedList; these
// methods read the controls and show results.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "audio/GeneratedList.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "export/TrackManifest.h"
#include "gui/LabelText.h"
#include "show/ShowDurations.h"
#include "show/VideoDuration.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <exception>

namespace {

// The catch blocks of the handlers below end here. The log line gets the handler's name in front
// of the exception text; the box shows the text alone.
void ReportHandlerError(wxWindow* parent, const char* handler, const std::exception& e)
{
    LoggerUtils::LogError(std::string(handler) + ": " + e.what());
    wxMessageBox(wxString::FromUTF8(std::string("Unexpected error: ") + e.what()), "Error",
                 wxOK | wxICON_ERROR, parent);
}

} // namespace

// True only when the user presses the Yes button; No or any other way out of the dialog counts as
// no. A skipped count of zero or less returns false without opening a dialog. The numbers in
// skipped are indexes into view, not rows of a list box.
bool ConfirmDisableUniqueSongs(wxWindow* parent, int skippedCount, int selectedCount,
                               const std::vector<AudioTrack>& view, const std::vector<int>& skipped)
{
    if (skippedCount <= 0) return false;
    const UniqueSongsQuestion q = MakeUniqueSongsQuestion(skippedCount, selectedCount, view, skipped);
    wxMessageDialog dialog(parent, wxString::FromUTF8(q.message), wxString::FromUTF8(q.caption),
                           wxYES_NO | wxICON_WARNING | wxCENTRE);
    // Only the captions change. The buttons keep their standard ids, so the result is still
    // compared with wxID_YES.
    dialog.SetYesNoLabels(LabelFromText(q.yesLabel), LabelFromText(q.noLabel));
    dialog.SetExtendedMessage(wxString::FromUTF8(q.detail));
    return dialog.ShowModal() == wxID_YES;
}

// Rebuilds the whole list box from audio.generatedTracks, one row per track in the same order.
// That order is what lets RemoveFromGenerated use selected row numbers as track indexes, so a
// change to the tracks must be followed by this call. Without the list box it returns at once and
// both total labels stay as they were.
void PictavoBaseFrame::RefreshGeneratedList()
{
    if (!m_generatedAudioList) return;
    // The rows are formatted before the control is frozen: if formatting throws, the old rows are
    // still shown and the list box is not left frozen.
    wxArrayString rows;
    rows.reserve(audio.generatedTracks.size());
    for (const AudioTrack& t : audio.generatedTracks) rows.Add(wxString::FromUTF8(FormatGeneratedRow(t)));
    m_generatedAudioList->Freeze();
    m_generatedAudioList->Clear();
    if (!rows.empty()) m_generatedAudioList->Append(rows);
    m_generatedAudioList->Thaw();
    if (m_generatedDurationValue)
        m_generatedDurationValue->SetLabel(FormatGeneratedTotal(SumTrackDurations(audio.generatedTracks)));
    UpdateGeneratedDurationLabel();
}

// Shows the same sum as m_generatedDurationValue, in the compact format and with the colon as part
// of the text.
void PictavoBaseFrame::UpdateGeneratedDurationLabel()
{
    if (!m_audioSelectedValue) return;
    m_audioSelectedValue->SetLabel(
        wxString::FromUTF8(": " + FormatDurationCompact(SumTrackDurations(audio.generatedTracks))));
}

// Refreshes the labels that depend on either list: the selected length comes from the available
// list's rows, the list length from the generated tracks. It leaves the remaining time alone, so a
// caller that changed the tracks also calls UpdateRemainingTimeLabel.
void PictavoBaseFrame::UpdateSelectedAudioDuration()
{
    if (m_selectedAudioDurationValue) {
        const double selected = audio.browser.SecondsAt(SelectedListRows(m_availableAudioList));
        m_selectedAudioDurationValue->SetLabel(FormatDurationCompact(selected));
    }
    if (m_listDurationValue)
        m_listDurationValue->SetLabel(FormatDurationCompact(SumTrackDurations(audio.generatedTracks)));
    UpdateVideoDurationLabel();
}

// The remaining time is worked out afresh from the three duration spins and the sum of the
// generated tracks; nothing is carried over from the last call, so it has to run after the tracks
// change.
void PictavoBaseFrame::UpdateRemainingTimeLabel()
{
    const long long video =
        SpinDurationSeconds({VideoDurationHours, VideoDurationMinutes, VideoDurationSeconds});
    const long long remaining = RemainingVideoSeconds(video, SumTrackDurations(audio.generatedTracks));
    if (m_audioRemainingTimeLabel) m_audioRemainingTimeLabel->SetLabel(FormatRemainingTime(remaining));
}

// Takes songs, not row numbers, so EveryRow offers each of them to AppendViewRows, which gets the
// unique-songs setting and the test for used songs. The result can therefore be smaller than
// songs.size(). Empty input returns 0 and refreshes nothing.
int PictavoBaseFrame::AddSelectionToGenerated(const std::vector<AudioTrack>& songs)
{
    if (songs.empty()) return 0;
    const int added =
        AppendViewRows(audio.generatedTracks, songs, EveryRow(songs.size()), Prefs().useUniqueSongs,
                       [this](const AudioTrack& t) { return IsSongUsed(t); });
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
    UpdateRemainingTimeLabel();
    return added;
}

// The rows must come from the generated list as it now stands, since they index the tracks
// directly. The remaining time is not updated here; OnRemoveSelectedAudioClick does that
// afterwards.
void PictavoBaseFrame::RemoveFromGenerated(const std::vector<int>& rows)
{
    if (rows.empty()) return;
    RemoveRows(audio.generatedTracks, rows);
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
    // Comes after the removal, so it is handed only the tracks that remain.
    BuildTrackManifestEntries(audio.generatedTracks, Prefs().audioSourceFolder);
}

// The button passes false, so the number of songs added is not written to the status bar; the
// question about used songs can still come up.
void PictavoBaseFrame::OnAddSelectedAudioClick(wxCommandEvent&)
{
    AddSelectedSongs(false);
}

// Adds in up to two passes. With unique songs on, selecting 5 songs of which 2 are used adds 3
// first, then asks about 2 of 5. Yes switches the setting off and adds the 2; No keeps the setting
// and the 3 songs already added.
void PictavoBaseFrame::AddSelectedSongs(bool reportAdded)
{
    try {
        // Artist and album rows stand for many songs; only songs are added from the list.
        if (!m_availableAudioList || audio.browser.Mode() != AudioViewMode::Songs) return;
        const std::vector<int> rows = SelectedListRows(m_availableAudioList);
        // The songs behind the selected rows, looked up in the library.
        const std::vector<AudioTrack> picked = audio.browser.SongsAt(rows);
        const auto isUsed = [this](const AudioTrack& t) { return IsSongUsed(t); };
        // These indexes count within picked, from 0, and not within the list box. With unique
        // songs off the vector stays empty, so the method ends below without a question.
        const std::vector<int> skipped = Prefs().useUniqueSongs
                                             ? UsedRowsInSelection(EveryRow(picked.size()), picked, isUsed)
                                             : std::vector<int>();
        const int added = AddSelectionToGenerated(picked); // refreshes the list and its labels
        if (reportAdded) SetStatusText(wxString::FromUTF8(SongsAddedStatus(added)), 0);
        if (skipped.empty()) return;
        if (!ConfirmDisableUniqueSongs(this, static_cast<int>(skipped.size()), static_cast<int>(rows.size()),
                                       picked, skipped))
            return;
        // Saved at once; the status below says what else happened.
        PrefsSession().SetUniqueSongs(false);
        if (m_uniqueSongsCheck) m_uniqueSongsCheck->SetValue(false); // raises no event
        // The false turns the unique-songs rule off for this call, so the used songs go in now;
        // passing only the skipped indexes keeps the first pass's songs from being added twice.
        AppendViewRows(audio.generatedTracks, picked, skipped, false, isUsed);
        // AddSelectionToGenerated refreshed the list before these songs were added, so the list
        // and its labels are brought up to date again.
        RefreshGeneratedList();
        UpdateSelectedAudioDuration();
        UpdateRemainingTimeLabel();
        SetStatusText(wxString::FromUTF8(UniqueSongsDisabledStatus(static_cast<int>(skipped.size()))), 0);
    } catch (const std::exception& e) {
        ReportHandlerError(this, "AddSelectedSongs", e);
    }
}

void PictavoBaseFrame::OnRemoveSelectedAudioClick(wxCommandEvent&)
{
    try {
        // Checked before anything is touched: while playback runs, the generated tracks stay as
        // they are.
        if (Playback().Playing()) {
            wxMessageBox("Stop audio playback before doing this operation..", "Audio",
                         wxOK | wxICON_INFORMATION, this);
            return;
        }
        if (!m_generatedAudioList) return;
        RemoveFromGenerated(SelectedListRows(m_generatedAudioList));
        UpdateRemainingTimeLabel();
    } catch (const std::exception& e) {
        ReportHandlerError(this, "OnRemoveSelectedAudioClick", e);
    }
}

void PictavoBaseFrame::OnClearGeneratedListClick(wxCommandEvent&)
{
    try {
        if (Playback().Playing()) {
            wxMessageBox("Stop audio playback before clearing the generated list.", "Audio",
                         wxOK | wxICON_INFORMATION, this);
            return;
        }
        // Empties the list whatever is selected and without asking; the refreshes below then show
        // empty totals and the full video length as remaining.
        audio.generatedTracks.clear();
        RefreshGeneratedList();
        UpdateSelectedAudioDuration();
        UpdateRemainingTimeLabel();
        TrackManifestEntries.clear();
    } catch (const std::exception& e) {
        ReportHandlerError(this, "OnClearGeneratedListClick", e);
    }
}

