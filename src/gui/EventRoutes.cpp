#include "gui/EventRoutes.h"

#include <cstring>

// Each route's sink is an event handler the toolkit tracks: destroying it takes its
// binding out of a source still alive, and a source destroyed first has already dropped it.
EventRoutes::~EventRoutes() = default;

void EventRoutes::Remove(wxEvtHandler* source, wxEventType type, const std::string& name)
{
    for (const auto& sink : sinks_) {
        Route& r = sink->route;
        if (!r.bound || r.source != source || r.type != type || r.handler != name) continue;
        // The sink stays: the handler may be running through it right now.
        sink->unbind();
        r.bound = false;
    }
}

std::vector<const EventRoutes::Route*> EventRoutes::All() const
{
    std::vector<const Route*> all;
    all.reserve(sinks_.size());
    for (const auto& sink : sinks_) all.push_back(&sink->route);
    return all;
}

const EventRoutes::Route* EventRoutes::RouteOf(const wxEvtHandler* bindingSink) const
{
    for (const auto& sink : sinks_)
        if (sink.get() == bindingSink) return &sink->route;
    return nullptr;
}

void EventRoutes::ResetRuns()
{
    for (const auto& sink : sinks_) sink->route.runs = 0;
}

std::string EventRoutes::HandlerName(const char* qualified)
{
    const char* last = std::strrchr(qualified, ':');
    return last ? std::string(last + 1) : std::string(qualified);
}

template <>
std::unique_ptr<wxEvent> EventRoutes::BlankEvent<wxTimerEvent>(wxEvtHandler* source)
{
    if (auto* timer = dynamic_cast<wxTimer*>(source)) return std::make_unique<wxTimerEvent>(*timer);
    // Made on first use, after the toolkit has started, and kept for the process.
    static wxTimer* const blank = new wxTimer;
    return std::make_unique<wxTimerEvent>(*blank);
}
