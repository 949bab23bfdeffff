#pragma once
// The main window: the generated view plus the state the features share.
// Every feature area keeps its methods in its own files under src/frame/:
//   the window itself: FrameCore.cpp (construction, the page controllers, close and shutdown),
//     FrameLayout.cpp (layout and the window's size), FrameWorkerEvents.cpp (the workers'
//     progress and completions, and the ends of the jobs held in FrameJobs.h);
//   Settings page: its controller, settings/SettingsController.h, which owns the settings
//     session; FrameSettingsPage.cpp keeps the notebook's page change;
//   image libraries: FrameImageLibrary.cpp, FrameImageTrash.cpp, FrameLibraryRemoval.cpp,
//     FrameTreeNavigation.cpp, FrameImagePreview.cpp;
//   scans: FrameScanning.cpp, FrameScanResume.cpp, FrameUpdateLibrary.cpp, FrameScanLog.cpp;
//   audio page: FrameAudioGenres.cpp, FrameAudioViews.cpp, FrameAudioViewHandlers.cpp,
//     FrameAudioMenu.cpp, FrameGenreCommands.cpp, FrameGenreEditor.cpp, FrameGeneratedList.cpp,
//     FramePlayback.cpp (the generated list's menu),
//     FrameUsedSongs.cpp, FrameUsedSongsViewer.cpp;
//   page controllers, each a page's state and routes, on the base in PageController.h: in
//     audio/ the playback controller (the transport and the output device) and the audio
//     library controller (music scans, audio trash and database, file-name fixer, audio copy);
//   shows: FrameVideoDuration.cpp, FrameRandomShow.cpp, FrameSingleSong.cpp,
//     FrameSlideShow.cpp, FrameExportMove.cpp, FrameShow.cpp (Generate XML, EDL helper),
//     FrameShowHelpers.cpp, and their controller shows/ShowsController.cpp (what a build
//     starts from);
//   trivia: FrameTrivia.cpp.
//   the pages built after the window opens: FrameLatePages.cpp, with the song list's first
//     showing prepared on a worker meanwhile: FrameSongListRead.cpp;
//   the image tree filled at once or in slices: FrameImageTreeFill.cpp with ImageTreeFill.h;
// Window-side helpers shared by those files: HandlerGuard.h, ImageTrashView.h,
// ListSelection.h, ShowWindowHelpers.h, ScanRefusalBox.h (a scan button's refusal shown),
// FolderFieldCommit.h and
// FolderFieldCommit.cpp (typed folders taken on commit), ClickOrDoubleClick.h and
// ClickOrDoubleClick.cpp (a click that waits out a double-click), WindowCommandPrompt.h and
// WindowCommandPrompt.cpp (the dialogs through which the commands that touch the user's files
// refuse, ask and tell), WindowBoxes.h (a session's outcome box, the progress dialogs' event
// loop). The page controllers' base: PageController.h.
#include "audio/AudioPageModel.h"
#include "audio/PlaybackQueue.h"
#include "audio/PreparedSongList.h"
#include "core/JobProgress.h"
#include "core/SettingsSession.h"
#include "frame/ClickOrDoubleClick.h"
#include "frame/FrameJobs.h"
#include "frame/WindowBoxes.h"
#include "frame/audio/AudioLibraryController.h"
#include "frame/audio/PlaybackController.h"
#include "frame/settings/SettingsController.h"
#include "library/LibrarySession.h"
#include "scan/ScanBatch.h"
#include "show/SingleSongBatch.h"
#include "gui/BackgroundResult.h"
#include "gui/BaseFrame.h"
#include "gui/DesktopOpener.h"
#include "gui/UnattendedDialogs.h"
#include "platform/StartupAnimations.h"
#include "threads/WorkerSet.h"

#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ImageTreeItems;
class ShowsController;
class DatabaseManager;
class JobProgressEvent;
class WorkerDoneEvent;
struct AudioTrackRow;
struct ScanQueueEntry;
struct RandomShowCommandInput;
struct ScanSourceCount;
struct UpdateLibraryCheck;
struct NewImageCount;
struct BatchUpdatePlan;
struct BatchUpdateLibrary;
struct TopLevelToggle;
class wxChoice;

/// The version the window shows in its title and status bar: the build's own (the project
/// version CMake hands the core), the same one the update check reports.
inline constexpr const char* kPictavoVersionText = PICTAVO_VERSION_STRING;

/// The size the window opens at where its pages need no more (and the screen has it).
inline const wxSize kWindowOpeningSize(1400, 775);

/// Payload of every folder and image node of the image tree.
class CustomTreeItemData : public wxTreeItemData {
public:
    CustomTreeItemData(std::string path, bool isFile) : path_(std::move(path)), isFile_(isFile) {}
    /// An image's library-relative path ("/" separators) or a folder key ending in "/".
    const std::string& GetPath() const { return path_; }
    bool IsFile() const { return isFile_; }

private:
    std::string path_;
    bool isFile_;
};

/// Depth-first search below start for the file node whose path equals relPath;
/// an invalid id when there is none.
wxTreeItemId FindTreeItemByPath(wxTreeCtrl* tree, const wxTreeItemId& start, const std::string& relPath);

/// Invalidates the cached best size of a window and of every descendant, depth first.
void InvalidateBestSizeRecursive(wxWindow* window);

/// The application's only top-level window.
class PictavoBaseFrame : public BaseFrame {
public:
    /// Builds the window; the parent is not used (the window never has one).
    explicit PictavoBaseFrame(wxWindow* parent);
    ~PictavoBaseFrame() override;

