#pragma once
#include "audio/AudioDelete.h"
#include "threads/BaseWorkerThread.h"

#include <atomic>

class DatabaseManager;

/// Moves songs to the audio trash in batches off the window's thread; reports "ADUD"
/// progress and one completion whose payload tells a cancelled or failing run apart.
class AudioDeleteWorkerThread : public BaseWorkerThread {
public:
    AudioDeleteWorkerThread(wxEvtHandler* handler, DatabaseManager* db, AudioDeleteRequest request);

protected:
    ExitCode Entry() override;

private:
    DatabaseManager* db;
    AudioDeleteRequest request;
    std::atomic<bool> cancelRequested{false};
};
