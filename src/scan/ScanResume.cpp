/*
 * Turns a queue document into the entries, texts and choices a resume dialog needs.
 * OfferableResumeEntries filters the raw elements; its result can feed ResumeRowText for the rows
 * and PlanResumeChoice for the answer, and both parse each element again with
 * ScanQueueEntry::FromJson. The functions keep no state between calls, and a malformed document
 * gives an empty result instead of an error. Only RecordedResumeEntry loads the queue itself.
 */
#include "scan/ScanResume.h"

#include "database/LibraryName.h"

#include <algorithm>

using nlohmann::json;

bool IsRegisteredLibrary(const LibraryDirectory& databaseMap, const std::string& name)
{
    if (name.empty() || !IsValidLibraryName(name)) return false;
    const LibraryEntry* entry = databaseMap.Find(name);
    return entry && entry->IsLibrary();
}

std::vector<json> OfferableResumeEntries(const json& queueDoc, const LibraryDirectory* databaseMap)
{
    std::vector<json> out;
    if (!databaseMap || !queueDoc.is_object()) return out;
    auto entries = queueDoc.find("entries");
    if (entries == queueDoc.end() || !entries->is_array()) return out;
    for (const json& element : *entries) {
        // Declared inside the loop so that fields read from one element cannot linger into the
        // next.
        ScanQueueEntry entry;
        if (!ScanQueueEntry::FromJson(element, entry)) continue;
        if (entry.scanType != "ImageScan" && entry.scanType != "UpdateScan") continue;
        if (!IsRegisteredLibrary(*databaseMap, entry.db)) continue;
        // The raw element is kept, not the parsed entry, so row numbers that PlanResumeChoice
        // receives must index this filtered list and not the document's own array.
        out.push_back(element);
    }
    return out;
}

std::string ResumeRowText(const json& entry)
{
    ScanQueueEntry e;
    if (!ScanQueueEntry::FromJson(entry, e)) return std::string();
    return e.db + " | " + e.scanType + " " + (e.pendingDiscovery ? "[pending]" : "") + " (" +
           std::to_string(e.nextIndex) + "/" + std::to_string(e.total) + ")" +
           (e.pendingDiscovery ? " *" : "");
}

ResumeChoice PlanResumeChoice(const std::vector<json>& entries, bool resumeAll, std::vector<int> selectedRows)
{
    ResumeChoice choice;
    std::vector<int> rows;
    if (resumeAll) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) rows.push_back(i);
    } else {
        // std::unique drops only adjacent equals, so the sort must come first. With three entries,
        // rows {3, 1, 3, -1} become {-1, 1, 3}, and the range check leaves {1}.
        std::sort(selectedRows.begin(), selectedRows.end());
        selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
        for (int row : selectedRows)
            if (row >= 0 && row < static_cast<int>(entries.size())) rows.push_back(row);
    }
    for (int row : rows) {
        ScanQueueEntry entry;
        if (ScanQueueEntry::FromJson(entries[static_cast<std::size_t>(row)], entry))
            choice.entries.push_back(std::move(entry));
    }
    // Decided after parsing, so unreadable entries do not count: two selected rows with one
    // unreadable resume as a single scan, while Resume All with one readable entry is still a
    // batch.
    choice.batch = resumeAll ? !choice.entries.empty() : choice.entries.size() >= 2;
    return choice;
}

std::optional<ScanQueueEntry> FindResumeEntryFor(const json& queueDoc, const std::string& db)
{
    // An empty name is turned away first, since it could otherwise equal a blank db field.
    if (db.empty() || !queueDoc.is_object()) return std::nullopt;
    auto entries = queueDoc.find("entries");
    if (entries == queueDoc.end() || !entries->is_array()) return std::nullopt;
    for (const json& element : *entries) {
        ScanQueueEntry entry;
        if (ScanQueueEntry::FromJson(element, entry) && entry.db == db) return entry;
    }
    return std::nullopt;
}

std::string ResumePromptText(const ScanQueueEntry& entry)
{
    return "An unfinished " + entry.scanType + " exists for '" + entry.db + "' (" +
           std::to_string(entry.nextIndex) + " of " + std::to_string(entry.total) + ").\n\nResume now?";
}

FailedScanReport DescribeFailedScan(bool update, const std::string& failure, const std::string& elapsed)
{
    FailedScanReport report;
    report.caption = update ? "Update Library" : "Image Scan";
    const std::string what = update ? "Update scan failed" : "Image scan failed";
    // The closing period is added here: "disk full" gives "Image scan failed: disk full." and an
    // empty reason gives "Image scan failed."
    const std::string why = failure.empty() ? std::string(".") : ": " + failure + ".";
    report.text = what + why +
                  "\nIt stays in the scan queue; see the scan log for each file.\n\nElapsed Time: " + elapsed;
    report.status = what + why;
    return report;
}

CanceledScanReport DescribeCanceledScan(bool update, int next, int total, const std::string& elapsed)
{
    CanceledScanReport report;
    report.caption = update ? "Update Library" : "Image Scan";
    const std::string what = update ? "Update scan" : "Image scan";
    std::string where;
    if (total > 0) {
        // std::clamp needs its lower bound not above the upper one, which the total > 0 test
        // ensures. A next of 12 with total 10 reads "10 of 10", and -1 reads "0 of 10".
        const int done = std::clamp(next, 0, total);
        where = "It will resume at " + std::to_string(done) + " of " + std::to_string(total) + ".";
    } else {
        where = "It will start again from the beginning.";
    }
    report.text = what + " canceled.\n" + where + "\n\nElapsed Time: " + elapsed;
    report.status = what + " canceled. " + where;
    return report;
}

std::optional<ScanQueueEntry> RecordedResumeEntry(const std::string& db, const std::string& scanType)
{
    json doc;
    if (!LoadScanQueue(doc)) return std::nullopt;
    // On a document that is not an object, find returns end(), so the next test covers that case
    // too.
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_array()) return std::nullopt;
    for (const json& element : *entries) {
        ScanQueueEntry entry;
        if (ScanQueueEntry::FromJson(element, entry) && entry.db == db && entry.scanType == scanType)
            return entry;
    }
    return std::nullopt;
}
