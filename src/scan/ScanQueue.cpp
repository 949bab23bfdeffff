/*
 * Keeps the list of unfinished scans in scan_queue.json, where an entry is identified by its
 * library name and scan type. An operation that changes the queue takes the mutex, loads the whole
 * document through LoadQueueImpl, edits it in memory and writes it back whole through
 * SaveQueueImpl. The public loaders and savers are thin fronts to these two, and the
 * user-interface and worker savers differ only in the log prefix. Elements stay raw JSON while
 * they are edited, so members this code does not know survive a rewrite; ScanQueueEntry is the
 * checked, read-only view used to judge them.
 */
#include "scan/ScanQueue.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/DatabaseMap.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/ScanLog.h"
#include "core/TextUtil.h"
#include "database/LibraryName.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>

namespace fs = std::filesystem;
using nlohmann::json;

std::recursive_mutex scanQueueMutex;

namespace {

// The entry count is appended directly to the prefix, and the prefix is what tells the two sides
// apart in scan.log.
const char* const kUiSavePrefix = "scan_queue save (UI) | entries=";
const char* const kWorkerSavePrefix = "scan_queue save | entries=";

json EmptyQueueDocument()
{
    return json{{"entries", json::array()}, {"version", 1}};
}

// The stamps are only a record: no decision here compares them, so a system clock that is set back
// does not change how entries are treated.
long long NowUtcSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads a member into out (a string, int or bool), leaving out at its default when the
// member is absent; false when it is present with another JSON type, or is a number that
// no int holds (1e300, 2^63): such a number is never converted.
template <typename T>
bool ReadMember(const json& obj, const char* key, T& out)
{
    // The non-int branch below treats whatever is not a string as a bool, so another type must not
    // get this far.
    static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int> || std::is_same_v<T, bool>);
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if constexpr (std::is_same_v<T, int>) {
        return ReadQueueInt(*it, out);
    } else {
        const bool fits = std::is_same_v<T, std::string> ? it->is_string() : it->is_boolean();
        if (!fits) return false;
        out = it->get<T>();
        return true;
    }
}

// An int member of an entry for the log line, 0 when missing or out of range.
int QueueIntOrZero(const json& obj, const char* key)
{
    // An unusable number shows as 0 in the log line instead of costing the whole line.
    int value = 0;
    auto it = obj.find(key);
    if (it == obj.end() || !ReadQueueInt(*it, value)) return 0;
    return value;
}

// An element of "entries" names (db, type) when both read as those exact texts.
bool Matches(const json& element, const std::string& db, const std::string& type)
{
    if (!element.is_object()) return false;
    // A missing member reads as "", so an element without "db" matches an empty name. One whose
    // member has the wrong type matches nothing, and a removal by (db, type) therefore leaves it
    // in the file.
    std::string d, t;
    if (!ReadMember(element, "db", d) || !ReadMember(element, "scan_type", t)) return false;
    return d == db && t == type;
}

bool MatchesDb(const json& element, const std::string& db)
{
    // The scan type is not looked at, so an entry whose "scan_type" is damaged still goes with its
    // library.
    if (!element.is_object()) return false;
    std::string d;
    return ReadMember(element, "db", d) && d == db;
}

// The entry of (db, type), appended with its identity and creation time when there is none;
// the caller fills in the rest.
json& FindOrAddEntry(json& doc, const std::string& db, const std::string& type, long long now)
{
    // The first match wins: if the file holds duplicates of (db, type), an update changes only the
    // first, whereas RemoveEntryImpl drops them all. The reference points into the array of doc
    // and is invalid once another element is appended.
    for (auto& element : doc["entries"])
        if (Matches(element, db, type)) return element;
    doc["entries"].push_back(
        json{{"db", db}, {"scan_type", type}, {"paths", json::array()}, {"created_utc", now}});
    return doc["entries"].back();
}

// Makes a freshly read value the queue document the operations expect.
void NormaliseDocument(json& doc)
{
    // Only what is missing or misshapen is replaced. An existing version and unknown top-level
    // members are left alone, so they go back into the file at the next save.
    if (!doc.is_object()) doc = json::object();
    if (!doc.contains("entries") || !doc["entries"].is_array()) doc["entries"] = json::array();
    if (!doc.contains("version")) doc["version"] = 1;
}

