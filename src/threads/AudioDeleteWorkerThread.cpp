/*
 * Hands a delete request to RunAudioDelete on the worker thread and turns its reports into queued
 * events. A cancel request reaches the run through one atomic flag, which the handler's side sets
 * and the run is given to read.
 */
#include "threads/AudioDeleteWorkerThread.h"

#include "core/TextUtil.h"

#include <chrono>

AudioDeleteWorkerThread::AudioDeleteWorkerThread(wxEvtHandler* handler, DatabaseManager* db_,
                                                 AudioDeleteRequest request_)
    : BaseWorkerThread(handler), db(db_), request(std::move(request_))
{
    // Bound before Entry starts, so a cancel handled that early is already in the flag.
    BindCancel(cancelRequested, WorkerTaskCode::AudioDelete);
}

wxThread::ExitCode AudioDeleteWorkerThread::Entry()
{
    const auto start = std::chrono::steady_clock::now();
    AudioDeleteOutcome outcome;
    // Without a database the outcome keeps its defaults, and the completion below is still posted.
    if (db) {
        outcome = RunAudioDelete(*db, request, cancelRequested, [this](const AudioDeleteProgress& p) {
            wxThreadEvent ev(EVT_WORKER_PROGRESS, wxID_ANY);
            ev.SetInt(p.percent);
            ev.SetExtraLong(WorkerTaskCode::AudioDelete);
            ev.SetString(wxString::FromUTF8(p.text));
            ev.SetPayload(ProgressTimes{wxString::FromUTF8(FormatHms(p.elapsed)),
                                        wxString::FromUTF8(FormatHms(p.estimatedTotal)),
                                        wxString::FromUTF8(FormatHms(p.remaining))});
            if (GetHandler()) wxQueueEvent(GetHandler(), ev.Clone());
        });
    }
    const long long s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The value is 100 however the run ended; the outcome travels in the payload.
    PostDone(100, WorkerTaskCode::AudioDelete, wxString::FromUTF8(FormatHms(s)),
             WorkerJsonPayload(AudioDeletePayload(request.mode, outcome)));
    return nullptr;
}
