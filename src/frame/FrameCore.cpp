// The main window's own core: construction, its page controllers, the busy state, close and
// shutdown (its layout is WindowFit's).
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"
#include "frame/ShowWindowHelpers.h"

#include "audio/AudioTrack.h"
#include "audio/PlaybackQueue.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "database/SqliteUtil.h"
#include "export/EdlWriter.h"
#include "frame/scan/ScanController.h"
#include "frame/shows/ShowsController.h"
#include "platform/PlatformPaths.h"
#include "threads/BaseWorkerThread.h"

#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <algorithm>

namespace {

/// How long after the window first falls idle the theme's animations stay off.
constexpr int kStartupAnimationPauseMs = 1000;
/// How long after the window first falls idle the pages not shown start being built.
constexpr int kLatePagesAfterMs = 300;

/// The per-user folder that holds settings.json.
std::string SettingsFolder()
{
    return platform::UserConfigDir() + "/Pictavo";
}

} // namespace

// ---------------------------------------------------------------- construction

PictavoBaseFrame::PictavoBaseFrame(wxWindow* /*parent: never used*/)
    : BaseFrame(nullptr, wxID_ANY, _("Pictavo"), wxDefaultPosition, kWindowOpeningSize,
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    MakeServices();
    MakeControllers();
    ConnectWindow();
    ConnectImagePage();
    Start();
    FitOpening();
}

void PictavoBaseFrame::MakeServices()
{
    // Nothing in the program handles update-UI events; left on, the toolkit would send one
    // to each of the window's hundreds of controls, up through its handler tables, on every
    // idle pass.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // Made first: a font change on the way (the settings' own) notes what GTK measures in.
    fit_ = std::make_unique<WindowFit>(*this);
    db = DatabaseManager::getInstance();
    parts_ = std::make_unique<WindowParts>(
        *this, workers, jobs,
        WindowPartsLinks{[this](bool busy) { SetControlsBusy(busy); },
                         [this](bool completion) { BeforeJobDelivery(completion); },
                         [this] { return shuttingDown; }, [this] { return IsAnyWorkerRunning(); }});
    parts_->db_ = db;
    // The settings are read once, before anything that follows them is built. What could not
    // be used in them is told once the window is up.
    settings_ =
        std::make_unique<SettingsController>(*this, SettingsFolder(), DocumentsStartSettings(),
                                             wxGetCwd().utf8_string(), *db, workers, LinksForSettings());
    try {
        db->setDatabaseFolder(settings_->Current().databaseFolder);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to sync DatabaseManager folder: ") + e.what());
    }
    parts_->settings_ = settings_.get();
    image_ = std::make_unique<ImageController>(*parts_, db, desktopOpener_);
    parts_->image_ = image_.get();
}

void PictavoBaseFrame::MakeControllers()
{
    playback_ = std::make_unique<PlaybackController>(PlaybackHost{
        *this, settings_->Session(),
        [this] {
            const bool generatedShown = m_generatedAudioList && m_generatedAudioList->GetCount() > 0;
            const std::vector<AudioTrack> picked =
                audio_->Browser().SongsAt(SelectedListRows(m_availableAudioList));
            return SelectPlaybackSongs(generatedShown ? generated_->Songs() : std::vector<AudioTrack>(),
                                       SelectedListRows(m_generatedAudioList), audio_->Browser().ModeNumber(),
                                       picked, EveryRow(picked.size()));
        },
        [this] { return IsAnyWorkerRunning(); },
        [this](const JobProgress& progress) {
            BeforeJobDelivery(false);
            status_->ShowJobProgress(JobKind::Playback, progress);
        },
        [this] { BeforeJobDelivery(true); }});
    parts_->playback_ = playback_.get();
    shows_ = std::make_unique<ShowsController>(*parts_);
    parts_->shows_ = shows_.get();
    audio_ = std::make_unique<AudioController>(*this, db, settings_->Session(), *parts_);
    parts_->audio_ = audio_.get();
    scan_ = std::make_unique<ScanController>(
        *parts_, *this, *db, workers,
        ScanLinks{[this](const std::string& library) { image_->FollowLibrary(library); },
                  [this](const std::string& library) { image_->ShowScanningTree(library); },
                  [this](WorkerDoneEvent& event) { FinishUnknownTask(event); }});
    parts_->scan_ = scan_.get();
    generated_ = std::make_unique<GeneratedListController>(*this, settings_->Session(), *parts_);
    parts_->generated_ = generated_.get();
    // Workers keep their transactions open for a chunk at a time; the window only waits a
    // moment for a lock and then treats the library as unreadable for now.
    dbutil::SetThreadBusyTimeoutCapMs(dbutil::kWindowThreadBusyTimeoutMs);
}

