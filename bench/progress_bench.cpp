// Per-event cost of the progress receiver. A scan posts one progress event per file,
// so a burst of 100,000 events must cost little each: the classifier alone, and the
// whole receiver on a real window when a display is available.
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ProgressRules.h"
#include "threads/BaseWorkerThread.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// The mix of texts a scan and the other workers send.
std::vector<std::string> Messages(int count, int only = -1)
{
    std::vector<std::string> out;
    out.reserve(count);
    char buffer[160];
    for (int i = 0; i < count; ++i) {
        switch (only >= 0 ? only : i % 4) {
        case 0: std::snprintf(buffer, sizeof buffer, "Scanning image %d of %d", i, count); break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "updating file %d of %d | new files=%d | new folders=%d", i,
                          count, i / 2, i / 100);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "Audio copy: %d/%d (%d%%)", i, count, i * 100 / count);
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "delete: %d/%d (%d%%)", i, count, i * 100 / count);
            break;
        }
        out.emplace_back(buffer);
    }
    return out;
}

void BM_ClassifyProgress(benchmark::State& state)
{
    const std::vector<std::string> messages = Messages(100000);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& m = messages[i++ % messages.size()];
        ProgressPlan plan = PlanProgress(static_cast<int>(i % 101), m, true);
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyProgress);

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

/// Starts the toolkit once when a display is present; false otherwise.
bool ToolkitReady()
{
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    if (!std::getenv("DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "progress_bench";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new BenchApp);
    wxDisableAsserts();
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::EnableLogging(false);
    ready = 1;
    return true;
}

/// 100,000 queued progress events of an image scan, processed by the window's receiver.
void BM_ReceiverBurst(benchmark::State& state)
{
    if (!ToolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string base = std::filesystem::temp_directory_path().string() + "/progress_bench";
    databaseFolder = base + "/database";
    std::filesystem::create_directories(databaseFolder);

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->Show();
    frame->imageScanActive = true;
    const int kBurst = static_cast<int>(state.range(1));
    const std::vector<std::string> texts = Messages(kBurst, static_cast<int>(state.range(0)));
    std::vector<wxString> messages;
    messages.reserve(texts.size());
    for (const auto& t : texts) messages.push_back(wxString::FromUTF8(t));

    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            wxThreadEvent ev(EVT_WORKER_PROGRESS, wxID_ANY);
            ev.SetInt(i * 100 / kBurst);
            ev.SetString(messages[i]);
            ev.SetPayload(ProgressTimes{"00:00:01", "00:00:10", "00:00:09"});
            frame->GetEventHandler()->ProcessEvent(ev);
        }
        wxTheApp->ProcessPendingEvents();
        frame->SetControlsBusy(false);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["ns_per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBurst),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    frame->imageScanActive = false;
    frame->Destroy();
    for (int i = 0; i < 20; ++i) wxTheApp->ProcessPendingEvents();
}
// Arguments: message kind (-1 the mix, 0 image scan, 1 update scan, 2 audio copy, 3 image
// delete) and the burst size.
BENCHMARK(BM_ReceiverBurst)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Args({-1, 100000})
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->Args({2, 20000})
    ->Args({3, 20000});

} // namespace
