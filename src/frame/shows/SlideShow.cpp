// Create a Slide Show: the slides are chosen from the tree selection, the image work folder is
// emptied (after asking, through the work-folder guard) and filled with the slide count's worth
// of numbered slides on SlideShowWorkerThread. The order of it all is show/ShowCommands'; the
// copy's end comes back through the window's completion event.
#include "frame/shows/ShowsController.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ShowCommands.h"
#include "threads/BaseWorkerThread.h"
#include "threads/SlideShowWorkerThread.h"

#include <wx/gauge.h>

#include <exception>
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
            auto* worker = new SlideShowWorkerThread(&view_, slides, Prefs().imageDestinationFolder, limit);
            if (worker->Run() != wxTHREAD_NO_ERROR) {
                delete worker;
                return false;
            }
            parts_.Workers().TrackWorker(WorkerTaskCode::SlideCopy, worker);
            return true;
        };
        SlideShowCommand command(std::move(in), std::random_device{}());
        RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_);
    } catch (const std::exception& ex) {
        ReportShowFault("OnCreateSlideShowClick", "Error", ex.what());
    } catch (...) {
        ReportShowFault("OnCreateSlideShowClick", "Error", "unknown error");
    }
}

void ShowsController::FinishSlideCopy(WorkerDoneEvent& event)
{
    parts_.Workers().ReleaseTrackedWorker(WorkerTaskCode::SlideCopy);
    if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);
    if (const SlideCopyFailure* failure = event.GetInt() == 0 ? event.Result<SlideCopyFailure>() : nullptr) {
        const std::string& error = failure->error;
        LoggerUtils::LogError("SlideShowWorkerThread error: " + error);
        ShowBuilderBox("Slide show creation failed:\n" + error, _("Slide Show"), wxOK | wxICON_ERROR);
        view_.SetStatusText(_("Slide show creation failed."), 0);
        return;
    }
    ShowBuilderBox(wxString::Format(_("Slide show creation complete.\n\nElapsed Time: %s"), event.GetString())
                       .utf8_string(),
                   _("Slide Show"), wxOK | wxICON_INFORMATION);
    view_.SetStatusText(_("Slide show creation complete. (100%)"), 0);
}
