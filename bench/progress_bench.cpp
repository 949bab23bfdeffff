// Per-event cost of the progress receiver. A scan posts one progress event per file,
// so a burst of 100,000 events must cost little each: the planner alone, and the
// whole receiver on a real window when a display is available.
#include "BenchToolkit.h"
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

/// One report of the mix a scan and the other workers send.
struct Report {
    JobKind kind;
    JobProgress progress;
};

std::vector<Report> Reports(int count, int only = -1)
{
    std::vector<Report> out;
    out.reserve(count);
    char buffer[160];
    for (int i = 0; i < count; ++i) {
        Report r{JobKind::ImageScan, {}};
        r.progress.percent = i * 100 / count;
        r.progress.elapsed = "00:00:01";
        r.progress.estimatedTotal = "00:00:10";
        r.progress.remaining = "00:00:09";
        switch (only >= 0 ? only : i % 4) {
        case 0: std::snprintf(buffer, sizeof buffer, "Scanning image %d of %d", i, count); break;
        case 1:
            r.kind = JobKind::UpdateScan;
            r.progress.counters = ScanCounters{i / 2, i / 100};
            std::snprintf(buffer, sizeof buffer, "updating file %d of %d | new files=%d | new folders=%d", i,
                          count, i / 2, i / 100);
            break;
        case 2:
            r.kind = JobKind::AudioCopy;
            r.progress.textHasPercent = true;
            std::snprintf(buffer, sizeof buffer, "Audio copy: %d/%d (%d%%)", i, count, i * 100 / count);
            break;
        default:
            r.kind = JobKind::ImageDelete;
            r.progress.textHasPercent = true;
            std::snprintf(buffer, sizeof buffer, "delete: %d/%d (%d%%)", i, count, i * 100 / count);
            break;
        }
        r.progress.text = buffer;
        out.push_back(std::move(r));
    }
    return out;
}

void BM_PlanProgress(benchmark::State& state)
{
    const std::vector<Report> reports = Reports(100000);
    std::size_t i = 0;
    for (auto _ : state) {
        const Report& r = reports[i++ % reports.size()];
        ProgressPlan plan = PlanProgress(r.kind, r.progress, true);
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanProgress);

/// The receiver as it was: every label text written as soon as it changes. Only the plan,
/// the labels and the gauge are kept (the status bar is left out), so this is a lower bound.
void RelabelEachEvent(PictavoBaseFrame* frame, const Report& report)
{
    const JobProgress& times = report.progress;
    const ProgressPlan plan = PlanProgress(report.kind, report.progress, true);
    const auto relabel = [](wxStaticText* label, const wxString& text) {
        if (label->GetLabel() != text) label->SetLabel(text);
    };
    if (plan.newFilesLabel)
        relabel(frame->m_totalFilesLabel, wxString::FromUTF8(NewFilesLabelText(*plan.newFilesLabel)));
    if (plan.foldersLabel)
        relabel(frame->m_totalFoldersLabel, wxString::FromUTF8(TotalFoldersLabelText(*plan.foldersLabel)));
    if (plan.gauge == ProgressGauge::Image && frame->m_imageGauge->GetValue() != plan.gaugeValue)
        frame->m_imageGauge->SetValue(plan.gaugeValue);
    if (plan.percentLabel)
        relabel(frame->m_percentCompletedLabel,
                wxString::FromUTF8(PercentCompleteLabelText(*plan.percentLabel)));
    if (plan.writeTimes) {
        relabel(frame->m_timeScanningValue, wxString::FromUTF8(times.elapsed));
        relabel(frame->m_estimatedTotalTimeValue, wxString::FromUTF8(times.estimatedTotal));
        relabel(frame->m_remainingTimeValue, wxString::FromUTF8(times.remaining));
    }
}

/// Queued progress events of a scan, processed by the window's receiver (range(2) == 0), or
/// by the relabel-on-every-change path the receiver replaced (range(2) == 1).
void BM_ReceiverBurst(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("progress_bench")) {
        state.SkipWithError("no display");
        return;
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages(); // every page, as the tests and figures expect them
    frame->Show();
    frame->Parts().Scan().Session().SetActive(true);
    const int kBurst = static_cast<int>(state.range(1));
    // An update scan's step carries its counters beside its text, as the scan sends them.
    const std::vector<Report> reports = Reports(kBurst, static_cast<int>(state.range(0)));
    const bool relabelEachEvent = state.range(2) == 1;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            if (relabelEachEvent) {
                RelabelEachEvent(frame, reports[i]);
                continue;
            }
            JobProgressEvent ev(EVT_WORKER_PROGRESS, reports[i].kind, reports[i].progress);
            frame->GetEventHandler()->ProcessEvent(ev);
        }
        wxTheApp->ProcessPendingEvents();
        // The texts still waiting for their interval land now, inside the timed burst.
        frame->Parts().Status().PacingTimer().Notify();
        frame->SetControlsBusy(false);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    // Seconds per event (printed with its SI prefix, e.g. "2.1us").
    state.counters["time_per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBurst),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    frame->Parts().Scan().Session().SetActive(false);
    frame->Destroy();
    for (int i = 0; i < 20; ++i) wxTheApp->ProcessPendingEvents();
}
// Arguments: message kind (-1 the mix, 0 image scan, 1 update scan, 2 audio copy, 3 image
// delete), the burst size, and 1 for the relabel-on-every-change path.
BENCHMARK(BM_ReceiverBurst)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"kind", "events", "relabel_each"})
    ->Args({-1, 100000, 0})
    ->Args({0, 20000, 0})
    ->Args({1, 20000, 0})
    ->Args({2, 20000, 0})
    ->Args({3, 20000, 0})
    ->Args({-1, 100000, 1})
    ->Args({1, 20000, 1});

} // namespace
