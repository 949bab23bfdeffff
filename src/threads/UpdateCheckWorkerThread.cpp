/*
 * Entry makes one update check and sends its payload to the handler. A check that throws is turned
 * into a payload with an Internal failure, so the sending step below runs the same way for success
 * and failure. If building or queueing that event throws, PostFallback tries once more with a
 * plainer completion.
 */
#include "threads/UpdateCheckWorkerThread.h"

#include "core/LoggerUtils.h"

#include <exception>

UpdateCheckWorkerThread::UpdateCheckWorkerThread(wxEvtHandler* handler, const std::string& url,
                                                 const std::string& currentVersion,
                                                 const UpdateClientOptions& options)
    : BaseWorkerThread(handler), url(url), currentVersion(currentVersion), options(options)
{
}

UpdateCheckWorkerThread::~UpdateCheckWorkerThread() = default;

wxThread::ExitCode UpdateCheckWorkerThread::Entry()
{
    UpdateCheckPayload payload;
    try {
        payload = UpdateClient::checkForUpdate(url, currentVersion, options);
    } catch (const std::exception& e) {
        // Starts from a fresh payload so that nothing of an earlier state is mixed with the
        // failure set here.
        payload = UpdateCheckPayload();
        payload.failure = UpdateFailure::Internal;
        payload.message = std::string("Update check failed: ") + e.what();
        LoggerUtils::LogWarning("UpdateCheckWorkerThread: " + payload.message);
    } catch (...) {
        payload = UpdateCheckPayload();
        payload.failure = UpdateFailure::Internal;
        payload.message = "Update check failed: unknown error";
        LoggerUtils::LogWarning("UpdateCheckWorkerThread: " + payload.message);
    }

    wxEvtHandler* handler = GetHandler();
    // Without a handler there is nobody to tell, and the outcome is dropped.
    if (!handler) return static_cast<ExitCode>(0);
    try {
        WorkerDoneEvent done(EVT_WORKER_DONE);
        done.SetInt(100);
        done.SetExtraLong(WorkerTaskCode::UpdateCheck);
        done.SetString("00:00:00");
        done.SetResult(payload);
        // The queue takes ownership of what it is given and deletes it later, so it gets a heap
        // clone; the local event ends with this block.
        wxQueueEvent(handler, done.Clone());
    } catch (const std::exception& e) {
        LoggerUtils::LogInfo(
            std::string("UpdateCheckWorkerThread: exception while sending completion event: ") + e.what());
        PostFallback(false);
    } catch (...) {
        LoggerUtils::LogInfo("UpdateCheckWorkerThread: unknown exception while sending completion event");
        PostFallback(true);
    }
    return static_cast<ExitCode>(0);
}

void UpdateCheckWorkerThread::PostFallback(bool afterUnknown)
{
    // The window must still learn that the check ended, or its dialog would stay up.
    try {
        // Integer 0 instead of 100 and no payload set this apart from the regular completion, so a
        // receiver must not expect a result in it.
        PostDone(0, WorkerTaskCode::UpdateCheck, "00:00:00");
    } catch (...) {
        // The last resort only logs; letting the exception go on would carry it out of the thread
        // function.
        LoggerUtils::LogInfo(
            afterUnknown ? "UpdateCheckWorkerThread: failed to queue fallback completion event (unknown)"
                         : "UpdateCheckWorkerThread: failed to queue fallback completion event");
    }
}
