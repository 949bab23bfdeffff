#pragma once
#include <wx/wx.h>

#include <memory>

namespace platform {
class SingleInstanceGuard;
}

/// The application object: start-up of the single instance and its main window.
class PictavoApp : public wxApp {
public:
    PictavoApp();
    ~PictavoApp() override;
    bool OnInit() override;

private:
    /// Held for the life of the process; the system releases the lock when it ends.
    std::unique_ptr<platform::SingleInstanceGuard> m_instanceGuard;
};