// Keeps the file aside before a write would lose what it holds, and says so in app.log.
bool KeepQueueAside(const fs::path& path, const std::string& why)
{
    // An empty name means that no copy was kept. The false returned then tells the caller that the
    // file still holds the only copy of its contents.
    const std::string aside = KeepCorruptFileAside(path.u8string());
    if (aside.empty()) {
        LoggerUtils::LogError("scan_queue.json " + why + " and could not be kept aside: " + path.u8string());
        return false;
    }
    LoggerUtils::LogWarning("scan_queue.json " + why + "; kept as " + aside);
    return true;
}

bool LoadQueueImpl(json& doc)
{
    // Callers that edit the queue already hold this mutex. Locking again works because it is
    // recursive, and it also covers the plain readers that call in without it.
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        const fs::path path = fs::u8path(ScanQueuePath());
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            doc = EmptyQueueDocument();
            return true;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // Parsing goes into a separate value, and doc is assigned only on the paths that return
        // true, so a failed load leaves the caller's document as it was.
        json parsed;
        // Reading through the stream operator takes the first JSON value and ignores
        // whatever follows it; an empty or broken file throws.
        try {
            in >> parsed;
        } catch (const json::exception& e) {
            in.close();
            // The next save would replace it: keep the user's file first.
            if (!KeepQueueAside(path, std::string("could not be read (") + e.what() + ")")) return false;
            // With the broken file kept aside the load counts as successful and empty, so the
            // queue can be used again.
            doc = EmptyQueueDocument();
            return true;
        }
        in.close();
        // Another shape reads as an empty queue, which the next save would write over it.
        const auto entries = parsed.is_object() ? parsed.find("entries") : parsed.end();
        // An object without "entries" is accepted as an empty queue and no copy is made. An array
        // at the top level, or {"entries": 5}, is kept aside first, because NormaliseDocument then
        // discards it.
        if (!parsed.is_object() || (entries != parsed.end() && !entries->is_array())) {
            if (!KeepQueueAside(path, "is not a queue of entries")) return false;
        }
        NormaliseDocument(parsed);
        doc = std::move(parsed);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveQueueImpl(const json& doc, const char* prefix)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    // The line is logged before the write, so its presence in scan.log shows an attempt and not a
    // success; a failed write adds an error through LoggerUtils. An empty line means the last
    // entry could not be described, which does not stop the save.
    const std::string line = ScanQueueSaveLogLine(doc, prefix);
    if (!line.empty()) AppendScanLog(line);
    try {
        // Serialise first: a document that cannot be written never touches the file.
        const std::string text = ScanQueueWrittenForm(doc);
        std::string error;
        if (!WriteFileAtomically(ScanQueuePath(), text, &error)) {
            LoggerUtils::LogError("SaveScanQueue error: " + error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("SaveScanQueue error: ") + e.what());
        return false;
    }
}

void RemoveEntryImpl(const std::string& db, const std::string& type, bool worker)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return;
        if (doc.is_object() && doc.contains("entries") && doc["entries"].is_array()) {
            json kept = json::array();
            // The remaining elements keep their order, and those Matches cannot read are kept as
            // well.
            for (const auto& element : doc["entries"])
                if (!Matches(element, db, type)) kept.push_back(element);
            doc["entries"] = std::move(kept);
        }
        SaveQueueImpl(doc, worker ? kWorkerSavePrefix : kUiSavePrefix);
    } catch (...) {
    }
}

} // namespace

