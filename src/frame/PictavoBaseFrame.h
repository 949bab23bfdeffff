#pragma once
// The main window: the generated view, the page controllers it composes and the plumbing
// they share. Each page's state and handlers live in its controller, on the base in
// PageController.h, in a folder of its own under src/frame/:
//   image/ (the libraries, the tree, the preview, the image trash, the library removal),
//   scan/ (Start Scan, Update Library, resuming, the batches, a scan's end, the scan log),
//   audio/ (the song browser with genres and used songs, the generated list, playback, the
//     audio library's commands), shows/ (the duration spins, the builders, Generate XML, the
//     EDL helper, trivia), settings/ (the settings session, fonts and colours, the update check).
// The window itself: FrameCore.cpp (construction, the controllers, close and shutdown),
// WindowFit.h and WindowFit.cpp (layout and the window's size), FrameWorkerEvents.cpp (the
// completions of the workers that report to the window), FrameJobs.h (the image delete's
// job), StatusLine.h and StatusLine.cpp (progress on the gauges, the labels and the status
// bar), LatePageBuilder.h and LatePageBuilder.cpp (the pages built on idle time or first
// use), FrameLatePages.cpp (what the controllers add to them), FrameSettingsPage.cpp (the
// notebook's page change), FramePlayback.cpp (playback's refusal while the library is
// written).
// Window-side helpers shared by the controllers: HandlerGuard.h, ListSelection.h,
// ShowWindowHelpers.h with FrameShowHelpers.cpp, FolderFieldCommit.h and
// FolderFieldCommit.cpp (typed folders taken on commit), ClickOrDoubleClick.h and
// ClickOrDoubleClick.cpp (a click that waits out a double-click), WindowCommandPrompt.h and
// WindowCommandPrompt.cpp (the dialogs through which the commands that touch the user's files
// refuse, ask and tell), WindowBoxes.h (a session's outcome box, the progress dialogs' event
// loop), PageController.h.
#include "audio/AudioPageModel.h"
#include "audio/PlaybackQueue.h"
#include "core/JobProgress.h"
#include "core/SettingsSession.h"
#include "frame/ClickOrDoubleClick.h"
#include "frame/FrameJobs.h"
#include "frame/LatePageBuilder.h"
#include "frame/StatusLine.h"
#include "frame/WindowFit.h"
#include "frame/WindowBoxes.h"
#include "frame/audio/GeneratedListController.h"
#include "frame/audio/AudioController.h"
#include "frame/audio/AudioLibraryController.h"
#include "frame/audio/PlaybackController.h"
#include "frame/scan/ScanController.h"
#include "frame/image/ImageController.h"
#include "frame/settings/SettingsController.h"
#include "frame/shows/ShowsController.h"
#include "library/LibrarySession.h"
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
class DatabaseManager;
class JobProgressEvent;
class WorkerDoneEvent;
struct AudioTrackRow;
struct TopLevelToggle;
class wxChoice;

/// The version the window shows in its title and status bar: the build's own (the project
/// version CMake hands the core), the same one the update check reports.
inline constexpr const char* kPictavoVersionText = PICTAVO_VERSION_STRING;

/// The application's only top-level window.
class PictavoBaseFrame : public BaseFrame {
public:
    /// Builds the window; the parent is not used (the window never has one).
    explicit PictavoBaseFrame(wxWindow* parent);
    ~PictavoBaseFrame() override;

    // ---- state shared by the features (declaration order matters for destruction)

private:
    // The window's own state, declared here for the order of destruction.
    wxProgressDialog* shutdownProgress = nullptr;
    bool shuttingDown = false;
    /// Answers, unseen, every box that would open once the window has hidden itself to close.
    std::unique_ptr<UnattendedDialogs> shutdownDialogs;
    /// True while the constructor runs: the layout passes of the steps it takes are left
    /// to the one pass at its end.
    bool constructing = true;
    /// The theme's animations stay off until the window has opened and been idle a moment.
    platform::StartupAnimationPause startupAnimations;
    wxTimer shutdownTimer;

public:
    /// Whether the window is hidden and waits for its workers to end before it goes.
    bool ShuttingDown() const { return shuttingDown; }
    /// The "Shutting Down" box shown meanwhile; null before.
    const wxProgressDialog* ShutdownProgress() const { return shutdownProgress; }
    /// The theme's animations, held off while the window opens.
    platform::StartupAnimationPause& StartupAnimations() { return startupAnimations; }
    /// The jobs that hand their typed result over themselves (the image delete); declared
    /// before the set that ends them at the close.
    FrameJobs jobs;
    /// Every worker the window starts: the features' own slots and the registered ones.
    WorkerSet workers;
    /// The audio page's playback queue and device choice.
    AudioPageModel audio;
    /// The audio page's song browser: the available list, genres, used songs.
    AudioController& Audio() { return *audio_; }
    /// Whether a folder button still waits for the desktop opener's verdict.
    bool FolderOpenPending() const { return desktopOpener_.Waiting() || shows_->FolderOpenPending(); }
    /// The transport and the output device; the rest of the window asks it through its link.
    PlaybackController& Playback() { return *playback_; }
    const PlaybackController& Playback() const { return *playback_; }
    /// The commands that write the audio library or its files, and their jobs.
    AudioLibraryController& AudioLibrary() { return *audioLibrary_; }
    DatabaseManager* db = nullptr;

