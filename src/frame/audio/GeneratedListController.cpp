// The generated list of the audio page: adding from the available list, removing, clearing,
// reordering, Random Select Audio and the duration labels that follow the list. The list's
// rules live in audio/GeneratedList and show/SongFitting; these methods read the controls
// and show results.
#include "frame/audio/GeneratedListController.h"

#include "frame/HandlerGuard.h"
#include "frame/ListSelection.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/shows/ShowsController.h"

#include "audio/GeneratedList.h"
#include "audio/PlaybackQueue.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "gui/BaseFrame.h"
#include "gui/LabelText.h"
#include "show/ShowDurations.h"
#include "show/SongFitting.h"
#include "show/VideoDuration.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <exception>
#include <random>

namespace {

// Keeps the generated list in songs_ and mirrors it into the list box and the duration labels.
// Handlers read the selected rows, change songs_, then redraw from it; the box is filled in the
// order of songs_, so a row number is also an index into it. A redraw empties the box and drops
// its selection, so rows must be read first. Additions respect the "Unique Songs" setting, with
// the used songs controller deciding what counts as used. Removing, clearing and random selection
// are refused while audio plays.
const wxString kSelectAudioCaption = "Random Select Audio";

/// Asks whether to switch "Unique Songs" off and add the songs it left out; true when the
/// user chose to.
bool ConfirmDisableUniqueSongs(wxWindow* parent, int skippedCount, int selectedCount,
                               const std::vector<AudioTrack>& view, const std::vector<int>& skipped)
{
    // With nothing left out there is no question to ask, and the answer is no.
    if (skippedCount <= 0) return false;
    const UniqueSongsQuestion q = MakeUniqueSongsQuestion(skippedCount, selectedCount, view, skipped);
    wxMessageDialog dialog(parent, wxString::FromUTF8(q.message), wxString::FromUTF8(q.caption),
                           wxYES_NO | wxICON_WARNING | wxCENTRE);
    // The labels go through LabelFromText because a button would otherwise take an '&' as the mark
    // of a shortcut key.
    dialog.SetYesNoLabels(LabelFromText(q.yesLabel), LabelFromText(q.noLabel));
    dialog.SetExtendedMessage(wxString::FromUTF8(q.detail));
    // Only the Yes button counts as consent; closing the dialog changes nothing.
    return dialog.ShowModal() == wxID_YES;
}

} // namespace

GeneratedListController::GeneratedListController(BaseFrame& view, SettingsSession& settings,
                                                 WindowParts& parts)
    : view_(view), settings_(settings), parts_(parts)
{
}

bool GeneratedListController::IsUsed(const AudioTrack& song) const
{
    // Asked afresh for each song and not remembered here, so a song marked used a moment ago
    // counts at once.
    return parts_.Audio().UsedSongs().IsSongUsed(song);
}

// True means that the user was told and the caller must stop.
bool GeneratedListController::RefuseWhilePlaying(const wxString& text)
{
    if (!parts_.Playback().Playing()) return false;
    wxMessageBox(text, "Audio", wxOK | wxICON_INFORMATION, &view_);
    return true;
}

// ---------------------------------------------------------------- the list and its labels

void GeneratedListController::Replace(std::vector<AudioTrack> songs)
{
    songs_ = std::move(songs);
    // Comes after the assignment, as the rows and totals are computed from songs_.
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
}

int GeneratedListController::DropTrashedSongs(const std::vector<AudioTrackRow>& rows)
{
    // The :: is needed: inside the class the plain name finds this method, which hides the free
    // function that does the work.
    const int dropped = ::DropTrashedSongs(songs_, rows);
    // Redraws only if something went, so the selection survives when no song was dropped.
    if (dropped > 0) {
        RefreshGeneratedList();
        UpdateRemainingTimeLabel();
    }
    return dropped;
}

// The full redraw after a change to songs_: rows first, then the selection and list durations,
// then the time left.
void GeneratedListController::ShowChangedList()
{
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
    UpdateRemainingTimeLabel();
}

void GeneratedListController::RefreshGeneratedList()
{
    wxListBox* list = view_.m_generatedAudioList;
    if (!list) return;
    wxArrayString rows;
    rows.reserve(songs_.size());
    for (const AudioTrack& t : songs_) rows.Add(wxString::FromUTF8(FormatGeneratedRow(t)));
    // Frozen while it is emptied and refilled, so the user does not see the steps in between.
    // Clear also drops the selection and any row numbers read before it.
    list->Freeze();
    list->Clear();
    // An empty songs_ leaves the box as Clear left it.
    if (!rows.empty()) list->Append(rows);
    list->Thaw();
    if (view_.m_generatedDurationValue)
        view_.m_generatedDurationValue->SetLabel(FormatGeneratedTotal(SumTrackDurations(songs_)));
    UpdateGeneratedDurationLabel();
}

