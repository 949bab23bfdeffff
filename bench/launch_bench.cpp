// From starting the program to its window's thread being idle, with an empty library:
// each sample is a new process running the program's own application object, so the
// loading of the program and its libraries, the toolkit's start, the splash screen, the
// default library's creation, the window and its first paint are all counted. Needs a
// display. The argument "kind" picks what a start runs: 0 the program; 1 the program with
// what start-up did before it was trimmed added back (the toolkit's OpenGL probe, a second
// settings load, the theme's animations from the first frame and a second fit of the shown
// window with a forced paint; the settings load comes right after the window is shown,
// since the program's own start-up cannot be entered earlier); 2 a bare toolkit window
// in this same program, the floor under any start; 3 the floor under this program's start:
// a window of the first page's controls (the generated view), styled as the program styles
// it, with the toolkit choices the program makes at start (no OpenGL probe, the theme's
// animations paused, no update-UI events, the font configuration loaded while the toolkit
// starts) and nothing else: no settings file, library, audio, scan or splash. Every kind
// also reports its median against the floor ("x_floor") and the bare window ("x_bare")
// when those ran before it, and the program ends with a line giving the same ratios.
#include "StartupSupport.h"

#include "BenchSupport.h"
#include "ScreenReader.h"
#include "app/PictavoApp.h"
#include "app/Startup.h"
#include "core/FontLimits.h"
#include "core/Settings.h"
#include "dialogs/FontColourDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "gui/BaseFrame.h"
#include "platform/FontWarmUp.h"
#include "platform/StartupAnimations.h"
#include "platform/ToolkitStart.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kChildFlag = "--pictavo-launch-child";
/// What a start runs, by the benchmark's argument.
constexpr const char* kKinds[] = {"new", "old", "bare", "floor"};
constexpr int kBare = 2;
constexpr int kFloor = 3;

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

/// Calls visit for every window inside root, root itself excluded.
template <typename Visit>
void ForEachDescendant(wxWindow* root, Visit visit)
{
    for (wxWindow* child : root->GetChildren()) {
        visit(child);
        ForEachDescendant(child, visit);
    }
}

/// Styles the generated view as the program's settings style it in an empty home: the
/// labels' font on every control but the tree (which has its own), set on a label without
/// resizing it since the window is laid out once it is complete; the labels' colour on
/// labels, buttons and check boxes; the tree's font and colours; the panels' and the tabs'
/// backgrounds.
void StyleLikeTheProgram(BaseFrame* frame)
{
    const Settings s; // what an empty home starts with
    const wxFont labels = FontFromSetting(s.font, LabelFontSizeShown(s.fontSize));
    const wxColour text = ColourFromSetting(s.labelsFontColor);
    const wxColour panels = ColourFromSetting(s.panelBgColor);
    frame->Freeze();
    frame->SetFont(labels);
    ForEachDescendant(frame, [&](wxWindow* w) {
        if (w == frame->m_imageTree) return;
        auto* label = dynamic_cast<wxStaticText*>(w);
        if (label && label->GetContainingSizer() && !label->HasFlag(wxST_NO_AUTORESIZE)) {
            label->SetWindowStyleFlag(label->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
            label->SetFont(labels);
            label->SetWindowStyleFlag(label->GetWindowStyleFlag() & ~wxST_NO_AUTORESIZE);
            label->InvalidateBestSize();
        } else {
            w->SetFont(labels);
        }
        if (label || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w)) w->SetForegroundColour(text);
        if (dynamic_cast<wxPanel*>(w)) w->SetBackgroundColour(panels);
    });
    for (size_t i = 0; i < frame->m_notebook->GetPageCount(); ++i)
        frame->m_notebook->GetPage(i)->SetBackgroundColour(ColourFromSetting(s.tabsBgColor));
    frame->m_imageTree->SetFont(FontFromSetting(s.treeFont, s.treeFontSize));
    frame->m_imageTree->SetForegroundColour(ColourFromSetting(s.treeFontColor));
    frame->m_imageTree->SetBackgroundColour(ColourFromSetting(s.treeBgColor));
    frame->m_imagePreview->SetBackgroundColour(ColourFromSetting(s.treeBgColor));
    frame->Thaw();
}

