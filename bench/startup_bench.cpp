// Start-up to a shown main window with an empty library: construction (settings,
// audio library, selector), the second settings load of start-up, showing the
// window and running its deferred calls. Needs a display.
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

/// Starts the toolkit once; false when there is no display to start it on.
bool ToolkitReady()
{
    static const bool ready = [] {
        if (!std::getenv("DISPLAY")) return false;
        pictavo_test::IsolateUserFolders();
        static int argc = 1;
        static char name[] = "startup_bench";
        static char* argv[] = {name, nullptr};
        wxDisableAsserts();
        if (!wxEntryStart(argc, argv)) return false;
        wxTheApp->CallOnInit();
        wxLog::EnableLogging(false); // information lines must not open boxes here
        const std::string docs = std::string(std::getenv("HOME")) + "/Documents/Pictavo";
        databaseFolder = docs + "/database";
        exportFolder = docs + "/export";
        imageDestinationFolder = docs + "/image";
        audioDestinationFolder = docs + "/audio-work";
        audioSourceFolder = docs + "/audio";
        for (const auto& f : {databaseFolder, exportFolder, imageDestinationFolder, audioDestinationFolder})
            std::filesystem::create_directories(f);
        return true;
    }();
    return ready;
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

void BM_StartupToShownWindow(benchmark::State& state)
{
    if (!ToolkitReady()) {
        state.SkipWithError("DISPLAY is not set (or the toolkit cannot start): start-up not measured");
        return;
    }
    for (auto _ : state) {
        auto* frame = new PictavoBaseFrame(nullptr);
        frame->LoadSettings();
        frame->ShowSelectedLibraryOnStartup();
        frame->Show(true);
        Pump(); // the deferred calls: relayout, scan check, images needed, audio data
        state.PauseTiming();
        frame->Destroy();
        Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);
