#pragma once
// The main window's event bindings, kept in one table. Every event the window takes (a
// control's, the window's own, a timer's, a worker's) is bound here as a route from its
// source to one handler, under the handler's name. Each route counts how often it ran,
// and the table can list what is bound, so a test can send every bound event through the
// real window and see that exactly one handler answers it, once: a second binding of the
// same event, or a binding lost on the way, shows at once.

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EventRoutes {
public:
    /// One binding: where the event comes from, which events, and the handler it reaches.
    struct Route {
        wxEvtHandler* source = nullptr;
        wxEventType type = wxEVT_NULL;
        int firstId = wxID_ANY; ///< the id range the binding takes (wxID_ANY: any id)
        int lastId = wxID_ANY;
        std::string handler; ///< the handler's name
        bool bound = true;   ///< false once the route was removed
        int runs = 0;        ///< events that reached the handler through this route
        /// A blank event of the class and type this route takes, aimed at its source; for
        /// the tests that deliver every route's event.
        std::function<std::unique_ptr<wxEvent>()> makeEvent;
    };

    EventRoutes() = default;
    EventRoutes(const EventRoutes&) = delete;
    EventRoutes& operator=(const EventRoutes&) = delete;
    /// The routes end with the table: nothing reaches a handler of a window being destroyed.
    ~EventRoutes();

    /// Binds type on source to owner's method; name is the handler's name as the table shows it.
    template <typename Tag, typename Owner, typename Class, typename EventArg>
    void Add(wxEvtHandler* source, const Tag& type, Owner* owner, void (Class::*method)(EventArg&),
             const char* name, int firstId = wxID_ANY, int lastId = wxID_ANY)
    {
        using EventClass = typename Tag::EventClass;
        auto sink = std::make_unique<Sink<EventArg>>(*this);
        Route& r = sink->route;
        r.source = source;
        r.type = type;
        r.firstId = firstId;
        r.lastId = lastId;
        r.handler = HandlerName(name);
        r.makeEvent = [source, type, firstId] {
            std::unique_ptr<wxEvent> event = BlankEvent<EventClass>(source);
            event->SetEventType(type);
            if (auto* window = dynamic_cast<wxWindow*>(source))
                event->SetId(firstId != wxID_ANY ? firstId : window->GetId());
            else if (firstId != wxID_ANY)
                event->SetId(firstId);
            event->SetEventObject(source);
            return event;
        };
        Owner* const target = owner;
        sink->call = [target, method](EventArg& event) { (target->*method)(event); };
        Sink<EventArg>* const bound = sink.get();
        sink->unbind = [source, type, bound, firstId, lastId] {
            source->Unbind(type, &Sink<EventArg>::Deliver, bound, firstId, lastId);
        };
        source->Bind(type, &Sink<EventArg>::Deliver, bound, firstId, lastId);
        sinks_.push_back(std::move(sink));
    }

    /// Unbinds the route of name for type on source. Safe inside that handler's own run.
    void Remove(wxEvtHandler* source, wxEventType type, const std::string& name);

    /// Every route added, bound or removed, in the order of binding.
    std::vector<const Route*> All() const;
    /// The route of a binding found in a source's event table, or null when the binding is
    /// not one of this table's.
    const Route* RouteOf(const wxEvtHandler* bindingSink) const;

    /// Sets every route's run count back to zero.
    void ResetRuns();
    /// Test use: the handlers are not called; every route counts its event and lets it go
    /// on (as the generated view's default handlers do), so a second binding of the same
    /// event counts too.
    void SetRecordOnly(bool recordOnly) { recordOnly_ = recordOnly; }

private:
    class SinkBase : public wxEvtHandler {
    public:
        explicit SinkBase(EventRoutes& table) : table(table) {}
        EventRoutes& table;
        Route route;
        std::function<void()> unbind;
    };

    template <typename EventArg>
    class Sink : public SinkBase {
    public:
        using SinkBase::SinkBase;
        std::function<void(EventArg&)> call;
        void Deliver(EventArg& event)
        {
            ++route.runs;
            if (table.recordOnly_) {
                event.Skip();
                return;
            }
            call(event);
        }
    };

    /// "BaseFrame::OnPlayClick" -> "OnPlayClick".
    static std::string HandlerName(const char* qualified);

    template <typename EventClass>
    static std::unique_ptr<wxEvent> BlankEvent(wxEvtHandler*)
    {
        return std::make_unique<EventClass>();
    }

    std::vector<std::unique_ptr<SinkBase>> sinks_;
    bool recordOnly_ = false;
};

/// A timer event names its timer: the source's when the source is a timer, else one kept
/// for blank events (never started).
template <>
std::unique_ptr<wxEvent> EventRoutes::BlankEvent<wxTimerEvent>(wxEvtHandler* source);

/// Adds a route to the table `eventRoutes` in scope, from source's events of type to
/// this object's method, named after the method.
#define PICTAVO_ROUTE(source, type, method) eventRoutes.Add((source), (type), this, &method, #method)
/// The same for a range of ids (menu commands).
#define PICTAVO_ROUTE_IDS(source, type, method, firstId, lastId)                                     \
    eventRoutes.Add((source), (type), this, &method, #method, (firstId), (lastId))
