#include "threads/SlideShowWorkerThread.h"

#include "core/TextUtil.h"
#include "show/SlideList.h"

#include <chrono>
#include <exception>

SlideShowWorkerThread::SlideShowWorkerThread(wxEvtHandler* handler, std::vector<std::string> slides_,
                                             std::string destination_, int limit_)
    : BaseWorkerThread(handler), slides(std::move(slides_)), destination(std::move(destination_)),
      limit(limit_)
{
}

wxThread::ExitCode SlideShowWorkerThread::Entry()
{
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return wxString::FromUTF8(FormatHms(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count()));
    };
    std::string error;
    try {
        const SlideCopyOutcome outcome = CopySlidesIntoFolder(
            slides, destination, limit,
            [this](int percent, const std::string& line) {
                JobProgress progress;
                progress.phase = JobPhase::Copying;
                progress.percent = percent;
                progress.elapsed = progress.estimatedTotal = progress.remaining = "00:00:00";
                progress.text = line;
                PostProgress(JobKind::SlideCopy, std::move(progress));
            },
            [this] { return TestDestroy(); });
        // Asked to end (the window closes): nobody waits for the completion any more.
        if (outcome.stopped) return nullptr;
        PostDone(100, WorkerTaskCode::SlideCopy, wxString::FromUTF8(FormatHms(outcome.elapsedSeconds)));
        return nullptr;
    } catch (const std::exception& ex) {
        error = ex.what();
    } catch (...) {
        error = "unknown error";
    }
    PostDone(0, WorkerTaskCode::SlideCopy, elapsed(), SlideCopyFailure{error});
    return nullptr;
}
