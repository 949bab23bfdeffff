#pragma once
// Small helpers for tests that drive real windows: pumping the event loop until a
// condition holds, delivering a control's event through its routes, destroying a window
// and waiting until it is gone, and a hook that answers and counts modal dialogs.
// Header-only and toolkit-only, so any GUI test can use it whatever part of the program
// it links.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pictavo_test {

/// Runs the event loop (pending events, yield, idle) until pred holds or timeoutMs passes.
template <typename Pred>
bool PumpUntil(Pred pred, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// Runs the event loop for ms milliseconds, so deferred calls and timers get their turn.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

/// Delivers event to control as the toolkit does: aimed at the control and sent through its
/// own event handler chain, so whichever route the window bound for it runs (and only that).
/// True when a handler took the event.
inline bool Deliver(wxWindow* control, wxEvent& event)
{
    event.SetEventObject(control);
    event.SetId(control->GetId());
    return control->GetEventHandler()->ProcessEvent(event);
}

/// A press of control: a command event of type (a button's click by default) delivered
/// through the control's own routes.
inline bool Press(wxWindow* control, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent event(type, control->GetId());
    return Deliver(control, event);
}

/// Destroys a window that is still open (no close procedure) and waits until it is gone.
inline bool DisposeWindow(wxWindow* window)
{
    wxWeakRef<wxWindow> ref(window);
    window->Destroy();
    return PumpUntil([&] { return !ref; });
}

/// Answers every modal dialog at once with Cancel and counts them, for tests where none may appear.
class CountingDialogHook : public wxModalDialogHook {
public:
    CountingDialogHook() { Register(); }
    ~CountingDialogHook() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++shown;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

/// Answers every modal dialog from a list, in turn (wxID_OK once the list is used up), and
/// keeps what each one said: for steps where a box nobody expected must be seen too, which
/// wxTEST_DIALOG only reports through an assertion.
class RecordingDialogHook : public wxModalDialogHook {
public:
    explicit RecordingDialogHook(std::vector<int> answers = {}) : answers_(std::move(answers)) { Register(); }
    ~RecordingDialogHook() override { Unregister(); }
    /// A message box's message, or another dialog's title, in the order shown.
    std::vector<std::string> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            shown.push_back(box->GetMessage().utf8_string());
        else
            shown.push_back(dialog->GetTitle().utf8_string());
        return next_ < answers_.size() ? answers_[next_++] : wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

} // namespace pictavo_test
