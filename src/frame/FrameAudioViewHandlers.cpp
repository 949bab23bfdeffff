// Handlers of the controls that decide what the available list shows: the view buttons,
// the sort radio boxes, the search box and its Clear button, the genre choice, the
// No-Genre button, Hide Used Songs, the list's selection and its double-click drill-down.
// Each changes the list's state through one operation of the browser, shows the result
// once (ShowAvailableList) and reports in the status bar; no exception leaves a handler.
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
void Guarded(PictavoBaseFrame* frame, const char* what, Body&& body)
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

void PictavoBaseFrame::ShowAudioView(AudioViewMode mode)
{
    lastAudioViewMode = static_cast<int>(mode);
    audio.browser.ShowView(mode);
    if (audio.browser.NoGenre()) {
        // The No-Genre songs are those of the library as loaded; its artists and albums are
        // gathered from the library reloaded for "All Genres".
        ShowAvailableList(mode != AudioViewMode::Songs);
        const wxString suffix =
            wxString::FromUTF8(ViewCountSuffix(static_cast<int>(mode), ListCount(m_availableAudioList)));
        const wxString text = mode == AudioViewMode::Songs     ? _("Viewing songs without a genre%s")
                              : mode == AudioViewMode::Artists ? _("Viewing artists with unassigned songs%s")
                                                               : _("Viewing albums with unassigned songs%s");
        SetStatusText(wxString::Format(text, suffix), 0);
        return;
    }
    ShowAvailableList(true);
    ShowGenreStatusLine();
}

void PictavoBaseFrame::OnSongsViewClick(wxCommandEvent&)
{
    Guarded(this, "Songs view", [&] { ShowAudioView(AudioViewMode::Songs); });
}

void PictavoBaseFrame::OnArtistsViewClick(wxCommandEvent&)
{
    Guarded(this, "Artist view", [&] { ShowAudioView(AudioViewMode::Artists); });
}

void PictavoBaseFrame::OnAlbumsViewClick(wxCommandEvent&)
{
    Guarded(this, "Album view", [&] { ShowAudioView(AudioViewMode::Albums); });
}

void PictavoBaseFrame::OnSortByChanged(wxCommandEvent&)
{
    Guarded(this, "Sort", [&] {
        TakeSortFromRadios();
        ShowAvailableList(true);
    });
}

void PictavoBaseFrame::OnSortDirectionChanged(wxCommandEvent&)
{
    Guarded(this, "Sort", [&] {
        TakeSortFromRadios();
        ShowAvailableList(true);
    });
}