    // ---- state shared by the features (declaration order matters for destruction)
    std::string currentScanType;
    wxScrolledWindow* previewScroll = nullptr;
    wxProgressDialog* shutdownProgress = nullptr;
    bool shuttingDown = false;
    /// Answers, unseen, every box that would open once the window has hidden itself to close.
    std::unique_ptr<UnattendedDialogs> shutdownDialogs;
    /// True while the constructor runs: the layout passes of the steps it takes are left
    /// to the one pass at its end.
    bool constructing = true;
    /// The font GTK last measured the controls in, kept across a font change of the shown
    /// window until the next fit (GTK takes the new font into its measure only when it draws).
    wxFont gtkMeasuredFont;
    /// The theme's animations stay off until the window has opened and been idle a moment.
    platform::StartupAnimationPause startupAnimations;
    wxTimer shutdownTimer;
    /// The jobs that hand their typed result over themselves (the image delete); declared
    /// before the set that ends them at the close.
    FrameJobs jobs;
    /// Every worker the window starts: the features' own slots and the registered ones.
    WorkerSet workers;
    bool imageScanActive = false;
    /// The audio page's songs, genres, used songs, playback queue and device choice.
    AudioPageModel audio;
    /// Whether the song list's first showing is still to come from its worker.
    bool SongListPending() const
    {
        return songListRead_.Running() || preparedSongList_.has_value() || firstSongListDue_;
    }
    /// Whether a folder button still waits for the desktop opener's verdict.
    bool FolderOpenPending() const { return desktopOpener_.Waiting(); }
    /// The transport and the output device; the rest of the window asks it through its link.
    PlaybackController& Playback() { return *playback_; }
    const PlaybackController& Playback() const { return *playback_; }
    /// The commands that write the audio library or its files, and their jobs.
    AudioLibraryController& AudioLibrary() { return *audioLibrary_; }
    std::string lastMovedExportName;
    bool cancelScanOnExit = false;
    DatabaseManager* db = nullptr;
    /// The scan batches the scanning feature prepares and the completion receiver moves on.
    ScanBatchState scanBatch;

    // ---- construction, layout (FrameCore.cpp)
    /// Sizes the three status-bar fields from the client width.
    void LayoutStatusBarFields();
    void OnSize(wxSizeEvent& event);
    /// The full relayout once the window is shown and styled: fitted to its pages with
    /// the toolkit's real measures, every size handler run once.
    void RelayoutShown();
    /// Lays out the frame and every notebook page, shown or not.
    void LayoutPages();
    /// Makes the window's minimum the size its pages need with their current fonts
    /// (at most the screen's work area) and grows the window to it where it is
    /// smaller; an opening window gets its opening size or that minimum, whichever
    /// is larger (again within the work area). The pages are laid out for the result.
    void FitToPages(bool opening = false);
    /// The second half of FitToPages, for pages laid out already: the window's minimum from
    /// what they need, and the window grown to it (an opening window to its opening size).
    void GrowToPagesNeed(bool opening);
    /// Runs RelayoutShown on the first idle time after the window is shown.
    void OnFirstIdleShown(wxIdleEvent& event);

    // ---- pages built after the window opens (FrameLatePages.cpp)
    /// Gives the Audio Management and Settings pages, once built, what the constructor gives
    /// the rest, a part at a time: bindings, settings values, colours, genres, devices, layout.
    void AddLateFinishingParts(std::vector<std::function<void()>>& parts) override;
    /// Starts preparing the song list's first showing on a worker (FrameSongListRead.cpp).
    void OnLatePagesStarting() override;
    /// Queues the song list's first fill and lets the window draw again.
    void OnLatePagesBuilt() override;
    /// Measures the page's controls as shown, grows the window where they need more room
    /// than it has, and places them.
    void OnPageBodyShown(wxWindow* body) override;
    /// Starts building the pages not shown, on idle time, a moment after the window opened.
    wxTimer latePagesTimer;
    void OnLatePagesTimer(wxTimerEvent& event);
    /// Builds one part of the pages not built yet on each idle time until none is left; the
    /// window is not redrawn meanwhile, as each part would have it redrawn whole.
    void OnIdleBuildLatePages(wxIdleEvent& event);
    bool heldForLatePages = false; ///< the window's drawing is held for the parts
    /// Lays out a page built late for the notebook's size and the fonts GTK measured with.
    void FitLatePage(wxWindow* page);
    /// Until every page is built, a click, key, command or worker report meant for this
    /// window first builds the pages still missing, so that its handler finds every control.
    void WatchForFirstUseOfLatePages();
    std::unique_ptr<wxEventFilter> latePagesOnFirstUse;

    // ---- the settings, kept by the Settings page's controller (FrameCore.cpp)
    /// The Settings page: its session, controls, fonts and colours, log viewer, update check.
    SettingsController& SettingsPage() { return *settings_; }
    /// The settings as the Settings page's session holds them. Nothing else keeps a copy: a
    /// page shows them and hands each change to one of PrefsSession()'s operations.
    const Settings& Prefs() const { return settings_->Current(); }
    /// The settings session's operations for the values the other pages store.
    SettingsSession& PrefsSession() { return settings_->Session(); }
    /// Puts the settings onto the window: the Settings page's controls (when built), fonts,
    /// colours, the genre choice and the audio trash reminder.
    void ApplySettingsToWindow();
    /// Has the page controllers bind their routes for a page whose controls were just made.
    void ConnectPage(ViewPage page) override;

