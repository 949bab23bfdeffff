// scan_queue.json is rewritten by two threads and may be cut short by a crash. Whatever
// was read, what a save writes must be JSON again.

#include "FuzzSupport.h"

#include "scan/ScanQueue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

using fuzzsupport::Check;
using nlohmann::json;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = ScanQueuePath();
    fuzzsupport::WriteBytes(path, bytes);

    json doc;
    // A refused file ends the run here, so the save and update checks below cover only documents
    // that loaded.
    if (!LoadScanQueue(doc)) return 0;
    // The shape is tested before walking, so a document without an "entries" array skips this step
    // but still goes through the save.
    if (doc.is_object()) {
        auto it = doc.find("entries");
        if (it != doc.end() && it->is_array())
            for (const auto& element : *it) {
                ScanQueueEntry entry;
                if (ScanQueueEntry::FromJson(element, entry)) Check(entry == entry, "an entry equals itself");
            }
    }
    std::vector<ScanQueueEntry> pending;
    // The result is not checked; the call only has to survive the input.
    CollectPendingFirstScans(pending);
    (void)ScanQueueSaveLogLine(doc, "scan_queue save | entries=");

    const bool saved = SaveScanQueue(doc);
    std::string written;
    // Read after either outcome, since both branches judge the bytes now on disk.
    Check(fuzzsupport::ReadBytes(path, written), "the queue file is still there");
    if (saved) {
        Check(json::accept(written), "a saved queue is JSON");
        json again;
        Check(LoadScanQueue(again), "a saved queue loads again");
        // Values are compared, not text, so the save may lay the JSON out differently from the
        // input.
        Check(again == doc, "a saved queue reads back unchanged");
    } else {
        Check(written == bytes, "a failed save leaves the file alone");
    }

    // The composite operations go through the same reader and writer.
    UpsertScanQueueEntry("fuzz.db", "/pictures", "ImageScan", -3, 7, true);
    // The file is read again because written still holds the text from before the update. That
    // update starts from the saved document or, after a failed save, from the original bytes.
    Check(fuzzsupport::ReadBytes(path, written), "the queue file is still there");
    Check(json::accept(written), "an updated queue is JSON");
    return 0;
}