void PictavoBaseFrame::OnAudioSearchText(wxCommandEvent& event)
{
    if (!m_audioSearchText || event.GetEventObject() != m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(this, "Search", [&] {
        if (audio.browser.Library().empty()) {
            EnsureAudioDataLoaded();
            if (audio.browser.Library().empty()) {
                audio.browser.ShowNothing();
                ShowAvailableList(false);
                SetStatusText(_("No audio to search. Run an audio scan first."), 0);
                return;
            }
        }
        const wxString typed = m_audioSearchText->GetValue();
        audio.browser.Search(typed.utf8_string());
        ShowAvailableList(false);
        if (TrimmedLower(typed.utf8_string()).empty())
            SetStatusText(_("Search cleared: showing all songs."), 0);
        else
            SetStatusText(wxString::Format(_("Search '%s': %zu match(es)."), typed, audio.browser.RowCount()),
                          0);
    });
}

// Enter in the search field needs no reaction; the event goes no further.
void PictavoBaseFrame::OnAudioSearchTextEnter(wxCommandEvent&) {}

void PictavoBaseFrame::OnClearAudioSearchClick(wxCommandEvent& event)
{
    if (!m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(this, "Clear search", [&] {
        m_audioSearchText->ChangeValue(wxString());
        if (audio.browser.Library().empty()) EnsureAudioDataLoaded();
        audio.browser.Search(std::string());
        ShowAvailableList(false);
        if (m_availableAudioList) m_availableAudioList->SetSelection(wxNOT_FOUND);
        Generated().UpdateSelectedAudioDuration();
        SetStatusText(_("Search cleared: showing all songs."), 0);
        m_audioSearchText->SetFocus();
    });
}

void PictavoBaseFrame::OnGenreFilterChanged(wxCommandEvent&)
{
    Guarded(this, "Genre filter", [&] {
        audio.browser.ChooseGenre();
        ShowAvailableList(true);
        audio.selectedGenreId = GetSelectedGenreId();
        if (m_genreCombo && m_genreCombo->GetSelection() != wxNOT_FOUND)
            audio.selectedGenreName = m_genreCombo->GetStringSelection().utf8_string();
        ShowGenreStatusLine();
    });
}

void PictavoBaseFrame::ReturnToGenreView(int genreItem)
{
    if (m_genreCombo) {
        m_genreCombo->Enable();
        if (genreItem >= 0 && static_cast<unsigned>(genreItem) < m_genreCombo->GetCount())
            m_genreCombo->SetSelection(genreItem);
    }
    audio.browser.SetNoGenre(false);
    lastAudioViewMode = audio.browser.ModeNumber();
    ShowAvailableList(true);
    if (m_genreCombo) {
        audio.selectedGenreId = GetSelectedGenreId();
        if (m_genreCombo->GetSelection() != wxNOT_FOUND)
            audio.selectedGenreName = m_genreCombo->GetStringSelection().utf8_string();
    }
}

void PictavoBaseFrame::OnNoGenreModeClick(wxCommandEvent& event)
{
    if (!m_noGenreButton) {
        event.Skip();
        return;
    }
    if (m_availableAudioList) m_availableAudioList->Freeze();
    Guarded(this, "No-Genre mode", [&] {
        if (!audio.browser.NoGenre()) {
            audio.browser.SetNoGenre(true);
            ShowAvailableList(true);
            SetStatusText(_("No-Genre mode ON"), 0);
            return;
        }
        // Back to the genre chosen before No-Genre mode, in the same view.
        int item = 0;
        if (audio.selectedGenreId >= 1) {
            const auto& ids = audio.genreComboIds;
            const auto it = std::find(ids.begin(), ids.end(), audio.selectedGenreId);
            if (it != ids.end()) item = static_cast<int>(it - ids.begin()) + 1;
        }
        ReturnToGenreView(item);
        SetStatusText(_("No-Genre mode OFF"), 0);
    });
    if (m_availableAudioList) m_availableAudioList->Thaw();
    event.Skip();
}

void PictavoBaseFrame::OnHideUsedSongsChanged(wxCommandEvent&)
{
    Guarded(this, "Hide Used Songs", [&] {
        hideUsedSongs = m_hideUsedSongsCheck && m_hideUsedSongsCheck->GetValue();
        // The artist and album rows count used songs either way; only songs can hide.
        if (audio.browser.Mode() != AudioViewMode::Songs) return;
        audio.browser.Refresh();
        ShowAvailableList(true);
    });
}

void PictavoBaseFrame::OnAvailableAudioDoubleClick(wxCommandEvent& event)
{
    wxArrayInt selections;
    if (!m_availableAudioList || m_availableAudioList->GetSelections(selections) == 0) {
        event.Skip();
        return;
    }
    const int first = selections[0];
    bool handled = true;
    Guarded(this, "Double-click", [&] {
        const bool noGenre = audio.browser.NoGenre();
        if (audio.browser.Mode() == AudioViewMode::Songs) {
            if (noGenre) {
                SetStatusText(_("No-Genre mode: double-click ignored in Songs view"), 0);
                return;
            }
            // Double-clicked songs go to the generated list the way "Add Selected" takes them,
            // and the status bar says how many went.
            Generated().AddSelectedSongs(true);
            return;
        }
        // The group behind the row names the artist (and album) exactly, also one whose
        // name holds " - ".
        const std::optional<AudioDrillTarget> target = audio.browser.DrillDown(first);
        if (!target) {
            handled = noGenre;
            return;
        }
        // Outside No-Genre mode the drill-down lists the chosen genre's songs as they now are.
        ShowAvailableList(!noGenre);
        SetStatusText(DrillDownStatus(*target, noGenre), 0);
    });
    if (!handled) event.Skip();
}

void PictavoBaseFrame::OnAvailableListBoxSelect(wxCommandEvent& event)
{
    Guarded(this, "Selection", [&] {
        Generated().UpdateSelectedAudioDuration();
        wxArrayInt selections;
        if (audio.browser.Mode() == AudioViewMode::Songs && m_availableAudioList &&
            m_availableAudioList->GetSelections(selections) == 0) {
            Playback().SetQueue({}, -1);
        }
    });
    event.Skip();
}
