#include "app/PictavoApp.h"
#include "platform/ToolkitStart.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(PictavoApp);

int main(int argc, char** argv)
{
    // Release behaviour: no assertion reports; information, warnings and errors
    // reach the user, debug and trace output does not.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    platform::PrepareToolkitStart();
    return wxEntry(argc, argv);
}
