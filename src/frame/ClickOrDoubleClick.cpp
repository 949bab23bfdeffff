#include "frame/ClickOrDoubleClick.h"

#include <wx/settings.h>

#include <utility>

ClickOrDoubleClick::ClickOrDoubleClick(wxWindow* button, std::function<void()> clickAction,
                                       std::function<void()> doubleClickAction)
    : button_(button), click_(std::move(clickAction)), doubleClick_(std::move(doubleClickAction)),
      timer_([this] { click_(); })
{
    if (button_) button_->Bind(wxEVT_LEFT_DOWN, &ClickOrDoubleClick::OnPress, this);
}

ClickOrDoubleClick::~ClickOrDoubleClick()
{
    timer_.Stop();
    if (button_) button_->Unbind(wxEVT_LEFT_DOWN, &ClickOrDoubleClick::OnPress, this);
}

int ClickOrDoubleClick::WaitMs()
{
    const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return ms > 0 ? ms : 500;
}

void ClickOrDoubleClick::Click()
{
    if (secondPressDown_) {
        // The release of a double-click's second press.
        secondPressDown_ = false;
        doubleClick_();
        return;
    }
    // A second click while the first one waits is the second half of a double-click the
    // toolkit did not report as one; it does not start the action twice.
    if (timer_.IsRunning()) return;
    timer_.StartOnce(WaitMs());
}

void ClickOrDoubleClick::DoubleClick()
{
    timer_.Stop();
    secondPressDown_ = true;
}

void ClickOrDoubleClick::OnPress(wxMouseEvent& event)
{
    // Every press comes before its double-click: a double-click whose second press was
    // released beside the button (no click) is forgotten at the next press.
    secondPressDown_ = false;
    event.Skip();
}
