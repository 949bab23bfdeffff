// Handlers of the controls that decide what the available list shows: the view buttons,
// the sort radio boxes, the search box and its Clear button, the genre choice, the
// No-Genre button, Hide Used Songs, the list's selection and its double-click drill-down.
// Each gathers the window's state, asks the view rules to rebuild and reports in the
// status bar; no exception leaves a handler.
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

} // namespace

bool PictavoBaseFrame::ParseSelectedAvailableRow(bool albumRow, std::string& artist, std::string& album) const
{
    artist.clear();
    album.clear();
    if (!m_availableAudioList) return false;
    wxArrayInt selections;
    if (m_availableAudioList->GetSelections(selections) == 0) return false;
    const int row = selections[0];
    if (row < 0 || static_cast<unsigned>(row) >= m_availableAudioList->GetCount()) return false;
    return ParseAvailableRowText(m_availableAudioList->GetString(static_cast<unsigned>(row)).utf8_string(),
                                 albumRow, artist, album);
}

void PictavoBaseFrame::ShowAudioView(int viewMode)
{
    audio.audioViewMode = viewMode;
    lastAudioViewMode = viewMode;
    audio.artistFilter.reset();
    audio.albumFilter.reset();
    if (audio.noGenreMode) {
        if (viewMode == 0) {
            BuildNoGenreRows();
            RenderNoGenreList();
        } else {
            RefreshAudioViewKeepMode();
        }
        UpdateNoGenreButton();
        const wxString suffix =
            wxString::FromUTF8(ViewCountSuffix(viewMode, ListCount(m_availableAudioList)));
        const wxString text = viewMode == 0   ? _("Viewing songs without a genre%s")
                              : viewMode == 1 ? _("Viewing artists with unassigned songs%s")
                                              : _("Viewing albums with unassigned songs%s");
        SetStatusText(wxString::Format(text, suffix), 0);
        return;
    }
    PopulateAvailableAudioList(this, viewMode, false);
    UpdateSelectedAudioDuration();
    UpdateNoGenreButton();
    ShowGenreStatusLine();
}

void PictavoBaseFrame::OnSongsViewClick(wxCommandEvent&)
{
    Guarded(this, "Songs view", [&] { ShowAudioView(0); });
}

void PictavoBaseFrame::OnArtistsViewClick(wxCommandEvent&)
{
    Guarded(this, "Artist view", [&] { ShowAudioView(1); });
}

void PictavoBaseFrame::OnAlbumsViewClick(wxCommandEvent&)
{
    Guarded(this, "Album view", [&] { ShowAudioView(2); });
}

void PictavoBaseFrame::OnSortByChanged(wxCommandEvent&)
{
    Guarded(this, "Sort", [&] {
        RefreshAudioViewKeepMode();
        UpdateSelectedAudioDuration();
    });
}

void PictavoBaseFrame::OnSortDirectionChanged(wxCommandEvent&)
{
    Guarded(this, "Sort", [&] {
        RefreshAudioViewKeepMode();
        UpdateSelectedAudioDuration();
    });
}

