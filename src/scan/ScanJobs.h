#pragma once
// The library scans as background work: each is one call that takes what to scan and a
// JobControl, reports typed progress of its kind to that control, stops when the control is
// cancelled or its holder goes, and returns the scan's own result. Whoever runs one (a
// worker thread, a job, a test) only hands the control over and shows the result.

#include "core/JobProgress.h"
#include "scan/AudioScan.h"
#include "scan/ImageScan.h"

#include <string>

class DatabaseManager;

/// The kind of progress a scan of scanType (ImageScan, UpdateScan or AudioScan) reports.
JobKind ScanJobKind(int scanType);

/// Runs the image or update scan the request names, its thumbnails made by thumbnails.
/// Already cancelled: reports "Scan canceled." and ends canceled; its holder already going:
/// ends canceled at once. The per-file steps are paced (a few a second; the newest one held
/// back is always reported before any later message). Never throws: a fault ends it with
/// its text as the failure.
ImageScanResult RunImageSideScan(const ImageScanRequest& request, JobControl& control,
                                 ScanThumbnailer& thumbnails);

/// One audio scan.
struct AudioScanRequest {
    std::string sourceFolder; ///< the music folder (UTF-8)
    DatabaseManager* db = nullptr;
};

/// Runs the audio scan of the request. Already cancelled: reports "Scan canceled." and
/// scans nothing; once started it stops only when its holder goes (a song library is
/// rebuilt whole). Never throws: a fault ends it with its text as the failure.
AudioScanResult RunAudioLibraryScan(const AudioScanRequest& request, JobControl& control);
