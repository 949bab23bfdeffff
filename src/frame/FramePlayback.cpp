// The check that refuses playback while a scan or copy runs. The transport itself is the
// playback controller's (audio/PlaybackController.cpp).
#include "frame/PictavoBaseFrame.h"

bool PictavoBaseFrame::IsAnyWorkerRunning() const
{
    return WorkerSet::IsAlive(workers.imageScanThread) || audioLibrary_->AudioScanRunning() ||
           audioLibrary_->CopyRunning();
}
