#pragma once
#include "gui/EventRoutes.h"
#include <functional>
#include <vector>
#include <wx/event.h>

enum class ViewPage { Image = 0, Audio = 1, Settings = 2 };

class PageController : public wxEvtHandler {
public:
    ~PageController() override = default;
    /// Binds this controller's routes for the controls of page, when they exist.
    virtual void BindRoutes(ViewPage page, EventRoutes& eventRoutes) = 0;
    /// Work for a late page once its controls exist (values, colours, contents).
    virtual void AddLateParts(ViewPage /*page*/, std::vector<std::function<void()>>& /*parts*/) {}
    virtual void OnPageShown(ViewPage /*page*/) {}
    /// Closing: save what must be kept, then may veto, then stop (no box after StopForClose).
    virtual void SaveForClose() {}
    virtual bool AllowClose() { return true; }
    virtual void StopForClose() {}
};
