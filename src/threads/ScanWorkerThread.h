#pragma once
// The worker that runs one library scan: an image scan (fills an image library from its
// picture folder), an update scan (adds the pictures the library does not hold yet) or an
// audio scan. Its body is one call into scan/ScanJobs (RunImageSideScan, with thumbnails made
// on ImageDecodePool, or RunAudioLibraryScan); it reports only through queued
// EVT_WORKER_PROGRESS / EVT_WORKER_DONE events, its completion carrying the scan's own result
// (an ImageScanResult, or an AudioScanResult for the audio scan) for the window's finisher.

#include "scan/AudioScan.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "threads/BaseWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class DatabaseManager;

/// One library scan on its own joinable thread.
class ScanWorkerThread : public BaseWorkerThread {
public:
    /// target receives the events (the main window); scanType is a ScanType value; dbName is
    /// the image library (its databases.json name) an image or update scan writes into and
    /// records in scan_queue.json, whichever library the data layer has active meanwhile.
    /// Binds the cancel request (EVT_WORKER_CANCEL whose extra long equals scanType) on target.
    ScanWorkerThread(wxEvtHandler* target, const std::string& sourceFolder, int scanType, DatabaseManager* db,
                     const std::string& dbName);
    ~ScanWorkerThread() override;

    // Resume fields: set by the resume starter before the thread runs.
    std::vector<std::string> resumePaths; ///< relative keys still to import, in order
    int resumeNextIndex = 0;              ///< first key to import (clamped by the scan)
    bool resumeEnabled = false;           ///< import resumePaths instead of what the walk finds

    /// The kind of scan.
    int GetScanType() const { return scanType; }
    /// The image library the scan writes into.
    const std::string& GetDbName() const { return dbName; }

protected:
    ExitCode Entry() override;

private:
    /// Runs the image or update scan and returns its result.
    ImageScanResult RunImageSide(std::int64_t startNanos);

    std::string sourceFolder;
    int scanType;
    DatabaseManager* db;
    std::string dbName;
    std::atomic<bool> cancelRequested{false};
};
