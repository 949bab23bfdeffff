// "Manage Genres": opening the genre editor from the Settings page or the available
// list's menu, refreshing the audio page after each change it makes, and keeping the
// user's selection in the available list across those refreshes.
#include "frame/audio/AudioController.h"

#include "frame/PictavoBaseFrame.h"

#include "audio/AvailableAudioMenu.h"
#include "core/Settings.h"
#include "dialogs/GenreEditorDialog.h"
#include "frame/HandlerGuard.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>

std::vector<std::string> AudioController::AvailableSelectionKeys() const
{
    return browser_.SelectionKeys(SelectedAvailableRows());
}

void AudioController::RestoreAvailableSelection(const std::vector<std::string>& keys)
{
    if (!view_.m_availableAudioList || keys.empty()) return;
    const std::vector<int> rows = browser_.RowsWithKeys(keys);
    view_.m_availableAudioList->DeselectAll();
    const int count = static_cast<int>(view_.m_availableAudioList->GetCount());
    int first = -1;
    for (const int r : rows) {
        if (r >= count) continue;
        view_.m_availableAudioList->SetSelection(r, true);
        if (first < 0) first = r;
    }
    // Selecting from code raises no selection event: the selected-duration label follows here.
    parts_.Generated().UpdateSelectedAudioDuration();
    if (first < 0) return;
    view_.m_availableAudioList->SetFirstItem(first);
    view_.m_availableAudioList->SetFocus();
}

void AudioController::RefreshAfterGenreEdit(const std::vector<std::string>& selectionKeys)
{
    used_->SaveUserGenres();
    {
        // The genre box and the library load that follows it share one read of the library.
        const SharedLibraryRead oneRead(*this);
        PopulateGenreChoice();
        LoadAudioForSelectedGenre();
    }
    browser_.GenresEdited();
    ShowAvailableList(false);
    view_.SetStatusText(_("Genres updated."), 0);
    RestoreAvailableSelection(selectionKeys);
}

void AudioController::LaunchGenreEditorDialog()
{
    if (!db_) {
        wxMessageBox(_("Database not initialized."), _("Genres"), wxOK | wxICON_WARNING, &view_);
        return;
    }
    const std::vector<std::string> keys = AvailableSelectionKeys();
    if (genreEditorBuiltIns_.empty())
        genreEditorBuiltIns_.assign(kBuiltInGenres.begin(), kBuiltInGenres.end());
    GenreEditorDialog dialog(&view_, db_, genreEditorBuiltIns_, used_->UserGenres(), [this, keys] {
        RunGuardedHandler(&view_, "GenreEditorChanged", [&] { RefreshAfterGenreEdit(keys); });
    });
    dialog.SetSize(view_.FromDIP(wxSize(540, 460)));
    dialog.CentreOnParent();
    dialog.ShowModal();
    RestoreAvailableSelection(keys);
}

void AudioController::OnGenreEditorClick(wxCommandEvent&)
{
    RunGuardedHandler(&view_, "OnGenreEditorClick", [&] { LaunchGenreEditorDialog(); });
}
