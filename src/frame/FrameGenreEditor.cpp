// "Manage Genres": opening the genre editor from the Settings page or the available
// list's menu, refreshing the audio page after each change it makes, and keeping the
// user's selection in the available list across those refreshes.
#include "frame/PictavoBaseFrame.h"

#include "audio/AvailableAudioMenu.h"
#include "core/Settings.h"
#include "dialogs/GenreEditorDialog.h"
#include "frame/HandlerGuard.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>

std::vector<std::string> PictavoBaseFrame::AvailableSelectionKeys() const
{
    return audio.browser.SelectionKeys(SelectedAvailableRows());
}

void PictavoBaseFrame::RestoreAvailableSelection(const std::vector<std::string>& keys)
{
    if (!m_availableAudioList || keys.empty()) return;
    const std::vector<int> rows = audio.browser.RowsWithKeys(keys);
    m_availableAudioList->DeselectAll();
    const int count = static_cast<int>(m_availableAudioList->GetCount());
    int first = -1;
    for (const int r : rows) {
        if (r >= count) continue;
        m_availableAudioList->SetSelection(r, true);
        if (first < 0) first = r;
    }
    // Selecting from code raises no selection event: the selected-duration label follows here.
    Generated().UpdateSelectedAudioDuration();
    if (first < 0) return;
    m_availableAudioList->SetFirstItem(first);
    m_availableAudioList->SetFocus();
}

void PictavoBaseFrame::RefreshAfterGenreEdit(const std::vector<std::string>& selectionKeys)
{
    SaveUserGenres();
    {
        // The genre box and the library load that follows it share one read of the library.
        const SharedLibraryRead oneRead(this);
        PopulateGenreChoice();
        LoadAudioForSelectedGenre();
    }
    audio.browser.GenresEdited();
    ShowAvailableList(false);
    SetStatusText(_("Genres updated."), 0);
    RestoreAvailableSelection(selectionKeys);
}

void PictavoBaseFrame::LaunchGenreEditorDialog()
{
    if (!db) {
        wxMessageBox(_("Database not initialized."), _("Genres"), wxOK | wxICON_WARNING, this);
        return;
    }
    const std::vector<std::string> keys = AvailableSelectionKeys();
    if (audio.genreEditorBuiltIns.empty())
        audio.genreEditorBuiltIns.assign(kBuiltInGenres.begin(), kBuiltInGenres.end());
    GenreEditorDialog dialog(this, db, audio.genreEditorBuiltIns, audio.userGenres, [this, keys] {
        RunGuardedHandler(this, "GenreEditorChanged", [&] { RefreshAfterGenreEdit(keys); });
    });
    dialog.SetSize(FromDIP(wxSize(540, 460)));
    dialog.CentreOnParent();
    dialog.ShowModal();
    RestoreAvailableSelection(keys);
}

void PictavoBaseFrame::OnGenreEditorClick(wxCommandEvent&)
{
    RunGuardedHandler(this, "OnGenreEditorClick", [&] { LaunchGenreEditorDialog(); });
}