/// The floor under the program's start: its first page, styled, fitted once, shown.
class FloorApp : public wxApp {
public:
    bool OnInit() override
    {
        platform::EndToolkitStart();
        wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
        animations_ = std::make_unique<platform::StartupAnimationPause>();
        auto* frame = new BaseFrame(nullptr, wxID_ANY, "Pictavo", wxDefaultPosition, kWindowOpeningSize);
        StyleLikeTheProgram(frame);
        frame->Layout();
        const wxSize need = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
        frame->SetMinSize(need);
        frame->SetSize(wxSize(std::max(need.x, kWindowOpeningSize.x), std::max(need.y, kWindowOpeningSize.y)));
        frame->Centre(wxBOTH);
        frame->Show(true);
        return true;
    }

private:
    std::unique_ptr<platform::StartupAnimationPause> animations_;
};

wxAppConsole* CreateBareApp() { return new BareApp; }
wxAppConsole* CreateFloorApp() { return new FloorApp; }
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
    wxApp::SetInitializerFunction(oldPath           ? CreateOldPathApp
                                  : kind == "bare"  ? CreateBareApp
                                  : kind == "floor" ? CreateFloorApp
                                                    : CreateProgramApp);
    // As the program's main does.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    if (!oldPath) platform::PrepareToolkitStart();
    if (kind == "new") BeginSplashDecode();
    if (kind == "new" || kind == "floor") platform::BeginFontConfigurationLoad();
    return wxEntry(argc, argv);
}

/// The median start of each kind run so far, by its argument.
std::map<int, double>& MedianOfKind()
{
    static std::map<int, double> medians;
    return medians;
}

/// A kind's median over the floor's and the bare window's, where those have run.
void ReportRatios(benchmark::State& state, double median)
{
    const int kind = static_cast<int>(state.range(0));
    MedianOfKind()[kind] = median;
    for (const auto& [under, name] : {std::pair<int, const char*>{kFloor, "x_floor"}, {kBare, "x_bare"}}) {
        const auto found = MedianOfKind().find(under);
        if (under != kind && found != MedianOfKind().end() && found->second > 0)
            state.counters[name] = median / found->second;
    }
}

/// The ratios the start-up goal is stated in, in one line: the program over the floor and
/// the floor over the bare window.
void PrintRatios()
{
    const std::map<int, double>& m = MedianOfKind();
    if (!m.count(0) || !m.count(kFloor) || !m.count(kBare)) return;
    std::printf("launch medians: program %.1f ms, floor %.1f ms, bare %.1f ms; program / floor %.2f, "
                "floor / bare %.2f\n",
                m.at(0), m.at(kFloor), m.at(kBare), m.at(0) / m.at(kFloor), m.at(kFloor) / m.at(kBare));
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
    ReportRatios(state, state.counters["median_idle_ms"]);
}
BENCHMARK(BM_LaunchToFirstIdle)
    ->ArgName("kind")
    ->Arg(kBare)
    ->Arg(kFloor)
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
    // The starts inherit the mode: a screen reader's bus and reader, or the bridge off.
    std::string why;
    if (!pictavo_bench::ScreenReaderRun::Prepare(why)) {
        std::fprintf(stderr, "launch_bench: screen-reader mode asked for, not started: %s\n", why.c_str());
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    if (const pictavo_bench::ScreenReaderRun* reader = pictavo_bench::ScreenReaderRun::Active())
        std::printf("screen reader: %llu events heard, %llu reads over all starts\n",
                    static_cast<unsigned long long>(reader->Events()),
                    static_cast<unsigned long long>(reader->Reads()));
    benchmark::Shutdown();
    return 0;
}
