#pragma once
#include <wx/wx.h>

/// The application object: start-up of the single instance and its main window.
class PictavoApp : public wxApp {
public:
    bool OnInit() override;
};
