// Create a Slide Show: the slides are chosen from the tree selection, the image work folder is
// emptied (after asking, through the work-folder guard) and filled with the slide count's worth
// of numbered slides on SlideShowWorkerThread. The order of it all is show/ShowCommands'.
#include "frame/PictavoBaseFrame.h"

#include "core/Settings.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/shows/ShowsController.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ShowCommands.h"
#include "threads/SlideShowWorkerThread.h"

#include <exception>
#include <random>

void PictavoBaseFrame::OnCreateSlideShowClick(wxCommandEvent& /*event*/)
{
    try {
        SlideShowCommandInput in;
        // A second run would empty the folder the first one still writes into.
        in.busyReason = Shows().BuilderBusyReason();
        in.imagesNeeded = Shows().CurrentSlideCount();
        in.imageWorkFolder = Prefs().imageDestinationFolder;
        in.candidates = SelectedTreePicturePaths(m_imageTree, false);
        std::string sourceFolder, mapError;
        if (Shows().ActiveSourceFolder(sourceFolder, mapError)) in.sourceFolder = sourceFolder;
        in.startCopy = [this](const std::vector<std::string>& slides, int limit) {
            auto* worker = new SlideShowWorkerThread(this, slides, Prefs().imageDestinationFolder, limit);
            if (worker->Run() != wxTHREAD_NO_ERROR) {
                delete worker;
                return false;
            }
            workers.TrackWorker(WorkerTaskCode::SlideCopy, worker);
            return true;
        };
        SlideShowCommand command(std::move(in), std::random_device{}());
        RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
    } catch (const std::exception& ex) {
        ReportShowFault("OnCreateSlideShowClick", "Error", ex.what());
    } catch (...) {
        ReportShowFault("OnCreateSlideShowClick", "Error", "unknown error");
    }
}
