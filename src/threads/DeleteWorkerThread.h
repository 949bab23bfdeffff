#pragma once
#include "threads/BaseWorkerThread.h"

#include <atomic>
#include <string>
#include <vector>

class DatabaseManager;

/// Moves pictures of the active library to the image trash off the user-interface thread.
/// Reports "delete:" progress events and exactly one EVT_WORKER_DONE per run (task code
/// "DELT", int = records marked, text "delete complete; marked=%d", payload the JSON of
/// TrashOutcomeJson). EVT_DELETE_CANCEL aimed at "DELT" stops it between chunks; the rows it
/// marked are then taken out of the trash again.
class DeleteWorkerThread : public BaseWorkerThread {
public:
    /// libraryRoot is the library's picture folder; relPaths the tree's relative image paths.
    DeleteWorkerThread(wxEvtHandler* handler, DatabaseManager* db, const std::string& libraryRoot,
                       std::vector<std::string> relPaths);
    ~DeleteWorkerThread() override;

    /// The library being written into (the data layer's active one at construction).
    const std::string& GetLibraryName() const { return libraryName; }
    /// Whether the library was already in the trash list when the delete started.
    bool trashListedBefore = false;

    /// Marks the records and queues the progress events and the one completion (Entry's body).
    void performDelete();

protected:
    ExitCode Entry() override;

private:
    DatabaseManager* db;
    std::string libraryRoot;
    std::vector<std::string> relPaths;
    std::string libraryName;
    std::atomic<bool> cancelRequested{false};
};
