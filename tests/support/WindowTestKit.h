#pragma once
// Small helpers for tests that drive real windows: pumping the event loop until a
// condition holds, destroying a window and waiting until it is gone, and a hook
// that answers and counts modal dialogs. Header-only and toolkit-only, so any GUI
// test can use it whatever part of the program it links.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <thread>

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

} // namespace pictavo_test
