/*
 * Copies the slides on a worker thread and turns the outcome into at most one completion: integer
 * 0 with the error text, 100 for success, or none when the run was stopped.
 */
#include "threads/SlideShowWorkerThread.h"

#include "core/TextUtil.h"
#include "show/SlideList.h"

SlideShowWorkerThread::SlideShowWorkerThread(wxEvtHandler* handler, std::vector<std::string> slides_,
                                             std::string destination_, int limit_)
    : BaseWorkerThread(handler), slides(std::move(slides_)), destination(std::move(destination_)),
      limit(limit_)
{
}

wxThread::ExitCode SlideShowWorkerThread::Entry()
{
    WorkerThreadControl control(*this, JobKind::SlideCopy);
    const SlideCopyOutcome outcome = CopySlidesIntoFolder(slides, destination, limit, control);
    const wxString elapsed = wxString::FromUTF8(FormatHms(outcome.elapsedSeconds));
    // Tested before the stop, so a copy that failed and was also asked to end still reports its
    // error.
    if (!outcome.failure.empty()) {
        PostDone(0, WorkerTaskCode::SlideCopy, elapsed, SlideCopyFailure{outcome.failure});
        return nullptr;
    }
    // Asked to end (the window closes): nobody waits for the completion any more.
    if (outcome.stopped) return nullptr;
    PostDone(100, WorkerTaskCode::SlideCopy, elapsed);
    return nullptr;
}
