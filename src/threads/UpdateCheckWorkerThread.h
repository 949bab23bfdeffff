#pragma once
#include "threads/BaseWorkerThread.h"
#include "update/UpdateClient.h"

#include <string>

/// Runs one update check off the user-interface thread and reports it with one
/// EVT_WORKER_DONE (task code "UPDT", text "00:00:00", result UpdateCheckPayload).
class UpdateCheckWorkerThread : public BaseWorkerThread {
public:
    /// handler receives the completion; options choose another key or CA (tests).
    UpdateCheckWorkerThread(wxEvtHandler* handler, const std::string& url, const std::string& currentVersion,
                            const UpdateClientOptions& options = UpdateClientOptions());
    ~UpdateCheckWorkerThread() override;

protected:
    ExitCode Entry() override;

private:
    /// Queues a completion without payload after the real one could not be sent.
    void PostFallback(bool afterUnknown);

    std::string url;
    std::string currentVersion;
    UpdateClientOptions options;
};
