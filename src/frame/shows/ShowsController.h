#pragma once
// The show builders' side of the window: what a build starts from (folders, timeline
// settings, used marking), the duration and slide-count spins it reads and shows, the
// refusal while a worker writes a work folder, and the clean-up of killed builds.
#include "frame/PageController.h"
#include "show/ShowProject.h"

#include <string>
#include <vector>

class PictavoBaseFrame;

class ShowsController : public PageController {
public:
    explicit ShowsController(PictavoBaseFrame& frame);
    ShowsController(const ShowsController&) = delete;
    ShowsController& operator=(const ShowsController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;

    /// Cleans up what killed builds left behind (staging folders, an earlier project renamed
    /// aside, the used marks of projects that never appeared) and logs what it did. Run at
    /// start-up and before each build.
    void CleanUpLeftovers();

    // The show builders' handlers still live in the window and use these; they become
    // private as the handlers move in here.

    /// The timeline settings of the moment: image length, transition, size, Export EDL and
    /// the marker colour as the settings hold them, song lengths read from the files.
    ShowTimelineSettings TimelineSettings() const;
    /// The active image library's source folder from databases.json; false with the box text.
    bool ActiveSourceFolder(std::string& folder, std::string& message) const;
    /// Whole seconds of the three video-duration spins (a missing spin counts 0).
    int VideoDurationSpinSeconds() const;
    /// Shows whole seconds in the three video-duration spins.
    void ShowVideoDurationSpins(long long seconds);
    /// Writes a slide count into both slide-count spins.
    void ShowSlideCountSpins(int count);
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

private:
    /// Marks a show made and could not keep: gone from the record, and saved when any went.
    void TakeBackUsedMarks(const std::vector<std::string>& keys);

    /// Transitional: the window, for what this controller still reads through it (the
    /// view's controls, the settings, the used-songs record and the workers) until those
    /// reach it as services of their own.
    PictavoBaseFrame& frame_;
};