bool ReadQueueInt(const json& value, int& out)
{
    // Unsigned values must be tested first: is_number_integer is also true for them, and reading
    // 2^63 as int64 would turn it negative. 2147483647 is accepted and 2147483648 refused; 5.0 is
    // a floating-point number in JSON and is refused below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

const char* ScanTypeText(int scanType)
{
    // Every value other than UpdateScan gives "ImageScan", AudioScan included, so callers should
    // pass image-side types only.
    return scanType == UpdateScan ? "UpdateScan" : "ImageScan";
}

bool ScanQueueEntry::FromJson(const json& element, ScanQueueEntry& out)
{
    if (!element.is_object()) return false;
    // The fields are read into a local entry and moved out at the end, so out is untouched when
    // any field is refused. Absent fields are no error: {"db": "A"} reads with next and total 0
    // and no paths. An unknown scan type also passes here; PruneInvalidScanQueueEntries is what
    // rejects it.
    ScanQueueEntry e;
    if (!ReadMember(element, "db", e.db) || !ReadMember(element, "source_folder", e.sourceFolder) ||
        !ReadMember(element, "scan_type", e.scanType) || !ReadMember(element, "next_index", e.nextIndex) ||
        !ReadMember(element, "total", e.total) ||
        !ReadMember(element, "pending_discovery", e.pendingDiscovery))
        return false;
    auto it = element.find("paths");
    if (it != element.end()) {
        if (!it->is_array()) return false;
        // Set for an empty array too, so an entry with no keys yet can be told from one that lacks
        // the member.
        e.hasPaths = true;
        for (const auto& p : *it) {
            if (!p.is_string()) return false;
            e.paths.push_back(p.get<std::string>());
        }
    }
    // The stamps are checked for their type but not carried in the entry. A stamp written as text
    // therefore makes the element unreadable, while a missing one does not.
    for (const char* stamp : {"created_utc", "last_updated_utc"}) {
        auto s = element.find(stamp);
        if (s != element.end() && !s->is_number_integer()) return false;
    }
    out = std::move(e);
    return true;
}

bool operator==(const ScanQueueEntry& a, const ScanQueueEntry& b)
{
    // As the stamps are not fields, entries that were written at different times can still compare
    // equal.
    return a.db == b.db && a.sourceFolder == b.sourceFolder && a.scanType == b.scanType &&
           a.paths == b.paths && a.hasPaths == b.hasPaths && a.nextIndex == b.nextIndex &&
           a.total == b.total && a.pendingDiscovery == b.pendingDiscovery;
}

std::string ScanQueuePath()
{
    return GetAppDataFolder() + "/scan_queue.json";
}

bool LoadScanQueue(json& doc)
{
    return LoadQueueImpl(doc);
}
bool WorkerLoadScanQueue(json& doc)
{
    return LoadQueueImpl(doc);
}
bool SaveScanQueue(const json& doc)
{
    return SaveQueueImpl(doc, kUiSavePrefix);
}
bool WorkerSaveScanQueue(const json& doc)
{
    return SaveQueueImpl(doc, kWorkerSavePrefix);
}

// The strict handler throws on bytes that are not valid UTF-8 instead of replacing them, since a
// replaced byte would make a key or folder name another file. SaveQueueImpl turns that exception
// into a false result before the file is touched.
std::string ScanQueueWrittenForm(const json& doc)
{
    // nlohmann's default object keeps its keys in a std::map, so they come out in
    // ascending byte order.
    return doc.dump(2, ' ', false, json::error_handler_t::strict);
}

std::string ScanQueueSaveLogLine(const json& doc, const std::string& prefix)
{
    try {
        std::size_t n = 0;
        const json* entries = nullptr;
        if (doc.is_object()) {
            auto it = doc.find("entries");
            if (it != doc.end() && it->is_array()) {
                entries = &*it;
                n = it->size();
            }
        }
        std::string line = prefix + std::to_string(n);
        if (n > 0) {
            // Only the last element is described. After an append that is the new entry; after an
            // update it may be a different entry from the one that changed.
            const json& last = entries->back();
            if (!last.is_object()) return std::string();
            // value() throws when the member exists with another type, for example a number under
            // "db", and the handler below then gives an empty line. The two counters go through
            // QueueIntOrZero and do not throw for this.
            const std::string db = last.value("db", std::string());
            const std::string type = last.value("scan_type", std::string());
            const int next = QueueIntOrZero(last, "next_index");
            const int total = QueueIntOrZero(last, "total");
            const bool pending = last.value("pending_discovery", false);
            std::size_t paths = 0;
            auto p = last.find("paths");
            if (p != last.end() && p->is_array()) paths = p->size();
            const std::string src = last.value("source_folder", std::string());
            line += " | last: db=\"" + db + "\" type=" + type + " next=" + std::to_string(next) +
                    " total=" + std::to_string(total) + " pending=" + (pending ? "1" : "0") +
                    " paths=" + std::to_string(paths);
            if (!src.empty()) line += " src=\"" + src + "\"";
        }
        return line;
    } catch (...) {
        return std::string();
    }
}

ScanQueuePoint UpsertScanQueueEntry(const std::string& db, const std::string& sourceFolder,
                                    const std::string& scanType, int total, int nextIndex,
                                    bool pendingDiscovery, bool keepRecordedPoint)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    ScanQueuePoint point;
    try {
        json doc;
        if (!LoadQueueImpl(doc)) doc = EmptyQueueDocument();
        NormaliseDocument(doc);
        const long long now = NowUtcSeconds();
        int next = nextIndex < 0 ? 0 : nextIndex;
        int tot = total < 0 ? 0 : total;
        json& element = FindOrAddEntry(doc, db, scanType, now);
        // The recorded point counts only together with a key list, because next_index is an index
        // into it. With 40 of 100 stored and a caller passing 0 and 0, the entry stays at 40 of
        // 100. A new entry has an empty list, so it takes the caller's numbers.
        if (keepRecordedPoint) {
            const json& paths = element["paths"];
            int storedNext = 0, storedTotal = 0;
            if (paths.is_array() && !paths.empty() && element.contains("next_index") &&
                element.contains("total") && ReadQueueInt(element["next_index"], storedNext) &&
                ReadQueueInt(element["total"], storedTotal) && storedNext >= 0 && storedTotal > 0) {
                next = storedNext;
                tot = storedTotal;
            }
        }
        element["source_folder"] = sourceFolder;
        element["next_index"] = next;
        element["total"] = tot;
        // An existing key list is left in place, whichever point was chosen above; only a missing
        // or misshapen one becomes an empty array.
        if (!element["paths"].is_array()) element["paths"] = json::array();
        element["pending_discovery"] = pendingDiscovery;
        element["last_updated_utc"] = now;
        // The point is filled in before the save, so next and total mean something to the caller
        // only when written is true.
        point.next = next;
        point.total = tot;
        point.written = SaveQueueImpl(doc, kUiSavePrefix);
    } catch (...) {
    }
    return point;
}

