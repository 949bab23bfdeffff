#include "threads/BaseWorkerThread.h"

#include <string>

wxDEFINE_EVENT(EVT_WORKER_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(EVT_WORKER_DONE, wxThreadEvent);
wxDEFINE_EVENT(EVT_WORKER_CANCEL, wxThreadEvent);
wxDEFINE_EVENT(EVT_DELETE_CANCEL, wxThreadEvent);

// The any-value descriptors of the three payload kinds (ProgressTimes, the
// JSON text, UpdateCheckPayload) are template statics that the toolkit creates
// during static initialisation because the code below and the receivers use them.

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
    UnbindCancel();
}

void BaseWorkerThread::PostProgress(int percent, const wxString& message, const wxString& elapsed,
                                    const wxString& estimatedTotal, const wxString& remaining,
                                    const ScanCounters& counters)
{
    if (!m_handler) return;
    wxThreadEvent ev(EVT_WORKER_PROGRESS, wxID_ANY);
    ev.SetInt(percent);
    ev.SetExtraLong(0);
    ev.SetString(message);
    // Deep copies: the strings must not share buffers with this thread.
    ev.SetPayload(ProgressTimes{wxString(elapsed.wc_str()), wxString(estimatedTotal.wc_str()),
                                wxString(remaining.wc_str()), counters});
    wxQueueEvent(m_handler, ev.Clone());
}

void BaseWorkerThread::PostDone(int value, std::int32_t taskCode, const wxString& text)
{
    PostEvent(EVT_WORKER_DONE, value, taskCode, text);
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
    UnbindCancel();
    if (!m_handler) return;
    m_cancelFlag = &flag;
    m_cancelCode = ownCode;
    m_cancelType = type;
    m_handler->Bind(wxEventTypeTag<wxThreadEvent>(type), &BaseWorkerThread::OnCancelEvent, this);
}

void BaseWorkerThread::UnbindCancel()
{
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
    event.Skip();
}
