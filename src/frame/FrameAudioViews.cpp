// Loading the audio library into the window and writing the views of the available list.
// The rules (filters, search, sorting, groups, row texts) live in audio/AudioViews; this
// file gathers the window's state for them and copies their result into the controls.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioViews.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <exception>
#include <utility>

namespace {

std::string SearchText(const PictavoBaseFrame* frame)
{
    return frame->m_audioSearchText ? frame->m_audioSearchText->GetValue().utf8_string() : std::string();
}

bool RadioIs(const wxRadioBox* radio, int item)
{
    return radio && radio->GetSelection() == item;
}

} // namespace

SharedLibraryRead::SharedLibraryRead(PictavoBaseFrame* frame) : frame_(frame)
{
    if (frame_) ++frame_->audio.sharedLibraryReadDepth;
}

SharedLibraryRead::~SharedLibraryRead()
{
    if (frame_ && --frame_->audio.sharedLibraryReadDepth == 0) frame_->audio.sharedLibraryRows.reset();
}

std::shared_ptr<const std::vector<AudioTrackRow>> PictavoBaseFrame::ReadAllAudioRows()
{
    if (audio.sharedLibraryReadDepth > 0 && audio.sharedLibraryRows) return audio.sharedLibraryRows;
    auto rows = std::make_shared<const std::vector<AudioTrackRow>>(db->getAllAudioWithGenres(-1));
    if (audio.sharedLibraryReadDepth > 0) audio.sharedLibraryRows = rows;
    return rows;
}

void PictavoBaseFrame::SetAudioLibrary(std::vector<AudioTrack> tracks)
{
    audio.audioLibrary = std::move(tracks);
    audio.audioLibraryKeys = PrepareLibraryKeys(audio.audioLibrary);
}

void PictavoBaseFrame::LoadAllAudioFromDB()
{
    SetAudioLibrary({});
    if (!db) return;
    std::vector<AudioTrack> tracks;
    try {
        tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Full);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("LoadAllAudioFromDB failed: ") + e.what());
    }
    SetAudioLibrary(std::move(tracks));
}

void PictavoBaseFrame::LoadAudioForSelectedGenre()
{
    if (!db) return;
    const int genreId = GetSelectedGenreId();
    try {
        db->initAudioDB();
        std::vector<AudioTrack> tracks;
        // One genre alone is a narrower query, unless a shared read of everything is at hand.
        if (genreId < 0 || audio.sharedLibraryReadDepth > 0)
            tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Genre, genreId);
        else
            tracks = TracksFromRows(db->getAllAudioWithGenres(genreId), GenreListRule::Genre);
        SetAudioLibrary(std::move(tracks));
    } catch (...) {
        // The library stays as it was; the list shows what it showed.
    }
    UpdateNoGenreButton();
}

UsedSongTest PictavoBaseFrame::MakeUsedSongTest() const
{
    return [this](const AudioTrack& track) { return IsSongUsed(track); };
}

void PictavoBaseFrame::ShowAvailableRows(std::vector<std::string> rows)
{
    if (m_availableAudioList) m_availableAudioList->SetRows(std::move(rows));
}

void PopulateAvailableAudioList(PictavoBaseFrame* frame, int viewMode, bool noGenreMode)
{
    if (!frame) return;
    AudioPageModel& a = frame->audio;
    a.noGenreMode = noGenreMode;
    if (frame->m_genreCombo) {
        if (noGenreMode) frame->m_genreCombo->SetSelection(0);
        frame->m_genreCombo->Enable(!noGenreMode);
    }
    if (!frame->db) return;
    frame->LoadAudioForSelectedGenre();

    AvailableListRequest request;
    request.viewMode = viewMode;
    request.noGenre = noGenreMode;
    request.artistFilter = a.artistFilter;
    request.albumFilter = a.albumFilter;
    request.searchText = SearchText(frame);
    request.sortField = audioSortField;
    request.sortDirection = audioSortDirection;
    request.hideUsed = hideUsedSongs;
    request.uniqueSongs = useUniqueSongs;
    AvailableList list =
        BuildAvailableList(a.audioLibrary, a.audioLibraryKeys, request, frame->MakeUsedSongTest());

    a.audioViewMode = viewMode;
    a.audioView.clear();
    a.audioView.reserve(list.songs.size());
    for (const std::size_t i : list.songs) a.audioView.push_back(a.audioLibrary[i]);
    a.audioViewSource = std::move(list.songs);
    a.audioGroupRows = std::move(list.groups);
    frame->ShowAvailableRows(std::move(list.rows));
    if (list.hasStatus) frame->SetStatusText(wxString::FromUTF8(list.status), 0);
    frame->UpdateSelectedAudioDuration();
    frame->UpdateNoGenreButton();
}

void ResetAudioViewState(PictavoBaseFrame* frame)
{
    if (!frame) return;
    AudioPageModel& a = frame->audio;
    a.audioViewMode = lastAudioViewMode == 1 || lastAudioViewMode == 2 ? lastAudioViewMode : 0;
    a.artistFilter.reset();
    a.albumFilter.reset();
    PopulateAvailableAudioList(frame, a.audioViewMode, a.noGenreMode);
    frame->UpdateSelectedAudioDuration();
}

void PictavoBaseFrame::RefreshAudioViews()
{
    PopulateAvailableAudioList(this, audio.audioViewMode, audio.noGenreMode);
    UpdateSelectedAudioDuration();
    UpdateNoGenreButton();
}

