#pragma once
// The base of every worker thread and the events workers and the main window
// exchange. A worker never touches a window: it queues copies of thread
// events to the handler it was given (the main window).

#include "core/JobProgress.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <any>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

/// A worker's progress report: which kind of job sent it and what it reports, typed.
class JobProgressEvent : public wxThreadEvent {
public:
    JobProgressEvent(wxEventType type, JobKind kind, JobProgress progress)
        : wxThreadEvent(type, wxID_ANY), kind(kind), progress(std::move(progress))
    {
    }
    JobProgressEvent() : JobProgressEvent(wxEVT_NULL, JobKind::ImageScan, {}) {}
    // std::string copies share nothing, so the copy may cross threads.
    wxEvent* Clone() const override { return new JobProgressEvent(*this); }

    JobKind kind;
    JobProgress progress;
};

/// A worker's completion: integer = result value, extra long = WorkerTaskCode, text =
/// elapsed "HH:MM:SS", and the typed result the task hands over (if any).
class WorkerDoneEvent : public wxThreadEvent {
public:
    explicit WorkerDoneEvent(wxEventType type = wxEVT_NULL, int id = wxID_ANY) : wxThreadEvent(type, id) {}
    wxEvent* Clone() const override { return new WorkerDoneEvent(*this); }

    template <typename T>
    void SetResult(T value)
    {
        result_ = std::move(value);
    }
    /// The result when it is a T; null when the worker handed over another type or nothing.
    template <typename T>
    const T* Result() const
    {
        return std::any_cast<T>(&result_);
    }

private:
    std::any result_;
};

/// Progress report of a worker.
wxDECLARE_EVENT(EVT_WORKER_PROGRESS, JobProgressEvent);
/// One per finished job.
wxDECLARE_EVENT(EVT_WORKER_DONE, WorkerDoneEvent);
/// Cancel request; extra long = the WorkerTaskCode of the worker it is meant for.
wxDECLARE_EVENT(EVT_WORKER_CANCEL, wxThreadEvent);

/// Packs a four-letter code with its first letter in the highest byte ("TEST" -> 0x54455354).
constexpr std::int32_t MakeTaskCode(const char (&code)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

/// Task identifiers carried in the extra long integer of worker events.
namespace WorkerTaskCode {
inline constexpr std::int32_t ImageScan = 0;
inline constexpr std::int32_t AudioScan = 1;
inline constexpr std::int32_t UpdateScan = 2;
inline constexpr std::int32_t ResolveAssetsMoveCode = 8194;
} // namespace WorkerTaskCode

/// Queues a cancel request for the worker whose task code is targetCode.
void QueueWorkerCancel(wxEvtHandler* window, std::int32_t targetCode, wxEventType type = EVT_WORKER_CANCEL);

/// Joinable worker thread reporting to one event handler (not owned).
/// Whoever starts it waits for its end and then deletes it.
class BaseWorkerThread : public wxThread {
public:
    explicit BaseWorkerThread(wxEvtHandler* handler);
    ~BaseWorkerThread() override;

    /// Queues one EVT_WORKER_PROGRESS.
    void PostProgress(JobKind kind, JobProgress progress);

    /// The handler this worker reports to (may be null).
    wxEvtHandler* GetHandler() const { return m_handler; }

protected:
    ExitCode Entry() override = 0;

    /// Queues one EVT_WORKER_DONE without result.
    void PostDone(int value, std::int32_t taskCode, const wxString& text);
    /// Queues one EVT_WORKER_DONE carrying the task's typed result.
    template <typename T>
    void PostDone(int value, std::int32_t taskCode, const wxString& text, T result)
    {
        if (!m_handler) return;
        WorkerDoneEvent ev(EVT_WORKER_DONE);
        ev.SetInt(value);
        ev.SetExtraLong(taskCode);
        ev.SetString(text);
        ev.SetResult(std::move(result));
        wxQueueEvent(m_handler, ev.Clone());
    }
    /// Queues a cancel request or a completion without result.
    void PostEvent(wxEventType type, int value, std::int32_t taskCode, const wxString& text);

    /// Binds, on the handler, a cancel handler for events of `type` whose extra long
    /// equals ownCode; such an event sets `flag` and stops there, any other is skipped
    /// on to the next handler. Unbound automatically in the destructor.
    void BindCancel(std::atomic<bool>& flag, std::int32_t ownCode, wxEventType type = EVT_WORKER_CANCEL);

    /// True once a matching cancel request has arrived.
    bool CancelRequested() const { return m_cancelFlag && m_cancelFlag->load(); }

private:
    void OnCancelEvent(wxThreadEvent& event);
    void UnbindCancel();

    wxEvtHandler* m_handler;
    std::atomic<bool>* m_cancelFlag = nullptr;
    std::int32_t m_cancelCode = 0;
    wxEventType m_cancelType = wxEVT_NULL;
};

/// What a job's body sees of the worker thread that runs it: Cancelled when the thread's
/// cancel request arrived (cancelFlag, when given), Ending when the thread is asked to end,
/// and its reports posted as progress of kind. Used on the worker's own thread only.
class WorkerThreadControl : public JobControl {
public:
    WorkerThreadControl(BaseWorkerThread& worker, JobKind kind, const std::atomic<bool>* cancelFlag = nullptr)
        : worker_(worker), kind_(kind), cancelFlag_(cancelFlag)
    {
    }
    bool Cancelled() const override { return cancelFlag_ && cancelFlag_->load(); }
    bool Ending() const override { return worker_.TestDestroy(); }
    void Report(const JobProgress& progress) override { worker_.PostProgress(kind_, progress); }

private:
    BaseWorkerThread& worker_;
    JobKind kind_;
    const std::atomic<bool>* cancelFlag_;
};
