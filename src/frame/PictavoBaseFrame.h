#pragma once
// The main window: the generated view, the page controllers it composes and the plumbing
// they share. Each page's state and handlers live in its controller, on the base in
// PageController.h, in a folder of its own under src/frame/:
//   image/ (the libraries, the tree, the preview, the image trash, the library removal),
//   scan/ (Start Scan, Update Library, resuming, the batches, a scan's end, the scan log),
//   audio/ (the song browser with genres and used songs, the generated list, playback, the
//     audio library's commands), shows/ (the duration spins, the builders, Generate XML, the
//     EDL helper, trivia), settings/ (the settings session, fonts and colours, the update check).
// The controllers reach each other and the shared plumbing through WindowParts.h and
// WindowParts.cpp, which the window fills as it makes them.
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
// refuse, ask and tell), WindowBoxes.h and WindowBoxes.cpp (a session's outcome box, the
// progress dialogs' event loop, a log viewer), PageController.h.
#include "audio/PlaybackQueue.h"
#include "core/JobProgress.h"
#include "core/SettingsSession.h"
#include "frame/ClickOrDoubleClick.h"
#include "frame/FrameJobs.h"
#include "frame/LatePageBuilder.h"
#include "frame/StatusLine.h"
#include "frame/WindowFit.h"
#include "frame/WindowBoxes.h"
#include "frame/WindowParts.h"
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

    /// The page controllers and what they share; every page is reached through it.
    WindowParts& Parts() { return *parts_; }
    const WindowParts& Parts() const { return *parts_; }

    /// Whether the window is hidden and waits for its workers to end before it goes.
    bool ShuttingDown() const { return shuttingDown; }
    /// The "Shutting Down" box shown meanwhile; null before.
    const wxProgressDialog* ShutdownProgress() const { return shutdownProgress; }
    /// The theme's animations, held off while the window opens.
    platform::StartupAnimationPause& StartupAnimations() { return startupAnimations; }
    /// Whether a folder button still waits for the desktop opener's verdict.
    bool FolderOpenPending() const { return desktopOpener_.Waiting() || shows_->FolderOpenPending(); }
    /// The window's size and the layout of its pages and status bar (WindowFit.cpp).
    WindowFit& Sizing() { return *fit_; }
    /// The timer that starts building the late pages a moment after the window opened.
    wxTimer& LatePagesTimer() { return late_->Timer(); }

    /// Puts the settings onto the window: the Settings page's controls (when built), fonts,
    /// colours, the genre choice and the audio trash reminder.
    void ApplySettingsToWindow();
    /// Fills the controls of the page the notebook shows from the settings values.
    void RefreshPageFromSettings();
    /// Disables the controls that could start conflicting image-side work (and enables Cancel Scan).
    void SetControlsBusy(bool busy);

    /// Hands a completion to the finisher of its task code (FinisherFor); a code without
    /// one only resets the image gauge and says "Background task complete.".
    void OnWorkerCompleted(WorkerDoneEvent& event);
    using CompletionFinisher = void (*)(PictavoBaseFrame& frame, WorkerDoneEvent& event);
    /// The finisher of a completion's task code; null for a code no finisher knows.
    static CompletionFinisher FinisherFor(long taskCode);

    void OnNotebookPageChanged(wxBookCtrlEvent& event) override;
    void OnClose(wxCloseEvent& event) override;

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
    /// The jobs that hand their typed result over themselves (the image delete); declared
    /// before the set that ends them at the close.
    FrameJobs jobs;
    /// Every worker the window starts: the features' own slots and the registered ones.
    WorkerSet workers;
    DatabaseManager* db = nullptr;
    /// What the controllers reach of each other and of the window.
    std::unique_ptr<WindowParts> parts_;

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
    /// Has the page controllers bind their routes for a page whose controls were just made.
    void ConnectPage(ViewPage page) override;
    /// Runs the full relayout on the first idle time after the window is shown, then lets
    /// the theme animate and the late pages start.
    void OnFirstIdleShown(wxIdleEvent& event);
    /// Gives the Audio Management and Settings pages, once built, what the constructor gives
    /// the rest, a part at a time: bindings, settings values, colours, genres, devices. Every
    /// page controller's late parts are listed here; the pages are fitted after them
    /// (FrameLatePages.cpp).
    void AddLateFinishingParts(std::vector<std::function<void()>>& parts);

    // ---- close and shutdown (FrameCore.cpp)
    /// Hides the window, shows "Shutting Down" and waits for every worker before destroying it.
    void BeginShutdown();
    void OnShutdownTimer(wxTimerEvent& event);

    // ---- worker events (FrameWorkerEvents.cpp)
    /// Before a job's report or result is shown: the late pages are built (a worker's event
    /// does the same through the first-use filter) and waiting progress texts land first.
    void BeforeJobDelivery(bool completion);
    void FinishUnknownTask(WorkerDoneEvent& event);
    /// Whether an image or update scan, the audio scan or the audio copy runs (FramePlayback.cpp).
    bool IsAnyWorkerRunning() const;

    /// Made first: everything the window builds follows the settings.
    std::unique_ptr<SettingsController> settings_;
    std::unique_ptr<StatusLine> status_;
    std::unique_ptr<WindowFit> fit_;
    /// Builds the pages a start does not show; made after the window's own parts it calls.
    std::unique_ptr<LatePageBuilder> late_;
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
    std::unique_ptr<ImageController> image_;
    std::unique_ptr<ShowsController> shows_;

    /// Waits for the desktop's opener when a folder button (library, audio source, audio and
    /// image work folder) opens a folder, so the window tells what really happened.
    DesktopOpener desktopOpener_;
};