    // ---- busy state, close and shutdown (FrameCore.cpp)
    /// Disables the controls that could start conflicting image-side work (and enables Cancel Scan).
    void SetControlsBusy(bool busy);
    void OnClose(wxCloseEvent& event) override;
    /// Hides the window, shows "Shutting Down" and waits for every worker before destroying it.
    void BeginShutdown();
    void OnShutdownTimer(wxTimerEvent& event);

    // ---- worker events (FrameWorkerEvents.cpp)
    void OnWorkerProgress(JobProgressEvent& event);
    /// Shows one progress report of a job of that kind: gauge, labels and status as the kind's
    /// target and the report's fields decide; a recorded resume point opens its box.
    void ShowJobProgress(JobKind kind, const JobProgress& progress);
    /// Hands a completion to the finisher of its task code (FinisherFor); a code without
    /// one only resets the image gauge and says "Background task complete.".
    void OnWorkerCompleted(WorkerDoneEvent& event);
    using CompletionFinisher = void (PictavoBaseFrame::*)(WorkerDoneEvent& event);
    /// The finisher of a completion's task code; null for a code no finisher knows.
    static CompletionFinisher FinisherFor(long taskCode);
    /// Before a job's report or result is shown: the late pages are built (a worker's event
    /// does the same through the first-use filter) and waiting progress texts land first.
    void BeforeJobDelivery(bool completion);
    /// The end of the image delete, on the window's thread. library: the one the delete
    /// wrote into; listedBefore: whether it was on the trash list
    /// before the delete began.
    void FinishImageDelete(const TrashOutcome& outcome, const std::string& library, bool listedBefore);
    /// Asks the running image or update scan (and no other worker) to stop: queues
    /// EVT_WORKER_CANCEL carrying that scan's task code. Cancel Scan calls this.
    void RequestImageScanCancel();
    /// Writes the newest progress texts (status and labels) that are still waiting (see
    /// OnWorkerProgress).
    void FlushProgressStatus(wxTimerEvent& event);
    /// Keeps a label's newest progress text until the interval is over.
    void DeferProgressLabel(wxStaticText* label, const wxString& text);
    /// Writes the waiting label texts, unless someone else relabelled a label meanwhile.
    void FlushProgressLabels();
    // A scan reports every file, and each status-bar or label write relayouts and repaints:
    // progress texts are written at most every kProgressStatusIntervalMs, the newest waiting.
    static constexpr int kProgressStatusIntervalMs = 50;
    struct DeferredProgressLabel {
        wxStaticText* label;
        wxString text;
        wxString shownBefore; ///< what the label showed when its text began to wait
    };
    std::vector<DeferredProgressLabel> progressLabelsPending;
    wxString progressStatusPending;
    wxString progressStatusWritten;
    std::chrono::steady_clock::time_point progressStatusWrittenAt{};
    bool progressStatusPendingSet = false;
    wxTimer progressStatusTimer;

    // ---- the notebook's page change, and the image page's work-folder button (FrameSettingsPage.cpp)
    /// Fills the controls of the page the notebook shows from the settings values.
    void RefreshPageFromSettings();
    void OnNotebookPageChanged(wxBookCtrlEvent& event) override;
    void OnOpenImageWorkFolderClick(wxCommandEvent& event) override;
    /// The Settings page's Genre Editor button (FrameGenreEditor.cpp).
    void OnGenreEditorClick(wxCommandEvent& event) override;

    // ---- image library (FrameImageLibrary.cpp)
    /// The image libraries and the active one; the selector, the tree and the data layer
    /// follow it.
    LibrarySession& Libraries() { return *libraries_; }
    /// The show builders' controller.
    ShowsController& Shows() { return *shows_; }
    const LibrarySession& Libraries() const { return *libraries_; }
    /// Makes the database folder exist and fills the library selector from databases.json.
    void InitializeDatabaseSelection();
    /// Start-up: the first registered library becomes active; shows it and builds its tree.
    void ActivateSelectedDatabase();
    /// Start-up: makes sure the first registered library is active and its tree built.
    void ShowSelectedLibraryOnStartup();
    /// Rebuilds the image tree from the library's stored image paths.
    void PopulateImageTree(const std::string& libraryName);
    /// Rebuilds the image tree after a scan: a small library as PopulateImageTree does, a
    /// large one read and built on a worker and filled in slices, so that the window keeps
    /// answering; the tree ends the same either way.
    void RebuildImageTreeAfterScan(const std::string& libraryName);
    /// Whether a rebuild of the image tree is still under way in the background.
    bool ImageTreeRebuilding() const;
    /// Shows the active library's source folder in the library path label.
    void UpdateLibraryPathDisplay();
    /// Shows a library's source folder (databases.json) in the library path label.
    void UpdateLibraryPathDisplay(const std::string& libraryName);
    void OnImageTreeContextMenu(wxContextMenuEvent& event);
    void OnImageTreeMenuCommand(wxCommandEvent& event);

    // ---- image trash and library removal (FrameImageTrash.cpp, FrameLibraryRemoval.cpp)
    /// Shows the first selected tree node in the file manager (or opens its folder).
    void OpenImageTreeLocation();
    /// Confirms, estimates and starts the delete worker for the selected tree nodes.
    void MoveTreeSelectionToTrash();
    /// Asks the running image delete to stop (and restore what it marked); false when none runs.
    bool RequestImageDeleteCancel();
    /// The library a running image or update scan writes into ("" when none runs).
    std::string RunningScanLibrary() const;
    /// The library a running image delete writes into ("" when none runs).
    std::string RunningDeleteLibrary() const;

