#pragma once
// The Audio Management and Settings pages, which a start does not show, are built after the
// window has opened: on idle time, a row or a section at a time, or at once when the user or
// a worker reaches for the window before that. This drives that build for the window and
// answers the view's hooks; what the window does for the pages once they exist comes from
// the window's own list of finishing parts.
#include "gui/BaseFrame.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class EventRoutes;
class WindowFit;
class wxEventFilter;
class wxIdleEvent;

/// What the window gives the building of its late pages.
struct LatePageLinks {
    /// Runs once, before the first part: what the pages will show can be read meanwhile.
    std::function<void()> starting;
    /// The window's finishing parts for the pages, its page controllers' among them.
    std::function<void(std::vector<std::function<void()>>& parts)> addFinishingParts;
    /// Runs once every page is built, before the window draws again.
    std::function<void()> built;
};

class LatePageBuilder : public LatePageHooks {
public:
    /// view: the window whose pages are built (its hooks are this while this lives); fit:
    /// its layout. Both outlive this.
    LatePageBuilder(BaseFrame& view, WindowFit& fit, LatePageLinks links);
    ~LatePageBuilder() override;
    LatePageBuilder(const LatePageBuilder&) = delete;
    LatePageBuilder& operator=(const LatePageBuilder&) = delete;

    /// Binds the timer that starts the build on idle time.
    void BindRoutes(EventRoutes& eventRoutes);
    /// Until every page is built, a click, key, command or worker report meant for the
    /// window first builds the pages still missing, so that its handler finds every control.
    void WatchForFirstUse();
    /// Starts building the pages not built yet, on idle time, ms from now.
    void StartAfter(int ms);
    /// The timer that starts the build (tests hold it back).
    wxTimer& Timer() { return timer_; }

    void OnLatePagesStarting() override;
    void AddLateFinishingParts(std::vector<std::function<void()>>& parts) override;
    /// Lets the window draw again and drops the first-use watch.
    void OnLatePagesBuilt() override;
    /// Measures the page's controls as shown, grows the window where they need more room
    /// than it has, and places them.
    void OnPageBodyShown(wxWindow* body) override;

private:
    void OnLatePagesTimer(wxTimerEvent& event);
    /// Builds one part of the pages not built yet on each idle time until none is left; the
    /// window is not redrawn meanwhile, as each part would have it redrawn whole.
    void OnIdleBuildLatePages(wxIdleEvent& event);

    BaseFrame& view_;
    WindowFit& fit_;
    LatePageLinks links_;
    wxTimer timer_;
    bool heldForLatePages_ = false; ///< the window's drawing is held for the parts
    std::unique_ptr<wxEventFilter> onFirstUse_;
};
