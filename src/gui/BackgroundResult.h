#pragma once
// One computation on a thread of its own whose result is handed to the window's thread.
// The worker queues the hand-over to this object, never to a window: the object waits for
// its worker before it goes, and the toolkit drops what is still queued to it then, so a
// window closed while the worker runs is never called back.
#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

template <typename T>
class BackgroundResult : public wxEvtHandler {
public:
    /// Gets the result on the window's thread; nothing when the work threw.
    using Done = std::function<void(std::optional<T>)>;

    BackgroundResult() = default;
    BackgroundResult(const BackgroundResult&) = delete;
    BackgroundResult& operator=(const BackgroundResult&) = delete;
    ~BackgroundResult() override { Cancel(); }

    /// Runs work on a new thread; done gets its result later on the window's thread, unless
    /// Cancel or another Start comes first. False, and nothing runs, when no thread can be
    /// had.
    bool Start(std::function<T()> work, Done done)
    {
        Cancel();
        stop_ = false;
        const std::uint64_t run = ++run_;
        done_ = std::move(done);
        try {
            worker_ = std::thread([this, run, work = std::move(work)] {
                auto result = std::make_shared<std::optional<T>>();
                try {
                    *result = work();
                } catch (...) {
                    result->reset();
                }
                CallAfter([this, run, result] { Deliver(run, std::move(*result)); });
            });
        } catch (const std::system_error&) {
            done_ = nullptr;
            return false;
        }
        running_ = true;
        return true;
    }

    /// Whether a result is on its way: started and not yet handed over or cancelled.
    bool Running() const { return running_; }

    /// For work that can end early: true (on any thread) once Cancel, a newer Start or the
    /// holder's end waits for it.
    bool StopRequested() const { return stop_.load(); }

    /// Asks the work to stop, waits for the worker and drops its result: done is not called.
    void Cancel()
    {
        ++run_;
        running_ = false;
        done_ = nullptr;
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }

private:
    void Deliver(std::uint64_t run, std::optional<T> result)
    {
        if (run != run_) return; // cancelled, or started anew since
        if (worker_.joinable()) worker_.join(); // its last act was queueing this call
        running_ = false;
        Done done = std::move(done_);
        done_ = nullptr;
        if (done) done(std::move(result));
    }

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::uint64_t run_ = 0;
    bool running_ = false;
    Done done_;
};