    void OnDatabaseSelected(wxCommandEvent& event) override;
    void OnAddNewDatabaseClick(wxCommandEvent& event) override;
    void OnRemoveDatabaseClick(wxCommandEvent& event) override;
    /// A click of "Delete Image Database": resets the library once the double-click time
    /// has passed without a double-click.
    void OnResetDatabaseClick(wxCommandEvent& event) override;
    /// A double-click of "Delete Image Database": drops the waiting reset and deletes the
    /// library's database file when the second press is released.
    void OnDeleteDatabaseFileDClick(wxMouseEvent& event) override;
    /// Empties the selected library after the user confirmed ("Confirm Reset").
    void ResetSelectedLibrary();
    /// Deletes the selected library's database file after the user confirmed ("Confirm Deletion").
    void DeleteSelectedLibraryFile();
    /// Tells the two actions of "Delete Image Database" apart.
    ClickOrDoubleClick libraryDatabaseClicks{m_deleteImageDatabaseButton, [this] { ResetSelectedLibrary(); },
                                             [this] { DeleteSelectedLibraryFile(); }};
    void OnEmptyImageTrashClick(wxCommandEvent& event) override;
    void OnOpenLibraryFolderClick(wxCommandEvent& event) override;
    void OnReloadLibraryClick(wxCommandEvent& event) override;
    void OnSelectAllFoldersClick(wxCommandEvent& event) override;
    void OnRemoveAllDatabasesClick(wxCommandEvent& event) override;
    void OnResetAllDatabasesClick(wxCommandEvent& event) override;

    // ---- tree navigation and folder search (FrameTreeNavigation.cpp)
    /// Unselects the tree, zeroes the count, empties the preview and disables Random Slide Show.
    void ResetTreeSelectionAfterNavigation();
    /// Find Next (forward) or Find Prev from the first selected item.
    void FindFolderFromSelection(bool forward);
    void OnExpandAllClick(wxCommandEvent& event) override;
    void OnCollapseAllClick(wxCommandEvent& event) override;
    void OnExpandOneLevelClick(wxCommandEvent& event) override;
    void OnCollapseOneLevelClick(wxCommandEvent& event) override;
    void OnFolderSearchText(wxCommandEvent& event) override;
    void OnFolderSearchEnter(wxCommandEvent& event) override;
    void OnFindPrevClick(wxCommandEvent& event) override;
    void OnFindNextClick(wxCommandEvent& event) override;
    void OnClearSearchClick(wxCommandEvent& event) override;

    // ---- image preview and image viewer (FrameImagePreview.cpp)
    /// Shows one picture in the preview, fitted to it: the stored thumbnail, else the file;
    /// turned by orientation, or by the stored rotation when orientation is negative.
    void ShowImagePreview(const std::string& filePath, int orientation = -1);
    /// Empties the preview and shrinks its panel back.
    void ClearImagePreview();
    /// What the last preview was drawn from (PreviewPictureSource: 0 nothing, 1 thumbnail, 2 file).
    int lastPreviewSource = 0;
    void OnImageTreeSelectionChanged(wxTreeEvent& event) override;
    /// Counts the distinct pictures the tree's selection covers into the label, enables the
    /// show buttons and previews the picture when there is exactly one.
    void ShowTreeSelection();
    void OnPreviewRightDClick(wxMouseEvent& event) override;

    // ---- scanning (FrameScanning.cpp, FrameScanResume.cpp, FrameUpdateLibrary.cpp)
    /// Offers the unfinished scans of scan_queue.json for resumption (queued after construction).
    void CheckScanResumeOnStartup();
    /// Starts an image scan of a library's source folder on a worker.
    void StartImageScan(const std::string& libraryName, const std::string& sourceFolder, bool batch);
    /// Selects an entry's library and starts its image or update scan where it stopped.
    void ResumeScanEntry(const ScanQueueEntry& entry);
    /// Records the running scan's resume entry in scan_queue.json (-1 = the known values).
    void SaveScanResumeState(int nextIndex, int total, bool pendingDiscovery, const std::string& reason);
    /// Offers to resume an unfinished scan of the library just selected.
    void PromptResumeForDatabase();
    /// Starts an update scan of a library without counting first (a queued Batch Update step).
    void StartUpdateScan(const std::string& libraryName, const std::string& sourceFolder);
    /// Runs entries one after another as a queued-scan batch that ends with its summary.
    void StartQueuedScanBatch(const std::vector<ScanQueueEntry>& entries);
    /// Cancel Scan inside a queued-scan batch: asks whether to cancel this scan, keep it, or
    /// drop the rest of the batch.
    void CancelQueuedBatchScan();
    void OnStartScanClick(wxCommandEvent& event) override;
    void OnUpdateLibraryClick(wxCommandEvent& event) override;
    void OnBatchUpdateLibrariesClick(wxCommandEvent& event) override;
    void OnCancelScanClick(wxCommandEvent& event) override;
    /// Shows scan.log in the scan-log viewer (FrameScanLog.cpp).
    void OnViewScanLogButtonClick(wxCommandEvent& event) override;

