#include "threads/WorkerSet.h"

#include "gui/BackgroundResult.h"
#include "threads/BaseWorkerThread.h"

namespace {

/// Asks a running worker to end (it sees the request through its deletion test).
void AskToEnd(BaseWorkerThread* worker)
{
    if (worker && worker->IsRunning()) worker->Delete();
}

} // namespace

WorkerSet::~WorkerSet()
{
    EndAllWorkers();
}

std::array<BaseWorkerThread**, 1> WorkerSet::Slots()
{
    return {&imageScanThread};
}

bool WorkerSet::IsAlive(const BaseWorkerThread* worker)
{
    return worker && worker->IsRunning();
}

void WorkerSet::Release(BaseWorkerThread*& slot)
{
    if (!slot) return;
    slot->Wait();
    delete slot;
    slot = nullptr;
}

void WorkerSet::TrackWorker(long taskCode, BaseWorkerThread* worker)
{
    if (worker) tracked_.push_back({taskCode, worker});
}

void WorkerSet::ReleaseTrackedWorker(long taskCode)
{
    // The worker that sent the completion may still be returning from its thread
    // function: prefer one that has ended, else the oldest of that kind.
    auto chosen = tracked_.end();
    for (auto it = tracked_.begin(); it != tracked_.end(); ++it) {
        if (it->taskCode != taskCode) continue;
        if (chosen == tracked_.end()) chosen = it;
        if (!it->worker->IsRunning()) {
            chosen = it;
            break;
        }
    }
    if (chosen == tracked_.end()) return;
    BaseWorkerThread* worker = chosen->worker;
    tracked_.erase(chosen);
    Release(worker);
}

std::size_t WorkerSet::TrackedWorkerCount() const
{
    std::size_t count = tracked_.size();
    for (const JobHandle* job : jobs_)
        if (job->Running()) ++count;
    return count;
}

void WorkerSet::TrackJob(JobHandle& job)
{
    jobs_.push_back(&job);
}

BaseWorkerThread* WorkerSet::FindTrackedWorker(long taskCode, bool runningOnly) const
{
    for (const auto& tracked : tracked_)
        if (tracked.taskCode == taskCode && (!runningOnly || IsAlive(tracked.worker))) return tracked.worker;
    return nullptr;
}

bool WorkerSet::AnyRunning() const
{
    if (IsAlive(imageScanThread)) return true;
    for (const auto& tracked : tracked_)
        if (IsAlive(tracked.worker)) return true;
    for (const JobHandle* job : jobs_)
        if (job->WorkerAlive()) return true;
    return false;
}

void WorkerSet::AskAllToEnd()
{
    for (BaseWorkerThread** held : Slots()) {
        if (!*held) continue;
        if ((*held)->IsRunning())
            AskToEnd(*held); // the slot stays set for the reaping
        else
            Release(*held);
    }
    for (auto& tracked : tracked_) AskToEnd(tracked.worker);
    for (JobHandle* job : jobs_) job->AskToEnd();
}

bool WorkerSet::ReapFinishedWorkers()
{
    if (AnyRunning()) return false;
    for (BaseWorkerThread** held : Slots()) Release(*held);
    for (auto& tracked : tracked_) Release(tracked.worker);
    tracked_.clear();
    for (JobHandle* job : jobs_) job->Cancel(); // ended: only a result still queued is dropped
    return true;
}

void WorkerSet::EndAllWorkers()
{
    for (BaseWorkerThread** held : Slots()) {
        AskToEnd(*held);
        Release(*held);
    }
    for (auto& tracked : tracked_) {
        AskToEnd(tracked.worker);
        Release(tracked.worker);
    }
    tracked_.clear();
    for (JobHandle* job : jobs_) job->Cancel();
    jobs_.clear(); // the jobs may go before this set
}