void RemoveScanQueueEntry(const std::string& db, const std::string& scanType)
{
    RemoveEntryImpl(db, scanType, false);
}

void WorkerRemoveScanQueueEntry(const std::string& db, const std::string& scanType)
{
    RemoveEntryImpl(db, scanType, true);
}

void PruneScanQueueForDatabase(const std::string& db)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return;
        if (!doc["entries"].is_array()) return;
        json kept = json::array();
        for (const auto& element : doc["entries"])
            if (!MatchesDb(element, db)) kept.push_back(element);
        // Equal sizes mean that nothing matched, and neither the file nor scan.log is touched.
        if (kept.size() == doc["entries"].size()) return;
        doc["entries"] = std::move(kept);
        SaveQueueImpl(doc, kUiSavePrefix);
        AppendScanLog("pruned all scan_queue entries for removed db=\"" + db + "\"");
    } catch (...) {
    }
}

bool PruneInvalidScanQueueEntries(const json& databaseMap, const std::string& databaseFolder)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return false;
        if (!doc["entries"].is_array()) return false;
        // Without a usable map every entry would look like one of a library that is gone, so
        // nothing is judged.
        if (!databaseMap.is_object()) return false;

        // Entries that cannot be read at all are the user's file damaged, not scans that
        // ended: the file is kept aside before they go (and they stay when it cannot be).
        int unreadable = 0;
        for (const auto& element : doc["entries"]) {
            ScanQueueEntry entry;
            if (!ScanQueueEntry::FromJson(element, entry)) ++unreadable;
        }
        // When all entries can be read, the first test short-circuits and no copy is made. Of
        // three entries with one unreadable and one for a missing library, two go if the copy
        // succeeds; otherwise the unreadable one stays and one goes.
        const bool dropUnreadable =
            unreadable == 0 || KeepQueueAside(fs::u8path(ScanQueuePath()),
                                              "held " + std::to_string(unreadable) + " unreadable entr" +
                                                  (unreadable == 1 ? "y" : "ies"));

        json kept = json::array();
        int removed = 0;
        for (const auto& element : doc["entries"]) {
            bool valid = false;
            ScanQueueEntry entry;
            const bool readable = ScanQueueEntry::FromJson(element, entry);
            if (!readable && !dropUnreadable) {
                kept.push_back(element);
                continue;
            }
            // An entry must pass each step to stay: a usable name, a known image-side type, an
            // object under that name in the map, a "filename" that is text, and a file of that
            // name in the folder. Falling out at any step leaves valid false.
            if (readable && !entry.db.empty() && entry.db[0] != '_' && IsValidLibraryName(entry.db) &&
                (entry.scanType == "ImageScan" || entry.scanType == "UpdateScan")) {
                auto lib = databaseMap.find(entry.db);
                if (lib != databaseMap.end() && lib->is_object() && lib->contains("filename")) {
                    const json& filename = (*lib)["filename"];
                    if (filename.is_string()) {
                        std::error_code ec;
                        const fs::path file =
                            fs::u8path(databaseFolder) / fs::u8path(filename.get<std::string>());
                        valid = fs::exists(file, ec) && !ec;
                    }
                }
            }
            if (valid)
                kept.push_back(element);
            else
                ++removed;
        }
        if (removed == 0) return false;
        doc["entries"] = std::move(kept);
        SaveQueueImpl(doc, kUiSavePrefix);
        AppendScanLog("pruned invalid scan_queue entries removed=" + std::to_string(removed));
        return true;
    } catch (...) {
        return false;
    }
}

