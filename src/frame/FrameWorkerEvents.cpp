// The receivers of background work's ends (its progress is shown by StatusLine): the
// completion dispatcher of the workers (a table from task code to finisher; a finisher
// releases the worker, tells the user, refreshes what the task changed, and for scans moves
// the batches on) and the finishers of the jobs that hand their typed result over
// themselves. What a result means is decided by the wx-free rules in ScanOutcome and
// ScanBatch; the handlers here only apply it. Every completion carries its task's own typed
// result.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioViews.h"
#include "audio/AudioTrack.h"
#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ProgressRules.h"
#include "scan/ScanBatch.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanResume.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"
#include "threads/SlideShowWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

/// The boxes of the completion branches have no parent window.
int ShowBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, text, caption, style);
    return box.ShowModal();
}

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

} // namespace

// ---------------------------------------------------------------- completion

PictavoBaseFrame::CompletionFinisher PictavoBaseFrame::FinisherFor(long taskCode)
{
    // An image scan and an update scan end alike.
    static constexpr CompletionFinisher imageSideScan = [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
        frame.FinishImageSideScan(event);
    };
    static const struct {
        std::int32_t code;
        CompletionFinisher finish;
    } kRoutes[] = {
        {WorkerTaskCode::ImageScan, imageSideScan},
        {WorkerTaskCode::UpdateScan, imageSideScan},
        {WorkerTaskCode::AudioScan,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) { frame.FinishAudioScan(event); }},
        {WorkerTaskCode::ResolveAssetsMoveCode,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
             frame.Shows().FinishResolveAssetsMove(event);
         }},
        {WorkerTaskCode::SlideCopy,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) { frame.Shows().FinishSlideCopy(event); }},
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

// ---------------------------------------------------------------- scan completions

void PictavoBaseFrame::FinishImageSideScan(WorkerDoneEvent& event)
{
    scan_->FinishImageSideScan(event);
}

void PictavoBaseFrame::FinishAudioScan(WorkerDoneEvent& event)
{
    if (!AudioLibrary().FinishAudioScan(event)) FinishUnknownTask(event);
}