    // ---- user genres and used songs (FrameUsedSongs.cpp, logic in audio/UserGenres, audio/UsedSongs)
    /// Replaces audio.userGenres with the names in user_genres.json.
    void LoadUserGenres();
    /// Writes audio.userGenres to user_genres.json.
    void SaveUserGenres();
    /// Replaces the used-songs record with used_songs.json, and resumes a hold that a
    /// restart interrupted.
    void LoadUsedSongs();
    /// Writes the used-songs record (nothing while it is held for an audio-library rebuild).
    void SaveUsedSongs();
    /// Records the songs as used and saves when any was new.
    void MarkSongsUsed(const std::vector<AudioTrack>& tracks);
    bool IsSongUsed(const AudioTrack& track) const;
    /// The audio library is about to be deleted: the record stops saving and remembers
    /// which songs its entries mean, until the next audio scan reconciles it.
    void HoldUsedSongsForRebuild();
    /// After the audio scan that rebuilt the library: keeps the used marks of the songs
    /// that are still there, saves and says so in the status bar.
    void ReconcileUsedSongsAfterRebuild();
    /// Drops used_songs.hold.json once used_songs.json is current again.
    void RemoveUsedSongsHold();

    // ---- the generated list (FrameGeneratedList.cpp, logic in audio/GeneratedList)
    /// Appends these songs (picked in the available list's songs view) to the generated list;
    /// returns how many were appended.
    int AddSelectionToGenerated(const std::vector<AudioTrack>& songs);
    /// ">> Add Selected >>" and the double-click on songs: adds the selected songs, then
    /// offers to switch "Unique Songs" off for those it left out. reportAdded: the status
    /// bar says how many were added before that question.
    void AddSelectedSongs(bool reportAdded);
    /// Removes these rows of the generated list.
    void RemoveFromGenerated(const std::vector<int>& rows);
    /// The image page's "Audio Selected:" value: the generated list's total.
    void UpdateGeneratedDurationLabel();
    /// The audio page's "Remaining Time:" label: video duration less the generated list.
    void UpdateRemainingTimeLabel();

    // ---- audio page: genre choice (FrameAudioGenres.cpp),
    // loading (FrameAudioViews.cpp), generated-list labels (FrameGeneratedList.cpp), genre
    // editor (FrameGenreEditor.cpp)
    void PopulateGenreChoice();
    /// Fills the genre box with a choice and remembers the genre it chooses.
    void ShowGenreChoice(const GenreChoice& choice);
    /// The id of the genre chosen in the genre combo box, -1 for "All Genres" or none.
    int GetSelectedGenreId();
    void UpdateNoGenreButton();
    void EnsureAudioDataLoaded();
    void RefreshAudioViews();
    void UpdateSelectedAudioDuration();
    void RefreshGeneratedList();
    void LaunchGenreEditorDialog();
    // ---- the generated list's menu (FramePlayback.cpp, rules in audio/PlaybackQueue)
    /// Whether an image or update scan, the audio scan or the audio copy runs.
    bool IsAnyWorkerRunning() const;
    /// Reorders the generated list's selected songs: 0 top, 1 bottom, 2 up, 3 down.
    void MoveGeneratedItems(int mode);

    /// The ids of the songs behind the available list's selection (songs, artists or albums).
    void CollectSelectedTrackIds(std::vector<int>& out);
    void ShowAvailableAudioMenu(wxContextMenuEvent& event);
    void OnAvailableAudioContextMenuCommand(wxCommandEvent& event);

    // ---- the available list's context menu and its genre commands (FrameAudioMenu.cpp,
    //      FrameGenreCommands.cpp, FrameGenreEditor.cpp; rules in audio/AvailableAudioMenu)
    /// The menu for the list's current state; refills audio.genreMenuNames.
    std::unique_ptr<wxMenu> BuildAvailableAudioMenu();
    /// The selected rows of the available list, ascending.
    std::vector<int> SelectedAvailableRows() const;
    void PlaySelectedAvailableSongs();
    void AddSelectionToUsedSongs();
    void OpenSelectedItemLocation();
    void AssignGenreFromMenu(int id);
    void CreateGenreForSelection();
    void RemoveGenreFromSelection();
    void ViewGenresOfSelection();
    /// Keys of the selected rows that find them again after a rebuild.
    std::vector<std::string> AvailableSelectionKeys() const;
    /// Selects the rows whose keys are given (and only those) and scrolls the first into view.
    void RestoreAvailableSelection(const std::vector<std::string>& keys);
    /// What the genre editor asks for after each change: save, refill and reselect.
    void RefreshAfterGenreEdit(const std::vector<std::string>& selectionKeys);
    /// "Used Songs: ... of ..." in the status bar, counted against the stored library.
    void ShowUsedSongsStatus();
    void ShowGeneratedListMenu(wxContextMenuEvent& event);
    void OnGeneratedListMenuCommand(wxCommandEvent& event);
    void OnAvailableListBoxSelect(wxCommandEvent& event);
    void OnGeneratedListSelected(wxCommandEvent& event) override;
    void OnSongsViewClick(wxCommandEvent& event) override;
    void OnArtistsViewClick(wxCommandEvent& event) override;
    void OnAlbumsViewClick(wxCommandEvent& event) override;
    void OnSortByChanged(wxCommandEvent& event) override;
    void OnSortDirectionChanged(wxCommandEvent& event) override;
    void OnAudioSearchText(wxCommandEvent& event) override;
    void OnAudioSearchTextEnter(wxCommandEvent& event) override;
    void OnClearAudioSearchClick(wxCommandEvent& event) override;
    void OnGenreFilterChanged(wxCommandEvent& event) override;
    void OnNoGenreModeClick(wxCommandEvent& event) override;
    void OnHideUsedSongsChanged(wxCommandEvent& event) override;
    void OnAvailableAudioDoubleClick(wxCommandEvent& event) override;
    void OnAddSelectedAudioClick(wxCommandEvent& event) override;
    void OnRemoveSelectedAudioClick(wxCommandEvent& event) override;
    void OnViewUsedSongsButtonClick(wxCommandEvent& event) override;
    void OnClearGeneratedListClick(wxCommandEvent& event) override;
    void OnUniqueSongsChanged(wxCommandEvent& event) override;

