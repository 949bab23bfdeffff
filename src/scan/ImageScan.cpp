/*
 * Walks a picture folder and imports its pictures with their thumbnails into one library, either
 * as a full scan or as an update that takes only pictures whose keys the library lacks. The public
 * functions go through RunGuarded, which builds one ScanRun, runs a scan method and turns the
 * run's fields into the result. Both scans walk the tree into key and path pairs, sort them and
 * pass them to importItems, which takes thumbnails in list order and inserts row by row. A resumed
 * scan replaces that list with the saved keys. Rows lost with a failed commit are collected after
 * each commit and taken back out of the counts.
 */
#include "scan/ImageScan.h"

#include "core/LoggerUtils.h"
#include "core/ScanLog.h"
#include "core/TextUtil.h"
#include "database/DatabaseManager.h"
#include "scan/ScanPaths.h"
#include "scan/ScanQueue.h"
#include "scan/ScanWalk.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

// imageScan resets both totals and its walk raises the folder total entry by entry. updateScan
// leaves the image total alone and stores its folder total in one step once the new files are
// known.
std::atomic<int> g_scanTotalImages{0};
std::atomic<int> g_scanTotalFolders{0};

// Uses the steady clock, so a change of the system time cannot bend the elapsed times. The values
// mean something only as differences: a request's startNanos has to come from this same clock.
std::int64_t ScanClockNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ScanControl::~ScanControl() = default;

// Default that drops the counters, so a control that implements just the plain Progress still
// receives each message sent with counters.
void ScanControl::Progress(int percent, const std::string& message, const std::string& elapsed,
                           const std::string& estimated, const std::string& remaining, const ScanCounters&)
{
    Progress(percent, message, elapsed, estimated, remaining);
}

// By default a picture's step is an ordinary progress message. It goes to the overload with
// counters, and from there, unless that is overridden too, to the plain one.
void ScanControl::FileStep(int percent, const std::string& message, const std::string& elapsed,
                           const std::string& estimated, const std::string& remaining,
                           const ScanCounters& counters)
{
    Progress(percent, message, elapsed, estimated, remaining, counters);
}

// By default the saved resume point is shown as a message at 0 percent with zero times, and the
// point itself is ignored.
void ScanControl::ResumeSaved(const ResumePoint& /*point*/, const std::string& message)
{
    Progress(0, message, "00:00:00", "00:00:00", "00:00:00");
}

