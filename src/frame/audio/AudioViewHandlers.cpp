// Handlers of the controls that decide what the available list shows: the view buttons,
// the sort radio boxes, the search box and its Clear button, the genre choice, the
// No-Genre button, Hide Used Songs, the list's selection and its double-click drill-down.
// Each changes the list's state through one operation of the browser, shows the result
// once (ShowAvailableList) and reports in the status bar; no exception leaves a handler.
#include "frame/audio/AudioController.h"

#include "frame/PictavoBaseFrame.h"

#include "audio/AudioViews.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/TextUtil.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

/// Runs a handler body; a failure is logged and reported instead of leaving the handler.
template <typename Body>
void Guarded(wxFrame* frame, const char* what, Body&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string(what) + " failed: " + e.what());
        frame->SetStatusText(wxString::Format(_("%s failed: %s"), what, wxString::FromUTF8(e.what())), 0);
    } catch (...) {
        LoggerUtils::LogError(std::string(what) + " failed.");
        frame->SetStatusText(wxString::Format(_("%s failed."), what), 0);
    }
}

std::size_t ListCount(const VirtualListBox* list)
{
    return list ? list->GetCount() : 0;
}

std::string TrimmedLower(const std::string& text)
{
    const std::string lower = AsciiLower(text);
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = lower.size();
    while (b < e && blank(static_cast<unsigned char>(lower[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(lower[e - 1]))) --e;
    return lower.substr(b, e - b);
}

/// The status line after a drill-down: what the list shows now. In No-Genre mode the rows
/// are the songs without a genre being edited.
wxString DrillDownStatus(const AudioDrillTarget& target, bool noGenre)
{
    const wxString artist = wxString::FromUTF8(target.artist);
    const wxString album = wxString::FromUTF8(target.album);
    const bool albumOpened = !target.album.empty();
    if (noGenre)
        return albumOpened
                   ? wxString::Format(_("Editing genres: songs on '%s' - '%s' without a genre"), artist,
                                      album)
                   : wxString::Format(_("Editing genres: albums for '%s' with unassigned songs"), artist);
    return albumOpened ? wxString::Format(_("Viewing songs for album: %s - %s"), artist, album)
                       : wxString::Format(_("Viewing albums for artist: %s"), artist);
}

} // namespace

void AudioController::ShowAudioView(AudioViewMode mode)
{
    lastViewMode_ = static_cast<int>(mode);
    browser_.ShowView(mode);
    if (browser_.NoGenre()) {
        // The No-Genre songs are those of the library as loaded; its artists and albums are
        // gathered from the library reloaded for "All Genres".
        ShowAvailableList(mode != AudioViewMode::Songs);
        const wxString suffix = wxString::FromUTF8(
            ViewCountSuffix(static_cast<int>(mode), ListCount(view_.m_availableAudioList)));
        const wxString text = mode == AudioViewMode::Songs     ? _("Viewing songs without a genre%s")
                              : mode == AudioViewMode::Artists ? _("Viewing artists with unassigned songs%s")
                                                               : _("Viewing albums with unassigned songs%s");
        view_.SetStatusText(wxString::Format(text, suffix), 0);
        return;
    }
    ShowAvailableList(true);
    ShowGenreStatusLine();
}

void AudioController::OnSongsViewClick(wxCommandEvent&)
{
    Guarded(&view_, "Songs view", [&] { ShowAudioView(AudioViewMode::Songs); });
}

void AudioController::OnArtistsViewClick(wxCommandEvent&)
{
    Guarded(&view_, "Artist view", [&] { ShowAudioView(AudioViewMode::Artists); });
}

void AudioController::OnAlbumsViewClick(wxCommandEvent&)
{
    Guarded(&view_, "Album view", [&] { ShowAudioView(AudioViewMode::Albums); });
}

void AudioController::OnSortByChanged(wxCommandEvent&)
{
    Guarded(&view_, "Sort", [&] {
        TakeSortFromRadios();
        ShowAvailableList(true);
    });
}

void AudioController::OnSortDirectionChanged(wxCommandEvent&)
{
    Guarded(&view_, "Sort", [&] {
        TakeSortFromRadios();
        ShowAvailableList(true);
    });
}

void AudioController::OnAudioSearchText(wxCommandEvent& event)
{
    if (!view_.m_audioSearchText || event.GetEventObject() != view_.m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(&view_, "Search", [&] { SearchLibrary(); });
}

void AudioController::SearchLibrary()
{
    if (browser_.Library().empty()) {
        EnsureAudioDataLoaded();
        if (browser_.Library().empty()) {
            browser_.ShowNothing();
            ShowAvailableList(false);
            view_.SetStatusText(_("No audio to search. Run an audio scan first."), 0);
            return;
        }
    }
    const wxString typed = view_.m_audioSearchText->GetValue();
    browser_.Search(typed.utf8_string());
    ShowAvailableList(false);
    if (TrimmedLower(typed.utf8_string()).empty())
        view_.SetStatusText(_("Search cleared: showing all songs."), 0);
    else
        view_.SetStatusText(wxString::Format(_("Search '%s': %zu match(es)."), typed, browser_.RowCount()),
                            0);
}

// Enter in the search field needs no reaction; the event goes no further.
void AudioController::OnAudioSearchTextEnter(wxCommandEvent&) {}

void AudioController::OnClearAudioSearchClick(wxCommandEvent& event)
{
    if (!view_.m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(&view_, "Clear search", [&] {
        view_.m_audioSearchText->ChangeValue(wxString());
        if (browser_.Library().empty()) EnsureAudioDataLoaded();
        browser_.Search(std::string());
        ShowAvailableList(false);
        if (view_.m_availableAudioList) view_.m_availableAudioList->SetSelection(wxNOT_FOUND);
        parts_.Generated().UpdateSelectedAudioDuration();
        view_.SetStatusText(_("Search cleared: showing all songs."), 0);
        view_.m_audioSearchText->SetFocus();
    });
}

void AudioController::OnGenreFilterChanged(wxCommandEvent&)
{
    Guarded(&view_, "Genre filter", [&] {
        browser_.ChooseGenre();
        ShowAvailableList(true);
        RememberChosenGenre();
        ShowGenreStatusLine();
    });
}

void AudioController::ReturnToGenreView(int genreItem)
{
    if (view_.m_genreCombo) {
        view_.m_genreCombo->Enable();
        if (genreItem >= 0 && static_cast<unsigned>(genreItem) < view_.m_genreCombo->GetCount())
            view_.m_genreCombo->SetSelection(genreItem);
    }
    browser_.SetNoGenre(false);
    lastViewMode_ = browser_.ModeNumber();
    ShowAvailableList(true);
    RememberChosenGenre();
}

void AudioController::OnNoGenreModeClick(wxCommandEvent& event)
{
    if (!view_.m_noGenreButton) {
        event.Skip();
        return;
    }
    if (view_.m_availableAudioList) view_.m_availableAudioList->Freeze();
    Guarded(&view_, "No-Genre mode", [&] {
        if (!browser_.NoGenre()) {
            browser_.SetNoGenre(true);
            ShowAvailableList(true);
            view_.SetStatusText(_("No-Genre mode ON"), 0);
            return;
        }
        // Back to the genre chosen before No-Genre mode, in the same view.
        int item = 0;
        if (selectedGenreId_ >= 1) {
            const auto& ids = genreComboIds_;
            const auto it = std::find(ids.begin(), ids.end(), selectedGenreId_);
            if (it != ids.end()) item = static_cast<int>(it - ids.begin()) + 1;
        }
        ReturnToGenreView(item);
        view_.SetStatusText(_("No-Genre mode OFF"), 0);
    });
    if (view_.m_availableAudioList) view_.m_availableAudioList->Thaw();
    event.Skip();
}

void AudioController::OnHideUsedSongsChanged(wxCommandEvent&)
{
    Guarded(&view_, "Hide Used Songs", [&] {
        hideUsedSongs_ = view_.m_hideUsedSongsCheck && view_.m_hideUsedSongsCheck->GetValue();
        // The artist and album rows count used songs either way; only songs can hide.
        if (browser_.Mode() != AudioViewMode::Songs) return;
        browser_.Refresh();
        ShowAvailableList(true);
    });
}

void AudioController::OnAvailableAudioDoubleClick(wxCommandEvent& event)
{
    wxArrayInt selections;
    if (!view_.m_availableAudioList || view_.m_availableAudioList->GetSelections(selections) == 0) {
        event.Skip();
        return;
    }
    const int first = selections[0];
    bool handled = true;
    Guarded(&view_, "Double-click", [&] {
        const bool noGenre = browser_.NoGenre();
        if (browser_.Mode() == AudioViewMode::Songs) {
            if (noGenre) {
                view_.SetStatusText(_("No-Genre mode: double-click ignored in Songs view"), 0);
                return;
            }
            // Double-clicked songs go to the generated list the way "Add Selected" takes them,
            // and the status bar says how many went.
            parts_.Generated().AddSelectedSongs(true);
            return;
        }
        // The group behind the row names the artist (and album) exactly, also one whose
        // name holds " - ".
        const std::optional<AudioDrillTarget> target = browser_.DrillDown(first);
        if (!target) {
            handled = noGenre;
            return;
        }
        // Outside No-Genre mode the drill-down lists the chosen genre's songs as they now are.
        ShowAvailableList(!noGenre);
        view_.SetStatusText(DrillDownStatus(*target, noGenre), 0);
    });
    if (!handled) event.Skip();
}

void AudioController::OnAvailableListBoxSelect(wxCommandEvent& event)
{
    Guarded(&view_, "Selection", [&] {
        parts_.Generated().UpdateSelectedAudioDuration();
        wxArrayInt selections;
        if (browser_.Mode() == AudioViewMode::Songs && view_.m_availableAudioList &&
            view_.m_availableAudioList->GetSelections(selections) == 0) {
            parts_.Playback().SetQueue({}, -1);
        }
    });
    event.Skip();
}
