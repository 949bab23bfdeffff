#pragma once
// The image scan (fills an image library from its picture folder) and the update scan (adds
// the pictures the library does not hold yet), free of any window. Whoever runs one supplies
// a ScanControl for progress, cancel and errors, and a ScanThumbnailer for the thumbnails.

#include "core/JobProgress.h"
#include "scan/ScanCounters.h"
#include "scan/ScanThumbnails.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class DatabaseManager;

/// Images counted by the last counting pass or scan (new images for an update scan).
extern std::atomic<int> g_scanTotalImages;
/// Folders counted by the last counting pass or scan.
extern std::atomic<int> g_scanTotalFolders;

/// The clock scan times are measured with (steady, in nanoseconds).
std::int64_t ScanClockNanos();

/// What the scan reports to, and asks whether to stop. Called on the scan's thread.
class ScanControl {
public:
    virtual ~ScanControl();
    /// True once the user asked the scan to stop; it then saves where to resume.
    virtual bool CancelRequested() = 0;
    /// One progress step: percent, the message and three "HH:MM:SS" texts.
    virtual void Progress(int percent, const std::string& message, const std::string& elapsed,
                          const std::string& estimated, const std::string& remaining) = 0;
    /// A progress step that also reports the scan's counters for the window's labels; by
    /// default only the step itself is reported.
    virtual void Progress(int percent, const std::string& message, const std::string& elapsed,
                          const std::string& estimated, const std::string& remaining,
                          const ScanCounters& counters);
    /// The step the import makes for each picture. By default reported like any progress
    /// step; a control that feeds a window may send only some of them, as long as it sends
    /// the newest one held back before any later message.
    virtual void FileStep(int percent, const std::string& message, const std::string& elapsed,
                          const std::string& estimated, const std::string& remaining,
                          const ScanCounters& counters);
    /// The scan has recorded where it resumes (a cancel): message tells the user once. By
    /// default reported as a progress step.
    virtual void ResumeSaved(const ResumePoint& point, const std::string& message);
    /// A failure for the application log (the window's finisher tells the user from the
    /// scan's result).
    virtual void Error(const std::string& text) = 0;
};

/// One image or update scan.
struct ImageScanRequest {
    std::string sourceFolder;            ///< the picture folder (UTF-8)
    std::string dbName;                  ///< the image library written into (databases.json name)
    int scanType = 0;                    ///< ImageScan or UpdateScan (scan/ScanQueue.h)
    std::vector<std::string> resumeKeys; ///< relative keys still to import, in order
    int resumeNextIndex = 0;             ///< first key to import (clamped by the scan)
    bool resumeEnabled = false;          ///< import resumeKeys instead of what the walk finds
    DatabaseManager* db = nullptr;
    std::int64_t startNanos = 0; ///< ScanClockNanos() at the start (for the times shown)
};

/// How an image or update scan ended: what its worker hands the window's finisher.
struct ImageScanResult {
    int scanType = 0;         ///< ImageScan or UpdateScan
    std::string dbName;       ///< the image library the scan wrote into (databases.json name)
    bool resultReady = false; ///< the scan ended normally (not canceled, not aborted)
    /// Rows the scan stored that the library did not hold before it began (a resumed or
    /// repeated scan replaces rows it already holds; those are not counted). Also set when
    /// the scan was canceled: what it stored until then stays in the library.
    int addedCount = 0;
    std::string libraryName; ///< the picture folder's own name, every row's library_name
    bool canceled = false;   ///< the scan stopped on the user's request
    int resumeNext = 0;      ///< canceled in its import: the first key it did not import
    int resumeTotal = 0;     ///< canceled in its import: the number of keys of the scan
    /// Why the scan failed ("" when it did not): its walk failed, the library file could not
    /// be prepared, or not one picture could be stored. A failed scan keeps its queue entry.
    std::string failure;
};

/// Runs the scan the request's scanType names (anything else does nothing).
ImageScanResult RunLibraryScan(const ImageScanRequest& request, ScanControl& control,
                               ScanThumbnailer& thumbnails);
/// Walks the whole folder (or takes the resume keys) and imports every picture.
ImageScanResult RunImageScan(const ImageScanRequest& request, ScanControl& control,
                             ScanThumbnailer& thumbnails);
/// Imports the pictures whose keys the library does not hold yet (or the resume keys).
ImageScanResult RunUpdateScan(const ImageScanRequest& request, ScanControl& control,
                              ScanThumbnailer& thumbnails);