bool PruneInvalidScanQueueEntries(const std::string& databaseFolder)
{
    // Held across the probe, the map load and the pruning, so no other holder of the mutex can
    // change the queue between them.
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    {
        json probe;
        if (!LoadQueueImpl(probe) || !probe["entries"].is_array()) return false;
    }
    json map;
    // A map that cannot be loaded ends the call here; pruning against an empty one would remove
    // the entries of libraries that still exist.
    if (!LoadDatabaseMap(map, databaseFolder)) return false;
    return PruneInvalidScanQueueEntries(map, databaseFolder);
}

void CollectPendingFirstScans(std::vector<ScanQueueEntry>& out)
{
    // Cleared before anything can fail, so on an early return the caller gets an empty list and
    // not the previous one.
    out.clear();
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return;
        if (!doc["entries"].is_array()) return;
        for (const auto& element : doc["entries"]) {
            ScanQueueEntry entry;
            if (!ScanQueueEntry::FromJson(element, entry)) continue;
            if (entry.scanType != "ImageScan") continue;
            // An entry at 0 of 0 was never counted, so it waits for its first scan even without
            // the flag. One at 0 of 250 without the flag has been counted and is not returned.
            if (entry.pendingDiscovery || (entry.total == 0 && entry.nextIndex == 0))
                out.push_back(std::move(entry));
        }
    } catch (...) {
    }
}

bool AddNewLibraryScanQueueEntry(const std::string& db, const std::string& sourceFolder)
{
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return false;
        // Only an "ImageScan" entry blocks the new one; an "UpdateScan" entry of the same library
        // does not.
        for (const auto& element : doc["entries"])
            if (Matches(element, db, "ImageScan")) return false;
        const long long now = NowUtcSeconds();
        // The pending flag and the 0 of 0 point are what CollectPendingFirstScans looks for, so
        // the entry is found there until a scan records its progress.
        doc["entries"].push_back(json{{"db", db},
                                      {"source_folder", sourceFolder},
                                      {"scan_type", "ImageScan"},
                                      {"paths", json::array()},
                                      {"next_index", 0},
                                      {"total", 0},
                                      {"created_utc", now},
                                      {"last_updated_utc", now},
                                      {"pending_discovery", true}});
        return SaveQueueImpl(doc, kUiSavePrefix);
    } catch (...) {
        return false;
    }
}

