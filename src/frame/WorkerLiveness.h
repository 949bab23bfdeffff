#pragma once
// The window's one test of whether a worker still runs.

#include "threads/BaseWorkerThread.h"

/// Whether the worker exists and its thread has not ended yet.
inline bool IsAlive(const BaseWorkerThread* worker)
{
    return worker && worker->IsRunning();
}
