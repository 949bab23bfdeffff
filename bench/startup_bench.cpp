// Start-up to a shown main window with an empty library: construction (settings,
// audio library, selector), showing the window and running its deferred calls.
// Needs a display. The argument "old_path" 1 repeats what start-up did before it was
// trimmed: a second settings load (applying every font and colour again and laying out
// every page again), the theme's animations running from the first frame, and a second
// fit of the shown window with a forced paint.
#include "BenchSupport.h"
#include "BenchToolkit.h"
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "support/TestEnv.h"
#include "StartupSupport.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <wx/evtloop.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

/// Starts the toolkit once, with the user's folders in a scratch home; false when there is
/// no display to start it on.
bool ToolkitReady()
{
    static const bool ready = [] {
        pictavo_test::IsolateUserFolders();
        if (!pictavo_bench::EnsureToolkit("startup_bench")) return false;
        pictavo_bench::UseHomeSettingsFolders();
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

/// The window as start-up builds it; with oldPath, the steps start-up no longer takes.
PictavoBaseFrame* OpenWindow(bool oldPath)
{
    auto* frame = new PictavoBaseFrame(nullptr);
    if (oldPath) pictavo_bench::ReplayOldStartSteps(frame);
    frame->Parts().Image().ShowSelectedLibraryOnStartup();
    frame->Show(true);
    return frame;
}

void BM_StartupToShownWindow(benchmark::State& state)
{
    if (!ToolkitReady()) {
        state.SkipWithError("DISPLAY is not set (or the toolkit cannot start): start-up not measured");
        return;
    }
    for (auto _ : state) {
        PictavoBaseFrame* frame = OpenWindow(state.range(0) != 0);
        Pump(); // the deferred calls: relayout, scan check, images needed, audio data
        state.PauseTiming();
        frame->Destroy();
        Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownWindow)
    ->ArgName("old_path")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// From constructing the main window (empty library) to its thread being idle: construction,
// showing, GTK's first layout and paint, and the deferred start-up calls all included.
void BM_StartupToFirstIdle(benchmark::State& state)
{
    if (!ToolkitReady()) {
        state.SkipWithError("DISPLAY is not set (or the toolkit cannot start): start-up not measured");
        return;
    }
    std::vector<double> idle;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        wxGUIEventLoop loop;
        PictavoBaseFrame* frame = nullptr;
        {
            pictavo_bench::IdleWatch watch(start, [&loop](double) { wxTheApp->CallAfter([&loop] { loop.Exit(); }); });
            frame = OpenWindow(state.range(0) != 0);
            loop.Run(); // until the watch, its figure taken, stops it
            idle.push_back(watch.IdleAfterMs());
            state.PauseTiming();
            frame->Destroy();
            Pump();
        }
        state.SetIterationTime(idle.back() / 1000.0);
        state.ResumeTiming();
    }
    for (double ms : idle)
        if (ms < 0) state.SkipWithError("the window's thread never became idle");
    pictavo_bench::ReportIdleFigures(state, idle, "first_idle_ms");
}
BENCHMARK(BM_StartupToFirstIdle)
    ->ArgName("old_path")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseManualTime();

} // namespace

