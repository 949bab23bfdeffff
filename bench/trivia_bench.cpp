// Speed of a trivia generation run: 500 full-HD slides over a background picture.
#include "support/TestEnv.h"
#include "trivia/TriviaRender.h"
#include "trivia/TriviaRun.h"
#include "trivia/TriviaSettings.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exists only to give the toolkit an application object; main starts and ends it by hand and no
// event loop is run.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Draws nothing and answers true to each update, so the figures hold no dialog cost.
class SilentProgress : public TriviaProgress {
public:
    void Begin(const std::string&, int) override {}
    bool Update(int, const std::string&) override { return true; }
    void End() override {}
};

std::string MakeBackground(const pictavo_test::TempDir& dir)
{
    // A photo-sized picture that has to be scaled to the slide size.
    wxImage img(2400, 1600);
    unsigned char* d = img.GetData();
    for (int y = 0; y < 1600; ++y)
        for (int x = 0; x < 2400; ++x) {
            // Three bytes per pixel, rows without padding: pixel (10, 2) starts at 3 * (2 * 2400 +
            // 10) = 14430.
            unsigned char* p = d + 3 * (size_t(y) * 2400 + x);
            // The divisors keep each channel within a byte: the largest values are 239, 228 and
            // 249, so no gradient wraps.
            p[0] = static_cast<unsigned char>(x / 10);
            p[1] = static_cast<unsigned char>(y / 7);
            p[2] = static_cast<unsigned char>((x + y) / 16);
        }
    const std::string path = dir.file("background.jpg");
    // Needs the JPEG handler, which main registers before the benchmarks run.
    img.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
    return path;
}

TriviaSettings BenchSettings(const std::string& background)
{
    TriviaSettings s;
    s.backgroundImage = background;
    s.maxEntries = 500;
    s.bgPercent = 1; // 495 entries + 5 blanks = 500 slides
    // The running number makes each entry's text different.
    for (int i = 0; i < 495; ++i)
        s.entries.push_back("Science\nQuestion " + std::to_string(i + 1) +
                            ": which planet has the largest number of known moons, "
                            "and how many were confirmed by the end of last year?");
    return s;
}

// Argument: encoding threads (1: each slide drawn, encoded and written in turn on one thread,
// as runs used to be; 0: the default, every hardware thread).
void BM_GenerateTriviaRun500(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    const std::string background = MakeBackground(dir);
    TriviaSettings s = BenchSettings(background);
    SetTriviaEncodeThreads(static_cast<std::size_t>(state.range(0)));
    int run = 0;
    int saved = 0;
    for (auto _ : state) {
        SilentProgress progress;
        // A fresh folder per pass (out0, out1, ...) keeps one run's files apart from another's.
        const TriviaRunOutcome out =
            RunTriviaGeneration(s, dir.file("out" + std::to_string(run++)), "trivia-${num}.png", progress);
        saved = out.saved;
    }
    // Back to the default before the next benchmark, and before the thread count is read below:
    // for argument 0 the counter then reports the number the default resolves to.
    SetTriviaEncodeThreads(0);
    state.counters["slides"] = saved;
    state.counters["threads"] =
        static_cast<double>(state.range(0) > 0 ? state.range(0) : TriviaEncodeThreads());
    // A rate counter is divided by the elapsed time, so 500 slides in 10 seconds show as 50. The
    // product assumes that each pass saves as many slides as the last one.
    state.counters["slides_per_s"] =
        benchmark::Counter(static_cast<double>(saved) * state.iterations(), benchmark::Counter::kIsRate);
}
// Wall time, because the main thread's CPU time would leave out the work of the encoding threads.
BENCHMARK(BM_GenerateTriviaRun500)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The run as the user starts it: every hardware thread encoding, the progress dialog moved and
// repainted after each slide.
void BM_GenerateTriviaRun500WithDialog(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    TriviaSettings s = BenchSettings(MakeBackground(dir));
    int run = 0;
    int saved = 0;
    for (auto _ : state) {
        // Made inside the timed loop, so creating and destroying the dialog counts too.
        auto progress = MakeTriviaProgressDialog(nullptr);
        const TriviaRunOutcome out =
            RunTriviaGeneration(s, dir.file("dlg" + std::to_string(run++)), "trivia-${num}.png", *progress);
        saved = out.saved;
    }
    state.counters["slides"] = saved;
    state.counters["slides_per_s"] =
        benchmark::Counter(static_cast<double>(saved) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateTriviaRun500WithDialog)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The cache outlives the iterations, and background_loads shows how often the picture was really
// loaded.
void BM_RenderSlideWithCachedBackground(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    TriviaSettings s = BenchSettings(MakeBackground(dir));
    TriviaBackground cache;
    int i = 0;
    for (auto _ : state) {
        // The index wraps, so slide 495 takes entry 0 again while i keeps growing; 495 must not
        // exceed the number of entries BenchSettings makes.
        wxBitmap slide = RenderTriviaImage(s, s.entries[size_t(i % 495)], i, false, &cache);
        benchmark::DoNotOptimize(slide);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["background_loads"] = cache.LoadCount();
}
BENCHMARK(BM_RenderSlideWithCachedBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws the same entries in the same order as the cached benchmark, so the difference in time is
// what the cache saves.
void BM_RenderSlideReloadingBackground(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    TriviaSettings s = BenchSettings(MakeBackground(dir));
    int i = 0;
    for (auto _ : state) {
        wxBitmap slide = RenderTriviaImage(s, s.entries[size_t(i % 495)], i, false); // no cache
        benchmark::DoNotOptimize(slide);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderSlideReloadingBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Registers BenchApp without generating a main, which leaves the one below free to check the
// display first.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("trivia_bench skipped: slides are drawn through the toolkit, which needs a "
                    "display (set DISPLAY, e.g. run under Xvfb).\n");
        // Zero, so a machine without a display counts as skipped and not as failed.
        return 0;
    }
    pictavo_test::IsolateUserFolders();
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the toolkit on display %s\n", display);
        return 1;
    }
    // wxEntryStart creates the application object but does not call its OnInit.
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Pairs with the CallOnInit above; it must come before the cleanup, which deletes the
    // application object.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
