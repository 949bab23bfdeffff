#pragma once
// The workers the main window holds: one named slot for the worker a feature keeps (image
// or update scan), a registry of any others under the task code of their completion, and
// the jobs that hand their typed result over themselves (image delete, audio scan, audio
// delete, audio copy, slide copy, update check). Workers queue their events to the
// window, so none may outlive it: the window ends them through this set when it closes.
//
// Everything here belongs to the user-interface thread.

#include <array>
#include <cstddef>
#include <vector>

class BaseWorkerThread;
class JobHandle;

class WorkerSet {
public:
    WorkerSet() = default;
    WorkerSet(const WorkerSet&) = delete;
    WorkerSet& operator=(const WorkerSet&) = delete;
    /// Ends whatever is still held (nothing, once the window has ended its workers).
    ~WorkerSet();

    // Held as the base class: the window only asks them to end, waits and deletes; a
    // feature casts to its own type.
    BaseWorkerThread* imageScanThread = nullptr;

    /// Registers a started worker under the task code of its completion event.
    void TrackWorker(long taskCode, BaseWorkerThread* worker);
    /// In the completion branch of taskCode: waits for the worker that finished and deletes it.
    void ReleaseTrackedWorker(long taskCode);
    /// The oldest registered worker of taskCode (with runningOnly, the oldest that still
    /// runs); null when there is none.
    BaseWorkerThread* FindTrackedWorker(long taskCode, bool runningOnly = false) const;
    /// Whether a registered worker of that kind is held (running, or awaiting its completion).
    bool HoldsTracked(long taskCode) const { return FindTrackedWorker(taskCode) != nullptr; }
    /// Number of registered workers (running or not yet released) and of running jobs.
    std::size_t TrackedWorkerCount() const;

    /// Registers a job for the whole life of the set (or until EndAllWorkers): the shutdown
    /// asks it to end and waits for it like for a worker. A job that cannot end early (the
    /// update check) is simply waited for.
    void TrackJob(JobHandle& job);

    /// Whether a worker exists and runs.
    static bool IsAlive(const BaseWorkerThread* worker);
    /// Waits for a held worker, deletes it and clears its slot (nothing for an empty slot).
    static void Release(BaseWorkerThread*& slot);

    /// Whether any held or registered worker runs.
    bool AnyRunning() const;
    /// The start of a shutdown: asks every running worker and job to end and releases the
    /// held workers that ended. The slots of running workers stay set for ReapFinishedWorkers.
    void AskAllToEnd();
    /// True when no worker runs any more; each one is then waited for and deleted.
    bool ReapFinishedWorkers();
    /// Asks every worker to end, waits for it and deletes it.
    void EndAllWorkers();

private:
    struct TrackedWorker {
        long taskCode;
        BaseWorkerThread* worker;
    };
    std::vector<TrackedWorker> tracked_;
    std::vector<JobHandle*> jobs_;

    /// The held slots. (The playback job is its controller's, ended before these.)
    std::array<BaseWorkerThread**, 1> Slots();
};
