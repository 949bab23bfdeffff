#pragma once
// scan_queue.json: the image-side scans that have not finished (libraries waiting for their
// first scan, cancelled scans with the keys still to import, scans running right now).
// The file is rewritten whole by the user-interface thread and by the scan worker; every
// read-modify-write holds scanQueueMutex from its read to the end of its write.

#include "core/LibraryDirectory.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

/// The kind of a scan; also the task code of its completion event.
enum ScanType : int {
    ImageScan = 0,
    AudioScan = 1,
    UpdateScan = 2,
};

/// The scan-type text of scan_queue.json for an image-side scan ("ImageScan" / "UpdateScan").
const char* ScanTypeText(int scanType);

/// An integer of scan_queue.json as an int; false (out untouched) when the value is not an
/// integer or no int holds it, so a number from the file is never converted out of range.
bool ReadQueueInt(const nlohmann::json& value, int& out);

/// One element of "entries", read with the defaults a missing key takes.
struct ScanQueueEntry {
    std::string db;
    std::string sourceFolder;
    std::string scanType;
    std::vector<std::string> paths;
    bool hasPaths = false; ///< "paths" was present as an array
    int nextIndex = 0;
    int total = 0;
    bool pendingDiscovery = false;

    /// Reads an element; false when it is not an object or a field has the wrong JSON type.
    static bool FromJson(const nlohmann::json& element, ScanQueueEntry& out);
};

/// Field by field.
bool operator==(const ScanQueueEntry& a, const ScanQueueEntry& b);
inline bool operator!=(const ScanQueueEntry& a, const ScanQueueEntry& b)
{
    return !(a == b);
}

/// The one lock every read-modify-write of scan_queue.json holds (recursive: the composite
/// operations hold it across the reader and writer they call).
extern std::recursive_mutex scanQueueMutex;

/// The file's path (<per-user folder>/scan_queue.json); creates the per-user folder when missing.
std::string ScanQueuePath();

/// Reads the file into doc ({"entries": [], "version": 1} when there is none); false when it
/// cannot be opened or parsed (doc is then left as it was). User-interface side.
bool LoadScanQueue(nlohmann::json& doc);
/// Writes doc whole through a temporary file and a rename; false when nothing was replaced.
/// Logs "scan_queue save (UI) | entries=..." to scan.log first. User-interface side.
bool SaveScanQueue(const nlohmann::json& doc);
/// The worker's reader (same behaviour as LoadScanQueue).
bool WorkerLoadScanQueue(nlohmann::json& doc);
/// The worker's writer (scan.log prefix "scan_queue save | entries=").
bool WorkerSaveScanQueue(const nlohmann::json& doc);

/// The text the writers put into the file: keys sorted, two-space indent, UTF-8 unescaped,
/// no final line break. Throws nlohmann::json::exception for text that is not valid UTF-8.
std::string ScanQueueWrittenForm(const nlohmann::json& doc);
/// The scan.log line a writer logs before writing (prefix is the side's own).
std::string ScanQueueSaveLogLine(const nlohmann::json& doc, const std::string& prefix);

/// Where an entry stands after an upsert.
struct ScanQueuePoint {
    bool written = false;
    int next = 0;
    int total = 0;
};
/// Inserts or updates the entry of (db, type); negative total and next are stored as 0.
/// keepRecordedPoint: an entry that already holds a key list keeps its next index and total
/// (a cancel or close knows less than the worker that recorded how far it got).
ScanQueuePoint UpsertScanQueueEntry(const std::string& db, const std::string& sourceFolder,
                                    const std::string& scanType, int total, int nextIndex,
                                    bool pendingDiscovery, bool keepRecordedPoint = false);
/// Removes every entry of (db, type) and rewrites the file (also when nothing matched).
void RemoveScanQueueEntry(const std::string& db, const std::string& scanType);
/// The worker's form of RemoveScanQueueEntry.
void WorkerRemoveScanQueueEntry(const std::string& db, const std::string& scanType);
/// Removes every entry of a library (any scan type); writes only when something was removed.
void PruneScanQueueForDatabase(const std::string& db);
/// Removes the entries that no longer fit a library of databaseMap (the databases.json
/// document) whose file exists in databaseFolder; true when entries were removed and written.
bool PruneInvalidScanQueueEntries(const nlohmann::json& databaseMap, const std::string& databaseFolder);
/// The same against databases.json (LoadDatabaseMap) and the database folder; false and
/// nothing written when either file cannot be read.
bool PruneInvalidScanQueueEntries(const std::string& databaseFolder);
/// The "ImageScan" entries that wait for their first scan, in file order.
void CollectPendingFirstScans(std::vector<ScanQueueEntry>& out);
/// Appends the pending first-scan entry of a new library unless it has an "ImageScan" entry
/// already; nothing is written when the file cannot be read. True when the entry was written.
bool AddNewLibraryScanQueueEntry(const std::string& db, const std::string& sourceFolder);

/// The worker's resume record: stores the key list, the index of the first key not imported
/// and the total for (db, type). Does nothing for an empty list, next >= total or an
/// unreadable file. Keys that are not valid UTF-8 are logged and left out, the index moving
/// with them. Returns true when the file was written.
bool WriteScanResumeRecord(const std::string& db, const std::string& sourceFolder,
                           const std::string& scanType, const std::vector<std::string>& keys, int nextIndex,
                           int total);

/// The text with every byte that is not part of valid UTF-8 written as \xHH (for log lines).
std::string EscapeInvalidUtf8(const std::string& text);

/// What the main window knows when it records the running scan in the queue.
struct ScanResumeStateRequest {
    std::string library;           ///< the active library, the one the scan writes into
    std::string currentScanType;   ///< "ImageScan" / "UpdateScan" / anything else
    int next = 0;                  ///< negative: 0, or the point a key list was recorded with
    int total = 0;                 ///< negative: max(scanTotalImages, 0)
    bool pendingDiscovery = false;
    std::string reason;      ///< "" for no status text
    int scanTotalImages = 0; ///< g_scanTotalImages at the call
};

/// What recording did: whether an entry was upserted and the status-bar text (empty when none).
struct ScanResumeStateResult {
    bool recorded = false;
    std::string statusText;
};

/// The logic of the main window's SaveScanResumeState: picks the library name, reads its
/// source folder from databaseMap (null when databases.json could not be read), normalises
/// type, next and total, upserts the entry and builds "Resume state saved (...)".
ScanResumeStateResult RecordScanResumeState(const ScanResumeStateRequest& request,
                                            const LibraryDirectory* databaseMap);
