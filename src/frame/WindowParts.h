#pragma once
// What a page controller reaches of the window besides its own page: the other page
// controllers and the plumbing they share (the settings, the status line, the workers and
// jobs, the busy state). The window fills it as it makes its controllers and hands it to
// each, so no controller sees the window class, and a test reaches a controller through it.
#include <functional>

class AudioController;
class AudioLibraryController;
class BaseFrame;
class DatabaseManager;
class FrameJobs;
class GeneratedListController;
class ImageController;
class PictavoBaseFrame;
class PlaybackController;
class ScanController;
class SettingsController;
class SettingsSession;
class ShowsController;
class StatusLine;
class WorkerSet;
struct Settings;

/// What the window itself answers for its controllers.
struct WindowPartsLinks {
    /// Disables (or enables again) what could start image-side work that conflicts.
    std::function<void(bool busy)> setControlsBusy;
    /// Before a job's report or result is shown: the late pages are built, waiting texts land.
    std::function<void(bool completion)> beforeJobDelivery;
    /// The window is hidden and waits for its workers before it goes: nothing new starts.
    std::function<bool()> shuttingDown;
    /// Whether any worker or job of the window runs.
    std::function<bool()> anyWorkerRunning;
};

class WindowParts {
public:
    WindowParts(BaseFrame& view, WorkerSet& workers, FrameJobs& jobs, WindowPartsLinks links);
    WindowParts(const WindowParts&) = delete;
    WindowParts& operator=(const WindowParts&) = delete;

    // ---- the page controllers
    ImageController& Image() const { return *image_; }
    ScanController& Scan() const { return *scan_; }
    AudioController& Audio() const { return *audio_; }
    GeneratedListController& Generated() const { return *generated_; }
    PlaybackController& Playback() const { return *playback_; }
    AudioLibraryController& AudioLibrary() const { return *audioLibrary_; }
    ShowsController& Shows() const { return *shows_; }
    SettingsController& SettingsPage() const { return *settings_; }

    // ---- what they share
    /// The generated controls of every page.
    BaseFrame& View() const { return view_; }
    /// The settings as the Settings page's session holds them, and that session's operations.
    const Settings& Prefs() const;
    SettingsSession& PrefsSession() const;
    StatusLine& Status() const { return *status_; }
    WorkerSet& Workers() const { return workers_; }
    FrameJobs& Jobs() const { return jobs_; }
    DatabaseManager* Db() const { return db_; }
    void SetControlsBusy(bool busy) const { links_.setControlsBusy(busy); }
    void BeforeJobDelivery(bool completion) const { links_.beforeJobDelivery(completion); }
    bool ShuttingDown() const { return links_.shuttingDown(); }
    bool IsAnyWorkerRunning() const { return links_.anyWorkerRunning(); }

private:
    /// The window sets each part as it makes it, in its order of construction.
    friend class PictavoBaseFrame;

    BaseFrame& view_;
    WorkerSet& workers_;
    FrameJobs& jobs_;
    WindowPartsLinks links_;
    DatabaseManager* db_ = nullptr;
    StatusLine* status_ = nullptr;
    SettingsController* settings_ = nullptr;
    ImageController* image_ = nullptr;
    ScanController* scan_ = nullptr;
    AudioController* audio_ = nullptr;
    GeneratedListController* generated_ = nullptr;
    PlaybackController* playback_ = nullptr;
    AudioLibraryController* audioLibrary_ = nullptr;
    ShowsController* shows_ = nullptr;
};