namespace {

// The division cuts to whole seconds: 1,999,999,999 ns count as 1.
int ElapsedSeconds(std::int64_t startNanos)
{
    return static_cast<int>((ScanClockNanos() - startNanos) / 1000000000LL);
}

// The attribute lets the compiler check the arguments against the format at each call.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Texts longer than 511 characters are cut by vsnprintf, not written past the buffer. Keep long
// paths out of it; the log lines that carry paths are built by string concatenation instead.
std::string Printf(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// A folder's own name as UTF-8 ("" when its bytes are not); a trailing separator is no name.
std::string FolderNameText(const fs::path& folder)
{
    return PathToUtf8(FolderOwnName(folder.native()));
}

const std::string kZero = "00:00:00";

// One picture of the import list. The key serves comparing and sorting, while the file is opened
// and stored through rel, which keeps the letter case found on disk. Files whose names differ in
// case alone can share a key, so the order falls back on rel to stay the same from run to run.
struct ScanItem {
    std::string key; ///< comparison key (lower case)
    std::string rel; ///< the path below the root as the walk found it ("/" separators)
    /// The import order: by key, then by the path as found.
    bool operator<(const ScanItem& o) const { return key != o.key ? key < o.key : rel < o.rel; }
};

/// One scan's run: the request, where it reports and what it ends with.
class ScanRun {
public:
    // The name, folder and resume list are held as references into the request, so the request
    // must outlive the run. RunGuarded meets this, as its run ends before the call returns.
    ScanRun(const ImageScanRequest& request, ScanControl& control, ScanThumbnailer& thumbnails)
        : control(control), thumbnails(thumbnails), db(request.db), dbName(request.dbName),
          sourceFolder(request.sourceFolder), resumePaths(request.resumeKeys),
          resumeNextIndex(request.resumeNextIndex), resumeEnabled(request.resumeEnabled)
    {
    }

    void imageScan(std::int64_t startNanos);
    void updateScan(std::int64_t startNanos);
    // Copies the final state out of the run. The scan type is not known here; RunGuarded adds it.
    ImageScanResult Result() const
    {
        ImageScanResult result;
        result.dbName = dbName;
        result.resultReady = resultReady;
        result.addedCount = addedCount;
        result.libraryName = libraryName;
        result.canceled = canceled;
        result.resumeNext = resumeNext;
        result.resumeTotal = resumeTotal;
        result.failure = failure;
        return result;
    }

private:
    // An insert failure counts in both errors and insertFailures, whereas an unreadable picture or
    // a thumbnail exception counts in errors alone. That difference lets everyInsertFailed tell a
    // library that refuses rows from a folder of bad pictures. The processed count moves in update
    // scans only.
    struct ImportCounts {
        int imported = 0;
        int added = 0; ///< imported rows whose path the library did not hold before
        int errors = 0;
        int processed = 0;
        int insertFailures = 0; ///< rows the library refused (or lost with a failed commit)
        bool canceled = false;
        /// Pictures were handed to the library and it took none of them.
        bool everyInsertFailed() const { return imported == 0 && insertFailures > 0; }
    };

    /// Gives the library file its schema (creating the file when missing) before anything is
    /// read from or written to it; false, reported, when that fails.
    bool prepareLibrary(bool update);
    /// Ends a scan whose every insert failed: reported as failed, its queue entry kept.
    void finishFailedImport(bool update, const ImportCounts& counts, int folders, int total,
                            const std::string& elapsed);

    void saveResumeState(const std::string& source, const std::string& type,
                         const std::vector<std::string>& keys, int next, int total);
    /// One picture's step (ScanControl::FileStep) with the times so far.
    void postTimedProgress(int percent, const std::string& message, std::int64_t startNanos,
                           const ScanCounters& counters = {});
    /// Ends a scan that found nothing to add: a result of 0 images for libName, the log line
    /// and a 100 % progress message.
    void finishWithNothingToAdd(const std::string& libName, const std::string& logLine,
                                const std::string& message);
    /// Walks the tree under root; false when the walk itself failed (what = its text).
    /// Collects each picture's key and real relative path; stops early on a cancel.
    bool walkImages(const fs::path& root, bool countFolders, bool& canceled, std::string& what,
                    std::vector<ScanItem>& items, const ScanKeyMaker& keys,
                    std::vector<std::string>* parentKeys);
    /// Gives each key its on-disk relative path (a walk when needed); unknown keys keep the key.
    std::vector<ScanItem> resolveResumeKeys(const fs::path& root, const std::vector<std::string>& keys,
                                            const std::vector<ScanItem>* walked, bool& canceled);
    /// The import loop shared by both scans. stored holds the exact paths the library held
    /// before the scan, so that only new rows count as added.
    ImportCounts importItems(const fs::path& root, const std::vector<ScanItem>& items, int start, bool bulk,
                             bool update, int newFolders, std::int64_t startNanos,
                             const std::unordered_set<std::string>& stored);
    /// Records, after a chunk committed, that every key before next is stored, so a scan
    /// killed later resumes from there instead of from its start.
    void recordCommittedChunk(const fs::path& root, const std::vector<ScanItem>& items, bool update, int next,
                              std::vector<std::string>& keyList);
    /// The stored paths of the library before the scan (none when they cannot be read).
    std::unordered_set<std::string> storedPaths();
    // next is the index of the first key still to import. Both values are 0 when the cancel came
    // before a list existed.
    void markCanceled(int next, int total)
    {
        canceled = true;
        resumeNext = next;
        resumeTotal = total;
    }

    ScanControl& control;
    ScanThumbnailer& thumbnails;
    DatabaseManager* db;
    const std::string& dbName;
    const std::string& sourceFolder;
    const std::vector<std::string>& resumePaths;
    // Taken as it comes from the request; both scans clamp it to the list's length before use.
    int resumeNextIndex;
    bool resumeEnabled;

    int addedCount = 0;
    std::string libraryName;
    // Stays false after a cancel or a failure, and becomes true also for a scan that found nothing
    // to add.
    bool resultReady = false;
    bool canceled = false;
    int resumeNext = 0;
    int resumeTotal = 0;
    std::string failure;
    std::unordered_set<std::string> addedPaths; ///< rows this run added (not held before)
};

// Turns any exception into the failure text, so the caller just returns on false and the run ends
// as failed instead of throwing. The log, the control's error and a last progress message are all
// served here; callers add nothing.
bool ScanRun::prepareLibrary(bool update)
{
    try {
        db->ensureImageDB(dbName);
        return true;
    } catch (const std::exception& e) {
        failure = std::string("the library file cannot be prepared: ") + e.what();
    } catch (...) {
        failure = "the library file cannot be prepared";
    }
    AppendScanLog(std::string(update ? "update scan" : "image scan") + " failed: " + failure);
    control.Error(std::string(update ? "performUpdateScan: " : "performImageScan: ") + failure);
    control.Progress(0,
                     update ? "Update scan failed: the library file cannot be prepared."
                            : "Image scan failed: the library file cannot be prepared.",
                     kZero, kZero, kZero);
    return false;
}

// Leaves resultReady false and fills failure, which is how the result shows that the scan did not
// complete.
void ScanRun::finishFailedImport(bool update, const ImportCounts& counts, int folders, int total,
                                 const std::string& elapsed)
{
    // Nothing reached the library (a file that is not a library, a full disk, a lock): the
    // scan must not pass for complete, and its queue entry stays so that it can run again.
    failure = "no picture could be stored in library '" + dbName + "' (" + std::to_string(counts.errors) +
              " errors)";
    AppendScanLog(std::string(update ? "update scan" : "image scan") + " failed: " + failure +
                  " | elapsed=" + elapsed);
    // An update scan's counters stay what its last step showed.
    const ScanCounters counters = update ? ScanCounters{total, folders} : ScanCounters();
    // The message may state "Imported: 0" as fixed text because everyInsertFailed holds only when
    // imported is 0. The total time equals the elapsed time, with nothing remaining, since the run
    // is over.
    control.Progress(
        100,
        update ? Printf("update failed. new folders=%d new files=%d errors=%d", folders, total, counts.errors)
               : Printf("Scan failed. Total Folders: %d, Total Images: %d, Imported: 0, Errors: %d", folders,
                        total, counts.errors),
        elapsed, elapsed, kZero, counters);
}

// A failed read costs the image scan just the accuracy of its added count: with an empty set,
// pictures held before count as added. That is why the error is logged and the scan goes on.
// updateScan reads the paths itself, because there an empty set would make every picture look new.
std::unordered_set<std::string> ScanRun::storedPaths()
{
    std::unordered_set<std::string> out;
    try {
        std::vector<std::string> paths = db->getAllImagePathsOf(dbName);
        out.reserve(paths.size() * 2 + 16);
        for (auto& path : paths) out.insert(std::move(path));
    } catch (const std::exception& e) {
        AppendScanLog(std::string("stored paths could not be read: ") + e.what());
    }
    return out;
}

// next is the index after the last committed picture: when a commit is noticed at index 99, 100 is
// recorded and a resumed scan starts with the 101st key.
void ScanRun::recordCommittedChunk(const fs::path& root, const std::vector<ScanItem>& items, bool update,
                                   int next, std::vector<std::string>& keyList)
{
    try {
        // The list is built once and handed back through keyList, so later chunks and the cancel
        // branch of importItems reuse it instead of copying all keys again.
        if (keyList.empty()) {
            keyList.reserve(items.size());
            for (const auto& item : items) keyList.push_back(item.key);
        }
        // Silent: the window shows a box for the "resume saved" message of a cancel only.
        WriteScanResumeRecord(dbName, PathToUtf8(root), update ? "UpdateScan" : "ImageScan", keyList, next,
                              static_cast<int>(keyList.size()));
    } catch (...) {
        // The record is a safety net; the scan itself goes on.
    }
}

// Counts as a completed scan: failure stays empty and resultReady is set, unlike the paths for a
// cancel or an unreadable folder.
void ScanRun::finishWithNothingToAdd(const std::string& libName, const std::string& logLine,
                                     const std::string& message)
{
    addedCount = 0;
    libraryName = libName;
    resultReady = true;
    AppendScanLog(logLine);
    control.Progress(100, message, kZero, kZero, kZero);
}

// Projects the remaining time from the pace so far. At 25 percent after 30 seconds, remaining is
// 75 * 30 / 25 = 90 and the estimated total 120 seconds. Below 1 percent remaining is 0, which
// also avoids a division by zero.
void ScanRun::postTimedProgress(int percent, const std::string& message, std::int64_t startNanos,
                                const ScanCounters& counters)
{
    const int elapsed = ElapsedSeconds(startNanos);
    const int remaining = percent < 1 ? 0 : (100 - percent) * elapsed / percent;
    control.FileStep(percent, message, FormatHms(elapsed), FormatHms(elapsed + remaining),
                     FormatHms(remaining), counters);
}

// The control hears of the resume point only after the record was written, so it never announces
// one that was not saved. Exceptions end here, so that the cancel in progress can still finish.
void ScanRun::saveResumeState(const std::string& source, const std::string& type,
                              const std::vector<std::string>& keys, int next, int total)
{
    try {
        if (!WriteScanResumeRecord(dbName, source, type, keys, next, total)) return;
        control.ResumeSaved({dbName, type, next, total}, Printf("resume saved: db=%s type=%s (%d/%d)",
                                                                dbName.c_str(), type.c_str(), next, total));
    } catch (...) {
    }
}

// Callers must check the return value before canceled: false means an exception ended the walk,
// and items may then hold a partial list. A cancel returns true with canceled set.
bool ScanRun::walkImages(const fs::path& root, bool countFolders, bool& canceled, std::string& what,
                         std::vector<ScanItem>& items, const ScanKeyMaker& keys,
                         std::vector<std::string>* parentKeys)
{
    canceled = false;
    const std::string rootText = WithoutTrailingSlashes(root.native());
    // Length to cut from a full path to get the part below the root, separator included. For root
    // "/pics/" the text is "/pics" and prefix is 6, so "/pics/a/b.jpg" gives "a/b.jpg". The root
    // "/" already ends in its separator, hence 1.
    const std::size_t prefix = rootText == "/" ? 1 : rootText.size() + 1;
    ScanWalkHandlers walk;
    // Asked before each entry, so a cancel takes effect even in a long stretch of files that are
    // not pictures.
    walk.beforeEntry = [&] { return !control.CancelRequested(); };
    walk.folder = [&](const fs::path&) {
        if (countFolders) g_scanTotalFolders.fetch_add(1);
    };
    walk.file = [&](const fs::directory_entry& entry) {
        try {
            const std::string& full = entry.path().native();
            const ScanFileKind kind = ClassifyScanFile(full);
            if (kind == ScanFileKind::UnstorableName) {
                // The counting pass left it out as well; say why it is missing.
                const std::string shown = EscapeInvalidUtf8(full);
                LoggerUtils::LogWarning("scan: skipped a file whose name is not valid UTF-8: " + shown);
                AppendScanLog("skipped file name that is not valid UTF-8: " + shown);
                return;
            }
            // The length check also keeps the substr below within the string, which would throw if
            // prefix lay past its end.
            if (kind != ScanFileKind::Picture || full.size() <= prefix) return;
            std::string key = keys.Key(full);
            // A picture without a key could be neither compared with the library nor resumed, so
            // it is left out of the list.
            if (key.empty()) return;
            // One parent key is pushed per picture, even an empty one, because updateScan reads
            // found[k] and parents[k] as a pair.
            if (parentKeys) {
                const std::size_t slash = full.rfind('/');
                // For a file directly in "/", the last slash is at 0 and cutting there would leave
                // an empty text, so the parent is given as "/".
                parentKeys->push_back(keys.Key(slash == 0 ? std::string("/") : full.substr(0, slash)));
            }
            items.push_back(ScanItem{std::move(key), full.substr(prefix)});
        } catch (...) {
            // One entry that cannot be read is skipped.
        }
    };
    walk.skipped = [&](const fs::path& path, ScanWalkSkip why, const std::string& reason) {
        AppendScanLog(ScanWalkSkipLine(parentKeys ? "update scan" : "image scan", path, why, reason));
    };
    try {
        // WalkScanTree returns false when beforeEntry stopped it, which here can only be a cancel.
        canceled = !WalkScanTree(fs::path(rootText), walk);
        return true;
    } catch (const std::exception& e) {
        what = e.what();
        return false;
    }
}

// The result has the same order and length as keys, including keys whose file was not found,
// because the saved next index counts positions in that list. Dropping an entry would shift the
// index and skip pictures. imageScan passes the list it has just walked; updateScan passes null
// and the walk happens here.
std::vector<ScanItem> ScanRun::resolveResumeKeys(const fs::path& root, const std::vector<std::string>& keys,
                                                 const std::vector<ScanItem>* walked, bool& canceled)
{
    // Keys are lower-case comparison forms; the files are opened and stored through the
    // names the walk finds on disk.
    canceled = false;
    std::vector<ScanItem> found;
    if (!walked) {
        std::string what;
        ScanKeyMaker maker(root);
        // The walk's failure and a cancel share this branch: a cancel gives up with an empty list,
        // while a failure goes on with an empty map.
        if (!walkImages(root, false, canceled, what, found, maker, nullptr) || canceled) {
            if (canceled) return {};
            found.clear(); // no walk possible: every key keeps its own text
        }
        walked = &found;
    }
    std::unordered_map<std::string, const std::string*> byKey;
    byKey.reserve(walked->size());
    // emplace keeps the first entry for a repeated key. The map holds pointers into walked, which
    // must not change until the output is built.
    for (const auto& item : *walked) byKey.emplace(item.key, &item.rel);
    std::vector<ScanItem> out;
    out.reserve(keys.size());
    for (const auto& key : keys) {
        auto it = byKey.find(key);
        // A key the walk did not find serves as its own path, in its lower-case form.
        out.push_back(ScanItem{key, it != byKey.end() ? *it->second : key});
    }
    return out;
}

// Works through items[start..] one picture at a time: check for a cancel, take the thumbnail,
// insert the row, settle the counts, report. With bulk the caller must have begun the bulk insert
// and must commit the last open chunk afterwards; only the cancel branch commits it here. The
// counts returned are therefore provisional until the caller has collected the final losses.
ScanRun::ImportCounts ScanRun::importItems(const fs::path& root, const std::vector<ScanItem>& items,
                                           int start, bool bulk, bool update, int newFolders,
                                           std::int64_t startNanos,
                                           const std::unordered_set<std::string>& stored)
{
    ImportCounts counts;
    std::vector<std::string> keyList; // made at the first chunk record
    // Taken before the loop, so that only commits made during this import trigger a resume record.
    std::size_t chunksSeen = bulk ? db->bulkChunksCommitted() : 0;
    const int total = static_cast<int>(items.size());

    // Row texts of every picture, made once; the thumbnailer may work ahead through the real
    // names.
    struct Row {
        std::string filePath, category, folder, fileName;
    };
    // Rows and jobs are as long as items, so one index i fits all three. Entries before start stay
    // blank and must not be read.
    std::vector<Row> rows(items.size());
    std::vector<ScanThumbnailJob> jobs(items.size());
    // Rows join the root without the separators that may end it, so no "//" gets stored.
    const fs::path joinRoot = fs::path(WithoutTrailingSlashes(root.native()));
    for (int i = start; i < total; ++i) {
        const fs::path full = joinRoot / fs::path(items[i].rel);
        Row& row = rows[i];
        row.filePath = PathToUtf8(full);
        row.folder = PathToUtf8(full.parent_path());
        row.category = FolderNameText(full.parent_path());
        row.fileName = PathToUtf8(full.filename());
        jobs[i].path = row.filePath;
        // The extension is lowered first, so "A.PNG" is treated like "a.png".
        jobs[i].asPng = AsciiLower(PathToUtf8(full.extension())) == ".png";
    }
    // Hands over the whole job list with the first index wanted. jobs is moved from here and must
    // not be used again.
    thumbnails.Begin(std::move(jobs), static_cast<std::size_t>(std::max(start, 0)));

    // Moves rows from imported to errors: with 10 imported and 3 lost, 7 remain and errors rises
    // by 3. added falls only when erase finds the path, so losing a row the library held before
    // the scan does not lower it.
    auto accountDiscarded = [&](std::vector<std::string> lost) {
        // Rows the data layer reported stored and then lost with a failed commit.
        for (const auto& path : lost) {
            --counts.imported;
            ++counts.errors;
            ++counts.insertFailures;
            if (addedPaths.erase(path)) --counts.added;
            AppendScanLog(std::string(update ? "add failed (update): " : "add failed: ") + path +
                          " | reason=commit failed");
        }
    };

    const std::string lib = FolderNameText(root);
    const char* failPrefix = update ? "add failed (update): " : "add failed: ";
    const char* excPrefix = update ? "add exception (update): " : "add exception: ";

    for (int i = start; i < total; ++i) {
        if (control.CancelRequested()) {
            thumbnails.End();
            // The picture at i has not been touched yet, so it is the resume point unless the
            // commit below loses earlier ones.
            int resumeAt = i;
            if (bulk && db->isBulkActive()) {
                // Keep what was imported: commit the open chunk so every picture before the
                // resume point is in the library.
                db->commitImageBulkInsert();
                // Losses can be asked for only after the commit, since the commit is what may
                // fail.
                std::vector<std::string> lost = db->takeBulkDiscardedPaths();
                if (!lost.empty()) {
                    std::unordered_set<std::string> lostSet(lost.begin(), lost.end());
                    // Moves the resume point back to the earliest lost row. If i is 150 and rows
                    // 120 to 149 were lost, the scan resumes at 120. lostSet has its own copies,
                    // so lost can still be moved into accountDiscarded afterwards.
                    for (int k = start; k < i; ++k)
                        if (lostSet.count(rows[k].filePath)) {
                            resumeAt = k;
                            break;
                        }
                    accountDiscarded(std::move(lost));
                }
            }
            // Still empty when no chunk was committed during the loop, as with single inserts.
            if (keyList.empty()) {
                keyList.reserve(items.size());
                for (const auto& item : items) keyList.push_back(item.key);
            }
            const std::string type = update ? "UpdateScan" : "ImageScan";
            saveResumeState(PathToUtf8(root), type, keyList, resumeAt, total);
            markCanceled(resumeAt, total);
            AppendScanLog(update ? "update scan canceled during import phase"
                                 : "image scan canceled during import phase");
            control.Progress(0, update ? "Update scan canceled." : "Scan canceled.", kZero, kZero, kZero);
            // Tells the caller to return at once: the commit, the resume record and the final
            // message are already done, and the queue entry must stay for the resume.
            counts.canceled = true;
            return counts;
        }

        const Row& row = rows[i];
        // Indexes are asked for in rising order without gaps, also for pictures whose insert fails
        // later.
        ThumbnailResult thumb = thumbnails.Take(static_cast<std::size_t>(i));
        // A thumbnail ends in one of three ways: unreadable, an exception, or bytes to store. Only
        // the last reaches the library.
        bool failedWithException = thumb.exception;
        std::string reason = thumb.unknownException ? "unknown" : thumb.error;
        if (thumb.unreadable) {
            // Not what its name says (text, empty, cut, absurd size): no row, an error, and
            // its name in the log so the user can find it.
            ++counts.errors;
            AppendScanLog(std::string(update ? "unreadable picture (update): " : "unreadable picture: ") +
                          row.filePath + " | reason=" + thumb.error);
        } else if (!failedWithException) {
            try {
                const bool ok = bulk ? db->bulkInsertImageInto(dbName, lib, row.filePath, row.category,
                                                               row.folder, row.fileName, thumb.bytes)
                                     : db->addImageInto(dbName, lib, row.filePath, row.category, row.folder,
                                                        row.fileName, thumb.bytes);
                if (ok) {
                    ++counts.imported;
                    // Counts a picture as added when the library did not hold the path before and
                    // this run has not added it yet, so a path listed twice counts once.
                    if (!stored.count(row.filePath) && addedPaths.insert(row.filePath).second) ++counts.added;
                } else {
                    ++counts.errors;
                    ++counts.insertFailures;
                    AppendScanLog(failPrefix + row.filePath + " | reason=insert returned failure");
                }
                // Must follow the counting above: the insert may have closed a chunk whose commit
                // failed, and this very row may be among the lost. Its path has to be in
                // addedPaths already for the erase to find it.
                if (bulk && db->bulkDiscardedCount() > 0) accountDiscarded(db->takeBulkDiscardedPaths());
                if (bulk && db->bulkChunksCommitted() != chunksSeen) {
                    // Everything up to this picture is committed: a kill from here on
                    // loses at most the next chunk.
                    chunksSeen = db->bulkChunksCommitted();
                    recordCommittedChunk(root, items, update, i + 1, keyList);
                }
            } catch (const std::exception& e) {
                failedWithException = true;
                // Raised only for exceptions from the library. A thumbnail exception also reaches
                // the error count below, but must not make the import look refused by the library.
                ++counts.insertFailures;
                reason = e.what();
            } catch (...) {
                failedWithException = true;
                ++counts.insertFailures;
                reason = "unknown";
            }
        }
        if (failedWithException) {
            ++counts.errors;
            AppendScanLog(excPrefix + row.filePath + " | reason=" + reason);
            if (update) continue; // an update scan reports no progress for such a file
        }
        if (update) {
            ++counts.processed;
            // Integer division rounds down: after 1 of 3 files the step shows 33 percent.
            const int percent = counts.processed * 100 / std::max(1, total);
            postTimedProgress(percent,
                              Printf("updating file %d of %d | new files=%d | new folders=%d",
                                     counts.processed, total, total, newFolders),
                              startNanos, ScanCounters{total, newFolders});
        } else {
            // Uses the position in the whole list, so a scan resumed at index 50 of 200 opens with
            // 51 * 100 / 200 = 25 percent.
            const int percent = (i + 1) * 100 / std::max(1, total);
            postTimedProgress(percent, Printf("Scanning image %d of %d", i + 1, total), startNanos);
        }
    }
    thumbnails.End();
    return counts;
}

// Imports each picture found, including those the library already holds; the stored paths serve
// the added count alone. It returns early, with resultReady false, on an unreadable folder, a
// cancel, a library that cannot be prepared or an import the library refused entirely.
void ScanRun::imageScan(std::int64_t startNanos)
{
    resultReady = false;
    addedCount = 0;
    libraryName.clear();
    g_scanTotalImages = 0;
    g_scanTotalFolders = 0;
    const fs::path root = fs::u8path(sourceFolder);
    const std::string libName = FolderNameText(root);

    // Counting walk.
    std::vector<ScanItem> items;
    bool canceled = false;
    std::string what;
    ScanKeyMaker keys(root);
    if (!walkImages(root, true, canceled, what, items, keys, nullptr)) {
        failure = "the picture folder could not be read: " + what;
        AppendScanLog("count phase exception: " + what);
        control.Error("performImageScan: counting phase failed: " + what);
        control.Progress(0, "Image scan aborted (count failure).", kZero, kZero, kZero);
        return;
    }
    if (canceled) {
        markCanceled(0, 0);
        control.Progress(0, "Scan canceled.", kZero, kZero, kZero);
        AppendScanLog("image scan canceled during counting phase");
        return;
    }
    if (items.empty()) {
        finishWithNothingToAdd(libName, "image scan: no image files found", "No image files found.");
        return;
    }
    // The walk's order is not relied on: resume records store a plain index, which needs a fixed
    // order of the list.
    std::sort(items.begin(), items.end());
    int total = static_cast<int>(items.size());
    g_scanTotalImages = total;

    int start = 0;
    if (resumeEnabled && !resumePaths.empty()) {
        bool unused = false;
        // The saved list takes the place of the walked one, so its length becomes the total and
        // pictures that appeared since then are not part of this run. The new list is built apart
        // before it overwrites items, so passing &items is fine.
        items = resolveResumeKeys(root, resumePaths, &items, unused);
        total = static_cast<int>(items.size());
        g_scanTotalImages = total;
        // Clamps a saved index to the list: -1 becomes 0, and 500 for a list of 300 becomes 300,
        // where the import loop has nothing to do.
        start = std::min(std::max(resumeNextIndex, 0), total);
    }

    const int folders = g_scanTotalFolders.load();
    AppendScanLog("image scan start | root=\"" + PathToUtf8(root) + "\" | total images=" +
                  std::to_string(total) + " | total folders=" + std::to_string(folders));
    control.Progress(0, Printf("image scan start | total images=%d | total folders=%d", total, folders),
                     kZero, kZero, kZero, ScanCounters{std::nullopt, folders});

    // Comes after the walk, so that an unreadable or empty folder, or an early cancel, does not
    // create a library file.
    if (!prepareLibrary(false)) return;
    db->takeBulkDiscardedPaths(); // losses of an earlier run are not this scan's
    // Has to be read before the first insert, or rows of this scan would pass for old ones.
    const std::unordered_set<std::string> stored = storedPaths();
    const bool bulk = db->beginImageBulkInsertForCount(dbName, static_cast<std::size_t>(total));
    if (!bulk) AppendScanLog("bulk insert disabled (unnecessary or unavailable) - using per-image inserts");
    AppendScanLog("bulk chunk size set to " + std::to_string(db->getBulkChunkSize()));

    ImportCounts counts = importItems(root, items, start, bulk, false, folders, startNanos, stored);
    // Set before the cancel check so that a canceled scan also reports what it added. It is set
    // again at the end, because the last commit can still lose rows.
    addedCount = counts.added;
    if (counts.canceled) return;

    const std::string elapsed = FormatHms(ElapsedSeconds(startNanos));
    // Closes the chunk left open by the loop. It must come before everyInsertFailed: if all 40
    // rows sat in this chunk and its commit fails, imported drops from 40 to 0, insertFailures
    // rises to 40, and the scan is reported as failed.
    if (bulk && !db->commitImageBulkInsert()) AppendScanLog("bulk commit failed");
    {
        std::vector<std::string> lost = db->takeBulkDiscardedPaths();
        for (const auto& path : lost) {
            --counts.imported;
            ++counts.errors;
            ++counts.insertFailures;
            if (addedPaths.erase(path)) --counts.added;
            AppendScanLog("add failed: " + path + " | reason=commit failed");
        }
    }
    // A folder in which each picture was merely unreadable has no insert failures and passes on as
    // complete, with its errors counted.
    if (counts.everyInsertFailed()) {
        finishFailedImport(false, counts, folders, total, elapsed);
        return;
    }
    try {
        // Reached only by a scan that ran to its end. An error while removing the entry is
        // ignored, since the pictures are already stored.
        WorkerRemoveScanQueueEntry(dbName, "ImageScan");
    } catch (...) {
    }
    AppendScanLog("image scan complete | folders=" + std::to_string(folders) +
                  " images=" + std::to_string(total) + " imported=" + std::to_string(counts.imported) +
                  " errors=" + std::to_string(counts.errors) + " | elapsed=" + elapsed);
    control.Progress(100,
                     Printf("Scan complete. Total Folders: %d, Total Images: %d, Imported: %d, Errors: %d",
                            folders, total, counts.imported, counts.errors),
                     elapsed, elapsed, kZero);
    addedCount = counts.added;
    libraryName = libName;
    resultReady = true;
}

// Differs from imageScan in its order: the library is prepared and read first, because its keys
// decide which of the walked files are new.
void ScanRun::updateScan(std::int64_t startNanos)
{
    resultReady = false;
    addedCount = 0;
    libraryName.clear();
    g_scanTotalFolders = 0;
    const fs::path root = fs::u8path(sourceFolder).lexically_normal();
    const std::string libName = FolderNameText(root);
    ScanKeyMaker keys(root);

    if (!prepareLibrary(true)) return;
    // Keys of every stored row (trashed ones too), made without a file-system call each.
    std::unordered_set<std::string> known;
    // The lambda yields the exact paths and fills known on the way, so the library is read once
    // for both. There is no catch: a failed read leaves the scan through RunGuarded instead of
    // treating each picture as new.
    const std::unordered_set<std::string> stored = [&] {
        std::vector<std::string> paths = db->getAllImagePathsOf(dbName);
        known.reserve(paths.size() * 2 + 16);
        for (const auto& path : paths) {
            std::string key = keys.Key(path);
            if (!key.empty()) known.insert(std::move(key));
        }
        // The paths are moved out only now, after the loop above has made its keys from them.
        return std::unordered_set<std::string>(std::make_move_iterator(paths.begin()),
                                               std::make_move_iterator(paths.end()));
    }();

    std::vector<ScanItem> items;
    int folders = 0;
    // A resumed update skips the comparison with known and trusts the saved list and index; its
    // folder count stays 0.
    const bool resuming = resumeEnabled && !resumePaths.empty();
    if (resuming) {
        bool canceled = false;
        items = resolveResumeKeys(root, resumePaths, nullptr, canceled);
        if (canceled) {
            // Reports the position the resume began with, as nothing was imported: a saved 40 of
            // 100 is handed back as 40 of 100.
            markCanceled(std::min(std::max(resumeNextIndex, 0), static_cast<int>(resumePaths.size())),
                         static_cast<int>(resumePaths.size()));
            AppendScanLog("update scan canceled during counting phase");
            control.Progress(0, "Update scan canceled.", kZero, kZero, kZero);
            return;
        }
    } else {
        std::vector<ScanItem> found;
        std::vector<std::string> parents;
        bool canceled = false;
        std::string what;
        if (!walkImages(root, false, canceled, what, found, keys, &parents)) {
            failure = "the picture folder could not be read: " + what;
            AppendScanLog("update count phase exception: " + what);
            control.Error("performUpdateScan: counting phase failed: " + what);
            control.Progress(0, "Update scan aborted (count failure).", kZero, kZero, kZero);
            return;
        }
        if (canceled) {
            markCanceled(0, 0);
            AppendScanLog("update scan canceled during counting phase");
            control.Progress(0, "Update scan canceled.", kZero, kZero, kZero);
            return;
        }
        std::unordered_set<std::string> newFolders;
        // Three new files, two in folder a and one in b, give 3 items and 2 folders. What is
        // counted is folders holding a new picture, so a folder that already had stored pictures
        // counts as well.
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (known.count(found[k].key)) continue;
            if (!parents[k].empty()) newFolders.insert(parents[k]);
            items.push_back(std::move(found[k]));
        }
        folders = static_cast<int>(newFolders.size());
        g_scanTotalFolders = folders;
        // Sorting has to wait until the loop is done, since it would break the pairing of found[k]
        // with parents[k].
        std::sort(items.begin(), items.end());
    }

    const int n = static_cast<int>(items.size());
    if (n == 0) {
        finishWithNothingToAdd(libName, "update scan: no new files", "No new files to update.");
        return;
    }
    AppendScanLog("update scan start | root=\"" + PathToUtf8(root) + "\" | new files=" + std::to_string(n) +
                  " | new folders=" + std::to_string(folders));
    control.Progress(0, Printf("update scan: new files=%d new folders=%d", n, folders), kZero, kZero, kZero,
                     ScanCounters{n, folders});

    // Clears losses left from an earlier bulk insert, which would otherwise be taken off this
    // scan's counts.
    db->takeBulkDiscardedPaths();
    const bool bulk = db->beginImageBulkInsertForCount(dbName, static_cast<std::size_t>(n));
    if (!bulk) AppendScanLog("bulk insert disabled (unnecessary or unavailable) - using per-image inserts");
    const int start = resuming ? std::min(std::max(resumeNextIndex, 0), n) : 0;

    ImportCounts counts = importItems(root, items, start, bulk, true, folders, startNanos, stored);
    addedCount = counts.added;
    if (counts.canceled) return;

    const std::string elapsed = FormatHms(ElapsedSeconds(startNanos));
    if (bulk && !db->commitImageBulkInsert()) AppendScanLog("bulk commit failed (update)");
    // Same settling as in accountDiscarded, for rows lost with the last commit. It runs without
    // bulk too, where the loop finds nothing unless the data layer reports losses.
    for (const auto& path : db->takeBulkDiscardedPaths()) {
        --counts.imported;
        ++counts.errors;
        ++counts.insertFailures;
        if (addedPaths.erase(path)) --counts.added;
        AppendScanLog("add failed (update): " + path + " | reason=commit failed");
    }
    if (counts.everyInsertFailed()) {
        finishFailedImport(true, counts, folders, n, elapsed);
        return;
    }
    try {
        WorkerRemoveScanQueueEntry(dbName, "UpdateScan");
    } catch (...) {
    }
    AppendScanLog("update complete | new folders=" + std::to_string(folders) + " new files=" +
                  std::to_string(n) + " errors=" + std::to_string(counts.errors) + " | elapsed=" + elapsed);
    control.Progress(
        100, Printf("update complete. new folders=%d new files=%d errors=%d", folders, n, counts.errors),
        elapsed, elapsed, kZero, ScanCounters{n, folders});
    addedCount = counts.added;
    libraryName = libName;
    resultReady = true;
}

/// An open bulk insert must not outlive its scan (a fatal error mid-import).
ImageScanResult RunGuarded(const ImageScanRequest& request, ScanControl& control, ScanThumbnailer& thumbnails,
                           int scanType, void (ScanRun::*scan)(std::int64_t))
{
    // The scan is passed as a pointer to a member function, so both kinds share this one clean-up
    // path.
    ScanRun run(request, control, thumbnails);
    try {
        (run.*scan)(request.startNanos);
    } catch (...) {
        // The exception may have left importItems before its own End call, so the thumbnailer is
        // ended here. The open chunk is then committed, not thrown away, which keeps the rows
        // inserted so far, and the exception goes on to the caller.
        thumbnails.End();
        if (request.db && request.db->isBulkActive()) request.db->commitImageBulkInsert();
        throw;
    }
    ImageScanResult result = run.Result();
    result.scanType = scanType;
    return result;
}

} // namespace

ImageScanResult RunImageScan(const ImageScanRequest& request, ScanControl& control,
                             ScanThumbnailer& thumbnails)
{
    return RunGuarded(request, control, thumbnails, ImageScan, &ScanRun::imageScan);
}

ImageScanResult RunUpdateScan(const ImageScanRequest& request, ScanControl& control,
                              ScanThumbnailer& thumbnails)
{
    return RunGuarded(request, control, thumbnails, UpdateScan, &ScanRun::updateScan);
}

// Chooses the scan by the request's type. For any other type nothing is run, and the result
// carries just the type and the library name.
ImageScanResult RunLibraryScan(const ImageScanRequest& request, ScanControl& control,
                               ScanThumbnailer& thumbnails)
{
    switch (request.scanType) {
    case ImageScan: return RunImageScan(request, control, thumbnails);
    case UpdateScan: return RunUpdateScan(request, control, thumbnails);
    default: {
        ImageScanResult nothing;
        nothing.scanType = request.scanType;
        nothing.dbName = request.dbName;
        return nothing;
    }
    }
}
