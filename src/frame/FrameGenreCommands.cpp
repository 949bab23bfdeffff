// The genre commands of the available list's context menu: assign a genre from the
// submenu, create one and assign it, remove one from the selection, and show the genres
// behind the selection. Each writes through the data layer at once and refreshes the list;
// the rules (which songs, which names) are in audio/AvailableAudioMenu.
#include "frame/PictavoBaseFrame.h"

#include "audio/AvailableAudioMenu.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "dialogs/ViewGenresDialog.h"

#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace {

// Returns nothing, so the void commands below can show the box and leave in a single return
// statement.
void NoTrackIdsBox(wxWindow* parent, const wxString& caption)
{
    wxMessageBox(_("Selected items do not carry track identifiers."), caption, wxOK | wxICON_WARNING, parent);
}

// Trim changes the string it is called on, hence the copy. Blanks go from the right end, then the
// left; those inside the name stay. Text made only of blanks becomes empty, which
// CreateGenreForSelection refuses.
std::string TrimmedText(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true).Trim(false);
    return copy.utf8_string();
}

} // namespace

// Runs in a fixed order: menu id to name, selection to track ids, name to genre id, then the
// write. Each failure leaves before the next step, so the list is refreshed only after the tracks
// have been written. What follows depends on whether the list was showing the songs without a
// genre.
void PictavoBaseFrame::AssignGenreFromMenu(int id)
{
    const wxString caption = _("Assign Genre");
    // The id means something only together with the names kept for the menu; one that yields no
    // name ends the command silently.
    const std::string name = GenreNameForMenuId(id, audio.genreMenuNames);
    if (name.empty()) return;
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(this, caption);
    if (!db) {
        wxMessageBox(_("Database manager unavailable."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    int genreId = -1;
    // The id starts at -1 and must come back positive, so a call that reports success without
    // giving a usable id is also treated as a failure.
    if (!db->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to create or resolve the genre."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    if (!db->addGenreToTracks(ids, genreId)) {
        wxMessageBox(_("Failed to assign genre to the selected tracks."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    // The refreshes below all read the library as it now stands: read it once. The outcome
    // is written after them, so the list's own status text does not hide it.
    const SharedLibraryRead oneRead(this);
    // Outside No-Genre mode the current view is simply shown again. The count in the message is of
    // track ids, which can exceed the number of selected rows when a row stands for several songs.
    if (!audio.browser.NoGenre()) {
        TakeSortFromRadios();
        ShowAvailableList(true);
        PopulateGenreChoice();
        SetStatusText(
            wxString::Format(_("Assigned genre '%s' to %zu track(s)."), wxString::FromUTF8(name), ids.size()),
            0);
        return;
    }
    TakeSortFromRadios();
    ShowAvailableList(true);
    // The row count is only meaningful after the list has been shown again, because the songs just
    // given a genre drop out of it. Say it held 3 songs: assigning to 1 leaves 2 rows and the mode
    // stays, assigning to all 3 leaves none and the window goes back to the genre view.
    if (audio.browser.RowCount() > 0) {
        PopulateGenreChoice();
        SetStatusText(_("Genre assigned. Updated no-genre list."), 0);
        return;
    }
    // Nothing is left without a genre: back to "All Genres" in the current view.
    ReturnToGenreView(0);
    PopulateGenreChoice();
    SetStatusText(_("Genre assigned. No-Genre list is empty; returning to normal view."), 0);
}

// Creating and assigning are separate steps, and a failed assignment does not undo the creation.
// Cancelling the dialog or entering a blank name changes nothing.
void PictavoBaseFrame::CreateGenreForSelection()
{
    if (!db) return;
    const wxString caption = _("Create Genre");
    wxTextEntryDialog ask(this, _("Enter a new genre name:"), caption, wxString(),
                          wxOK | wxCANCEL | wxCENTRE);
    if (ask.ShowModal() != wxID_OK) return;
    const std::string name = TrimmedText(ask.GetValue());
    if (name.empty()) {
        wxMessageBox(_("Name cannot be empty."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    int genreId = -1;
    if (!db->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to create the genre."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    // The name is saved and offered in the genre choice before the selection is looked at, so it
    // is there even when no track can be given it.
    audio.userGenres.push_back(name);
    SaveUserGenres();
    PopulateGenreChoice();
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(this, caption); // the genre stays created
    if (!db->addGenreToTracks(ids, genreId)) {
        wxMessageBox(_("Failed to assign the new genre to the selected tracks."), caption,
                     wxOK | wxICON_ERROR, this);
        return;
    }
    SetStatusText(wxString::Format(_("Created and assigned genre '%s' to %zu track(s)."),
                                   wxString::FromUTF8(name), ids.size()),
                  0);
    // The refreshes below may write their own status text. The outcome is read back here and set
    // again as the last step.
    const wxString status = GetStatusBar() ? GetStatusBar()->GetStatusText(0) : wxString();
    const SharedLibraryRead oneRead(this);
    // "All Genres" in the current view without its drill-down; No-Genre mode stays as it was.
    if (m_genreCombo) {
        // Setting the selection from code raises no event, so the selected genre's id and name are
        // taken over by hand; otherwise they would still describe the previous choice.
        m_genreCombo->SetSelection(0);
        audio.selectedGenreId = GetSelectedGenreId();
        audio.selectedGenreName = m_genreCombo->GetStringSelection().utf8_string();
    }
    lastAudioViewMode = audio.browser.ModeNumber();
    PopulateGenreChoice();
    // The filters go before the list is shown, so that it is filled without them.
    audio.browser.DropFilters();
    ShowAvailableList(true);
    SetStatusText(status, 0);
}

// Offers only genres the selected tracks carry. The name has to be settled before the ids are
// widened, and the write comes before the refreshes that show its result.
void PictavoBaseFrame::RemoveGenreFromSelection()
{
    if (!db) return;
    const wxString caption = _("Remove Genre");
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(this, caption);
    const std::vector<std::string> names = GenreNamesOfTracks(audio.browser.Library(), ids);
    if (names.empty()) {
        wxMessageBox(_("No genres found on the selected items."), caption, wxOK | wxICON_INFORMATION, this);
        return;
    }
    // A single genre is removed without a question. With two or more, the user picks one;
    // cancelling leaves the tracks as they were.
    std::string name = names.front();
    if (names.size() > 1) {
        wxArrayString choices;
        for (const std::string& n : names) choices.push_back(wxString::FromUTF8(n));
        wxSingleChoiceDialog pick(this, _("Select a genre to remove from the selected tracks:"), caption,
                                  choices, nullptr,
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxOK | wxCANCEL | wxCENTRE);
        if (pick.ShowModal() != wxID_OK) return;
        name = pick.GetStringSelection().utf8_string();
        if (name.empty()) return;
    }
    int genreId = -1;
    if (!db->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to resolve the genre to remove."), caption, wxOK | wxICON_ERROR, this);
        return;
    }
    // The view mode and the chosen name decide which tracks are affected, so the selected ids are
    // replaced here. Both the removal and the count in the status text use this new set, which may
    // differ from the selection.
    ids = WidenIdsForGenreRemoval(audio.browser.ModeNumber(), ids, audio.browser.Library(), name);
    if (!db->removeGenreFromTracks(ids, genreId)) {
        wxMessageBox(_("Failed to remove the genre from the selected tracks."), caption, wxOK | wxICON_ERROR,
                     this);
        return;
    }
    const wxString status =
        wxString::Format(_("Removed genre '%s' from %zu track(s)."), wxString::FromUTF8(name), ids.size());
    // Made after the removal, so the one read already shows the tracks without the genre, and it
    // lasts until both refreshes are done.
    const SharedLibraryRead oneRead(this);
    RefreshAudioViews();
    PopulateGenreChoice();
    SetStatusText(status, 0);
}

// Writes nothing and needs no database check, as the names come from the browser's library. Unlike
// the removal, it does not stop when the tracks have no genre: the dialog then opens with an empty
// list.
void PictavoBaseFrame::ViewGenresOfSelection()
{
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(this, _("View Genre"));
    ViewGenresDialog dialog(this, GenreNamesOfTracks(audio.browser.Library(), ids));
    dialog.ShowModal();
}