void PictavoBaseFrame::ConnectWindow()
{
    status_ =
        std::make_unique<StatusLine>(*this, StatusLineLinks{[this] { return scan_ && scan_->Session().Active(); },
                                                            [this](bool busy) { SetControlsBusy(busy); }});
    parts_->status_ = status_.get();
    status_->BindRoutes(eventRoutes);
    PICTAVO_ROUTE(this, EVT_WORKER_DONE, PictavoBaseFrame::OnWorkerCompleted);
    // The close waits for the jobs and drops their results like for any worker.
    workers.TrackJob(jobs.imageDelete);
    audioLibrary_ = std::make_unique<AudioLibraryController>(
        *parts_, *this, db, workers, settings_->Session(), *playback_,
        AudioLibraryLinks{[this](const std::string& folder, DesktopOpener::Verdict verdict) {
            desktopOpener_.Open(folder, std::move(verdict));
        }});
    parts_->audioLibrary_ = audioLibrary_.get();
    // The close event reaches its handler through the generated view's binding (the handler
    // is its virtual); binding it here as well would run it twice.
    fit_->BindRoutes(eventRoutes);
    PICTAVO_ROUTE(this, wxEVT_TIMER, PictavoBaseFrame::OnShutdownTimer);
    shutdownTimer.SetOwner(this);
    late_ = std::make_unique<LatePageBuilder>(
        *this, *fit_,
        LatePageLinks{[this] { audio_->BeginFirstSongList(); },
                      [this](std::vector<std::function<void()>>& parts) { AddLateFinishingParts(parts); },
                      [this] { CallAfter([this] { audio_->ShowFirstSongList(); }); }});
    late_->BindRoutes(eventRoutes);
    // The image page is built with the window: its controllers' routes are bound now.
    ConnectPage(ViewPage::Image);
}

void PictavoBaseFrame::ConnectImagePage()
{
    SetTitle(wxString("Pictavo v") + kPictavoVersionText);
    fit_->LayoutStatusBarFields();

    SetStatusText(wxString("Welcome to Pictavo v") + kPictavoVersionText + "!", 2);

    image_->BuildPreviewPanel();

    image_->InitializeDatabaseSelection();
    if (m_notebook) m_notebook->ChangeSelection(0);

    if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(settings_->Current().defaultImageDuration);
    if (m_imageCountSpin && m_imagesNeededSpin) m_imageCountSpin->SetValue(m_imagesNeededSpin->GetValue());

    if (m_calculateImagesFromDurationButton) {
        m_calculateImagesFromDurationButton->SetLabel(_("Calculate Images from Duration"));
    }
    if (m_calculateDurationFromImagesButton) {
        m_calculateDurationFromImagesButton->SetLabel(_("Calculate Duration from Images"));
    }
    if (m_calculateImagesFromDurationButton)
        m_calculateImagesFromDurationButton->SetToolTip(
            _("Calculate how many images are needed based on the specified video duration"));
    if (m_calculateDurationFromImagesButton)
        m_calculateDurationFromImagesButton->SetToolTip(
            _("Calculate the video duration based on the number of images"));
}

