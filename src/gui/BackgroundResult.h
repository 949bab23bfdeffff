#pragma once
// One computation on a thread of its own whose result is handed to the window's thread.
// The worker queues the hand-over to this object, never to a window: the object waits for
// its worker before it goes, and the toolkit drops what is still queued to it then, so a
// window closed while the worker runs is never called back.
// A job that reports progress or can be cancelled gets a JobControl: its reports reach the
// window's thread in the order made, all before the result, and none after a Cancel.
#include "core/JobProgress.h"

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

/// What the window's shutdown sees of a piece of background work.
class JobHandle {
public:
    virtual ~JobHandle() = default;
    /// Whether its result is on its way: started and not yet handed over or cancelled.
    virtual bool Running() const = 0;
    /// Whether its thread still computes.
    virtual bool WorkerAlive() const = 0;
    /// Tells the work that its holder is going away (JobControl::Ending); the result still comes.
    virtual void AskToEnd() = 0;
    /// Waits for the work and drops its result.
    virtual void Cancel() = 0;
};

template <typename T>
class BackgroundResult : public wxEvtHandler, public JobHandle {
public:
    /// Gets the result on the window's thread; nothing when the work threw.
    using Done = std::function<void(std::optional<T>)>;
    /// Gets each progress report on the window's thread.
    using Progress = std::function<void(const JobProgress&)>;

    BackgroundResult() = default;
    BackgroundResult(const BackgroundResult&) = delete;
    BackgroundResult& operator=(const BackgroundResult&) = delete;
    ~BackgroundResult() override { Cancel(); }

    /// Runs work on a new thread; done gets its result later on the window's thread, unless
    /// Cancel or another Start comes first. False, and nothing runs, when no thread can be
    /// had.
    bool Start(std::function<T()> work, Done done)
    {
        return Start([work = std::move(work)](JobControl&) { return work(); }, std::move(done), nullptr);
    }

    /// As above, for work that reports progress (to progress) and looks at its cancel requests.
    bool Start(std::function<T(JobControl&)> work, Done done, Progress progress)
    {
        Cancel();
        stop_ = false;
        cancelRequested_ = false;
        ending_ = false;
        const std::uint64_t run = ++run_;
        done_ = std::move(done);
        progress_ = std::move(progress);
        workerAlive_ = true;
        try {
            worker_ = std::thread([this, run, work = std::move(work)] {
                auto result = std::make_shared<std::optional<T>>();
                Control control(*this, run);
                try {
                    *result = work(control);
                } catch (...) {
                    result->reset();
                }
                CallAfter([this, run, result] { Deliver(run, std::move(*result)); });
                workerAlive_ = false;
            });
        } catch (const std::system_error&) {
            workerAlive_ = false;
            done_ = nullptr;
            progress_ = nullptr;
            return false;
        }
        running_ = true;
        return true;
    }

    bool Running() const override { return running_; }
    bool WorkerAlive() const override { return workerAlive_.load(); }

    /// For work that can end early: true (on any thread) once Cancel, a newer Start or the
    /// holder's end waits for it.
    bool StopRequested() const { return stop_.load(); }

    /// Asks the work to stop (JobControl::Cancelled); its result still comes, with whatever
    /// it did before it stopped. False when nothing runs.
    bool RequestCancel()
    {
        if (!running_) return false;
        cancelRequested_ = true;
        return true;
    }

    void AskToEnd() override { ending_ = true; }

    /// Asks the work to stop, waits for the worker and drops its result: done is not called.
    void Cancel() override
    {
        ++run_;
        running_ = false;
        done_ = nullptr;
        progress_ = nullptr;
        stop_ = true;
        ending_ = true;
        if (worker_.joinable()) worker_.join();
        workerAlive_ = false;
    }

private:
    class Control : public JobControl {
    public:
        Control(BackgroundResult& owner, std::uint64_t run) : owner_(owner), run_(run) {}
        bool Cancelled() const override { return owner_.cancelRequested_.load(); }
        bool Ending() const override { return owner_.ending_.load(); }
        void Report(const JobProgress& progress) override
        {
            BackgroundResult* owner = &owner_;
            const std::uint64_t run = run_;
            owner_.CallAfter([owner, run, progress] { owner->DeliverProgress(run, progress); });
        }

    private:
        BackgroundResult& owner_;
        std::uint64_t run_;
    };

    void DeliverProgress(std::uint64_t run, const JobProgress& progress)
    {
        if (run != run_ || !progress_) return; // cancelled, or started anew since
        progress_(progress);
    }

    void Deliver(std::uint64_t run, std::optional<T> result)
    {
        if (run != run_) return; // cancelled, or started anew since
        if (worker_.joinable()) worker_.join(); // its last act was queueing this call
        running_ = false;
        Done done = std::move(done_);
        done_ = nullptr;
        progress_ = nullptr;
        if (done) done(std::move(result));
    }

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> ending_{false};
    std::atomic<bool> workerAlive_{false};
    std::uint64_t run_ = 0;
    bool running_ = false;
    Done done_;
    Progress progress_;
};
