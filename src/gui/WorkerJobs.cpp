/*
 * Starts three kinds of background work by wrapping each feature's function in a closure and
 * handing it to the job with the two callbacks. The inputs are moved into the closure, so the
 * worker keeps its own copies after the starter has returned. Each starter passes back what Start
 * answers.
 */
#include "gui/WorkerJobs.h"

#include "threads/ImageDecodePool.h"

#include <utility>

bool StartImageSideScan(BackgroundResult<ImageScanResult>& job, ImageScanRequest request,
                        BackgroundResult<ImageScanResult>::Done done,
                        BackgroundResult<ImageScanResult>::Progress progress)
{
    // The decoders are registered here, on the window's thread, before any decode thread
    // can look at the handler list.
    EnsureScanImageHandlers();
    // A start of 0 counts as unset and is stamped before the thread exists, so the time it takes
    // to start belongs to the scan; a caller's own stamp is kept.
    if (request.startNanos == 0) request.startNanos = ScanClockNanos();
    return job.Start(
        [request = std::move(request)](JobControl& control) {
            // Built inside the body, so it lives on the worker and outlasts the whole scan that
            // borrows it.
            DecodePoolThumbnailer thumbnails;
            return RunImageSideScan(request, control, thumbnails);
        },
        std::move(done), std::move(progress));
}

bool StartAudioLibraryScan(BackgroundResult<AudioScanResult>& job, AudioScanRequest request,
                           BackgroundResult<AudioScanResult>::Done done,
                           BackgroundResult<AudioScanResult>::Progress progress)
{
    return job.Start([request = std::move(request)](
                         JobControl& control) { return RunAudioLibraryScan(request, control); },
                     std::move(done), std::move(progress));
}

bool StartSlideCopy(BackgroundResult<SlideCopyOutcome>& job, std::vector<std::string> slides,
                    std::string destination, int limit, BackgroundResult<SlideCopyOutcome>::Done done,
                    BackgroundResult<SlideCopyOutcome>::Progress progress)
{
    return job.Start(
        [slides = std::move(slides), destination = std::move(destination), limit](JobControl& control) {
            return CopySlidesIntoFolder(slides, destination, limit, control);
        },
        std::move(done), std::move(progress));
}
