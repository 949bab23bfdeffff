#pragma once
// What the start-up benchmarks share: how soon the window's thread answers, and the steps
// start-up took before it was trimmed.
#include "frame/PictavoBaseFrame.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pictavo_bench {

/// Adds back to a window being opened what start-up did before it was trimmed: a second
/// settings load (every font and colour applied again, every page laid out again), the
/// theme's animations from the first frame, and a second fit of the shown window with a
/// forced paint.
inline void ReplayOldStartSteps(PictavoBaseFrame* frame)
{
    frame->ApplySettingsToWindow();
    frame->StartupAnimations().Resume();
    frame->CallAfter([frame] {
        frame->Sizing().FitToPages();
        frame->Refresh(true);
        frame->Update();
    });
}

/// The figures of a run of starts, in milliseconds to idle: their median under
/// "median_idle_ms" (on a shared machine one late ping moves a single start by a whole
/// quiet period, so the median says more than the mean) and the first start under
/// firstName (it also pays for the toolkit's caches, as a real start of the program does).
inline void ReportIdleFigures(benchmark::State& state, const std::vector<double>& idle, const char* firstName)
{
    std::vector<double> sorted = idle;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_idle_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters[firstName] = idle.empty() ? 0.0 : idle.front();
}

/// Watches how soon the window's thread answers: a ping is a call queued to the thread,
/// answered when the thread comes back to its event loop. The thread counts as idle from
/// the first ping answered within kAnswer after which every ping is, for kQuiet: a click
/// at that moment would be served at once. Until the application object exists no ping
/// can be sent, and the thread counts as busy.
class IdleWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kAnswer = std::chrono::milliseconds(10);
    static constexpr auto kQuiet = std::chrono::milliseconds(150);
    static constexpr auto kGiveUp = std::chrono::seconds(10);

    /// done runs on the watching thread with the milliseconds from start to idle, or a
    /// negative figure when the thread never became idle.
    IdleWatch(Clock::time_point start, std::function<void(double)> done)
        : start_(start), done_(std::move(done)), thread_([this] { Run(); })
    {
    }
    ~IdleWatch() { thread_.join(); }
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    /// Milliseconds from start to idle; negative when the thread never became idle.
    double IdleAfterMs() const { return idleMs_; }

private:
    bool TimeLeft() const { return Clock::now() - start_ < kGiveUp; }

    void Run()
    {
        while (!wxTheApp && TimeLeft()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool quiet = false;
        Clock::time_point quietSince;
        while (TimeLeft()) {
            const Clock::time_point sent = Clock::now();
            auto answered = std::make_shared<std::atomic<bool>>(false);
            wxTheApp->CallAfter([answered] { answered->store(true); });
            while (!answered->load() && TimeLeft()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            const Clock::time_point got = Clock::now();
            if (got - sent <= kAnswer) {
                if (!quiet) quietSince = sent;
                quiet = true;
                if (got - quietSince >= kQuiet) {
                    idleMs_ = std::chrono::duration<double, std::milli>(quietSince - start_).count();
                    break;
                }
            } else {
                quiet = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done_(idleMs_);
    }

    Clock::time_point start_;
    std::function<void(double)> done_;
    std::atomic<double> idleMs_{-1};
    std::thread thread_;
};

} // namespace pictavo_bench