    // ---- the available list: loading, views and their handlers (FrameAudioViews.cpp,
    //      FrameAudioViewHandlers.cpp, FrameAudioGenres.cpp)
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
    /// What a rebuild of the available list reads besides the browser's own state.
    AudioBrowserContext AvailableListContext() const;
    /// Takes the sort radio boxes' labels into the sort settings and the browser.
    void TakeSortFromRadios();
    /// Leaves No-Genre mode for the genre choice's item `genreItem` in the current view,
    /// as the genre choice and the view button would.
    void ReturnToGenreView(int genreItem);
    /// The used-songs test the view rules take.
    UsedSongTest MakeUsedSongTest() const;
    /// "Genre: ... - Total ..." with the row count of the current view.
    void ShowGenreStatusLine();
    /// The view-button work shared by the three buttons.
    void ShowAudioView(AudioViewMode mode);

    // ---- video duration and images needed (FrameVideoDuration.cpp, logic in show/)
    /// Computes the slides needed for the video duration and shows them; announce writes
    /// the count into the status bar (the start-up refresh keeps what start-up reported there).
    void UpdateImagesNeeded(bool announce = true);
    /// Shows the video length that the images needed give.
    void UpdateCalculatedDuration();
    /// Takes the duration spins into the current video duration and shows it on the audio page.
    void UpdateVideoDurationLabel();
    /// The step the duration spins' handlers share.
    void SyncVideoDurationFromSpins();
    /// SyncVideoDurationFromSpins for a field's handler: a failure is reported under its name.
    void SyncVideoDurationReporting(const char* handler);
    /// Puts a slide count into both slide-count spins (raising their maximum when the
    /// count needs it) and into ImagesNeeded.
    void SetSlideCount(int count);
    enum class SlideCountSource { Button, ImagesNeededSpin, ImageCountSpin };
    /// Sets the duration spins to what the slide count (taken from source) lasts; false
    /// after the "image duration must be greater than zero" box.
    bool DurationFromSlideCount(SlideCountSource source);

    // ---- the image page's duration and show handlers: durations (FrameVideoDuration.cpp),
    // the builders (their files below), Generate XML and the EDL helper (FrameShow.cpp)
    void OnVideoHoursSpin(wxSpinEvent& event) override;
    void OnVideoHoursText(wxCommandEvent& event) override;
    void OnVideoHoursTextEnter(wxCommandEvent& event) override;
    void OnVideoMinutesSpin(wxSpinEvent& event) override;
    void OnVideoMinutesText(wxCommandEvent& event) override;
    void OnVideoMinutesTextEnter(wxCommandEvent& event) override;
    void OnVideoSecondsSpin(wxSpinEvent& event) override;
    void OnVideoSecondsText(wxCommandEvent& event) override;
    void OnVideoSecondsTextEnter(wxCommandEvent& event) override;
    void OnCalculateImagesFromDurationClick(wxCommandEvent& event) override;
    void OnImagesNeededSpin(wxSpinEvent& event) override;
    void OnAdjustVideoDurationForAudioClick(wxCommandEvent& event) override;
    void OnImageCountSpin(wxSpinEvent& event) override;
    void OnCalculateDurationFromImagesClick(wxCommandEvent& event) override;
    void OnResetVideoDurationToDefaultClick(wxCommandEvent& event) override;
    void OnCreateSlideShowClick(wxCommandEvent& event) override;
    void OnMoveToExportFolderClick(wxCommandEvent& event) override;
    void OnGenerateXmlClick(wxCommandEvent& event) override;
    void OnOpenAssetExportFolderClick(wxCommandEvent& event) override;
    void onRandomSingleSongButtonClick(wxCommandEvent& event) override;
    void OnRandomSlideShowClick(wxCommandEvent& event) override;
    void OnRandomSelectAudioClick(wxCommandEvent& event) override;
    void OnEdlHelperClick(wxCommandEvent& event) override;

    // ---- show builders (FrameRandomShow.cpp, FrameSingleSong.cpp, FrameSlideShow.cpp,
    // FrameExportMove.cpp; logic in show/)
    /// The Random Single Song batch; it lives on between clicks while paused.
    SingleSongBatchState singleSongBatch;
    /// The Random Single Song button's own look, kept while it reads "Continue Next Song".
    struct SavedButtonLook {
        wxString label;
        wxColour background;
        wxColour foreground;
        bool saved = false;
    } singleSongButtonLook;
    /// Exports one song of the batch into its own project; false when refused, failed or cancelled.
    bool ExportSingleSong(const AudioTrack& song, const std::string& librarySourceFolder,
                          bool showCompletionBox);
    /// Relabels the Random Single Song button "Continue Next Song" on yellow.
    void ShowContinueNextSongButton();
    /// Ends the batch and gives the button its own look back.
    void ResetSingleSongBatch();
    /// Random Select Audio: the generated list becomes a fitted subset of the selected songs.
    void RandomSelectAudio();

private:
    // ---- the show builders' steps (FrameRandomShow.cpp, FrameSingleSong.cpp)
    /// What a Random Slide Show starts from: the window's state, the page's choices, the
    /// build settings of the moment.
    RandomShowCommandInput RandomShowInputFromPage();
    /// The source folder, the tree's pictures, the genre and its songs as stored now.
    void ReadRandomShowSources(RandomShowCommandInput& in);
    /// The songs a Random Slide Show chose become the generated list; the spins follow them.
    void ShowChosenShowSongs(const std::vector<AudioTrack>& songs, int slideCount);
    /// Random Single Song's refusals (busy, playing, folders, guard) and the export folder
    /// made; true after the box that says why it cannot start.
    bool RefuseSingleSong();
    /// The batch's queue: the generated list, else one song drawn from the genre; false
    /// after the box that says there is none.
    bool BeginSingleSongBatch();
    /// Exports the batch's songs from where it stands, asking between songs; true once the
    /// queue is done, false when the batch stopped, failed or paused.
    bool ExportSingleSongBatch(const std::string& librarySourceFolder);
    /// Ends a finished batch; a generated list it exported is emptied.
    void FinishSingleSongBatch();

public:

    // ---- trivia (FrameTrivia.cpp)
    void OnGenerateTriviaLibraryClick(wxCommandEvent& event) override;

private:
    /// Made first: everything the window builds follows the settings.
    std::unique_ptr<SettingsController> settings_;
    /// What the Settings page reaches of the rest of the window (FrameSettingsPage.cpp).
    SettingsLinks LinksForSettings();
    /// Made once the settings are loaded; stopped before the workers end when the window goes.
    std::unique_ptr<PlaybackController> playback_;
    /// Made with the jobs it holds, which the close waits for like for any worker.
    std::unique_ptr<AudioLibraryController> audioLibrary_;

    // ---- completion finishers (FrameWorkerEvents.cpp)
    void FinishUnknownTask(WorkerDoneEvent& event);
    /// The completion of Move to Export Folder (task code 8194): CompleteResolveAssetsMove.
    void FinishResolveAssetsMove(WorkerDoneEvent& event);
    /// The end of a Move to Export Folder told through the completion event (FrameExportMove.cpp):
    /// the gauge reset, the box with the elapsed time, the status. The move itself marks the
    /// project's songs used before the project goes into place.
    void CompleteResolveAssetsMove(const wxString& elapsed);
    /// Hands a playback run's end to the playback controller.
    void FinishPlayback(WorkerDoneEvent& event);
    void FinishSlideCopy(WorkerDoneEvent& event);
    /// Drops the deleted images (and the folders they leave empty) from the tree, or rebuilds it
    /// when most of it goes.
    void RemoveDeletedFromTree(const std::vector<std::string>& paths);
    /// The library a scan started from the window writes into: the active one.
    std::string CurrentScanLibraryName() const;
    /// An image or update scan's end; without a scan held or active, an unknown task's.
    void FinishImageSideScan(WorkerDoneEvent& event);
    /// Hands an audio scan's end to the audio library controller; without an audio scan
    /// held, an unknown task's.
    void FinishAudioScan(WorkerDoneEvent& event);
    /// What every image-side scan completion ends with: scan state cleared, queued batch moved
    /// on. canceledStatus: the status of a canceled scan, kept instead of "Scan complete.".
    void FinishScanCommon(const std::string& canceledStatus = std::string());

    // Start Scan's steps, after its checks (scan/UpdateLibrary's CheckStartScan)
    /// Offers the first-scan batch when it applies; false when the answer ended the click
    /// (cancelled, or the batch took over).
    bool OfferFirstScanBatch(const std::string& name);
    /// Runs queue (in scan order) as the first-scan batch from its first step.
    void StartFirstScanBatch(std::vector<ScanQueueEntry> queue);
    /// Counts the pictures under source and starts the scan of library name.
    void CountAndStartImageScan(const std::string& name, const std::string& source);
    /// Start Scan's counting pass: false (the user told) when it failed, was cancelled or
    /// found no picture.
    bool StartScanCountUsable(ScanSourceCount& counted);
    /// The counted totals in the scan counters and on the page.
    void ShowScanTotals(int images, int folders);
    /// A started image-side scan: its type and resume point recorded, the page busy.
    void MarkImageScanRunning(const std::string& scanType, int total, const std::string& reason);

    /// Counts and starts one image scan; false when it did not start (refused, failed, cancelled).
    bool TryStartImageScan(const std::string& libraryName, const std::string& sourceFolder, bool batch);
    /// Why one image scan (a batch step, a resume) cannot start; true when a box said so.
    bool RefuseImageScanStep(const std::string& libraryName, const std::string& sourceFolder);
    /// A batch step's counting pass: false (the user told) when it failed or was cancelled.
    bool BatchScanCountUsable(ScanSourceCount& counted);
    /// Creates the scan worker that writes into library dbName (resuming an entry's key list
    /// when resume is given), holds it as workers.imageScanThread and starts it. False, with
    /// nothing held, when the thread could not start; the caller tells the user.
    bool StartScanWorker(const std::string& dbName, const std::string& sourceFolder, int scanType,
                         const ScanQueueEntry* resume);
    /// The first step of a new first-scan batch could not start: drops it and starts the
    /// next, or ends the batch with its summary.
    void SkipUnstartableFirstScanSteps(const std::string& failedLibrary);
    /// Starts the scan an entry describes; false when none started.
    bool TryResumeScanEntry(const ScanQueueEntry& entry);
    /// Starts an update scan of a library; false when it did not start (refused or failed).
    bool TryStartUpdateScan(const std::string& libraryName, const std::string& sourceFolder);
    /// Creates a library's missing database file (telling the user when that fails).
    bool EnsureLibraryDatabaseFile(const std::string& name);
    /// Update Library's count of new pictures: false (the user told, dialog closed when it
    /// should be) when it was cancelled, failed or found nothing new.
    bool UpdateCountUsable(const NewImageCount& count, std::unique_ptr<wxProgressDialog>& dialog);
    /// Starts the update scan of the checked library over the counted new pictures.
    void StartCountedUpdateScan(const UpdateLibraryCheck& check, const NewImageCount& count);
    /// Batch Update's pre-flight inside its progress dialog; the active library is applied
    /// again afterwards and a cancel is shown in the status bar.
    BatchUpdatePlan PreflightBatchUpdate(const std::vector<BatchUpdateLibrary>& libraries);