bool WriteScanResumeRecord(const std::string& db, const std::string& sourceFolder,
                           const std::string& scanType, const std::vector<std::string>& keys, int nextIndex,
                           int total)
{
    if (keys.empty() || nextIndex >= total) return false;
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    try {
        json doc;
        if (!LoadQueueImpl(doc)) return false;

        // A key that is not valid UTF-8 cannot be written as JSON text; leave it out (it
        // could not be resumed by name anyway) and keep the index on the same next key.
        json paths = json::array();
        int next = nextIndex;
        int dropped = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (IsValidUtf8(keys[i])) {
                paths.push_back(keys[i]);
                continue;
            }
            LoggerUtils::LogWarning("scan resume record: skipped a file name that is not valid UTF-8: " +
                                    EscapeInvalidUtf8(keys[i]));
            // Only keys dropped before the next one shift the index. For keys a, bad, c, d with
            // next 2 and total 4, the list becomes a, c, d with next 1 and total 3, and c is still
            // next. If the bad key is itself the next one, the index stays and names the key after
            // it. The cast keeps the comparison signed.
            if (static_cast<long long>(i) < nextIndex) --next;
            ++dropped;
        }
        int tot = total - dropped;
        if (next < 0) next = 0;
        // Dropping keys can leave nothing to resume: a, bad with next 1 and total 2 becomes next 1
        // of 1. The file then stays as it was.
        if (paths.empty() || next >= tot) return false;

        const long long now = NowUtcSeconds();
        json& element = FindOrAddEntry(doc, db, scanType, now);
        element["source_folder"] = sourceFolder;
        element["paths"] = std::move(paths);
        element["next_index"] = next;
        element["total"] = tot;
        // With next below the total, the total is at least 1, so clearing the flag takes the entry
        // out of CollectPendingFirstScans.
        element["pending_discovery"] = false;
        element["last_updated_utc"] = now;
        return SaveQueueImpl(doc, kWorkerSavePrefix);
    } catch (...) {
        return false;
    }
}

std::string EscapeInvalidUtf8(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8At(text, i, cp);
        if (len == 0) {
            char buf[8];
            // Without the cast a byte above 7F could be sign-extended, and E9 would print as
            // \xFFFFFFE9. The result is four characters and the terminator, which fits the buffer.
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += buf;
            // Moving on by a single byte lets decoding pick up again at the next valid character.
            // A backslash already in the text is not escaped, so the output is for reading and
            // cannot be turned back.
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

ScanResumeStateResult RecordScanResumeState(const ScanResumeStateRequest& request,
                                            const LibraryDirectory* databaseMap)
{
    ScanResumeStateResult result;
    try {
        const std::string& db = request.library;
        // Without a library name there is no entry to write, so the result stays unrecorded with
        // an empty status text.
        if (db.empty()) return result;

        const LibraryEntry* entry = databaseMap ? databaseMap->Find(db) : nullptr;
        const std::string* folder = entry ? entry->Folder() : nullptr;
        const std::string source = folder ? *folder : std::string();
        // Any other type text, an empty one included, is recorded as "ImageScan", which keeps the
        // entry acceptable to PruneInvalidScanQueueEntries.
        const std::string type =
            (request.currentScanType == "ImageScan" || request.currentScanType == "UpdateScan")
                ? request.currentScanType
                : std::string("ImageScan");
        int total = request.total;
        // A negative total means the caller does not know it: -1 with scanTotalImages at 250
        // becomes 250, and with no count there either it becomes 0.
        if (total < 0) total = request.scanTotalImages > 0 ? request.scanTotalImages : 0;
        int next = request.next < 0 ? 0 : request.next;

        // An unknown point (a cancel or close) never moves back the point the scan itself
        // recorded when its last chunk committed.
        const ScanQueuePoint point =
            UpsertScanQueueEntry(db, source, type, total, next, request.pendingDiscovery, request.next < 0);
        // The upsert may have kept an older point, so the status text takes its numbers from
        // there. A cancel that passes -1 for next while 40 of 100 is stored reports "(40/100)".
        if (point.written) {
            next = point.next;
            total = point.total;
        }
        result.recorded = true;
        if (!request.reason.empty()) {
            result.statusText = "Resume state saved (" + request.reason + "): " + db + " " + type + " (" +
                                std::to_string(next) + "/" + std::to_string(total) + ")";
        }
    } catch (...) {
        result.recorded = false;
        result.statusText.clear();
    }
    return result;
}
