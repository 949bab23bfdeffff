#pragma once
// Giving the user back the scans scan_queue.json remembers: which entries may be offered,
// how a row of the "Unfinished Scans" dialog reads, what the dialog's answer resumes, the
// question asked when a library with an entry is selected, and how the end of an image-side
// scan reads when it was canceled. No window here.

#include "core/LibraryDirectory.h"
#include "scan/ScanQueue.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

/// Whether name is an image library of the registry (a valid library name whose member is a
/// library entry).
bool IsRegisteredLibrary(const LibraryDirectory& databaseMap, const std::string& name);

/// The entries of a queue document that may be offered for resuming, in file order: readable
/// entries of an image or update scan whose library name passes the data layer's name check
/// and is registered in databaseMap. Without a readable databaseMap (null) none is offered:
/// no library could be opened for them.
std::vector<nlohmann::json> OfferableResumeEntries(const nlohmann::json& queueDoc,
                                                   const LibraryDirectory* databaseMap);

/// A dialog row: "db | type [pending] (next/total) *" for a pending entry, "db | type  (next/total)"
/// otherwise; fields read with their defaults.
std::string ResumeRowText(const nlohmann::json& entry);

/// What the dialog's answer resumes.
struct ResumeChoice {
    std::vector<ScanQueueEntry> entries; ///< in row order; empty: nothing
    bool batch = false;                  ///< run them as a queued-scan batch with a summary
};
/// Resume All takes every entry as a batch; otherwise the selected rows inside entries (in
/// ascending order): one row resumes alone, two or more run as a batch. Unreadable entries
/// are left out.
ResumeChoice PlanResumeChoice(const std::vector<nlohmann::json>& entries, bool resumeAll,
                              std::vector<int> selectedRows);

/// The first readable entry of library db in the queue document, whatever its scan type.
std::optional<ScanQueueEntry> FindResumeEntryFor(const nlohmann::json& queueDoc, const std::string& db);
/// "An unfinished <type> exists for '<db>' (<next> of <total>).\n\nResume now?"
std::string ResumePromptText(const ScanQueueEntry& entry);

/// The box and status of a failed image or update scan.
struct FailedScanReport {
    std::string caption;
    std::string text;
    std::string status;
};
/// failure is the scan's own reason ("" when it gave none).
FailedScanReport DescribeFailedScan(bool update, const std::string& failure, const std::string& elapsed);

/// The box and status of a canceled image or update scan: where it will resume.
struct CanceledScanReport {
    std::string caption;
    std::string text;
    std::string status;
};
/// next and total are the recorded resume point (total 0: nothing was counted yet).
CanceledScanReport DescribeCanceledScan(bool update, int next, int total, const std::string& elapsed);

/// The resume point recorded in scan_queue.json for (db, type), when there is one.
std::optional<ScanQueueEntry> RecordedResumeEntry(const std::string& db, const std::string& scanType);
