#pragma once
// The window's background work started as jobs in one line each: a scan or the slide copy
// runs its feature room's body on a thread of its own with the job's control, its reports
// reach progress and its result reaches done, both on the window's thread, never after the
// job is cancelled or gone (gui/BackgroundResult). Call these on the window's thread.
#include "gui/BackgroundResult.h"
#include "scan/ScanJobs.h"
#include "show/SlideList.h"

#include <string>
#include <vector>

/// Runs the image or update scan of request, its thumbnails decoded on a pool of threads
/// ahead of the import. False, and nothing runs, when no thread can be had.
bool StartImageSideScan(BackgroundResult<ImageScanResult>& job, ImageScanRequest request,
                        BackgroundResult<ImageScanResult>::Done done,
                        BackgroundResult<ImageScanResult>::Progress progress);

/// Runs the audio scan of request.
bool StartAudioLibraryScan(BackgroundResult<AudioScanResult>& job, AudioScanRequest request,
                           BackgroundResult<AudioScanResult>::Done done,
                           BackgroundResult<AudioScanResult>::Progress progress);

/// Copies the slides into destination as slide-01 ... (at most limit of them).
bool StartSlideCopy(BackgroundResult<SlideCopyOutcome>& job, std::vector<std::string> slides,
                    std::string destination, int limit, BackgroundResult<SlideCopyOutcome>::Done done,
                    BackgroundResult<SlideCopyOutcome>::Progress progress);
