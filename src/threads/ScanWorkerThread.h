#pragma once
// The worker that runs one library scan: an image scan (fills an image library from its
// picture folder), an update scan (adds the pictures the library does not hold yet) or an
// audio scan. It reports only through queued EVT_WORKER_PROGRESS / EVT_WORKER_DONE events.

#include "scan/ScanPaths.h"
#include "scan/ScanQueue.h"
#include "threads/BaseWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class DatabaseManager;

/// Images counted by the last counting pass or scan (new images for an update scan).
extern std::atomic<int> g_scanTotalImages;
/// Folders counted by the last counting pass or scan.
extern std::atomic<int> g_scanTotalFolders;

/// One library scan on its own joinable thread.
class ScanWorkerThread : public BaseWorkerThread {
public:
    /// target receives the events (the main window); scanType is a ScanType value; dbName is
    /// the image library (its databases.json name) an image or update scan writes into and
    /// records in scan_queue.json, whichever library the data layer has active meanwhile.
    /// Binds the cancel request (EVT_WORKER_CANCEL whose extra long equals scanType) on target.
    ScanWorkerThread(wxEvtHandler* target, const std::string& sourceFolder, int scanType,
                     DatabaseManager* db, const std::string& dbName);
    ~ScanWorkerThread() override;

    // Resume fields: set by the resume starter before the thread runs.
    std::vector<std::string> resumePaths;  ///< relative keys still to import, in order
    int resumeNextIndex = 0;               ///< first key to import (clamped by the scan)
    bool resumeEnabled = false;            ///< import resumePaths instead of what the walk finds

    /// Images added by the image or update scan that ended (valid after completion).
    int GetAddedCount() const { return addedCount; }
    /// The picture folder's own name, the library_name of every row (after completion).
    const std::string& GetLibraryName() const { return libraryName; }
    /// Whether the image or update scan ended normally.
    bool IsResultReady() const { return resultReady; }
    /// The kind of scan.
    int GetScanType() const { return scanType; }
    /// The image library the scan writes into.
    const std::string& GetDbName() const { return dbName; }

    /// Runs the image scan (normally called by Entry).
    void performImageScan(std::int64_t startNanos);
    /// Runs the update scan (normally called by Entry).
    void performUpdateScan(std::int64_t startNanos);
    /// Runs the audio scan (normally called by Entry).
    void performAudioScan();

protected:
    ExitCode Entry() override;

private:
    struct ScanItem {
        std::string key;  ///< comparison key (lower case)
        std::string rel;  ///< the path below the root as the walk found it ("/" separators)
        /// The import order: by key, then by the path as found.
        bool operator<(const ScanItem& o) const { return key != o.key ? key < o.key : rel < o.rel; }
    };
    struct ImportCounts {
        int imported = 0;
        int errors = 0;
        int processed = 0;
        bool canceled = false;
    };

    void postCompletion();
    void saveResumeState(const std::string& source, const std::string& type,
                         const std::vector<std::string>& keys, int next, int total);
    void postTimedProgress(int percent, const std::string& message, std::int64_t startNanos);
    /// Ends a scan that found nothing to add: a result of 0 images for libName, the log line
    /// and a 100 % progress message.
    void finishWithNothingToAdd(const std::string& libName, const std::string& logLine,
                                const std::string& message);
    /// Walks the tree under root; false when the walk itself failed (what = its text).
    /// onFile gets each image file's real relative path; returns false to stop (cancel).
    bool walkImages(const std::filesystem::path& root, bool countFolders, bool& canceled,
                    std::string& what, std::vector<ScanItem>& items, const ScanKeyMaker& keys,
                    std::vector<std::string>* parentKeys);
    /// Gives each key its on-disk relative path (a walk when needed); unknown keys keep the key.
    std::vector<ScanItem> resolveResumeKeys(const std::filesystem::path& root,
                                            const std::vector<std::string>& keys,
                                            const std::vector<ScanItem>* walked, bool& canceled);
    /// The import loop shared by both scans.
    ImportCounts importItems(const std::filesystem::path& root, const std::vector<ScanItem>& items,
                             int start, bool bulk, bool update, int newFolders,
                             std::int64_t startNanos);

    int addedCount = 0;
    std::string libraryName;
    bool resultReady = false;
    std::string sourceFolder;
    int scanType;
    DatabaseManager* db;
    std::string dbName;
    std::int64_t startTime = 0;
    std::atomic<bool> cancelRequested{false};
};
