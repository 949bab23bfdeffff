// The check that refuses playback while a scan or copy runs. The transport itself is the
// playback controller's (audio/PlaybackController.cpp).
#include "frame/PictavoBaseFrame.h"

bool PictavoBaseFrame::IsAnyWorkerRunning() const
{
    return scan_->ScanWorkerRunning() || audioLibrary_->AudioScanRunning() ||
           audioLibrary_->CopyRunning();
}
