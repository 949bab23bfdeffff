#pragma once
// The audio page's song browser: the loaded library and the available list's whole state
// (view, drill-down, genre choice, No-Genre mode, search, sort, Hide Used Songs), the genre
// commands and editor, the list's context menu, and the list's first showing prepared on a
// worker. The used-song record and the user's genre names are its UsedSongsController's.
// The rules live in audio/AudioBrowser, audio/LoadedSongs and audio/AvailableAudioMenu; the
// handlers here read the controls, call one of them and show the outcome.
#include "audio/AudioBrowser.h"
#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"
#include "audio/LoadedSongs.h"
#include "audio/PreparedSongList.h"
#include "frame/PageController.h"
#include "frame/audio/UsedSongsController.h"
#include "gui/BackgroundResult.h"

#include <wx/menu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BaseFrame;
class DatabaseManager;
class WindowParts;
class SettingsSession;
class wxContextMenuEvent;

struct AudioTrackRow;
struct GenreChoice;

class AudioController final : public PageController {
public:
    /// frame: the rest of the window, for what other pages still keep there (the generated
    /// list's labels and additions, the running workers, playback, the audio delete).
    AudioController(BaseFrame& view, DatabaseManager* db, SettingsSession& settings, WindowParts& parts);
    ~AudioController() override;
    AudioController(const AudioController&) = delete;
    AudioController& operator=(const AudioController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;
    /// Writes the used-song record when the window closes.
    void SaveForClose() override;

    /// The used-song record and the user's own genre names.
    UsedSongsController& UsedSongs() { return *used_; }
    /// The loaded library and what the available list shows of it.
    AudioBrowser& Browser() { return browser_; }
    const AudioBrowser& Browser() const { return browser_; }

    // ---- the genre choice (AudioGenres.cpp)
    /// Refills the genre box from the stored genres, keeping the chosen one.
    void PopulateGenreChoice();
    /// Fills the genre box with a choice and remembers the genre it chooses.
    void ShowGenreChoice(const GenreChoice& choice);
    /// The id of the genre chosen in the genre combo box, -1 for "All Genres" or none.
    int GetSelectedGenreId();
    /// Remembers the genre the box shows as the one to keep (and to return to from No-Genre mode).
    void RememberChosenGenre();
    void UpdateNoGenreButton();

    // ---- loading and the available list (AudioController.cpp)
    void EnsureAudioDataLoaded();
    /// Replaces the library with every stored song (genre lists by the full rule).
    void LoadAllAudioFromDB();
    /// Replaces the library with the songs of the genre chosen in the genre box.
    void LoadAudioForSelectedGenre();
    /// Every song with its genres; read once while a SharedLibraryRead is open.
    std::shared_ptr<const std::vector<AudioTrackRow>> ReadAllAudioRows();
    /// The one writer of the available list: the browser's rows for its current state
    /// (after the library is reloaded for the chosen genre when reloadLibrary is set), the
    /// status text, the genre box's state, the selected duration and the No-Genre button.
    void ShowAvailableList(bool reloadLibrary);
    void RefreshAudioViews();

    // ---- the available list's selection and menu (AvailableListMenu.cpp)
    /// The selected rows of the available list, ascending.
    std::vector<int> SelectedAvailableRows() const;
    /// The ids of the songs behind the available list's selection (songs, artists or albums).
    void CollectSelectedTrackIds(std::vector<int>& out);
    /// The menu for the list's current state; refills the genre names its items stand for.
    std::unique_ptr<wxMenu> BuildAvailableAudioMenu();

    // ---- the list's first showing, prepared on a worker (SongListRead.cpp)
    /// Starts preparing the list on a worker while the late pages are built.
    void BeginFirstSongList();
    /// The list's first fill: from the prepared list while nothing was stored in the library
    /// since the worker began reading it, else read here as every later fill is.
    void ShowFirstSongList();
    /// Whether the song list's first showing is still to come from its worker.
    bool SongListPending() const
    {
        return songListRead_.Running() || preparedSongList_.has_value() || firstSongListDue_;
    }
    /// The window goes: the worker's list is no longer wanted.
    void StopForClose() override;

    // ---- read by tests
    const LoadedSongs& Loaded() const { return loadedSongs_; }
    const std::string& SelectedGenreName() const { return selectedGenreName_; }
    const std::vector<int>& GenreComboIds() const { return genreComboIds_; }
    /// The genre No-Genre mode returns to.
    void SetRememberedGenre(int genreId) { selectedGenreId_ = genreId; }
    const std::vector<std::string>& GenreMenuNames() const { return genreMenuNames_; }
    /// The view the list last showed (AudioViewMode's number), kept across reloads.
    int LastViewMode() const { return lastViewMode_; }

private:
    friend class SharedLibraryRead;

    // ---- handlers (AudioViewHandlers.cpp)
    void OnAvailableListBoxSelect(wxCommandEvent& event);
    void OnSongsViewClick(wxCommandEvent& event);
    void OnArtistsViewClick(wxCommandEvent& event);
    void OnAlbumsViewClick(wxCommandEvent& event);
    void OnSortByChanged(wxCommandEvent& event);
    void OnSortDirectionChanged(wxCommandEvent& event);
    void OnAudioSearchText(wxCommandEvent& event);
    void OnAudioSearchTextEnter(wxCommandEvent& event);
    void OnClearAudioSearchClick(wxCommandEvent& event);
    void OnGenreFilterChanged(wxCommandEvent& event);
    void OnNoGenreModeClick(wxCommandEvent& event);
    void OnHideUsedSongsChanged(wxCommandEvent& event);
    void OnAvailableAudioDoubleClick(wxCommandEvent& event);
    /// The view-button work shared by the three buttons.
    void ShowAudioView(AudioViewMode mode);
    /// Leaves No-Genre mode for the genre choice's item `genreItem` in the current view,
    /// as the genre choice and the view button would.
    void ReturnToGenreView(int genreItem);
    /// The search box's text applied to the loaded library (read first when none is).
    void SearchLibrary();
    /// "Genre: ... - Total ..." with the row count of the current view.
    void ShowGenreStatusLine();
    /// Takes the sort radio boxes' labels into the sort settings and the browser.
    void TakeSortFromRadios();
    /// What a rebuild of the available list reads besides the browser's own state.
    AudioBrowserContext AvailableListContext() const;
    /// The used-songs test the view rules take.
    UsedSongTest MakeUsedSongTest() const;

    // ---- the list's menu and its commands (AvailableListMenu.cpp, GenreCommands.cpp)
    void ShowAvailableAudioMenu(wxContextMenuEvent& event);
    void OnAvailableAudioContextMenuCommand(wxCommandEvent& event);
    void PlaySelectedAvailableSongs();
    void AddSelectionToUsedSongs();
    void OpenSelectedItemLocation();
    void AssignGenreFromMenu(int id);
    /// After a genre was assigned: the list, the genre box and the status as the mode wants.
    void ShowAssignedGenre(const std::string& name, std::size_t tracks);
    void CreateGenreForSelection();
    /// After a genre was created: "All Genres" in the current view, the status kept.
    void ShowCreatedGenre();
    void RemoveGenreFromSelection();
    void ViewGenresOfSelection();

    // ---- the genre editor (GenreEditorLaunch.cpp)
    void OnGenreEditorClick(wxCommandEvent& event);
    void LaunchGenreEditorDialog();
    /// Keys of the selected rows that find them again after a rebuild.
    std::vector<std::string> AvailableSelectionKeys() const;
    /// Selects the rows whose keys are given (and only those) and scrolls the first into view.
    void RestoreAvailableSelection(const std::vector<std::string>& keys);
    /// What the genre editor asks for after each change: save, refill and reselect.
    void RefreshAfterGenreEdit(const std::vector<std::string>& selectionKeys);

    /// Keeps the worker's list until the late pages are built, or shows it when they are.
    void TakePreparedSongList(std::optional<PreparedSongList> list);

    BaseFrame& view_;
    DatabaseManager* db_;
    SettingsSession& settings_;
    WindowParts& parts_;
    std::unique_ptr<UsedSongsController> used_;

    /// The loaded library and the available list's whole state (view, drill-down, genre
    /// mode, search, sort) with what stands behind each shown row.
    AudioBrowser browser_;
    /// What the browser was given from which revision of the library file, and every genre's
    /// songs put aside while a genre is shown.
    LoadedSongs loadedSongs_;
    /// One read of every song with its genres, kept while a shared read is open so a genre
    /// refill and the library load that follows it query the library once, and only while
    /// the library file it was read from keeps the store revision it had then.
    std::shared_ptr<const std::vector<AudioTrackRow>> sharedLibraryRows_;
    std::string sharedLibraryStore_;
    std::uint64_t sharedLibraryRevision_ = 0;
    int sharedLibraryReadDepth_ = 0;

    std::vector<int> genreComboIds_;
    int selectedGenreId_ = -1;
    std::string selectedGenreName_;
    std::vector<std::string> genreMenuNames_;
    std::vector<std::string> genreEditorBuiltIns_;
    /// Hide Used Songs as last ticked.
    bool hideUsedSongs_ = false;
    int lastViewMode_ = 0;

    BackgroundResult<PreparedSongList> songListRead_;
    std::optional<PreparedSongList> preparedSongList_;
    /// What the worker read for: the library file and the genre to keep.
    struct SongListReadFor {
        std::string audioDbPath;
        std::string genreName;
    } songListReadFor_;
    /// The late pages are built and wait for the worker's list.
    bool firstSongListDue_ = false;
};

/// While one lives, the page's loads of the audio library share a single read of every
/// song with its genres, so a genre refill and the library load that follows it do not
/// each query the whole library.
class SharedLibraryRead {
public:
    explicit SharedLibraryRead(AudioController& songs);
    ~SharedLibraryRead();
    SharedLibraryRead(const SharedLibraryRead&) = delete;
    SharedLibraryRead& operator=(const SharedLibraryRead&) = delete;

private:
    AudioController& songs_;
};
