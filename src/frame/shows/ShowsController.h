#pragma once
// The show side of the window: the video duration and slide-count spins of the image page,
// the show builders (Random Slide Show, Random Single Song, Create a Slide Show, Move to
// Export Folder), Generate XML, the EDL helper, the trivia wizard and the folder buttons of
// the builders' folders. What a build starts from (folders, timeline settings, used
// marking), the refusal while a worker writes a work folder and the clean-up of killed
// builds are here too. The rules, files and arithmetic are in show/ and export/.
#include "frame/PageController.h"
#include "gui/BackgroundResult.h"
#include "gui/DesktopOpener.h"
#include "show/ShowProject.h"
#include "show/SingleSongBatch.h"
#include "show/SlideList.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <string>
#include <vector>

class WindowParts;
struct Settings;
class WorkerDoneEvent;
class wxSpinEvent;
struct RandomShowCommandInput;

class ShowsController : public PageController {
public:
    explicit ShowsController(WindowParts& parts);
    ShowsController(const ShowsController&) = delete;
    ShowsController& operator=(const ShowsController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;

    /// Cleans up what killed builds left behind (staging folders, an earlier project renamed
    /// aside, the used marks of projects that never appeared) and logs what it did. Run at
    /// start-up and before each build.
    void CleanUpLeftovers();

    // ---- the duration spins (DurationSpins.cpp, arithmetic in show/)
    /// Computes the slides needed for the video duration and shows them; announce writes
    /// the count into the status bar (the start-up refresh keeps what start-up reported there).
    void UpdateImagesNeeded(bool announce = true);
    /// Shows the video length that the images needed give.
    void UpdateCalculatedDuration();
    /// Takes the duration spins into the current video duration and shows it on the audio page.
    void UpdateVideoDurationLabel();
    /// The step the duration spins' handlers share: the spins become the video duration,
    /// and the slide count and the labels follow.
    void SyncVideoDurationFromSpins();
    /// Puts a slide count into both slide-count spins (raising their maximum when the
    /// count needs it) and into the slide count the builders read.
    void SetSlideCount(int count);
    /// Whole seconds of the video duration as last taken from the spins.
    long long VideoDurationTakenSeconds() const;
    /// Whole seconds of the three video-duration spins as they stand (a missing spin counts 0).
    int VideoDurationSpinSeconds() const;
    /// The slide count as last set (the spins, their label and this agree).
    int ImagesNeeded() const { return imagesNeeded_; }

    // ---- what tests and the window's other parts read of the builders
    /// The Random Single Song batch; it lives on between clicks while paused.
    const SingleSongBatchState& SingleSongBatch() const { return singleSongBatch_; }
    /// The name of the project the last Move to Export Folder made.
    const std::string& LastMovedExportName() const { return lastMovedExportName_; }
    /// Whether the image work folder's button still waits for the desktop opener's verdict.
    bool FolderOpenPending() const { return desktopOpener_.Waiting(); }

    /// Whether Create a Slide Show's copy runs (started, its end not yet shown).
    bool SlideCopyRunning() const { return slideCopy_.Running(); }
    /// The end of Create a Slide Show's copy: the gauge reset, the box and the status.
    void FinishSlideCopy(const SlideCopyOutcome& outcome);

    // ---- the ends of the builders' workers, handed over by the window's completion table
    /// The end of a Move to Export Folder told through the completion event: the gauge
    /// reset, the box with the elapsed time, the status. The move itself marks the
    /// project's songs used before the project goes into place.
    void FinishResolveAssetsMove(WorkerDoneEvent& event);

private:
    // ---- what a build starts from (ShowsController.cpp)
    /// The timeline settings of the moment: image length, transition, size, Export EDL and
    /// the marker colour as the settings hold them, song lengths read from the files.
    ShowTimelineSettings TimelineSettings() const;
    /// The active image library's source folder from databases.json; false with the box text.
    bool ActiveSourceFolder(std::string& folder, std::string& message) const;
    /// Shows whole seconds in the three video-duration spins.
    void ShowVideoDurationSpins(long long seconds);
    /// The slide count the images-needed spin holds (0 without the spin).
    int CurrentSlideCount() const;
    /// Why a show builder may not start now (a scan, the audio copy or the slide copy runs), or "".
    std::string BuilderBusyReason() const;
    /// How a build marks its songs used: through the window's used-songs record when Unique
    /// Songs is on, not at all otherwise.
    ShowUsedMarking BuildUsedMarking();
    /// What every show build of the moment starts from: the export and work folders, the
    /// timeline settings, the journal and the used marking (no songs, slides or name yet).
    ShowBuildRequest CurrentBuildRequest();
    /// Marks a show made and could not keep: gone from the record, and saved when any went.
    void TakeBackUsedMarks(const std::vector<std::string>& keys);

    // ---- the duration spins' handlers (DurationSpins.cpp)
    /// The routes of the duration spins and their buttons (ShowsRoutes.cpp).
    void BindDurationRoutes(EventRoutes& eventRoutes);
    /// SyncVideoDurationFromSpins for a field's handler: a failure is reported under its name.
    void SyncVideoDurationReporting(const char* handler);
    void OnVideoHoursSpin(wxSpinEvent& event);
    void OnVideoHoursText(wxCommandEvent& event);
    void OnVideoHoursTextEnter(wxCommandEvent& event);
    void OnVideoMinutesSpin(wxSpinEvent& event);
    void OnVideoMinutesText(wxCommandEvent& event);
    void OnVideoMinutesTextEnter(wxCommandEvent& event);
    void OnVideoSecondsSpin(wxSpinEvent& event);
    void OnVideoSecondsText(wxCommandEvent& event);
    void OnVideoSecondsTextEnter(wxCommandEvent& event);
    void OnCalculateImagesFromDurationClick(wxCommandEvent& event);
    void OnImagesNeededSpin(wxSpinEvent& event);
    void OnAdjustVideoDurationForAudioClick(wxCommandEvent& event);
    void OnImageCountSpin(wxSpinEvent& event);
    void OnCalculateDurationFromImagesClick(wxCommandEvent& event);
    void OnResetVideoDurationToDefaultClick(wxCommandEvent& event);
    enum class SlideCountSource { Button, ImagesNeededSpin, ImageCountSpin };
    /// Sets the duration spins to what the slide count (taken from source) lasts; false
    /// after the "image duration must be greater than zero" box.
    bool DurationFromSlideCount(SlideCountSource source);

    // ---- Random Slide Show (RandomShow.cpp)
    void OnRandomSlideShowClick(wxCommandEvent& event);
    /// What a Random Slide Show starts from: the window's state, the page's choices, the
    /// build settings of the moment.
    RandomShowCommandInput RandomShowInputFromPage();
    /// The source folder, the tree's pictures, the genre and its songs as stored now.
    void ReadRandomShowSources(RandomShowCommandInput& in);
    /// The songs a Random Slide Show chose become the generated list; the spins follow them.
    void ShowChosenShowSongs(const std::vector<AudioTrack>& songs, int slideCount);

    // ---- Random Single Song (SingleSong.cpp)
    void onRandomSingleSongButtonClick(wxCommandEvent& event);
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
    /// Exports one song of the batch into its own project; false when refused, failed or cancelled.
    bool ExportSingleSong(const AudioTrack& song, const std::string& librarySourceFolder,
                          bool showCompletionBox);
    /// Relabels the Random Single Song button "Continue Next Song" on yellow.
    void ShowContinueNextSongButton();
    /// Ends the batch and gives the button its own look back.
    void ResetSingleSongBatch();

    // ---- Create a Slide Show, Move to Export Folder, the builders' folders (SlideShow.cpp,
    // ExportMove.cpp)
    void OnCreateSlideShowClick(wxCommandEvent& event);
    void OnMoveToExportFolderClick(wxCommandEvent& event);
    void OnOpenAssetExportFolderClick(wxCommandEvent& event);
    void OnOpenImageWorkFolderClick(wxCommandEvent& event);

    // ---- Generate XML and the EDL helper (GenerateXml.cpp), trivia (Trivia.cpp)
    void OnGenerateXmlClick(wxCommandEvent& event);
    void OnEdlHelperClick(wxCommandEvent& event);
    void OnGenerateTriviaLibraryClick(wxCommandEvent& event);

    /// The settings as the Settings page's session holds them.
    const Settings& Prefs() const;

    /// The other pages and the shared plumbing: the settings, the image tree and libraries,
    /// the song browser, the generated list, the used-songs record and the workers.
    WindowParts& parts_;
    BaseFrame& view_;

    /// The video duration as last taken from the three duration spins, and the slide count
    /// the builders read: zero at start, never saved.
    int videoHours_ = 0;
    int videoMinutes_ = 0;
    int videoSeconds_ = 0;
    int imagesNeeded_ = 0;

    SingleSongBatchState singleSongBatch_;
    /// The Random Single Song button's own look, kept while it reads "Continue Next Song".
    struct SavedButtonLook {
        wxString label;
        wxColour background;
        wxColour foreground;
        bool saved = false;
    } singleSongButtonLook_;
    std::string lastMovedExportName_;
    /// Waits for the desktop's opener when the image work folder's button opens it, so the
    /// window tells what really happened.
    DesktopOpener desktopOpener_;
    /// Create a Slide Show's copy into the image work folder; the close waits for it.
    BackgroundResult<SlideCopyOutcome> slideCopy_;
};