void PictavoBaseFrame::Start()
{
    // The window is fitted to the fonts once, below.
    ApplySettingsToWindow();
    audio_->UsedSongs().LoadUserGenres();

    try {
        db->initAudioDB();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("initAudioDB on startup failed: ") + e.what());
    }
    audioLibrary_->FinishInterruptedRenames();

    audio_->UsedSongs().LoadUsedSongs();
    // A build killed last time: its staging folders go, an earlier project it had set aside
    // comes back, and the songs of a project that never appeared are no longer marked used.
    shows_->CleanUpLeftovers();

    CallAfter([this] { scan_->CheckScanResumeOnStartup(); });
    const auto durationControlsExist = [this] {
        return m_videoHoursSpin && m_videoMinutesSpin && m_videoSecondsSpin && m_imagesNeededSpin &&
               m_imageCountSpin;
    };
    CallAfter([this, durationControlsExist] {
        if (durationControlsExist()) shows_->UpdateImagesNeeded(false);
    });
    CallAfter([this, durationControlsExist] {
        if (durationControlsExist()) shows_->UpdateImagesNeeded(false);
    });
    if (m_pauseScanButton) m_pauseScanButton->Hide();
}

void PictavoBaseFrame::FitOpening()
{
    // The window opens at its opening size, or larger where its pages need
    // more, within the screen's work area, and centred in it.
    constructing = false;
    fit_->FitToPages(true);
    Centre(wxBOTH);
    // Until the window is shown, GTK has neither styled its widgets with the
    // fonts set above nor given the pages their widths (by which the wrapping
    // rows count their lines): the measure is taken again once it is shown.
    PICTAVO_ROUTE(this, wxEVT_IDLE, PictavoBaseFrame::OnFirstIdleShown);
    // The pages a start does not show are built once the window has opened and is idle,
    // or at once when the user or a worker needs them first.
    late_->WatchForFirstUse();
}

void PictavoBaseFrame::OnFirstIdleShown(wxIdleEvent& event)
{
    event.Skip();
    if (!IsShown()) return;
    eventRoutes.Remove(this, wxEVT_IDLE, "OnFirstIdleShown");
    fit_->RelayoutShown();
    // The focus arrives from the window manager a moment after the window is mapped: the
    // fade it would start is skipped, later ones (hover, press) animate again.
    startupAnimations.ResumeAfter(kStartupAnimationPauseMs);
    // The pages not shown are built once the window has been left alone a moment: its first
    // answers to the user come before that work.
    late_->StartAfter(kLatePagesAfterMs);
}

PictavoBaseFrame::~PictavoBaseFrame()
{
    shutdownTimer.Stop();
    late_->Timer().Stop();
    audio_->StopForClose();
    // The update check's pulse timer and dialog go before anything waits: a pulse
    // would yield inside a window that is half destroyed.
    settings_->StopForClose();
    // Workers queue their events to this window: none may outlive it. Playback goes first,
    // as it always has, with its device manager.
    playback_.reset();
    workers.EndAllWorkers();
    if (shutdownProgress) {
        delete shutdownProgress;
        shutdownProgress = nullptr;
    }
}

// ---------------------------------------------------------------- the page controllers

void PictavoBaseFrame::ConnectPage(ViewPage page)
{
    for (PageController* controller : {static_cast<PageController*>(settings_.get()),
                                       static_cast<PageController*>(playback_.get()),
                                       static_cast<PageController*>(image_.get()),
                                       static_cast<PageController*>(audio_.get()),
                                       static_cast<PageController*>(audioLibrary_.get()),
                                       static_cast<PageController*>(shows_.get()),
                                       static_cast<PageController*>(scan_.get()),
                                       static_cast<PageController*>(generated_.get())})
        controller->BindRoutes(page, eventRoutes);
}

void PictavoBaseFrame::ApplySettingsToWindow()
{
    settings_->ApplyToWindow();
    audio_->PopulateGenreChoice();
    if (settings_->Current().hasAudioTrash && m_emptyAudioTrashButton) {
        m_emptyAudioTrashButton->SetBackgroundColour(wxColour(255, 255, 0));
        m_emptyAudioTrashButton->Refresh();
    }
}

