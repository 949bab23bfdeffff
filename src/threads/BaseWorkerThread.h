#pragma once
// The base of every worker thread and the events workers and the main window
// exchange. A worker never touches a window: it queues copies of thread
// events to the handler it was given (the main window).

#include "scan/ScanCounters.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <string>

/// Progress report of a worker: integer = percent, extra long = 0 or the worker's
/// task code, text = message, payload = ProgressTimes.
wxDECLARE_EVENT(EVT_WORKER_PROGRESS, wxThreadEvent);
/// One per finished job: integer = result value, extra long = WorkerTaskCode,
/// text = elapsed "HH:MM:SS", payload as the task defines.
wxDECLARE_EVENT(EVT_WORKER_DONE, wxThreadEvent);
/// Cancel request; extra long = the WorkerTaskCode of the worker it is meant for.
wxDECLARE_EVENT(EVT_WORKER_CANCEL, wxThreadEvent);
/// Cancel request for an image delete; extra long = the target's task code.
wxDECLARE_EVENT(EVT_DELETE_CANCEL, wxThreadEvent);

/// Payload of a progress event: three "HH:MM:SS" texts, and for an image-side scan the
/// counters its labels show (the message text is for the user only).
struct ProgressTimes {
    wxString elapsed;
    wxString estimatedTotal;
    wxString remaining;
    ScanCounters counters{};
};

/// Payload of completions that carry a JSON object: its text as UTF-8 std::string
/// (event.GetPayload<std::string>()). The update check carries an UpdateCheckPayload.
using WorkerJsonPayload = std::string;

/// Packs a four-letter code with its first letter in the highest byte ("UPDT" -> 0x55504454).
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
inline constexpr std::int32_t AudioCopy = -100;
inline constexpr std::int32_t ResolveAssetsMoveCode = 8194;
inline constexpr std::int32_t AudioDelete = MakeTaskCode("ADUD");
inline constexpr std::int32_t PlaybackFinished = MakeTaskCode("AUDP");
inline constexpr std::int32_t ImageDelete = MakeTaskCode("DELT");
inline constexpr std::int32_t SlideCopy = MakeTaskCode("SLID");
inline constexpr std::int32_t UpdateCheck = MakeTaskCode("UPDT");
} // namespace WorkerTaskCode

/// Queues a cancel request for the worker whose task code is targetCode.
void QueueWorkerCancel(wxEvtHandler* window, std::int32_t targetCode, wxEventType type = EVT_WORKER_CANCEL);

/// Joinable worker thread reporting to one event handler (not owned).
/// Whoever starts it waits for its end and then deletes it.
class BaseWorkerThread : public wxThread {
public:
    explicit BaseWorkerThread(wxEvtHandler* handler);
    ~BaseWorkerThread() override;

    /// Queues one EVT_WORKER_PROGRESS (extra long 0) with the three time texts and, for a
    /// scan, its counters.
    void PostProgress(int percent, const wxString& message, const wxString& elapsed,
                      const wxString& estimatedTotal, const wxString& remaining,
                      const ScanCounters& counters = {});

    /// The handler this worker reports to (may be null).
    wxEvtHandler* GetHandler() const { return m_handler; }

protected:
    ExitCode Entry() override = 0;

    /// Queues one EVT_WORKER_DONE without payload.
    void PostDone(int value, std::int32_t taskCode, const wxString& text);
    /// Queues one EVT_WORKER_DONE carrying payload.
    template <typename T>
    void PostDone(int value, std::int32_t taskCode, const wxString& text, const T& payload)
    {
        if (!m_handler) return;
        wxThreadEvent ev(EVT_WORKER_DONE, wxID_ANY);
        ev.SetInt(value);
        ev.SetExtraLong(taskCode);
        ev.SetString(text);
        ev.SetPayload(payload);
        wxQueueEvent(m_handler, ev.Clone());
    }
    /// Queues an event of any of the worker types with the given fields (no payload).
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
