#pragma once
// One button with two actions: a click and a double-click. The toolkit reports the first
// click of a double-click as a click before it knows a second one follows, so a click's
// action that opens a modal box would swallow the second press. Here a click's action
// waits for the system's double-click time and is dropped when the double-click arrives;
// the double-click's action runs on the click its second press ends in, so no press is
// held down while its boxes are open.
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

class ClickOrDoubleClick {
public:
    /// The owner binds the button's click and double-click to Click and DoubleClick; the
    /// button's presses are watched here.
    ClickOrDoubleClick(wxWindow* button, std::function<void()> clickAction,
                       std::function<void()> doubleClickAction);
    ~ClickOrDoubleClick();
    ClickOrDoubleClick(const ClickOrDoubleClick&) = delete;
    ClickOrDoubleClick& operator=(const ClickOrDoubleClick&) = delete;

    /// The button's click (wxEVT_BUTTON).
    void Click();
    /// The button's double-click (wxEVT_LEFT_DCLICK, the second press).
    void DoubleClick();

    /// How long a click's action waits: the system's double-click time.
    static int WaitMs();

private:
    class Timer : public wxTimer {
    public:
        explicit Timer(std::function<void()> fire) : fire_(std::move(fire)) {}
        void Notify() override { fire_(); }

    private:
        std::function<void()> fire_;
    };

    void OnPress(wxMouseEvent& event);

    wxWeakRef<wxWindow> button_;
    std::function<void()> click_;
    std::function<void()> doubleClick_;
    Timer timer_;
    bool secondPressDown_ = false;
};
