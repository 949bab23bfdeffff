// The completion dispatcher of the workers that still report to the window (the image and
// update scans, Move to Export Folder): a table from task code to the controller that finishes
// the task. Progress is shown by StatusLine; the jobs hand their typed results over themselves.
#include "frame/PictavoBaseFrame.h"

#include "threads/BaseWorkerThread.h"

// ---------------------------------------------------------------- completion

PictavoBaseFrame::CompletionFinisher PictavoBaseFrame::FinisherFor(long taskCode)
{
    // An image scan and an update scan end alike.
    static constexpr CompletionFinisher imageSideScan = [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
        frame.Parts().Scan().FinishImageSideScan(event);
    };
    static const struct {
        std::int32_t code;
        CompletionFinisher finish;
    } kRoutes[] = {
        {WorkerTaskCode::ImageScan, imageSideScan},
        {WorkerTaskCode::UpdateScan, imageSideScan},
        {WorkerTaskCode::ResolveAssetsMoveCode,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
             frame.Parts().Shows().FinishResolveAssetsMove(event);
         }},
    };
    for (const auto& route : kRoutes)
        if (route.code == taskCode) return route.finish;
    return nullptr;
}

void PictavoBaseFrame::OnWorkerCompleted(WorkerDoneEvent& event)
{
    // Progress texts still waiting land first, so what the completion writes stays.
    status_->FlushProgressLabels();
    if (const CompletionFinisher finish = FinisherFor(event.GetExtraLong()))
        finish(*this, event);
    else
        FinishUnknownTask(event);
}

void PictavoBaseFrame::FinishUnknownTask(WorkerDoneEvent& /*event*/)
{
    if (m_imageGauge) m_imageGauge->SetValue(0);
    SetStatusText(_("Background task complete."), 0);
}

void PictavoBaseFrame::BeforeJobDelivery(bool completion)
{
    if (!LatePagesBuilt()) BuildLatePages();
    // Progress texts still waiting land first, so what the completion writes stays.
    if (completion) status_->FlushProgressLabels();
}
