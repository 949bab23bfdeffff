// The worker that carries an update check to the window, against a TLS server
// this test runs on 127.0.0.1.
#include "support/LocalHttpsServer.h"
#include "threads/UpdateCheckWorkerThread.h"

#include <gtest/gtest.h>
#include <wx/init.h>

namespace {

using namespace update_test;

// Collects the completions a worker queues.
class CompletionSink : public wxEvtHandler {
public:
    // The sink binds to its own event type, so OnDone runs on whichever thread processes the
    // sink's pending events.
    CompletionSink() { Bind(EVT_WORKER_DONE, &CompletionSink::OnDone, this); }
    int count = 0;
    long code = 0;
    int value = -1;
    wxString text;
    UpdateCheckPayload payload;

private:
    void OnDone(WorkerDoneEvent& event)
    {
        ++count;
        code = event.GetExtraLong();
        value = event.GetInt();
        text = event.GetString();
        // Copied because the event, and the result it holds, is gone once it has been handled;
        // with no result of this type, payload keeps its defaults.
        if (const UpdateCheckPayload* result = event.Result<UpdateCheckPayload>()) payload = *result;
    }
};

TEST_F(HttpsExchange, WorkerQueuesOneCompletionWithThePayload)
{
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    CompletionSink sink;
    UpdateClientOptions options;
    options.publicKeyPem = signer.PublicPem();
    options.caFile = server.caFile();

    auto* worker = new UpdateCheckWorkerThread(&sink, server.Url("/latest"), kCurrent, options);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    // Waiting first means the thread has ended before it is deleted, and whatever it queued is
    // already pending.
    worker->Wait();
    delete worker;
    // No event loop runs here, so the queued completion reaches OnDone only through this call;
    // before it, count is still 0.
    sink.ProcessPendingEvents();

    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.code, 0x55504454);
    EXPECT_EQ(sink.value, 100);
    EXPECT_EQ(sink.text, "00:00:00");
    EXPECT_TRUE(sink.payload.trusted);
    EXPECT_TRUE(sink.payload.updateAvailable);
    EXPECT_EQ(sink.payload.manifest.version, "2.10.28");
}

} // namespace