void PictavoBaseFrame::OnAudioSearchText(wxCommandEvent& event)
{
    if (!m_audioSearchText || event.GetEventObject() != m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(this, "Search", [&] {
        if (audio.audioLibrary.empty()) {
            EnsureAudioDataLoaded();
            if (audio.audioLibrary.empty()) {
                audio.audioView.clear();
                audio.audioGroupRows.clear();
                ShowAvailableRows({});
                SetStatusText(_("No audio to search. Run an audio scan first."), 0);
                return;
            }
        }
        const wxString typed = m_audioSearchText->GetValue();
        audio.audioViewMode = 0;
        audio.artistFilter.reset();
        audio.albumFilter.reset();
        RebuildAudioView();
        RenderAudioList();
        UpdateSelectedAudioDuration();
        if (TrimmedLower(typed.utf8_string()).empty())
            SetStatusText(_("Search cleared: showing all songs."), 0);
        else
            SetStatusText(wxString::Format(_("Search '%s': %zu match(es)."), typed, audio.audioView.size()),
                          0);
    });
}

void PictavoBaseFrame::OnClearAudioSearchClick(wxCommandEvent& event)
{
    if (!m_audioSearchText) {
        event.Skip();
        return;
    }
    Guarded(this, "Clear search", [&] {
        m_audioSearchText->ChangeValue(wxString());
        if (audio.audioLibrary.empty()) EnsureAudioDataLoaded();
        audio.audioViewMode = 0;
        audio.artistFilter.reset();
        audio.albumFilter.reset();
        RebuildAudioView();
        RenderAudioList();
        if (m_availableAudioList) m_availableAudioList->SetSelection(wxNOT_FOUND);
        UpdateSelectedAudioDuration();
        SetStatusText(_("Search cleared: showing all songs."), 0);
        m_audioSearchText->SetFocus();
    });
}

void PictavoBaseFrame::OnGenreFilterChanged(wxCommandEvent&)
{
    Guarded(this, "Genre filter", [&] {
        audio.noGenreMode = false;
        PopulateAvailableAudioList(this, audio.audioViewMode, false);
        UpdateSelectedAudioDuration();
        UpdateNoGenreButton();
        audio.selectedGenreId = GetSelectedGenreId();
        if (m_genreCombo && m_genreCombo->GetSelection() != wxNOT_FOUND)
            audio.selectedGenreName = m_genreCombo->GetStringSelection().utf8_string();
        ShowGenreStatusLine();
    });
}

void PictavoBaseFrame::OnNoGenreModeClick(wxCommandEvent& event)
{
    if (!m_noGenreButton) {
        event.Skip();
        return;
    }
    if (m_availableAudioList) m_availableAudioList->Freeze();
    Guarded(this, "No-Genre mode", [&] {
        audio.artistFilter.reset();
        audio.albumFilter.reset();
        if (!audio.noGenreMode) {
            audio.noGenreMode = true;
            if (m_genreCombo) {
                m_genreCombo->SetSelection(0);
                m_genreCombo->Disable();
            }
            RefreshAudioViewKeepMode();
            UpdateNoGenreButton();
            SetStatusText(_("No-Genre mode ON"), 0);
            return;
        }
        audio.noGenreMode = false;
        audio.audioGroupRows.clear();
        audio.audioView.clear();
        ShowAvailableRows({});
        if (m_genreCombo) {
            m_genreCombo->Enable();
            int item = 0;
            if (audio.selectedGenreId >= 1) {
                const auto& ids = audio.genreComboIds;
                const auto it = std::find(ids.begin(), ids.end(), audio.selectedGenreId);
                if (it != ids.end()) item = static_cast<int>(it - ids.begin()) + 1;
            }
            if (static_cast<unsigned>(item) < m_genreCombo->GetCount()) m_genreCombo->SetSelection(item);
            wxCommandEvent genre(wxEVT_COMBOBOX);
            OnGenreFilterChanged(genre);
        }
        wxCommandEvent view(wxEVT_BUTTON);
        if (audio.audioViewMode == 1)
            OnArtistsViewClick(view);
        else if (audio.audioViewMode == 2)
            OnAlbumsViewClick(view);
        else
            OnSongsViewClick(view);
        UpdateNoGenreButton();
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
        if (audio.audioViewMode != 0) return;
        PopulateAvailableAudioList(this, 0, audio.noGenreMode);
        UpdateSelectedAudioDuration();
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
    const auto groupAt = [&](int i) -> const AudioGroupRow* {
        return i >= 0 && static_cast<std::size_t>(i) < audio.audioGroupRows.size() ? &audio.audioGroupRows[i]
                                                                                   : nullptr;
    };
    const auto trackAt = [&](int i) -> const AudioTrack* {
        return i >= 0 && static_cast<std::size_t>(i) < audio.audioView.size() ? &audio.audioView[i] : nullptr;
    };
    bool handled = true;
    Guarded(this, "Double-click", [&] {
        std::string artist, album;
        const int mode = audio.audioViewMode;
        if (mode == 0) {
            if (audio.noGenreMode) {
                SetStatusText(_("No-Genre mode: double-click ignored in Songs view"), 0);
                return;
            }
            // Double-clicked songs go to the generated list the way "Add Selected" takes them,
            // and the status bar says how many went.
            AddSelectedSongs(true);
            return;
        }
        if (mode == 1) {
            // The group row behind the list row names the artist exactly, also one whose
            // name holds " - "; the row text is read only when there is none.
            if (const AudioGroupRow* g = groupAt(first)) artist = g->artist;
            if (artist.empty()) ParseSelectedAvailableRow(false, artist, album);
            if (artist.empty() && !audio.noGenreMode)
                if (const AudioTrack* t = trackAt(first)) artist = t->title.empty() ? t->artist : t->title;
            if (artist.empty()) {
                handled = audio.noGenreMode;
                return;
            }
            audio.audioViewMode = 2;
            audio.artistFilter = artist;
            audio.albumFilter.reset();
            if (audio.noGenreMode) {
                BuildNoGenreRows();
                RenderNoGenreList();
                UpdateNoGenreButton();
                SetStatusText(wxString::Format(_("Editing genres: albums for '%s' with unassigned songs"),
                                               wxString::FromUTF8(artist)),
                              0);
            } else {
                RefreshAudioViewKeepMode();
                SetStatusText(
                    wxString::Format(_("Viewing albums for artist: %s"), wxString::FromUTF8(artist)), 0);
            }
            return;
        }
        if (mode == 2) {
            if (const AudioGroupRow* g = groupAt(first)) {
                artist = g->artist;
                album = g->album;
            }
            if (artist.empty() || album.empty()) {
                std::string parsedArtist, parsedAlbum;
                ParseSelectedAvailableRow(true, parsedArtist, parsedAlbum);
                if (artist.empty()) artist = parsedArtist;
                if (album.empty()) album = parsedAlbum;
            }
            if (!audio.noGenreMode)
                if (const AudioTrack* t = trackAt(first)) {
                    if (artist.empty()) artist = t->artist;
                    if (album.empty()) album = t->title.empty() ? t->album : t->title;
                }
            if (artist.empty() || album.empty()) {
                handled = audio.noGenreMode;
                return;
            }
            audio.audioViewMode = 0;
            audio.artistFilter = artist;
            audio.albumFilter = album;
            if (audio.noGenreMode) {
                BuildNoGenreRows();
                RenderNoGenreList();
                UpdateNoGenreButton();
                SetStatusText(wxString::Format(_("Editing genres: songs on '%s' - '%s' without a genre"),
                                               wxString::FromUTF8(artist), wxString::FromUTF8(album)),
                              0);
            } else {
                RefreshAudioViewKeepMode();
                SetStatusText(wxString::Format(_("Viewing songs for album: %s - %s"),
                                               wxString::FromUTF8(artist), wxString::FromUTF8(album)),
                              0);
            }
            return;
        }
        handled = false;
    });
    if (!handled) event.Skip();
}

void PictavoBaseFrame::OnAvailableListBoxSelect(wxCommandEvent& event)
{
    Guarded(this, "Selection", [&] {
        UpdateSelectedAudioDuration();
        wxArrayInt selections;
        if (audio.audioViewMode == 0 && m_availableAudioList &&
            m_availableAudioList->GetSelections(selections) == 0) {
            audio.playbackQueue.clear();
            audio.queueIndex = -1;
        }
    });
    event.Skip();
}

// The generated list's one selection handler: the durations, the play queue and the
// remaining time all follow the selection.
void PictavoBaseFrame::OnGeneratedListSelected(wxCommandEvent& event)
{
    Guarded(this, "Selection", [&] {
        UpdateSelectedAudioDuration();
        wxArrayInt selections;
        if (m_generatedAudioList && m_generatedAudioList->GetSelections(selections) == 0) {
            audio.playbackQueue.clear();
            audio.queueIndex = -1;
        }
        UpdateRemainingTimeLabel();
    });
    event.Skip();
}
