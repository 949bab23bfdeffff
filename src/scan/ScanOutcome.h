#pragma once
// What the window makes of a scan's end. A scan worker hands its finisher the scan's own
// result (ImageScanResult, AudioScanResult) inside the completion event; the rules here
// decide from that result alone whether the scan completed, was canceled or failed, which
// library it concerns, whether its scan_queue.json entry goes, and what it adds to the
// batch totals. The progress texts the scan sent on the way are for the user only. No window.

#include "scan/AudioScan.h"
#include "scan/ImageScan.h"

#include <string>

/// How a scan ended, as the user is told.
enum class ScanEnd { Completed, Canceled, Failed };

/// What the finisher of an image or update scan does with its result.
struct ImageScanVerdict {
    ScanEnd end = ScanEnd::Completed;
    /// The library the scan wrote into: its queue entry and resume record are this one's,
    /// whichever library the user has selected meanwhile.
    std::string library;
    /// A finished scan leaves no resume entry; a canceled or failed one keeps it.
    bool removeQueueEntry = true;
    /// The name the batch totals count the scan's images under ("": the scan adds nothing).
    std::string addedLibrary;
    int added = 0;
    int resumeNext = 0;  ///< canceled: the first key not imported, as the scan reported it
    int resumeTotal = 0; ///< canceled: the scan's number of keys (0: nothing was counted yet)
    std::string failure; ///< failed: the scan's own reason ("" when it gave none)
};

/// Decides an image or update scan's end from its result. Without a result (a completion
/// that carries none) the scan counts as canceled exactly when a cancel was requested, adds
/// nothing, and concerns currentLibrary. A scan that finished before it noticed a cancel
/// request is finished.
ImageScanVerdict JudgeImageScanEnd(const ImageScanResult* result, bool cancelRequested,
                                   const std::string& currentLibrary);

/// The box and status that end an audio scan.
struct AudioScanReport {
    bool failed = false; ///< shown with the error icon
    std::string caption;
    std::string text;
    std::string status;
};

/// "Audio scan complete." for a scan that ran to its end, stopped or carries no result, with
/// the songs stored, already in the library, skipped and failed when it got to count them;
/// "Audio scan failed: <why>." when its result names a failure. elapsed is "HH:MM:SS".
AudioScanReport DescribeAudioScanEnd(const AudioScanResult* result, const std::string& elapsed);
