// The song list's first showing. Reading a large library with its genres and preparing the
// keys of its search and sort takes longer than a frame, so a worker does it while the late
// pages are built; the window's thread only fills the genre box and the list from the result.
#include "frame/audio/AudioController.h"

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/StoreRevision.h"

#include <wx/combobox.h>

void AudioController::BeginFirstSongList()
{
    if (!db_) return;
    try {
        db_->initAudioDB(); // as every read of the window does first
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnLatePagesStarting: initAudioDB failed: ") + e.what());
        return; // the list is read on the window's thread, as every later fill is
    }
    songListReadFor_ = {db_->getAudioDbPath(), selectedGenreName_};
    preparedSongList_.reset();
    songListRead_.Start(
        [path = songListReadFor_.audioDbPath, genre = songListReadFor_.genreName] {
            return PrepareSongList(path, genre);
        },
        [this](std::optional<PreparedSongList> list) { TakePreparedSongList(std::move(list)); });
}

void AudioController::StopForClose()
{
    songListRead_.Cancel();
}

void AudioController::TakePreparedSongList(std::optional<PreparedSongList> list)
{
    preparedSongList_ = std::move(list);
    if (!preparedSongList_) LoggerUtils::LogError("The song list could not be prepared; it is read again.");
    if (firstSongListDue_) ShowFirstSongList();
}

void AudioController::ShowFirstSongList()
{
    if (songListRead_.Running()) {
        firstSongListDue_ = true; // shown when the worker's list comes
        return;
    }
    firstSongListDue_ = false;
    std::optional<PreparedSongList> list = std::move(preparedSongList_);
    preparedSongList_.reset();
    // The worker's list stands only while nothing has changed what it read since: the same
    // library file at the same revision, and the same genre to keep.
    const bool current = list && db_ && view_.m_genreCombo && !list->genres.items.empty() &&
                         db_->getAudioDbPath() == songListReadFor_.audioDbPath &&
                         dbutil::StoreRevision(songListReadFor_.audioDbPath) == list->revision &&
                         selectedGenreName_ == songListReadFor_.genreName;
    if (current) {
        ShowGenreChoice(list->genres);
        loadedSongs_.Load(browser_, songListReadFor_.audioDbPath, list->revision, list->genres.ChosenId(),
                          std::move(list->songs));
        if (list->anySongs) browser_.ShowLoadedLibrary(lastViewMode_, true);
        browser_.Refresh();
        ShowAvailableList(false);
        return;
    }
    const SharedLibraryRead oneRead(*this);
    EnsureAudioDataLoaded();
    PopulateGenreChoice();
    if (view_.m_genreCombo->GetCount() > 0) {
        RefreshAudioViews();
    } else {
        browser_.ResetView(lastViewMode_);
        ShowAvailableList(true);
    }
}
