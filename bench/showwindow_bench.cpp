// Random Slide Show as the window runs it: the whole run (song fitting, slide list, copies
// into the work folders, renames into the project, timeline, EDL, summary) inside the
// builders' modal progress dialog on a real display. Besides the time, it reports how
// often the dialog ran the event loop and the longest stretch without it: the window
// repaints and Cancel is answered at least that often.
#include "BenchSupport.h"
#include "BenchToolkit.h"
#include "core/Settings.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "show/ShowProject.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// 1,500 pictures (60 KB) selected in the tree and 100 songs (200 KB, 3 minutes each) for a
// five-hour video of 12-second slides: every song is fitted and 1,500 slides cover them.
void BM_RandomSlideShowInProgressDialog(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("showwindow_bench")) {
        state.SkipWithError("no display");
        return;
    }
    pictavo_test::TempDir dir;
    const RandomShowRequest base = pictavo_bench::BenchRandomShow(dir.path(), 1500, 100, 100 * 180);

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    auto* window = new wxFrame(nullptr, wxID_ANY, "Pictavo");
    window->Show();
    std::mt19937 generator(5);
    int slides = 0, updates = 0;
    double longestGapMs = 0;
    for (auto _ : state) {
        ShowProgressPump pump(window, "Random Slide Show", "Preparing...");
        RandomShowRequest request = base;
        // SHOW_GAPS=1 names the stages between which the event loop waited longest.
        auto last = std::chrono::steady_clock::now();
        std::string lastMessage;
        request.build.progress = [&](int percent, const std::string& message) {
            const auto now = std::chrono::steady_clock::now();
            if (std::getenv("SHOW_GAPS") && now - last > std::chrono::milliseconds(60))
                std::fprintf(stderr, "gap %.0f ms after '%s' before '%s'\n",
                             std::chrono::duration<double, std::milli>(now - last).count(),
                             lastMessage.c_str(), message.c_str());
            last = now;
            lastMessage = message;
            return pump.Report(percent, message);
        };
        const RandomShowResult r = RunRandomSlideShow(std::move(request), generator);
        if (r.build.status != ShowBuildStatus::Built) state.SkipWithError(r.build.message.c_str());
        slides = static_cast<int>(r.build.slidesArrived);
        updates = pump.Updates();
        longestGapMs =
            std::max(longestGapMs, std::chrono::duration<double, std::milli>(pump.LongestGap()).count());
    }
    state.counters["slides"] = slides;
    state.counters["dialog_updates"] = updates;
    state.counters["longest_gap_ms"] = longestGapMs;
    SetLibraryRowsLoader(nullptr);
    window->Destroy();
    for (int i = 0; i < 20; ++i) wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_RandomSlideShowInProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
