#include "support/RecordingLog.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Asked before InitGoogleTest, which removes the flag from argv. Listing needs
// no display, so test discovery never depends on one.
bool ListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

// Why a display connection failed, in words a person can act on.
std::string DisplayFailureCause(const char* display)
{
    if (!display || !*display) return "DISPLAY is not set";
    if (display[0] == ':') {
        // ":99" or ":99.0": a local server listens on /tmp/.X11-unix/X99.
        const std::string number(display + 1, std::strcspn(display + 1, "."));
        const std::string socket = "/tmp/.X11-unix/X" + number;
        struct stat info {};
        if (stat(socket.c_str(), &info) != 0) return "no X server is listening (" + socket + " is missing)";
    }
    return "the X server refused the connection";
}

// Opens a display connection and keeps it for the life of the process. A
// display busy with many test processes starting at once can refuse a
// connection for a moment, so a few attempts are made; holding one client
// connection also keeps a server started without -noreset from resetting
// under the toolkit while it connects.
Display* OpenDisplayHeld()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return nullptr;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    const bool listingOnly = ListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly) return RUN_ALL_TESTS();

    pictavo_test::IsolateUserFolders();
    wxDisableAsserts();
    const char* displayName = std::getenv("DISPLAY");
    Display* held = OpenDisplayHeld();
    if (!held) {
        std::fprintf(stderr, "Cannot open display '%s': %s\n", displayName ? displayName : "",
                     DisplayFailureCause(displayName).c_str());
        return 1;
    }
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the toolkit on display '%s': GTK could not initialise\n",
                     displayName ? displayName : "");
        XCloseDisplay(held);
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    // Log records collect in memory instead of opening boxes nobody answers.
    pictavo_test::InstallRecordingLog();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    XCloseDisplay(held);
    return rc;
}