    // ---- layout (WindowFit.cpp)
    /// The window's size and the layout of its pages and status bar.
    WindowFit& Sizing() { return *fit_; }

    // ---- pages built after the window opens (LatePageBuilder.cpp, FrameLatePages.cpp)
    /// The timer that starts building them a moment after the window opened.
    wxTimer& LatePagesTimer() { return late_->Timer(); }
    /// Gives the Audio Management and Settings pages, once built, what the constructor gives
    /// the rest, a part at a time: bindings, settings values, colours, genres, devices. Every
    /// page controller's late parts are listed here; the pages are fitted after them.
    void AddLateFinishingParts(std::vector<std::function<void()>>& parts);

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
    /// The workers' progress on the gauges, the labels and the status bar.
    StatusLine& Status() { return *status_; }
    /// Hands a completion to the finisher of its task code (FinisherFor); a code without
    /// one only resets the image gauge and says "Background task complete.".
    void OnWorkerCompleted(WorkerDoneEvent& event);
    using CompletionFinisher = void (*)(PictavoBaseFrame& frame, WorkerDoneEvent& event);
    /// The finisher of a completion's task code; null for a code no finisher knows.
    static CompletionFinisher FinisherFor(long taskCode);
    /// Before a job's report or result is shown: the late pages are built (a worker's event
    /// does the same through the first-use filter) and waiting progress texts land first.
    void BeforeJobDelivery(bool completion);

    // ---- the notebook's page change (FrameSettingsPage.cpp)
    /// Fills the controls of the page the notebook shows from the settings values.
    void RefreshPageFromSettings();
    void OnNotebookPageChanged(wxBookCtrlEvent& event) override;

    /// The image page: the libraries, the tree, the preview, the image trash.
    ImageController& Image() { return *image_; }
    const ImageController& Image() const { return *image_; }
    /// The show builders' controller.
    ShowsController& Shows() { return *shows_; }

    // ---- the image-side scans: their controller (scan/ScanController.h)
    /// Start Scan, Update Library, Batch Update, Cancel Scan, resuming, the batches, the scan log.
    ScanController& Scan() { return *scan_; }
    const ScanController& Scan() const { return *scan_; }


    // ---- the generated list: its controller (audio/GeneratedListController.h)
    GeneratedListController& Generated() { return *generated_; }

    // ---- playback's refusal while the library is written (FramePlayback.cpp)
    /// Whether an image or update scan, the audio scan or the audio copy runs.
    bool IsAnyWorkerRunning() const;




private:
    /// Made first: everything the window builds follows the settings.
    std::unique_ptr<SettingsController> settings_;
    std::unique_ptr<StatusLine> status_;
    std::unique_ptr<WindowFit> fit_;
    /// Builds the pages a start does not show; made after the window's own parts it calls.
    std::unique_ptr<LatePageBuilder> late_;
    /// Runs the full relayout on the first idle time after the window is shown, then lets
    /// the theme animate and the late pages start.
    void OnFirstIdleShown(wxIdleEvent& event);
    // ---- the constructor's steps, in their order (FrameCore.cpp)
    /// The layout, the database, the settings and the image libraries.
    void MakeServices();
    /// The page controllers, each made where the window's state it takes over was made.
    void MakeControllers();
    /// The window's own routes: progress, completions, size, shutdown, the late pages.
    void ConnectWindow();
    /// The image page, built with the window: its menus, texts and values.
    void ConnectImagePage();
    /// The settings applied and what a start reads or mends; what waits for the window to
    /// be up is queued.
    void Start();
    /// The window fitted to its pages and centred; the late pages watched for.
    void FitOpening();
    /// What the Settings page reaches of the rest of the window (FrameSettingsPage.cpp).
    SettingsLinks LinksForSettings();
    /// Made once the settings are loaded; stopped before the workers end when the window goes.
    std::unique_ptr<PlaybackController> playback_;
    /// The image-side scans; made with the library session they read the active library from.
    std::unique_ptr<ScanController> scan_;
    /// The generated list; made with the other audio page state.
    std::unique_ptr<GeneratedListController> generated_;
    /// Made before the settings are put onto the window (they refill its genre box).
    std::unique_ptr<AudioController> audio_;
    /// Made with the jobs it holds, which the close waits for like for any worker.
    std::unique_ptr<AudioLibraryController> audioLibrary_;

    // ---- completion finishers (FrameWorkerEvents.cpp)
    void FinishUnknownTask(WorkerDoneEvent& event);

    std::unique_ptr<ImageController> image_;
    std::unique_ptr<ShowsController> shows_;

    /// Waits for the desktop's opener when a folder button (library, audio source, audio and
    /// image work folder) opens a folder, so the window tells what really happened.
    DesktopOpener desktopOpener_;
};

