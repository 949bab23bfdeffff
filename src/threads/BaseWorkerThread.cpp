/*
 * Carries the traffic between workers and their handler: progress and completions are queued
 * towards it, and cancel requests come back through a handler bound on it. Whichever thread
 * handles the cancel event only sets an atomic flag, which the job reads on its own thread. A
 * worker without a handler posts and binds nothing.
 */
#include "threads/BaseWorkerThread.h"

#include <string>

wxDEFINE_EVENT(EVT_WORKER_PROGRESS, JobProgressEvent);
wxDEFINE_EVENT(EVT_WORKER_DONE, WorkerDoneEvent);
wxDEFINE_EVENT(EVT_WORKER_CANCEL, wxThreadEvent);

void QueueWorkerCancel(wxEvtHandler* window, std::int32_t targetCode, wxEventType type)
{
    if (!window) return;
    wxThreadEvent ev(type, wxID_ANY);
    ev.SetExtraLong(targetCode);
    wxQueueEvent(window, ev.Clone());
}

BaseWorkerThread::BaseWorkerThread(wxEvtHandler* handler) : wxThread(wxTHREAD_JOINABLE), m_handler(handler) {}

BaseWorkerThread::~BaseWorkerThread()
{
    // The binding holds a raw pointer to this worker, so it must go before the object does; the
    // handler must still exist here.
    UnbindCancel();
}

void BaseWorkerThread::PostProgress(JobKind kind, JobProgress progress)
{
    if (!m_handler) return;
    // wxQueueEvent takes ownership of the heap event, so nothing is deleted here.
    wxQueueEvent(m_handler, new JobProgressEvent(EVT_WORKER_PROGRESS, kind, std::move(progress)));
}

void BaseWorkerThread::PostDone(int value, std::int32_t taskCode, const wxString& text)
{
    if (!m_handler) return;
    WorkerDoneEvent ev(EVT_WORKER_DONE);
    ev.SetInt(value);
    ev.SetExtraLong(taskCode);
    ev.SetString(text);
    wxQueueEvent(m_handler, ev.Clone());
}

void BaseWorkerThread::PostEvent(wxEventType type, int value, std::int32_t taskCode, const wxString& text)
{
    if (!m_handler) return;
    wxThreadEvent ev(type, wxID_ANY);
    ev.SetInt(value);
    ev.SetExtraLong(taskCode);
    ev.SetString(text);
    wxQueueEvent(m_handler, ev.Clone());
}

void BaseWorkerThread::BindCancel(std::atomic<bool>& flag, std::int32_t ownCode, wxEventType type)
{
    // Only one binding is remembered, so an earlier one is removed before its type is overwritten.
    UnbindCancel();
    if (!m_handler) return;
    m_cancelFlag = &flag;
    m_cancelCode = ownCode;
    m_cancelType = type;
    m_handler->Bind(wxEventTypeTag<wxThreadEvent>(type), &BaseWorkerThread::OnCancelEvent, this);
}

void BaseWorkerThread::UnbindCancel()
{
    // wxEVT_NULL means nothing is bound. Unbind finds the entry only with the same type, method
    // and object as in Bind.
    if (m_handler && m_cancelType != wxEVT_NULL)
        m_handler->Unbind(wxEventTypeTag<wxThreadEvent>(m_cancelType), &BaseWorkerThread::OnCancelEvent,
                          this);
    m_cancelType = wxEVT_NULL;
    m_cancelFlag = nullptr;
}

void BaseWorkerThread::OnCancelEvent(wxThreadEvent& event)
{
    // Several workers may be bound at once; each takes only requests aimed at it.
    if (m_cancelFlag && event.GetExtraLong() == m_cancelCode) {
        m_cancelFlag->store(true);
        return;
    }
    // Without Skip, the first worker asked would swallow a request meant for another.
    event.Skip();
}
