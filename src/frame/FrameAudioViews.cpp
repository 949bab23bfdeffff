// Loading the audio library into the window and writing the available list. The list's
// state and rules live in audio/AudioBrowser; ShowAvailableList is the one place that
// writes its rows into the control, whatever asked for them.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioBrowser.h"
#include "audio/AudioViews.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "database/StoreRevision.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>

#include <exception>
#include <utility>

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
    const std::string store = db->getAudioDbPath();
    const std::uint64_t revision = dbutil::StoreRevision(store);
    if (audio.sharedLibraryReadDepth > 0 && audio.sharedLibraryRows && audio.sharedLibraryStore == store &&
        audio.sharedLibraryRevision == revision)
        return audio.sharedLibraryRows;
    auto rows = std::make_shared<const std::vector<AudioTrackRow>>(db->getAllAudioWithGenres(-1));
    if (audio.sharedLibraryReadDepth > 0) {
        audio.sharedLibraryRows = rows;
        audio.sharedLibraryStore = store;
        audio.sharedLibraryRevision = revision;
    }
    return rows;
}

void PictavoBaseFrame::LoadAllAudioFromDB()
{
    audio.browser.SetLibrary({});
    if (!db) return;
    std::vector<AudioTrack> tracks;
    try {
        tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Full);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("LoadAllAudioFromDB failed: ") + e.what());
    }
    audio.browser.SetLibrary(std::move(tracks));
}

void PictavoBaseFrame::LoadAudioForSelectedGenre()
{
    if (!db) return;
    const int genreId = GetSelectedGenreId();
    try {
        db->initAudioDB();
        // A view button, a sort or a used mark asks for the genre again: with no commit to
        // the library since it was loaded, what is loaded stands.
        const std::string path = db->getAudioDbPath();
        const std::uint64_t revision = dbutil::StoreRevision(path);
        if (audio.loadedSongs.Reuse(audio.browser, path, revision, genreId)) {
            UpdateNoGenreButton();
            return;
        }
        std::vector<AudioTrack> tracks;
        // One genre alone is a narrower query, unless a shared read of everything is at hand.
        if (genreId < 0 || audio.sharedLibraryReadDepth > 0)
            tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Genre, genreId);
        else
            tracks = TracksFromRows(db->getAllAudioWithGenres(genreId), GenreListRule::Genre);
        audio.loadedSongs.Load(audio.browser, path, revision, genreId, std::move(tracks));
    } catch (...) {
        // The library stays as it was; the list shows what it showed.
    }
    UpdateNoGenreButton();
}

UsedSongTest PictavoBaseFrame::MakeUsedSongTest() const
{
    return [this](const AudioTrack& track) { return IsSongUsed(track); };
}

AudioBrowserContext PictavoBaseFrame::AvailableListContext() const
{
    AudioBrowserContext context;
    context.uniqueSongs = Prefs().useUniqueSongs;
    context.hideUsed = hideUsedSongs;
    context.dropRepeats = m_uniqueSongsCheck && m_uniqueSongsCheck->GetValue();
    context.isUsed = MakeUsedSongTest();
    context.usedRevision = audio.usedSongStore.Revision();
    return context;
}

void PictavoBaseFrame::ShowAvailableList(bool reloadLibrary)
{
    // No-Genre mode lists every genre's songs: the genre box shows "All Genres" and waits.
    if (m_genreCombo) {
        if (audio.browser.NoGenre()) m_genreCombo->SetSelection(0);
        m_genreCombo->Enable(!audio.browser.NoGenre());
    }
    if (reloadLibrary) {
        // Without a data layer the list keeps what it shows.
        if (!db) return;
        LoadAudioForSelectedGenre();
    }
    AudioBrowserRows rows = audio.browser.Rebuild(AvailableListContext());
    if (m_availableAudioList) {
        if (rows.table)
            m_availableAudioList->SetRows(std::move(rows.table), std::move(rows.order));
        else
            m_availableAudioList->SetRows(std::move(rows.texts));
    }
    if (rows.hasStatus) SetStatusText(wxString::FromUTF8(rows.status), 0);
    Generated().UpdateSelectedAudioDuration();
    UpdateNoGenreButton();
}

void PictavoBaseFrame::RefreshAudioViews()
{
    audio.browser.Refresh();
    ShowAvailableList(true);
}

void PictavoBaseFrame::TakeSortFromRadios()
{
    // A radio box without a choice keeps the browser's sort as it is.
    bool byDuration = audio.browser.SortsByDuration();
    bool descending = audio.browser.SortsDescending();
    if (m_sortByRadio && m_sortByRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = m_sortByRadio->GetStringSelection().utf8_string();
        if (!label.empty()) byDuration = label == "Duration";
    }
    if (m_sortDirectionRadio && m_sortDirectionRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = m_sortDirectionRadio->GetStringSelection().utf8_string();
        if (!label.empty()) descending = label == "Descending";
    }
    audio.browser.SetSort(byDuration, descending);
}

void PictavoBaseFrame::EnsureAudioDataLoaded()
{
    bool loaded = false;
    if (audio.browser.Library().empty()) {
        if (!db) return;
        try {
            db->initAudioDB();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("EnsureAudioDataLoaded: initAudioDB failed: ") + e.what());
            return;
        }
        LoadAllAudioFromDB();
        if (audio.browser.Library().empty()) {
            audio.browser.ShowNothing();
            ShowAvailableList(false);
            return;
        }
        loaded = true;
    } else if (audio.browser.RowCount() > 0) {
        return;
    }
    audio.browser.ShowLoadedLibrary(lastAudioViewMode, loaded);
    ShowAvailableList(false);
}