void GeneratedListController::UpdateGeneratedDurationLabel()
{
    if (!view_.m_audioSelectedValue) return;
    view_.m_audioSelectedValue->SetLabel(
        wxString::FromUTF8(": " + FormatDurationCompact(SumTrackDurations(songs_))));
}

// Also called by the audio controller when the available list's selection changes. It shows the
// length of that selection beside the length of the whole generated list, and has the video
// duration label follow.
void GeneratedListController::UpdateSelectedAudioDuration()
{
    // Each label is tested by itself, so a page without one of them still updates the others.
    if (view_.m_selectedAudioDurationValue) {
        const double selected = parts_.Audio().Browser().SecondsAt(SelectedListRows(view_.m_availableAudioList));
        view_.m_selectedAudioDurationValue->SetLabel(FormatDurationCompact(selected));
    }
    if (view_.m_listDurationValue)
        view_.m_listDurationValue->SetLabel(FormatDurationCompact(SumTrackDurations(songs_)));
    parts_.Shows().UpdateVideoDurationLabel();
}

void GeneratedListController::UpdateRemainingTimeLabel()
{
    const long long video = parts_.Shows().VideoDurationTakenSeconds();
    // Computed from the video length and the current total of songs_ on each call; no running
    // balance is kept that could drift.
    const long long remaining = RemainingVideoSeconds(video, SumTrackDurations(songs_));
    if (view_.m_audioRemainingTimeLabel)
        view_.m_audioRemainingTimeLabel->SetLabel(FormatRemainingTime(remaining));
}

// ---------------------------------------------------------------- adding and removing

int GeneratedListController::AddSelectionToGenerated(const std::vector<AudioTrack>& songs)
{
    // Nothing to add means no redraw, so the generated list keeps its selection.
    if (songs.empty()) return 0;
    // Offers every song given, in order. With "Unique Songs" on, used songs are left out, so the
    // count returned can be smaller than the number offered.
    const int added = AppendViewRows(songs_, songs, EveryRow(songs.size()), settings_.Values().useUniqueSongs,
                                     [this](const AudioTrack& t) { return IsUsed(t); });
    ShowChangedList();
    return added;
}

void GeneratedListController::RemoveFromGenerated(const std::vector<int>& rows)
{
    if (rows.empty()) return;
    // The rows index songs_ as it is before the removal, so they must come from the box as last
    // drawn.
    RemoveRows(songs_, rows);
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
}

void GeneratedListController::OnAddSelectedAudioClick(wxCommandEvent&)
{
    AddSelectedSongs(false);
}

// The Add button passes false and a double-click in the available list passes true; the flag only
// decides whether the number of added songs is shown.
void GeneratedListController::AddSelectedSongs(bool reportAdded)
{
    try {
        // Artist and album rows stand for many songs; only songs are added from the list.
        const AudioBrowser& browser = parts_.Audio().Browser();
        if (!view_.m_availableAudioList || browser.Mode() != AudioViewMode::Songs) return;
        const std::vector<int> rows = SelectedListRows(view_.m_availableAudioList);
        // The songs behind the selected rows, looked up in the library.
        const std::vector<AudioTrack> picked = browser.SongsAt(rows);
        // Holds indexes into picked, not list rows. With rows 3, 8 and 12 selected and the song of
        // row 8 already used, picked has three songs and skipped is {1}. Worked out before the
        // add, so it tells what the add is about to leave out.
        const std::vector<int> skipped =
            settings_.Values().useUniqueSongs
                ? UsedRowsInSelection(EveryRow(picked.size()), picked,
                                      [this](const AudioTrack& t) { return IsUsed(t); })
                : std::vector<int>();
        const int added = AddSelectionToGenerated(picked); // refreshes the list and its labels
        if (reportAdded) view_.SetStatusText(wxString::FromUTF8(SongsAddedStatus(added)), 0);
        // No song was left out, or "Unique Songs" is off: no question is asked.
        if (skipped.empty()) return;
        OfferAddingSkippedSongs(picked, skipped, static_cast<int>(rows.size()));
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "AddSelectedSongs", e);
    }
}

