// The receivers of worker events: progress and completion. The completion
// receiver below releases every worker and resets the busy state; the
// feature-specific branches (scan batches, deletes, update answers) are
// filled in by their features.
#include "frame/PictavoBaseFrame.h"

#include "threads/BaseWorkerThread.h"

namespace {

/// Waits for a held worker that has finished, deletes it and clears the pointer.
void ReleaseHeld(BaseWorkerThread*& worker)
{
    if (!worker) return;
    worker->Wait();
    delete worker;
    worker = nullptr;
}

} // namespace

void PictavoBaseFrame::OnWorkerProgress(wxThreadEvent& event)
{
    const int percent = event.GetInt();
    if (m_imageGauge && percent >= 0 && percent <= m_imageGauge->GetRange())
        m_imageGauge->SetValue(percent);
}

void PictavoBaseFrame::OnWorkerCompleted(wxThreadEvent& event)
{
    const long code = event.GetExtraLong();
    switch (code) {
    case WorkerTaskCode::UpdateCheck:
        updateCheckTimer.Stop();
        if (updateCheckProgress) {
            updateCheckProgress->Destroy();
            updateCheckProgress = nullptr;
        }
        ReleaseHeld(updateCheckThread);
        return;
    case WorkerTaskCode::AudioCopy:
        if (m_audioGauge) m_audioGauge->SetValue(0);
        ReleaseHeld(audioCopyThread);
        SetStatusText(_("Audio copy complete."), 0);
        return;
    case WorkerTaskCode::PlaybackFinished:
        if (event.GetPayload<std::uint64_t>() != PlaybackRunId.load()) return;
        if (m_audioGauge) m_audioGauge->SetValue(0);
        ReleaseHeld(playbackThread);
        isPlaying = false;
        isPaused = false;
        return;
    case WorkerTaskCode::SlideCopy:
    case WorkerTaskCode::ImageDelete:
    case WorkerTaskCode::AudioDelete:
        ReleaseTrackedWorker(code);
        if (code == WorkerTaskCode::ImageDelete) SetControlsBusy(false);
        if (code == WorkerTaskCode::AudioDelete) {
            if (m_audioGauge) m_audioGauge->SetValue(0);
        } else if (m_imageGauge) {
            m_imageGauge->SetValue(0);
        }
        return;
    case WorkerTaskCode::ImageScan:
    case WorkerTaskCode::UpdateScan:
        if (imageScanThread || imageScanActive) {
            ReleaseHeld(imageScanThread);
            imageScanActive = false;
            SetControlsBusy(false);
            if (m_imageGauge) m_imageGauge->SetValue(0);
            return;
        }
        break;
    case WorkerTaskCode::AudioScan:
        if (audioScanThread) {
            ReleaseHeld(audioScanThread);
            if (m_audioGauge) m_audioGauge->SetValue(0);
            return;
        }
        break;
    default:
        break;
    }
    if (m_imageGauge) m_imageGauge->SetValue(0);
    SetStatusText(_("Background task complete."), 0);
}
