#include "app/PictavoApp.h"
#include "app/Startup.h"
#include "platform/FontWarmUp.h"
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
    // Work the window's thread would otherwise wait for, done while the toolkit starts.
    BeginSplashDecode();
    platform::BeginFontConfigurationLoad();
    return wxEntry(argc, argv);
}
