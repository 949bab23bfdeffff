#pragma once
// The base of a page controller: the state and the handlers of one page of the window,
// with the sessions they work on held privately. The window makes its controllers, hands
// each the services and the links to the others it needs, and calls the hooks below; it
// keeps none of a page's state itself.
#include "gui/BaseFrame.h"
#include "gui/EventRoutes.h"

#include <wx/event.h>

#include <functional>
#include <vector>

/// A wxEvtHandler, so that a call queued to a controller is dropped when it goes, and so
/// that a binding whose sink is a controller can be told apart from the route table's.
class PageController : public wxEvtHandler {
public:
    PageController() = default;
    PageController(const PageController&) = delete;
    PageController& operator=(const PageController&) = delete;

    /// Binds this controller's routes for the controls of page, once they exist, through
    /// the window's route table (PICTAVO_ROUTE with a parameter named eventRoutes).
    virtual void BindRoutes(ViewPage page, EventRoutes& eventRoutes) = 0;
    /// Work for a late page once its controls exist (values, colours, contents), appended to
    /// the window's own finishing parts.
    virtual void AddLateParts(ViewPage /*page*/, std::vector<std::function<void()>>& /*parts*/) {}
    /// The notebook shows page now.
    virtual void OnPageShown(ViewPage /*page*/) {}
    /// The window closes: what must be kept is written now.
    virtual void SaveForClose() {}
    /// May the window close now? (A controller may still be busy with something to ask.)
    virtual bool AllowClose() { return true; }
    /// The window is going away: nothing is shown from here on, nothing waits for the user.
    virtual void StopForClose() {}
};
