// The genre side of the available list: the genre choice and its refill, the chosen
// genre's id, the No-Genre button, and the status line the genre and view buttons write.
#include "frame/audio/AudioController.h"

#include "gui/BaseFrame.h"

#include "audio/AudioViews.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "database/DatabaseManager.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <algorithm>
#include <unordered_set>

void AudioController::PopulateGenreChoice()
{
    if (!view_.m_genreCombo) return;
    const std::string previous = view_.m_genreCombo->GetSelection() != wxNOT_FOUND
                                     ? view_.m_genreCombo->GetStringSelection().utf8_string()
                                     : selectedGenreName_;

    std::unordered_set<int> assigned;
    try {
        if (db_) {
            db_->initAudioDB();
            assigned = db_->getAssignedGenreIds();
        }
    } catch (...) {
        // Unreadable assignments are taken from the loaded library below.
    }
    if (assigned.empty()) {
        if (browser_.Library().empty()) EnsureAudioDataLoaded();
        assigned = CollectAssignedGenreIds(browser_.Library());
    }
    std::vector<std::pair<int, std::string>> genres;
    try {
        if (db_) genres = db_->getAllGenres();
    } catch (...) {
        genres.clear(); // only "All Genres" is offered
    }

    ShowGenreChoice(BuildGenreChoice(genres, assigned, previous));
}

void AudioController::ShowGenreChoice(const GenreChoice& choice)
{
    view_.m_genreCombo->Freeze();
    view_.m_genreCombo->Clear();
    wxArrayString items;
    for (const std::string& item : choice.items) items.push_back(wxString::FromUTF8(item));
    view_.m_genreCombo->Append(items);
    genreComboIds_ = choice.ids;
    view_.m_genreCombo->SetSelection(choice.selection);
    view_.m_genreCombo->Thaw();
    // The box was measured for the names it held before: a longer name would be cut
    // ("Rock & Roll Classics" shown as "Rock & Roll"). Measured again for these, and its
    // row laid out again to give it that room.
    int longest = 0;
    for (const wxString& item : items) longest = std::max(longest, view_.m_genreCombo->GetTextExtent(item).x);
    // Beside the text: the field's margins and the drop-down button, about three lines high;
    // never narrower than the toolkit itself asks for the box.
    view_.m_genreCombo->SetMinSize(wxDefaultSize);
    view_.m_genreCombo->InvalidateBestSize();
    const int width = longest + 3 * view_.m_genreCombo->GetCharHeight();
    if (width > view_.m_genreCombo->GetBestSize().x)
        view_.m_genreCombo->SetMinSize(wxSize(width, wxDefaultCoord));
    if (wxWindow* page = view_.m_genreCombo->GetParent()) page->Layout();
    selectedGenreName_ = choice.items[static_cast<std::size_t>(choice.selection)];
    selectedGenreId_ = GetSelectedGenreId();
}

int AudioController::GetSelectedGenreId()
{
    if (!view_.m_genreCombo) return -1;
    const int selection = view_.m_genreCombo->GetSelection();
    if (selection <= 0) return -1;
    const auto slot = static_cast<std::size_t>(selection - 1);
    if (slot < genreComboIds_.size() && genreComboIds_[slot] >= 1) return genreComboIds_[slot];
    try {
        const std::string name =
            view_.m_genreCombo->GetString(static_cast<unsigned>(selection)).utf8_string();
        int id = -1;
        if (!name.empty() && db_ && db_->getOrCreateGenreId(name, id) && id >= 1) return id;
    } catch (...) {
        // An unknown genre reads as "All Genres".
    }
    return -1;
}

void AudioController::RememberChosenGenre()
{
    if (!view_.m_genreCombo) return;
    selectedGenreId_ = GetSelectedGenreId();
    if (view_.m_genreCombo->GetSelection() != wxNOT_FOUND)
        selectedGenreName_ = view_.m_genreCombo->GetStringSelection().utf8_string();
}

void AudioController::UpdateNoGenreButton()
{
    if (!view_.m_noGenreButton) return;
    if (CountNoGenreRows(browser_.Library(), browser_.ModeNumber()) == 0) {
        view_.m_noGenreButton->Disable();
        view_.m_noGenreButton->SetBackgroundColour(wxColour(255, 255, 255));
    } else {
        view_.m_noGenreButton->Enable();
        view_.m_noGenreButton->SetBackgroundColour(browser_.NoGenre() ? wxColour(0, 230, 0)
                                                                      : wxColour(232, 226, 0));
    }
    view_.m_noGenreButton->Refresh();
}

void AudioController::ShowGenreStatusLine()
{
    const std::string genre = view_.m_genreCombo && view_.m_genreCombo->GetSelection() != wxNOT_FOUND
                                  ? view_.m_genreCombo->GetStringSelection().utf8_string()
                                  : std::string("All Genres");
    double used = 0.0;
    if (settings_.Values().useUniqueSongs)
        for (const AudioTrack& t : browser_.Library())
            if (used_->IsSongUsed(t)) used += t.duration;
    const std::size_t rows = view_.m_availableAudioList ? view_.m_availableAudioList->GetCount() : 0;
    view_.SetStatusText(wxString::FromUTF8(FormatGenreStatusLine(
                            genre, SumTrackDurations(browser_.Library()), used,
                            settings_.Values().useUniqueSongs, ViewCountSuffix(browser_.ModeNumber(), rows))),
                        0);
}
