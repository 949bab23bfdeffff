// The song list's first showing. Reading a large library with its genres and preparing the
// keys of its search and sort takes longer than a frame, so a worker does it while the late
// pages are built; the window's thread only fills the genre box and the list from the result.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/StoreRevision.h"

#include <wx/combobox.h>

void PictavoBaseFrame::OnLatePagesStarting()
{
    if (!db) return;
    try {
        db->initAudioDB(); // as every read of the window does first
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnLatePagesStarting: initAudioDB failed: ") + e.what());
        return; // the list is read on the window's thread, as every later fill is
    }
    songListReadFor_ = {db->getAudioDbPath(), audio.selectedGenreName};
    preparedSongList_.reset();
    songListRead_.Start(
        [path = songListReadFor_.audioDbPath, genre = songListReadFor_.genreName] {
            return PrepareSongList(path, genre);
        },
        [this](std::optional<PreparedSongList> list) { TakePreparedSongList(std::move(list)); });
}

void PictavoBaseFrame::TakePreparedSongList(std::optional<PreparedSongList> list)
{
    preparedSongList_ = std::move(list);
    if (!preparedSongList_) LoggerUtils::LogError("The song list could not be prepared; it is read again.");
    if (firstSongListDue_) ShowFirstSongList();
}

void PictavoBaseFrame::ShowFirstSongList()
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
    const bool current = list && db && m_genreCombo && !list->genres.items.empty() &&
                         db->getAudioDbPath() == songListReadFor_.audioDbPath &&
                         dbutil::StoreRevision(songListReadFor_.audioDbPath) == list->revision &&
                         audio.selectedGenreName == songListReadFor_.genreName;
    if (current) {
        ShowGenreChoice(list->genres);
        audio.loadedSongs.Load(audio.browser, songListReadFor_.audioDbPath, list->revision,
                               list->genres.ChosenId(), std::move(list->songs));
        if (list->anySongs) audio.browser.ShowLoadedLibrary(lastAudioViewMode, true);
        audio.browser.Refresh();
        ShowAvailableList(false);
        return;
    }
    const SharedLibraryRead oneRead(this);
    EnsureAudioDataLoaded();
    PopulateGenreChoice();
    if (m_genreCombo->GetCount() > 0) {
        RefreshAudioViews();
    } else {
        audio.browser.ResetView(lastAudioViewMode);
        ShowAvailableList(true);
    }
}
