// From starting the program to its window's thread being idle, with an empty library:
// each sample is a new process running the program's own application object, so the
// loading of the program and its libraries, the toolkit's start, the splash screen, the
// default library's creation, the window and its first paint are all counted. Needs a
// display. The argument "kind" picks what a start runs: 0 the program; 1 the program with
// what start-up did before it was trimmed added back (the toolkit's OpenGL probe, a second
// settings load, the theme's animations from the first frame and a second fit of the shown
// window with a forced paint; the settings load comes right after the window is shown,
// since the program's own start-up cannot be entered earlier); 2 a bare toolkit window
// in this same program, the floor under any start.
#include "StartupSupport.h"

#include "BenchSupport.h"
#include "app/PictavoApp.h"
#include "app/Startup.h"
#include "frame/PictavoBaseFrame.h"
#include "platform/FontWarmUp.h"
#include "platform/ToolkitStart.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kChildFlag = "--pictavo-launch-child";
/// What a start runs, by the benchmark's argument.
constexpr const char* kKinds[] = {"new", "old", "bare"};

/// A steady clock every process on the machine shares, in milliseconds.
double MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

class OldPathApp : public PictavoApp {
public:
    bool OnInit() override
    {
        if (!PictavoApp::OnInit()) return false;
        if (auto* frame = dynamic_cast<PictavoBaseFrame*>(GetTopWindow())) pictavo_bench::ReplayOldStartSteps(frame);
        return true;
    }
};

/// A bare toolkit window: the floor under any start-up.
class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, "Pictavo", wxDefaultPosition, wxSize(1400, 775)))->Show(true);
        return true;
    }
};

wxAppConsole* CreateBareApp() { return new BareApp; }
wxAppConsole* CreateProgramApp() { return new PictavoApp; }
wxAppConsole* CreateOldPathApp() { return new OldPathApp; }

/// The child: runs the program as its main does and writes, when its window's thread
/// first falls idle, the shared clock's reading at that moment. The watch counts from
/// the parent's reading taken just before it started this process.
int RunChild(int argc, char** argv, double spawnedAtMs, const std::string& kind)
{
    const auto start =
        pictavo_bench::IdleWatch::Clock::now() -
        std::chrono::duration_cast<pictavo_bench::IdleWatch::Clock::duration>(
            std::chrono::duration<double, std::milli>(MonotonicMs() - spawnedAtMs));
    pictavo_bench::IdleWatch watch(start, [](double idleMs) {
        std::printf("%f\n", idleMs);
        std::fflush(stdout);
        // The figure is taken; closing the program properly is not what is measured.
        _exit(idleMs < 0 ? 1 : 0);
    });
    const bool oldPath = kind == "old";
    wxApp::SetInitializerFunction(oldPath ? CreateOldPathApp : kind == "bare" ? CreateBareApp : CreateProgramApp);
    // As the program's main does.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    if (!oldPath) platform::PrepareToolkitStart();
    if (kind == "new") {
        BeginSplashDecode();
        platform::BeginFontConfigurationLoad();
    }
    return wxEntry(argc, argv);
}

void BM_LaunchToFirstIdle(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set: start-up not measured");
        return;
    }
    // One empty home for every start: the first start creates the default library, the
    // others open it, as the program's later starts do.
    pictavo_test::IsolateUserFolders();
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("the benchmark cannot find its own program");
        return;
    }
    std::vector<double> idle;
    for (auto _ : state) {
        char spawnedAt[64];
        std::snprintf(spawnedAt, sizeof spawnedAt, "%f", MonotonicMs());
        std::string out;
        if (!pictavo_bench::RunProgram({self, kChildFlag, spawnedAt, kKinds[state.range(0)]}, &out)) {
            state.SkipWithError("the program did not start or never became idle");
            return;
        }
        idle.push_back(std::strtod(out.c_str(), nullptr));
        state.SetIterationTime(idle.back() / 1000.0);
    }
    pictavo_bench::ReportIdleFigures(state, idle, "first_start_idle_ms");
}
BENCHMARK(BM_LaunchToFirstIdle)
    ->ArgName("kind")
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        char* childArgv[] = {argv[0], nullptr};
        int childArgc = 1;
        return RunChild(childArgc, childArgv, std::strtod(argv[2], nullptr), argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
