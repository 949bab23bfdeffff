#include "app/PictavoApp.h"

bool PictavoApp::OnInit()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pictavo");
    frame->Show();
    return true;
}
