#include "frame/LatePageBuilder.h"

#include "frame/WindowFit.h"
#include "gui/EventRoutes.h"
#include "threads/BaseWorkerThread.h"

#include <wx/eventfilter.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

/// The events that mean someone needs the whole window now: the user's clicks, keys and
/// commands, and the workers' reports.
bool NeedsEveryPage(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_WORKER_PROGRESS || type == EVT_WORKER_DONE) return true;
    if (event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT) return false;
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
        type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_KEY_DOWN ||
        type == wxEVT_CHAR_HOOK || type == wxEVT_CONTEXT_MENU)
        return true;
    // Commands the user gives; the start's own programmatic changes raise none of these.
    static const wxEventType kCommands[] = {wxEVT_BUTTON,
                                            wxEVT_MENU,
                                            wxEVT_CHOICE,
                                            wxEVT_COMBOBOX,
                                            wxEVT_CHECKBOX,
                                            wxEVT_RADIOBOX,
                                            wxEVT_SPINCTRL,
                                            wxEVT_TEXT_ENTER,
                                            wxEVT_LISTBOX,
                                            wxEVT_LISTBOX_DCLICK,
                                            wxEVT_DIRPICKER_CHANGED,
                                            wxEVT_NOTEBOOK_PAGE_CHANGING};
    return std::find(std::begin(kCommands), std::end(kCommands), type) != std::end(kCommands);
}

class BuildLatePagesOnFirstUse : public wxEventFilter {
public:
    explicit BuildLatePagesOnFirstUse(BaseFrame* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
    ~BuildLatePagesOnFirstUse() override { wxEvtHandler::RemoveFilter(this); }
    BuildLatePagesOnFirstUse(const BuildLatePagesOnFirstUse&) = delete;
    BuildLatePagesOnFirstUse& operator=(const BuildLatePagesOnFirstUse&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        // Events that a part raises while it builds find a part under way and build nothing.
        if (!frame_->LatePagesBuilt() && NeedsEveryPage(event) && MeantForFrame(event))
            frame_->BuildLatePages();
        return Event_Skip;
    }

private:
    bool MeantForFrame(const wxEvent& event) const
    {
        if (event.GetEventType() == EVT_WORKER_PROGRESS || event.GetEventType() == EVT_WORKER_DONE)
            return true;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        return window && wxGetTopLevelParent(window) == frame_;
    }

    BaseFrame* frame_;
};

} // namespace

LatePageBuilder::LatePageBuilder(BaseFrame& view, WindowFit& fit, LatePageLinks links)
    : view_(view), fit_(fit), links_(std::move(links))
{
    view_.SetLatePageHooks(this);
}

LatePageBuilder::~LatePageBuilder()
{
    timer_.Stop();
    // A page shown while the window is destroyed is only laid out, as a plain view's is.
    view_.SetLatePageHooks(nullptr);
}

void LatePageBuilder::BindRoutes(EventRoutes& eventRoutes)
{
    // The timer reports to itself, to its one handler, bound for the window's life: a run
    // that finds the pages built returns.
    PICTAVO_ROUTE(&timer_, wxEVT_TIMER, LatePageBuilder::OnLatePagesTimer);
}

void LatePageBuilder::WatchForFirstUse()
{
    if (!view_.LatePagesBuilt() && !onFirstUse_)
        onFirstUse_ = std::make_unique<BuildLatePagesOnFirstUse>(&view_);
}

void LatePageBuilder::StartAfter(int ms)
{
    if (!view_.LatePagesBuilt()) timer_.StartOnce(ms);
}

void LatePageBuilder::OnLatePagesTimer(wxTimerEvent&)
{
    EventRoutes& eventRoutes = view_.eventRoutes;
    if (!view_.LatePagesBuilt()) PICTAVO_ROUTE(&view_, wxEVT_IDLE, LatePageBuilder::OnIdleBuildLatePages);
}

void LatePageBuilder::OnIdleBuildLatePages(wxIdleEvent& event)
{
    event.Skip();
    if (!heldForLatePages_ && !view_.LatePagesBuilt()) {
        view_.Freeze();
        heldForLatePages_ = true;
    }
    // One part per idle time: the loop answers whatever came meanwhile before the next.
    if (view_.BuildNextLatePart() && !view_.LatePagesBuilt()) {
        event.RequestMore();
        return;
    }
    view_.eventRoutes.Remove(&view_, wxEVT_IDLE, "OnIdleBuildLatePages");
}

void LatePageBuilder::OnLatePagesStarting()
{
    if (links_.starting) links_.starting();
}

void LatePageBuilder::AddLateFinishingParts(std::vector<std::function<void()>>& parts)
{
    if (links_.addFinishingParts) links_.addFinishingParts(parts);
    // Laid out last, with everything the window's parts put into them.
    parts.push_back([this] { fit_.FitLatePage(view_.m_audioPanel); });
    parts.push_back([this] { fit_.FitLatePage(view_.m_settingsPanel); });
    // The window grows only where the new pages need more room than it has.
    parts.push_back([this] { fit_.GrowToPagesNeed(false); });
}

void LatePageBuilder::OnPageBodyShown(wxWindow* body)
{
    // What was measured while the page was hidden from the toolkit is dropped.
    InvalidateBestSizeRecursive(body);
    fit_.GrowToPagesNeed(false);
    body->Layout();
}

void LatePageBuilder::OnLatePagesBuilt()
{
    if (links_.built) links_.built();
    if (heldForLatePages_) {
        heldForLatePages_ = false;
        view_.Thaw();
    }
    // Every event goes past the filter until it is gone; it goes once the event that may
    // have built the pages through it has been handled.
    view_.CallAfter([this] { onFirstUse_.reset(); });
}