    // ---- the active library on show (FrameImageLibrary.cpp)
    /// The selector selects the active library (by its exact text; nothing when it is not
    /// listed) and the library path label shows its folder.
    void ShowActiveLibrary();
    /// The selector selects the active library, nothing else changes.
    void SyncLibrarySelector();
    /// What the image tree shows: "" when it has no root.
    std::string ImageTreeShows() const;
    /// Replaces the tree by the placeholder of a library being scanned.
    void ShowScanningTree(const std::string& libraryName);
    /// Before another library is selected: no selection, no preview, no show buttons.
    void ClearPageForLibraryChange();
    /// A newly selected library: its folder, its tree and its picture count.
    void ShowSelectedLibrary(const std::string& name);
    /// Reminds of the active library's image trash when it holds anything.
    void RemindOfImageTrash();
    /// Selects the top-level items toggle names, or unselects every item.
    void ApplyTopLevelToggle(const TopLevelToggle& toggle, const std::vector<wxTreeItemId>& children);

    std::unique_ptr<LibrarySession> libraries_;
    std::unique_ptr<ShowsController> shows_;
    /// The library (or scanning placeholder) the tree was last built for.
    std::string imageTreeShows_;
    /// Set while a handler changes the tree's selection item by item: the selection is shown
    /// once at the end instead of after every item.
    bool treeSelectionInBatch_ = false;
    /// The image tree's items and their background rebuild: every clear or replacement of the
    /// tree goes through it (made on first use; shared: the type is complete in its own file).
    ImageTreeItems& TreeItems();
    std::shared_ptr<ImageTreeItems> treeItems_;

    // ---- the song list's first showing, prepared on a worker (FrameSongListRead.cpp)
    /// Keeps the worker's list until the late pages are built, or shows it when they are.
    void TakePreparedSongList(std::optional<PreparedSongList> list);
    /// The list's first fill: from the prepared list while nothing was stored in the library
    /// since the worker began reading it, else read here as every later fill is.
    void ShowFirstSongList();
    BackgroundResult<PreparedSongList> songListRead_;
    std::optional<PreparedSongList> preparedSongList_;
    /// What the worker read for: the library file and the genre to keep.
    struct SongListReadFor {
        std::string audioDbPath;
        std::string genreName;
    } songListReadFor_;
    /// The late pages are built and wait for the worker's list.
    bool firstSongListDue_ = false;

    /// Waits for the desktop's opener when a folder button (library, audio source, audio and
    /// image work folder) opens a folder, so the window tells what really happened.
    DesktopOpener desktopOpener_;
};

// ---- image library helpers of the window (FrameImageLibrary.cpp)
struct ImageTreeModel;
/// Replaces the tree's items with the model's nodes inside one freeze, then expands as the
/// model says (FrameImageTreeFill.cpp).
void FillImageTree(wxTreeCtrl* tree, const ImageTreeModel& model);
/// Collapses every node of the tree, each after its descendants, the root last.
void CollapseAllTreeItemsBottomUp(wxTreeCtrl* tree);
/// Expands every node of the tree that has children, each before its descendants
/// (FrameTreeNavigation.cpp).
void ExpandAllTreeItems(wxTreeCtrl* tree);
/// Collapses every node of the tree that has children, each before its descendants, which
/// keeps a large open tree fast to close (FrameTreeNavigation.cpp).
void CollapseAllTreeItems(wxTreeCtrl* tree);
/// Appends the path of every file node at or below item, in tree order.
void CollectTreeFilePaths(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<std::string>& out);
/// The pictures of the tree's selection, each counted once (a picture inside a selected
/// folder is not counted again for being selected itself), and the path of one of them.
struct TreeSelectionPictures {
    std::size_t count = 0;
    std::string firstPath;
};
TreeSelectionPictures CountSelectedTreePictures(wxTreeCtrl* tree);

// ---- audio helpers of the window (FrameAudioViews.cpp)
/// While one lives, the window's loads of the audio library share a single read of every
/// song with its genres, so a genre refill and the library load that follows it do not
/// each query the whole library.
class SharedLibraryRead {
public:
    explicit SharedLibraryRead(PictavoBaseFrame* frame);
    ~SharedLibraryRead();
    SharedLibraryRead(const SharedLibraryRead&) = delete;
    SharedLibraryRead& operator=(const SharedLibraryRead&) = delete;

private:
    PictavoBaseFrame* frame_;
};
/// Asks whether to switch "Unique Songs" off and add the songs it left out (FrameGeneratedList.cpp);
/// true when the user chose to.
bool ConfirmDisableUniqueSongs(wxWindow* parent, int skippedCount, int selectedCount,
                               const std::vector<AudioTrack>& view, const std::vector<int>& skipped);

// ---- show helpers of the window (FrameShow.cpp)
/// The DaVinci Resolve marker token for the marker colour choice's selected text.
std::string MarkerColorToken(wxChoice* choice);
