// Loading the audio library into the window and writing the available list. The list's
// state and rules live in audio/AudioBrowser; ShowAvailableList is the one place that
// writes its rows into the control, whatever asked for them.
#include "frame/audio/AudioController.h"

#include "frame/PictavoBaseFrame.h"

#include "audio/AudioBrowser.h"
#include "audio/AudioViews.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "database/DatabaseManager.h"
#include "database/StoreRevision.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>

#include <exception>
#include <utility>

AudioController::AudioController(BaseFrame& view, DatabaseManager* db, SettingsSession& settings,
                                 WindowParts& parts)
    : view_(view), db_(db), settings_(settings), parts_(parts)
{
    used_ = std::make_unique<UsedSongsController>(
        view, db, settings,
        UsedSongsLinks{[this]() -> const std::vector<AudioTrack>& { return browser_.Library(); },
                       [this] { return browser_.NoGenre(); }, [this] { RefreshAudioViews(); }});
    // The song list shows rows by position in the texts prepared at load: a keystroke in the
    // search box then copies no row text.
    browser_.ShareSongRows(true);
}

AudioController::~AudioController()
{
    songListRead_.Cancel();
}

void AudioController::SaveForClose()
{
    used_->SaveUsedSongs();
}

SharedLibraryRead::SharedLibraryRead(AudioController& songs) : songs_(songs)
{
    ++songs_.sharedLibraryReadDepth_;
}

SharedLibraryRead::~SharedLibraryRead()
{
    if (--songs_.sharedLibraryReadDepth_ == 0) songs_.sharedLibraryRows_.reset();
}

std::shared_ptr<const std::vector<AudioTrackRow>> AudioController::ReadAllAudioRows()
{
    const std::string store = db_->getAudioDbPath();
    const std::uint64_t revision = dbutil::StoreRevision(store);
    if (sharedLibraryReadDepth_ > 0 && sharedLibraryRows_ && sharedLibraryStore_ == store &&
        sharedLibraryRevision_ == revision)
        return sharedLibraryRows_;
    auto rows = std::make_shared<const std::vector<AudioTrackRow>>(db_->getAllAudioWithGenres(-1));
    if (sharedLibraryReadDepth_ > 0) {
        sharedLibraryRows_ = rows;
        sharedLibraryStore_ = store;
        sharedLibraryRevision_ = revision;
    }
    return rows;
}

void AudioController::LoadAllAudioFromDB()
{
    browser_.SetLibrary({});
    if (!db_) return;
    std::vector<AudioTrack> tracks;
    try {
        tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Full);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("LoadAllAudioFromDB failed: ") + e.what());
    }
    browser_.SetLibrary(std::move(tracks));
}

void AudioController::LoadAudioForSelectedGenre()
{
    if (!db_) return;
    const int genreId = GetSelectedGenreId();
    try {
        db_->initAudioDB();
        // A view button, a sort or a used mark asks for the genre again: with no commit to
        // the library since it was loaded, what is loaded stands.
        const std::string path = db_->getAudioDbPath();
        const std::uint64_t revision = dbutil::StoreRevision(path);
        if (loadedSongs_.Reuse(browser_, path, revision, genreId)) {
            UpdateNoGenreButton();
            return;
        }
        std::vector<AudioTrack> tracks;
        // One genre alone is a narrower query, unless a shared read of everything is at hand.
        if (genreId < 0 || sharedLibraryReadDepth_ > 0)
            tracks = TracksFromRows(*ReadAllAudioRows(), GenreListRule::Genre, genreId);
        else
            tracks = TracksFromRows(db_->getAllAudioWithGenres(genreId), GenreListRule::Genre);
        loadedSongs_.Load(browser_, path, revision, genreId, std::move(tracks));
    } catch (...) {
        // The library stays as it was; the list shows what it showed.
    }
    UpdateNoGenreButton();
}

UsedSongTest AudioController::MakeUsedSongTest() const
{
    return [this](const AudioTrack& track) { return used_->IsSongUsed(track); };
}

AudioBrowserContext AudioController::AvailableListContext() const
{
    AudioBrowserContext context;
    context.uniqueSongs = settings_.Values().useUniqueSongs;
    context.hideUsed = hideUsedSongs_;
    context.dropRepeats = view_.m_uniqueSongsCheck && view_.m_uniqueSongsCheck->GetValue();
    context.isUsed = MakeUsedSongTest();
    context.usedRevision = used_->Store().Revision();
    return context;
}

void AudioController::ShowAvailableList(bool reloadLibrary)
{
    // No-Genre mode lists every genre's songs: the genre box shows "All Genres" and waits.
    if (view_.m_genreCombo) {
        if (browser_.NoGenre()) view_.m_genreCombo->SetSelection(0);
        view_.m_genreCombo->Enable(!browser_.NoGenre());
    }
    if (reloadLibrary) {
        // Without a data layer the list keeps what it shows.
        if (!db_) return;
        LoadAudioForSelectedGenre();
    }
    AudioBrowserRows rows = browser_.Rebuild(AvailableListContext());
    if (view_.m_availableAudioList) {
        if (rows.table)
            view_.m_availableAudioList->SetRows(std::move(rows.table), std::move(rows.order));
        else
            view_.m_availableAudioList->SetRows(std::move(rows.texts));
    }
    if (rows.hasStatus) view_.SetStatusText(wxString::FromUTF8(rows.status), 0);
    parts_.Generated().UpdateSelectedAudioDuration();
    UpdateNoGenreButton();
}

void AudioController::RefreshAudioViews()
{
    browser_.Refresh();
    ShowAvailableList(true);
}

void AudioController::TakeSortFromRadios()
{
    // A radio box without a choice keeps the browser's sort as it is.
    bool byDuration = browser_.SortsByDuration();
    bool descending = browser_.SortsDescending();
    if (view_.m_sortByRadio && view_.m_sortByRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = view_.m_sortByRadio->GetStringSelection().utf8_string();
        if (!label.empty()) byDuration = label == "Duration";
    }
    if (view_.m_sortDirectionRadio && view_.m_sortDirectionRadio->GetSelection() != wxNOT_FOUND) {
        const std::string label = view_.m_sortDirectionRadio->GetStringSelection().utf8_string();
        if (!label.empty()) descending = label == "Descending";
    }
    browser_.SetSort(byDuration, descending);
}

void AudioController::EnsureAudioDataLoaded()
{
    bool loaded = false;
    if (browser_.Library().empty()) {
        if (!db_) return;
        try {
            db_->initAudioDB();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("EnsureAudioDataLoaded: initAudioDB failed: ") + e.what());
            return;
        }
        LoadAllAudioFromDB();
        if (browser_.Library().empty()) {
            browser_.ShowNothing();
            ShowAvailableList(false);
            return;
        }
        loaded = true;
    } else if (browser_.RowCount() > 0) {
        return;
    }
    browser_.ShowLoadedLibrary(lastViewMode_, loaded);
    ShowAvailableList(false);
}
