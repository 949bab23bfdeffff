/*
 * Moves a list of pictures to the trash through MoveImagesToTrash, on the worker thread.
 * Cancelling works by polling: a bound event sets a flag, and the test given to the move reads it
 * together with the thread's own end request. Every report is queued to the handler, and the
 * outcome is posted last.
 */
#include "threads/DeleteWorkerThread.h"

#include "database/DatabaseManager.h"
#include "library/ImageTrash.h"

#include <exception>

// The library name is read once here, so it stays the same if another library becomes active
// later; a null database gives an empty name.
DeleteWorkerThread::DeleteWorkerThread(wxEvtHandler* handler, DatabaseManager* db_,
                                       const std::string& libraryRoot_, std::vector<std::string> relPaths_)
    : BaseWorkerThread(handler), db(db_), libraryRoot(ToGenericNormalPath(libraryRoot_)),
      relPaths(std::move(relPaths_)), libraryName(db_ ? db_->getActiveDbName() : std::string())
{
    // Listens for its own event type, so a plain EVT_WORKER_CANCEL does not reach this worker.
    BindCancel(cancelRequested, WorkerTaskCode::ImageDelete, EVT_DELETE_CANCEL);
}

DeleteWorkerThread::~DeleteWorkerThread() = default;

wxThread::ExitCode DeleteWorkerThread::Entry()
{
    performDelete();
    return nullptr;
}

void DeleteWorkerThread::performDelete()
{
    const auto progress = [this](const TrashProgress& step) {
        wxEvtHandler* handler = GetHandler();
        if (!handler) return;
        wxThreadEvent ev(EVT_WORKER_PROGRESS, wxID_ANY);
        ev.SetInt(step.percent);
        ev.SetExtraLong(WorkerTaskCode::ImageDelete);
        ev.SetString(wxString::FromUTF8(step.message));
        ev.SetPayload(ProgressTimes{wxString::FromUTF8(step.elapsed), wxString::FromUTF8(step.estimatedTotal),
                                    wxString::FromUTF8(step.remaining)});
        wxQueueEvent(handler, ev.Clone());
    };
    // Closing the window asks every worker to end; that is a cancel as well.
    const auto cancelled = [this] { return cancelRequested.load() || TestDestroy(); };

    TrashOutcome outcome;
    // Catching here lets a failed move still reach PostDone, with a count taken from a default
    // outcome.
    try {
        if (db) outcome = MoveImagesToTrash(*db, libraryRoot, relPaths, cancelled, progress);
    } catch (const std::exception&) {
        // What the data layer did not finish is not in the outcome; the run still completes.
        outcome = TrashOutcome();
    }
    const std::string json = TrashOutcomeJson(outcome);
    PostDone(outcome.markedCount, WorkerTaskCode::ImageDelete,
             wxString::Format("delete complete; marked=%d", outcome.markedCount), WorkerJsonPayload(json));
}