void GeneratedListController::OfferAddingSkippedSongs(const std::vector<AudioTrack>& picked,
                                                      const std::vector<int>& skipped, int selectedRows)
{
    // If the user declines, the setting stays on and the songs already added remain.
    if (!ConfirmDisableUniqueSongs(&view_, static_cast<int>(skipped.size()), selectedRows, picked, skipped))
        return;
    // Saved at once; the status below says what else happened.
    settings_.SetUniqueSongs(false);
    if (view_.m_uniqueSongsCheck) view_.m_uniqueSongsCheck->SetValue(false); // raises no event
    // Takes only the skipped rows, as the others are in the list already. Of three picked songs
    // with skipped {1}, the first pass added two and this one adds the third behind them. The
    // false lets used songs through.
    AppendViewRows(songs_, picked, skipped, false, [this](const AudioTrack& t) { return IsUsed(t); });
    ShowChangedList();
    // Replaces the count of added songs that a double-click has just put in the status bar.
    view_.SetStatusText(wxString::FromUTF8(UniqueSongsDisabledStatus(static_cast<int>(skipped.size()))), 0);
}

void GeneratedListController::OnRemoveSelectedAudioClick(wxCommandEvent&)
{
    try {
        if (RefuseWhilePlaying("Stop audio playback before doing this operation..")) return;
        if (!view_.m_generatedAudioList) return;
        // The selection is read here, before the removal redraws the box and loses it.
        RemoveFromGenerated(SelectedListRows(view_.m_generatedAudioList));
        // RemoveFromGenerated refreshes the other labels but not the time left.
        UpdateRemainingTimeLabel();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnRemoveSelectedAudioClick", e);
    }
}

void GeneratedListController::OnClearGeneratedListClick(wxCommandEvent&)
{
    try {
        if (RefuseWhilePlaying("Stop audio playback before clearing the generated list.")) return;
        songs_.clear();
        ShowChangedList();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnClearGeneratedListClick", e);
    }
}

void GeneratedListController::OnGeneratedListSelected(wxCommandEvent& event)
{
    try {
        UpdateSelectedAudioDuration();
        wxArrayInt selections;
        // With no row selected the player's queue is emptied, so it does not keep songs from an
        // earlier selection.
        if (view_.m_generatedAudioList && view_.m_generatedAudioList->GetSelections(selections) == 0)
            parts_.Playback().SetQueue({}, -1);
        UpdateRemainingTimeLabel();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Selection failed: ") + e.what());
        view_.SetStatusText(wxString::Format(_("%s failed: %s"), "Selection", wxString::FromUTF8(e.what())),
                            0);
    } catch (...) {
        LoggerUtils::LogError("Selection failed.");
        view_.SetStatusText(wxString::Format(_("%s failed."), "Selection"), 0);
    }
    // Reached after a failure too, since the handlers above swallow the exception; the list's own
    // processing of the event goes on either way.
    event.Skip();
}

