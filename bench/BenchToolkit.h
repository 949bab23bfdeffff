#pragma once
// The toolkit for the benchmarks that need a window. Include it in one source file of a
// benchmark program: it defines that program's application object.
#include "ScreenReader.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

namespace pictavo_bench {

/// Starts the toolkit once for this program; false when there is no display. Log records
/// go to standard error and are otherwise off: a box waiting for a click would stop the run.
/// The accessibility bridge is off unless the screen-reader mode is asked for
/// (PICTAVO_BENCH_A11Y=1, ScreenReader.h); a mode asked for and not had ends the program.
inline bool EnsureToolkit(const char* programName)
{
    static int state = -1;
    if (state >= 0) return state == 1;
    state = 0;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    std::string why;
    if (!ScreenReaderRun::Prepare(why)) {
        std::fprintf(stderr, "%s: screen-reader mode asked for, not started: %s\n", programName, why.c_str());
        std::exit(2);
    }
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    wxDisableAsserts();
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::EnableLogging(false);
    state = 1;
    return true;
}

/// A shown frame holding a tree control styled like the image page's tree.
inline wxTreeCtrl* MakeImageTree()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* tree =
        new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTR_DEFAULT_STYLE | wxTR_MULTIPLE | wxTR_FULL_ROW_HIGHLIGHT | wxTR_LINES_AT_ROOT);
    frame->Show();
    return tree;
}

} // namespace pictavo_bench