// ---------------------------------------------------------------- busy state

void PictavoBaseFrame::SetControlsBusy(bool busy)
{
    wxWindow* const switched[] = {m_addNewDatabaseButton,
                                  m_removeDatabaseButton,
                                  m_deleteImageDatabaseButton,
                                  m_startScanButton,
                                  m_updateLibraryButton,
                                  m_calculateImagesFromDurationButton,
                                  m_calculateDurationFromImagesButton,
                                  m_createSlideShowButton,
                                  m_openImageWorkFolderButton,
                                  m_moveToExportFolderButton,
                                  m_generateXmlButton,
                                  m_openAssetExportFolderButton,
                                  m_reloadLibraryButton,
                                  m_selectAllFoldersButton,
                                  m_expandAllButton,
                                  m_collapseAllButton,
                                  m_adjustVideoDurationForAudioButton,
                                  m_databaseChoice,
                                  m_resetVideoDurationButton,
                                  m_openLibraryFolderButton,
                                  m_emptyImageTrashButton,
                                  m_viewScanLogButton,
                                  m_expandOneLevelButton,
                                  m_collapseOneLevelButton,
                                  m_randomSlideShowButton,
                                  m_findPrevButton,
                                  m_findNextButton,
                                  m_clearSearchButton,
                                  m_randomSingleSongButton,
                                  m_imageCountSpin,
                                  m_imagesNeededSpin,
                                  m_videoHoursSpin,
                                  m_videoMinutesSpin,
                                  m_videoSecondsSpin,
                                  m_defaultImageDurationSpin,
                                  m_imageTree};
    for (wxWindow* control : switched)
        if (control) control->Enable(!busy);
    if (m_pauseScanButton) m_pauseScanButton->Enable(busy);
    // Cancel Scan also stops a running audio delete, so it stays enabled while one runs.
    if (m_cancelScanButton) m_cancelScanButton->Enable(busy || audioLibrary_->DeleteRunning());
}

// ---------------------------------------------------------------- close and shutdown

void PictavoBaseFrame::OnClose(wxCloseEvent& event)
{
    settings_->SaveForClose();
    audio_->SaveForClose();

    if (shuttingDown) {
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }

    if (!shuttingDown && !scan_->AllowClose() && event.CanVeto()) {
        event.Veto();
        return;
    }

    playback_->StopForClose();

    // A running update check cannot be interrupted; its dialog goes now and the
    // shutdown waits for the check (without a box for its outcome) like for any worker.
    settings_->StopForClose();

    if (workers.AnyRunning() && event.CanVeto()) {
        BeginShutdown();
        event.Veto();
        return;
    }

    settings_->SaveForClose();
    event.Skip();
}

void PictavoBaseFrame::BeginShutdown()
{
    if (shuttingDown) return;
    playback_->StopForClose();
    shuttingDown = true;
    settings_->SaveForClose();
    // From here on the user sees no window: whatever a finishing worker would show goes to
    // app.log instead, so no box keeps the process alive once the window is gone.
    shutdownDialogs = std::make_unique<UnattendedDialogs>();
    Hide();

    if (shutdownProgress) {
        delete shutdownProgress;
        shutdownProgress = nullptr;
    }
    const wxString message = _("Shutting down...\nDisconnecting database (please wait)");
    EnsureActiveEventLoop();
    shutdownProgress =
        new wxProgressDialog(_("Shutting Down"), message, 100, this,
                             wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    shutdownProgress->Pulse(message);

    workers.AskAllToEnd();

    shutdownTimer.SetOwner(this);
    shutdownTimer.Start(50, wxTIMER_CONTINUOUS);
}

void PictavoBaseFrame::OnShutdownTimer(wxTimerEvent& event)
{
    if (&event.GetTimer() != &shutdownTimer) {
        event.Skip();
        return;
    }
    if (!workers.ReapFinishedWorkers()) return;
    shutdownTimer.Stop();
    Destroy();
}