void GeneratedListController::OnUniqueSongsChanged(wxCommandEvent&)
{
    // A missing check box counts as off. The status shown is the one the settings session returns
    // for the change.
    const SessionOutcome outcome =
        settings_.SetUniqueSongs(view_.m_uniqueSongsCheck && view_.m_uniqueSongsCheck->GetValue());
    view_.SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

// ---------------------------------------------------------------- Random Select Audio

void GeneratedListController::OnRandomSelectAudioClick(wxCommandEvent& /*event*/)
{
    try {
        if (parts_.Playback().Playing()) {
            ShowBuilderBox("Stop audio playback before doing this operation..", "Audio",
                           wxOK | wxICON_INFORMATION);
            return;
        }
        RandomSelectAudio();
    } catch (const std::exception& ex) {
        ReportShowFault("OnRandomSelectAudioClick", kSelectAudioCaption, ex.what());
    } catch (...) {
        ReportShowFault("OnRandomSelectAudioClick", kSelectAudioCaption, "unknown error");
    }
}

void GeneratedListController::RandomSelectAudio()
{
    if (!view_.m_availableAudioList) return;
    const AudioBrowser& browser = parts_.Audio().Browser();
    AudioSelection selection;
    selection.viewMode = browser.ModeNumber();
    selection.selectedRows = SelectedListRows(view_.m_availableAudioList);
    // A song row's song is looked up in the library: the selection becomes a list of its own.
    const std::vector<AudioTrack> picked = browser.SongsAt(selection.selectedRows);
    // In Songs view the rows are renumbered to match picked: list rows 5 and 9 become 0 and 1. In
    // the artist and album views they stay as list rows and go along with groupRows.
    if (browser.Mode() == AudioViewMode::Songs && !selection.selectedRows.empty())
        selection.selectedRows = EveryRow(picked.size());
    // The selection holds pointers, not copies: picked and the browser's rows and library must
    // stay unchanged until the call below returns.
    selection.viewTracks = &picked;
    selection.groupRows = &browser.GroupRows();
    selection.libraryTracks = &browser.Library();
    // Seeded anew on each click, so repeated clicks on the same selection can give different
    // songs.
    std::mt19937 generator{std::random_device{}()};
    const SelectAudioResult result = ::RandomSelectAudio(
        selection, parts_.Shows().VideoDurationSpinSeconds(), settings_.Values().useUniqueSongs,
        [this](const AudioTrack& song) { return IsUsed(song); }, generator);
    // A failed selection returns before Replace, so the generated list stays as it was.
    if (!result.ok) {
        ShowBuilderBox(result.message, kSelectAudioCaption,
                       wxOK | (result.errorIcon ? wxICON_ERROR : wxICON_WARNING));
        return;
    }
    // The result takes the place of the whole list; songs added earlier are not kept.
    Replace(result.songs);
    view_.SetStatusText(wxString::FromUTF8(result.statusText), 0);
}

// ---------------------------------------------------------------- the list's menu

namespace {
// Command ids that link the menu to OnGeneratedListMenuCommand. Their order is not the order
// shown: Move to Bottom has the second id but stands last among the moves.
enum GeneratedMenuId {
    MoveTopId = 9199,
    MoveBottomId = 9200,
    MoveUpId = 9201,
    MoveDownId = 9202,
    SelectAllId = 9203,
    DeselectAllId = 9204
};
}

void GeneratedListController::ShowGeneratedListMenu(wxContextMenuEvent&)
{
    if (!view_.m_generatedAudioList) return;
    const bool anySelected = !SelectedListRows(view_.m_generatedAudioList).empty();
    wxMenu menu;
    menu.Append(MoveTopId, _("Move to Top"), wxString());
    menu.Append(MoveUpId, _("Move Up"), wxString());
    menu.Append(MoveDownId, _("Move Down"), wxString());
    menu.AppendSeparator();
    menu.Append(MoveBottomId, _("Move to Bottom"), wxString());
    menu.AppendSeparator();
    menu.Append(SelectAllId, _("Select All"), wxString());
    menu.Append(DeselectAllId, _("Deselect All"), wxString());
    // Without a selection the moves have nothing to act on, so they are greyed; Select All and
    // Deselect All stay enabled.
    for (int id : {MoveTopId, MoveUpId, MoveDownId, MoveBottomId}) menu.Enable(id, anySelected);
    // The menu can live on the stack because PopupMenu returns only after it has closed.
    view_.PopupMenu(&menu);
}

void GeneratedListController::MoveGeneratedItems(int mode)
{
    // The range check keeps the cast below within the four moves, 0 to 3.
    if (!view_.m_generatedAudioList || songs_.empty() || mode < 0 || mode > 3) return;
    // Changes songs_ only; the caller redraws the box.
    songs_ = MoveGeneratedSongs(songs_, SelectedListRows(view_.m_generatedAudioList),
                                static_cast<GeneratedMove>(mode));
}

void GeneratedListController::OnGeneratedListMenuCommand(wxCommandEvent& event)
{
    wxListBox* list = view_.m_generatedAudioList;
    switch (event.GetId()) {
    // The number is the move's mode and not its offset from the first id: Move Up has id 9201 and
    // mode 2.
    case MoveTopId: MoveGeneratedItems(0); break;
    case MoveBottomId: MoveGeneratedItems(1); break;
    case MoveUpId: MoveGeneratedItems(2); break;
    case MoveDownId: MoveGeneratedItems(3); break;
    case SelectAllId:
        if (list) {
            for (unsigned i = 0; i < list->GetCount(); ++i) list->SetSelection(static_cast<int>(i), true);
            list->Refresh();
        }
        // Returns before the redraw below, which would empty the box and lose the selection just
        // made. Songs and totals are unchanged here.
        return;
    case DeselectAllId:
        if (list) {
            list->DeselectAll();
            list->Refresh();
        }
        return;
    // An id that is not from this menu is passed on to other handlers.
    default: event.Skip(); return;
    }
    // Only the four moves get here, as the other cases return.
    ShowChangedList();
}
