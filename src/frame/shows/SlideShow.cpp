// Create a Slide Show: the slides are chosen from the tree selection, the image work folder is
// emptied (after asking, through the work-folder guard) and filled with the slide count's worth
// of numbered slides on a job of its own. The order of it all is show/ShowCommands'; the
// copy's end comes back on the window's thread.
#include "frame/shows/ShowsController.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ShowCommands.h"
#include "core/TextUtil.h"
#include "frame/StatusLine.h"
#include "gui/WorkerJobs.h"

#include <wx/gauge.h>

#include <exception>
#include <optional>
#include <random>

void ShowsController::OnCreateSlideShowClick(wxCommandEvent& /*event*/)
{
    try {
        SlideShowCommandInput in;
        // A second run would empty the folder the first one still writes into.
        in.busyReason = BuilderBusyReason();
        in.imagesNeeded = CurrentSlideCount();
        in.imageWorkFolder = Prefs().imageDestinationFolder;
        in.candidates = SelectedTreePicturePaths(view_.m_imageTree, false);
        std::string sourceFolder, mapError;
        if (ActiveSourceFolder(sourceFolder, mapError)) in.sourceFolder = sourceFolder;
        in.startCopy = [this](const std::vector<std::string>& slides, int limit) {
            return StartSlideCopy(
                slideCopy_, slides, Prefs().imageDestinationFolder, limit,
                [this](std::optional<SlideCopyOutcome> outcome) {
                    // Asked to end (the window closes): nobody waits for the end any more.
                    if (outcome && outcome->stopped && outcome->failure.empty()) return;
                    parts_.BeforeJobDelivery(true);
                    SlideCopyOutcome told = outcome.value_or(SlideCopyOutcome());
                    if (!outcome) told.failure = "unknown error";
                    FinishSlideCopy(told);
                },
                [this](const JobProgress& progress) {
                    parts_.BeforeJobDelivery(false);
                    parts_.Status().ShowJobProgress(JobKind::SlideCopy, progress);
                });
        };
        SlideShowCommand command(std::move(in), std::random_device{}());
        RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_);
    } catch (const std::exception& ex) {
        ReportShowFault("OnCreateSlideShowClick", "Error", ex.what());
    } catch (...) {
        ReportShowFault("OnCreateSlideShowClick", "Error", "unknown error");
    }
}

void ShowsController::FinishSlideCopy(const SlideCopyOutcome& outcome)
{
    if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);
    if (!outcome.failure.empty()) {
        const std::string& error = outcome.failure;
        LoggerUtils::LogError("SlideShowWorkerThread error: " + error);
        ShowBuilderBox("Slide show creation failed:\n" + error, _("Slide Show"), wxOK | wxICON_ERROR);
        view_.SetStatusText(_("Slide show creation failed."), 0);
        return;
    }
    ShowBuilderBox(wxString::Format(_("Slide show creation complete.\n\nElapsed Time: %s"),
                                    wxString::FromUTF8(FormatHms(outcome.elapsedSeconds)))
                       .utf8_string(),
                   _("Slide Show"), wxOK | wxICON_INFORMATION);
    view_.SetStatusText(_("Slide show creation complete. (100%)"), 0);
}