void PictavoBaseFrame::RefreshAudioViewKeepMode()
{
    if (m_sortByRadio && m_sortByRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = m_sortByRadio->GetStringSelection().utf8_string();
        if (!label.empty()) audioSortField = label;
    }
    if (m_sortDirectionRadio && m_sortDirectionRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = m_sortDirectionRadio->GetStringSelection().utf8_string();
        if (!label.empty()) audioSortDirection = label;
    }
    if (audio.noGenreMode && m_genreCombo) m_genreCombo->SetSelection(0);
    PopulateAvailableAudioList(this, audio.audioViewMode, audio.noGenreMode);
}

void PictavoBaseFrame::EnsureAudioDataLoaded()
{
    if (audio.audioLibrary.empty()) {
        if (!db) return;
        try {
            db->initAudioDB();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("EnsureAudioDataLoaded: initAudioDB failed: ") + e.what());
            return;
        }
        LoadAllAudioFromDB();
        if (audio.audioLibrary.empty()) {
            audio.audioView.clear();
            audio.audioGroupRows.clear();
            ShowAvailableRows({});
            return;
        }
        audio.artistFilter.reset();
        audio.albumFilter.reset();
    } else if (!audio.audioView.empty()) {
        return;
    }
    audio.audioViewMode = lastAudioViewMode == 1 || lastAudioViewMode == 2 ? lastAudioViewMode : 0;
    RebuildAudioView();
    RenderAudioList();
    UpdateSelectedAudioDuration();
}

void PictavoBaseFrame::RebuildAudioView()
{
    AudioViewRequest request;
    request.viewMode = audio.audioViewMode;
    request.artistFilter = audio.artistFilter;
    request.albumFilter = audio.albumFilter;
    request.searchText = SearchText(this);
    request.byDuration = RadioIs(m_sortByRadio, 0);
    request.descending = RadioIs(m_sortDirectionRadio, 1);
    AudioViewRows view = RebuildAudioViewRows(audio.audioLibrary, audio.audioLibraryKeys, request);
    audio.audioView = ViewTracks(audio.audioLibrary, view);
    audio.audioViewSource = std::move(view.songs);
}

namespace {

/// Writes rendered rows: the view keeps only the songs shown, group rows follow the rows.
void ApplyRendered(PictavoBaseFrame* frame, RenderedAudioList&& rendered)
{
    AudioPageModel& a = frame->audio;
    if (a.audioViewMode == 0) {
        if (rendered.songs.size() != a.audioView.size()) {
            std::vector<AudioTrack> shown;
            shown.reserve(rendered.songs.size());
            std::vector<std::size_t> source;
            const bool follows = a.audioViewSource.size() == a.audioView.size();
            for (const std::size_t i : rendered.songs) {
                shown.push_back(std::move(a.audioView[i]));
                if (follows) source.push_back(a.audioViewSource[i]);
            }
            a.audioView = std::move(shown);
            a.audioViewSource = std::move(source);
        }
    } else if (a.audioViewMode == 1 || a.audioViewMode == 2) {
        a.audioGroupRows = std::move(rendered.groups);
    }
    frame->ShowAvailableRows(std::move(rendered.rows));
    if (rendered.hasStatus) frame->SetStatusText(wxString::FromUTF8(rendered.status), 0);
}

} // namespace

void PictavoBaseFrame::RenderAudioList()
{
    if (!m_availableAudioList) return;
    ApplyRendered(this, RenderAudioListRows(audio.audioLibrary, audio.audioView, audio.audioViewMode,
                                            useUniqueSongs, hideUsedSongs, MakeUsedSongTest(),
                                            &audio.audioLibraryKeys, &audio.audioViewSource));
}

void PictavoBaseFrame::RebuildAudioViewLocked()
{
    std::lock_guard<std::mutex> lock(audio.audioFilterMutex);
    AudioViewRequest request;
    request.viewMode = audio.audioViewMode;
    request.artistFilter = audio.artistFilter;
    request.albumFilter = audio.albumFilter;
    request.searchText = SearchText(this);
    request.byDuration = RadioIs(m_sortByRadio, 0);
    request.descending = RadioIs(m_sortDirectionRadio, 1);
    const bool dropRepeats = m_uniqueSongsCheck && m_uniqueSongsCheck->GetValue();
    const AudioViewRows view = RebuildAudioViewLockedRows(audio.audioLibrary, audio.audioLibraryKeys, request,
                                                          dropRepeats, useUniqueSongs, MakeUsedSongTest());
    if (view.viewMode == 1) audio.audioGroupRows = view.groups;
    audio.audioView = ViewTracks(audio.audioLibrary, view);
    audio.audioViewSource = view.songs;
    UpdateNoGenreButton();
}

void PictavoBaseFrame::BuildNoGenreRows()
{
    const AudioViewRows view =
        BuildNoGenreViewRows(audio.audioLibrary, audio.audioViewMode, audio.artistFilter, audio.albumFilter,
                             useUniqueSongs, MakeUsedSongTest());
    audio.audioView.clear();
    audio.audioGroupRows.clear();
    audio.audioViewSource = view.songs;
    if (view.viewMode == 0)
        audio.audioView = ViewTracks(audio.audioLibrary, view);
    else
        audio.audioGroupRows = view.groups;
}

void PictavoBaseFrame::RenderNoGenreList()
{
    if (!m_availableAudioList) return;
    ApplyRendered(this, RenderNoGenreListRows(audio.audioView, audio.audioGroupRows, audio.audioViewMode,
                                              audio.noGenreMode, useUniqueSongs, hideUsedSongs,
                                              MakeUsedSongTest()));
}
