// The genre side of the available list: the genre choice and its refill, the chosen
// genre's id, the No-Genre button, and the status line the genre and view buttons write.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioViews.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <algorithm>
#include <unordered_set>

void PictavoBaseFrame::PopulateGenreChoice()
{
    if (!m_genreCombo) return;
    const std::string previous = m_genreCombo->GetSelection() != wxNOT_FOUND
                                     ? m_genreCombo->GetStringSelection().utf8_string()
                                     : audio.selectedGenreName;

    std::unordered_set<int> assigned;
    try {
        if (db) {
            db->initAudioDB();
            assigned = db->getAssignedGenreIds();
        }
    } catch (...) {
        // Unreadable assignments are taken from the loaded library below.
    }
    if (assigned.empty()) {
        if (audio.browser.Library().empty()) EnsureAudioDataLoaded();
        assigned = CollectAssignedGenreIds(audio.browser.Library());
    }
    std::vector<std::pair<int, std::string>> genres;
    try {
        if (db) genres = db->getAllGenres();
    } catch (...) {
        genres.clear(); // only "All Genres" is offered
    }

    ShowGenreChoice(BuildGenreChoice(genres, assigned, previous));
}

void PictavoBaseFrame::ShowGenreChoice(const GenreChoice& choice)
{
    m_genreCombo->Freeze();
    m_genreCombo->Clear();
    wxArrayString items;
    for (const std::string& item : choice.items) items.push_back(wxString::FromUTF8(item));
    m_genreCombo->Append(items);
    audio.genreComboIds = choice.ids;
    m_genreCombo->SetSelection(choice.selection);
    m_genreCombo->Thaw();
    // The box was measured for the names it held before: a longer name would be cut
    // ("Rock & Roll Classics" shown as "Rock & Roll"). Measured again for these, and its
    // row laid out again to give it that room.
    int longest = 0;
    for (const wxString& item : items) longest = std::max(longest, m_genreCombo->GetTextExtent(item).x);
    // Beside the text: the field's margins and the drop-down button, about three lines high;
    // never narrower than the toolkit itself asks for the box.
    m_genreCombo->SetMinSize(wxDefaultSize);
    m_genreCombo->InvalidateBestSize();
    const int width = longest + 3 * m_genreCombo->GetCharHeight();
    if (width > m_genreCombo->GetBestSize().x) m_genreCombo->SetMinSize(wxSize(width, wxDefaultCoord));
    if (wxWindow* page = m_genreCombo->GetParent()) page->Layout();
    audio.selectedGenreName = choice.items[static_cast<std::size_t>(choice.selection)];
    audio.selectedGenreId = GetSelectedGenreId();
}

int PictavoBaseFrame::GetSelectedGenreId()
{
    if (!m_genreCombo) return -1;
    const int selection = m_genreCombo->GetSelection();
    if (selection <= 0) return -1;
    const auto slot = static_cast<std::size_t>(selection - 1);
    if (slot < audio.genreComboIds.size() && audio.genreComboIds[slot] >= 1) return audio.genreComboIds[slot];
    try {
        const std::string name = m_genreCombo->GetString(static_cast<unsigned>(selection)).utf8_string();
        int id = -1;
        if (!name.empty() && db && db->getOrCreateGenreId(name, id) && id >= 1) return id;
    } catch (...) {
        // An unknown genre reads as "All Genres".
    }
    return -1;
}

void PictavoBaseFrame::UpdateNoGenreButton()
{
    if (!m_noGenreButton) return;
    if (CountNoGenreRows(audio.browser.Library(), audio.browser.ModeNumber()) == 0) {
        m_noGenreButton->Disable();
        m_noGenreButton->SetBackgroundColour(wxColour(255, 255, 255));
    } else {
        m_noGenreButton->Enable();
        m_noGenreButton->SetBackgroundColour(audio.browser.NoGenre() ? wxColour(0, 230, 0)
                                                                     : wxColour(232, 226, 0));
    }
    m_noGenreButton->Refresh();
}

void PictavoBaseFrame::ShowGenreStatusLine()
{
    const std::string genre = m_genreCombo && m_genreCombo->GetSelection() != wxNOT_FOUND
                                  ? m_genreCombo->GetStringSelection().utf8_string()
                                  : std::string("All Genres");
    double used = 0.0;
    if (Prefs().useUniqueSongs)
        for (const AudioTrack& t : audio.browser.Library())
            if (IsSongUsed(t)) used += t.duration;
    const std::size_t rows = m_availableAudioList ? m_availableAudioList->GetCount() : 0;
    SetStatusText(wxString::FromUTF8(FormatGenreStatusLine(
                      genre, SumTrackDurations(audio.browser.Library()), used, Prefs().useUniqueSongs,
                      ViewCountSuffix(audio.browser.ModeNumber(), rows))),
                  0);
}
