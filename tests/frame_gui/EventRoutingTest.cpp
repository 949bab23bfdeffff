// Every event the real main window is bound to, delivered through the window's own event
// tables: each reaches exactly one handler, once. The list of events comes from the
// window's route table, so a control bound later is covered without a line here; and a
// binding made beside the table (straight on a control, to a method of the window or of a
// page controller) is found in the controls' own event tables.
#include "frame/PageController.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Route = EventRoutes::Route;

/// "wxButton "Play"": the source's class and, for a window, its label.
std::string SourceName(const wxEvtHandler* source)
{
    std::string name = wxString(source->GetClassInfo()->GetClassName()).utf8_string();
    if (const auto* window = dynamic_cast<const wxWindow*>(source))
        if (!window->GetLabel().empty()) name += " \"" + window->GetLabel().utf8_string() + "\"";
    return name;
}

/// "OnPlayClick on wxButton "Play", event type 10012".
std::string Describe(const Route& r)
{
    std::ostringstream out;
    out << r.handler << " on " << SourceName(r.source) << ", event type " << r.type;
    if (r.firstId != wxID_ANY) out << ", ids " << r.firstId << "-" << r.lastId;
    return out.str();
}

/// Sends route's blank event to its source as the toolkit does: a window's through its
/// event handler chain (and on to its parents), a timer's to the timer.
void Deliver(const Route& route)
{
    std::unique_ptr<wxEvent> event = route.makeEvent();
    if (auto* window = dynamic_cast<wxWindow*>(route.source))
        window->ProcessWindowEvent(*event);
    else
        route.source->ProcessEvent(*event);
}

/// The routes that ran while route's event was delivered, one entry per run.
std::vector<std::string> HandlersReached(PictavoBaseFrame& frame, const Route& route)
{
    frame.eventRoutes.ResetRuns();
    Deliver(route);
    std::vector<std::string> reached;
    for (const Route* r : frame.eventRoutes.All())
        for (int i = 0; i < r->runs; ++i) reached.push_back(Describe(*r));
    return reached;
}

std::vector<const Route*> BoundRoutes(const PictavoBaseFrame& frame)
{
    std::vector<const Route*> bound;
    for (const Route* r : frame.eventRoutes.All())
        if (r->bound) bound.push_back(r);
    return bound;
}

void CollectWindows(wxWindow* window, std::set<wxEvtHandler*>& out)
{
    out.insert(window);
    for (wxWindow* child : window->GetChildren()) CollectWindows(child, out);
}

/// What the event tables of the window, its descendants and the routes' sources hold.
struct Bindings {
    std::vector<std::string> outsideTheTable; ///< methods of the window or a controller bound directly
    std::size_t routes = 0;                   ///< bindings that are routes of the table
};

Bindings ReadBindings(PictavoBaseFrame& frame)
{
    std::set<wxEvtHandler*> sources;
    CollectWindows(&frame, sources);
    for (const Route* r : frame.eventRoutes.All()) sources.insert(r->source);

    Bindings found;
    const wxEvtHandler* const window = &frame;
    for (wxEvtHandler* source : sources) {
        size_t cookie = 0;
        for (wxDynamicEventTableEntry* entry = source->GetFirstDynamicEntry(cookie); entry;
             entry = source->GetNextDynamicEntry(cookie)) {
            if (!entry->m_fn) continue; // unbound during a dispatch, not yet swept
            const wxEvtHandler* sink = entry->m_fn->GetEvtHandler();
            // A handler of the window or of one of its page controllers, bound beside the table.
            if (sink == window || dynamic_cast<const PageController*>(sink)) {
                std::ostringstream out;
                out << SourceName(source) << ", event type " << entry->m_eventType;
                found.outsideTheTable.push_back(out.str());
            } else if (const Route* route = frame.eventRoutes.RouteOf(sink)) {
                EXPECT_TRUE(route->bound) << Describe(*route);
                EXPECT_EQ(route->source, source) << Describe(*route);
                EXPECT_EQ(route->type, entry->m_eventType) << Describe(*route);
                ++found.routes;
            }
        }
    }
    return found;
}

class EventRoutingTest : public pictavo_test::MainWindowFixture {};

