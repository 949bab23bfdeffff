// The genre commands of the available list's context menu: assign a genre from the
// submenu, create one and assign it, remove one from the selection, and show the genres
// behind the selection. Each writes through the data layer at once and refreshes the list;
// the rules (which songs, which names) are in audio/AvailableAudioMenu.
#include "frame/audio/AudioController.h"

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

void NoTrackIdsBox(wxWindow* parent, const wxString& caption)
{
    wxMessageBox(_("Selected items do not carry track identifiers."), caption, wxOK | wxICON_WARNING, parent);
}

std::string TrimmedText(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true).Trim(false);
    return copy.utf8_string();
}

/// The one genre of the selection, or the one the user picks among several; "" when the
/// user cancelled.
std::string PickGenreToRemove(wxWindow* parent, const std::vector<std::string>& names,
                              const wxString& caption)
{
    if (names.size() == 1) return names.front();
    wxArrayString choices;
    for (const std::string& n : names) choices.push_back(wxString::FromUTF8(n));
    wxSingleChoiceDialog pick(parent, _("Select a genre to remove from the selected tracks:"), caption,
                              choices, nullptr,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxOK | wxCANCEL | wxCENTRE);
    if (pick.ShowModal() != wxID_OK) return std::string();
    return pick.GetStringSelection().utf8_string();
}

} // namespace

void AudioController::AssignGenreFromMenu(int id)
{
    const wxString caption = _("Assign Genre");
    const std::string name = GenreNameForMenuId(id, genreMenuNames_);
    if (name.empty()) return;
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(&view_, caption);
    if (!db_) {
        wxMessageBox(_("Database manager unavailable."), caption, wxOK | wxICON_ERROR, &view_);
        return;
    }
    int genreId = -1;
    if (!db_->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to create or resolve the genre."), caption, wxOK | wxICON_ERROR, &view_);
        return;
    }
    if (!db_->addGenreToTracks(ids, genreId)) {
        wxMessageBox(_("Failed to assign genre to the selected tracks."), caption, wxOK | wxICON_ERROR,
                     &view_);
        return;
    }
    ShowAssignedGenre(name, ids.size());
}

void AudioController::ShowAssignedGenre(const std::string& name, std::size_t tracks)
{
    // The refreshes below all read the library as it now stands: read it once. The outcome
    // is written after them, so the list's own status text does not hide it.
    const SharedLibraryRead oneRead(*this);
    if (!browser_.NoGenre()) {
        TakeSortFromRadios();
        ShowAvailableList(true);
        PopulateGenreChoice();
        view_.SetStatusText(
            wxString::Format(_("Assigned genre '%s' to %zu track(s)."), wxString::FromUTF8(name), tracks), 0);
        return;
    }
    TakeSortFromRadios();
    ShowAvailableList(true);
    if (browser_.RowCount() > 0) {
        PopulateGenreChoice();
        view_.SetStatusText(_("Genre assigned. Updated no-genre list."), 0);
        return;
    }
    // Nothing is left without a genre: back to "All Genres" in the current view.
    ReturnToGenreView(0);
    PopulateGenreChoice();
    view_.SetStatusText(_("Genre assigned. No-Genre list is empty; returning to normal view."), 0);
}

void AudioController::CreateGenreForSelection()
{
    if (!db_) return;
    const wxString caption = _("Create Genre");
    wxTextEntryDialog ask(&view_, _("Enter a new genre name:"), caption, wxString(),
                          wxOK | wxCANCEL | wxCENTRE);
    if (ask.ShowModal() != wxID_OK) return;
    const std::string name = TrimmedText(ask.GetValue());
    if (name.empty()) {
        wxMessageBox(_("Name cannot be empty."), caption, wxOK | wxICON_ERROR, &view_);
        return;
    }
    int genreId = -1;
    if (!db_->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to create the genre."), caption, wxOK | wxICON_ERROR, &view_);
        return;
    }
    used_->UserGenres().push_back(name);
    used_->SaveUserGenres();
    PopulateGenreChoice();
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(&view_, caption); // the genre stays created
    if (!db_->addGenreToTracks(ids, genreId)) {
        wxMessageBox(_("Failed to assign the new genre to the selected tracks."), caption,
                     wxOK | wxICON_ERROR, &view_);
        return;
    }
    view_.SetStatusText(wxString::Format(_("Created and assigned genre '%s' to %zu track(s)."),
                                         wxString::FromUTF8(name), ids.size()),
                        0);
    ShowCreatedGenre();
}

void AudioController::ShowCreatedGenre()
{
    const wxString status = view_.GetStatusBar() ? view_.GetStatusBar()->GetStatusText(0) : wxString();
    const SharedLibraryRead oneRead(*this);
    // "All Genres" in the current view without its drill-down; No-Genre mode stays as it was.
    if (view_.m_genreCombo) {
        view_.m_genreCombo->SetSelection(0);
        selectedGenreId_ = GetSelectedGenreId();
        selectedGenreName_ = view_.m_genreCombo->GetStringSelection().utf8_string();
    }
    lastViewMode_ = browser_.ModeNumber();
    PopulateGenreChoice();
    browser_.DropFilters();
    ShowAvailableList(true);
    view_.SetStatusText(status, 0);
}

void AudioController::RemoveGenreFromSelection()
{
    if (!db_) return;
    const wxString caption = _("Remove Genre");
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(&view_, caption);
    const std::vector<std::string> names = GenreNamesOfTracks(browser_.Library(), ids);
    if (names.empty()) {
        wxMessageBox(_("No genres found on the selected items."), caption, wxOK | wxICON_INFORMATION, &view_);
        return;
    }
    const std::string name = PickGenreToRemove(&view_, names, caption);
    if (name.empty()) return;
    int genreId = -1;
    if (!db_->getOrCreateGenreId(name, genreId) || genreId <= 0) {
        wxMessageBox(_("Failed to resolve the genre to remove."), caption, wxOK | wxICON_ERROR, &view_);
        return;
    }
    ids = WidenIdsForGenreRemoval(browser_.ModeNumber(), ids, browser_.Library(), name);
    if (!db_->removeGenreFromTracks(ids, genreId)) {
        wxMessageBox(_("Failed to remove the genre from the selected tracks."), caption, wxOK | wxICON_ERROR,
                     &view_);
        return;
    }
    const wxString status =
        wxString::Format(_("Removed genre '%s' from %zu track(s)."), wxString::FromUTF8(name), ids.size());
    const SharedLibraryRead oneRead(*this);
    RefreshAudioViews();
    PopulateGenreChoice();
    view_.SetStatusText(status, 0);
}

void AudioController::ViewGenresOfSelection()
{
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    if (ids.empty()) return NoTrackIdsBox(&view_, _("View Genre"));
    ViewGenresDialog dialog(&view_, GenreNamesOfTracks(browser_.Library(), ids));
    dialog.ShowModal();
}