/// A page controller of the test's own, whose handler is bound where it should not be.
class StrayController : public PageController {
public:
    void BindRoutes(ViewPage, EventRoutes&) override {}
    void OnStray(wxCommandEvent& event) { event.Skip(); }
};

TEST_F(EventRoutingTest, EveryBindingOfTheWindowGoesThroughItsRouteTable)
{
    const Bindings found = ReadBindings(*frame);
    EXPECT_TRUE(found.outsideTheTable.empty())
        << "bound beside the route table: " << ::testing::PrintToString(found.outsideTheTable);
    EXPECT_EQ(found.routes, BoundRoutes(*frame).size());
}

TEST_F(EventRoutingTest, EachBoundEventReachesExactlyOneHandlerOnce)
{
    std::vector<const Route*> routes = BoundRoutes(*frame);
    // The generated view's handlers, the page controllers' (the volume slider's on nine
    // scroll events) and the window's own: workers, timers, menus, lists.
    EXPECT_GE(routes.size(), 140u);
    // Closing comes last: let go on, the close ends in the toolkit destroying the window.
    std::stable_partition(routes.begin(), routes.end(),
                          [](const Route* r) { return r->type != wxEVT_CLOSE_WINDOW; });

    frame->eventRoutes.SetRecordOnly(true);
    std::set<std::string> handlers;
    for (const Route* route : routes) {
        SCOPED_TRACE(Describe(*route));
        EXPECT_EQ(HandlersReached(*frame, *route), std::vector<std::string>{Describe(*route)});
        handlers.insert(route->handler);
    }
    EXPECT_GE(handlers.size(), 125u);

    wxWeakRef<PictavoBaseFrame> ref(frame);
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !ref; }));
    frame = nullptr;
}

TEST_F(EventRoutingTest, ARouteCallsItsHandler)
{
    frame->SetStatusText("", 0);
    frame->eventRoutes.ResetRuns();
    wxCommandEvent press(wxEVT_BUTTON, frame->m_stopButton->GetId());
    press.SetEventObject(frame->m_stopButton);
    frame->m_stopButton->ProcessWindowEvent(press);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Audio stopped.");
    int stops = 0;
    for (const Route* r : frame->eventRoutes.All())
        if (r->handler == "OnStopClick") stops += r->runs;
    EXPECT_EQ(stops, 1);
}

// The checks above would see the faults they are there for.
TEST_F(EventRoutingTest, ASecondBindingOfAnEventIsSeen)
{
    const Route* play = nullptr;
    for (const Route* r : BoundRoutes(*frame))
        if (r->source == frame->m_playButton) play = r;
    ASSERT_NE(play, nullptr);
    frame->eventRoutes.SetRecordOnly(true);

    // Through the table: the play button's click now reaches two handlers.
    StrayController stray;
    frame->eventRoutes.Add(frame->m_playButton, wxEVT_BUTTON, &stray, &StrayController::OnStray, "OnStray");
    EXPECT_EQ(HandlersReached(*frame, *play).size(), 2u);
    frame->eventRoutes.Remove(frame->m_playButton, wxEVT_BUTTON, "OnStray");
    EXPECT_EQ(HandlersReached(*frame, *play).size(), 1u);

    // Beside the table, to a controller or to the window: the control's own event table shows it.
    frame->m_pauseButton->Bind(wxEVT_BUTTON, &StrayController::OnStray, &stray);
    EXPECT_EQ(ReadBindings(*frame).outsideTheTable.size(), 1u);
    frame->m_pauseButton->Unbind(wxEVT_BUTTON, &StrayController::OnStray, &stray);
    EXPECT_TRUE(ReadBindings(*frame).outsideTheTable.empty());
    frame->m_pauseButton->Bind(wxEVT_SIZE, &PictavoBaseFrame::OnSize, frame);
    EXPECT_EQ(ReadBindings(*frame).outsideTheTable.size(), 1u);
    frame->m_pauseButton->Unbind(wxEVT_SIZE, &PictavoBaseFrame::OnSize, frame);
    EXPECT_TRUE(ReadBindings(*frame).outsideTheTable.empty());
}

} // namespace
