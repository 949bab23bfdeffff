// An image or update scan's end on the window's thread: the worker released, the tree
// rebuilt, the box and the status of how it ended, its queue entry, and the batches moved
// on. What the end means is decided by scan/ScanOutcome and scan/ScanBatch.
#include "frame/scan/ScanController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "scan/ImageScan.h"
#include "scan/ScanBatch.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanQueue.h"
#include "scan/ScanResume.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

#include <chrono>

namespace {

/// The boxes of a scan's end have no parent window.
int ShowBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, text, caption, style);
    return box.ShowModal();
}

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

void LogDropped(const BatchStep& step, const char* batch)
{
    for (const std::string& name : step.dropped)
        LoggerUtils::LogWarning(std::string(batch) + ": scan of '" + name +
                                "' could not start; moving on to the next entry.");
}

} // namespace

std::string ScanController::CurrentScanLibraryName() const
{
    return parts_.Image().ActiveLibrary();
}

void ScanController::FinishImageSideScan(WorkerDoneEvent& event)
{
    // The end of a scan the window no longer follows is only a background task.
    if (!workers_.imageScanThread && !session_.Active()) {
        links_.finishUnknownTask(event);
        return;
    }
    const bool update = event.GetExtraLong() == WorkerTaskCode::UpdateScan;
    const std::string elapsed = event.GetString().utf8_string();
    // The scan's own result decides; the event only carries it.
    const ImageScanResult* result = event.Result<ImageScanResult>();

    if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);
    WorkerSet::Release(workers_.imageScanThread);
    ShowTreeAfterScan();

    const ImageScanVerdict verdict =
        JudgeImageScanEnd(result, session_.CancelOnExit(), CurrentScanLibraryName());
    ScanBatchState& batch = session_.Batch();
    if (update)
        NoteUpdateScanFinished(batch, verdict.addedLibrary, verdict.added);
    else
        NoteImageScanFinished(batch, verdict.addedLibrary, verdict.added);
    const bool singleBox = !batch.batchSummaryEnabled && (update || !batch.firstScanBatchActive);
    std::string canceledStatus = ShowScanEnd(update, verdict, elapsed, singleBox);
    parts_.SetControlsBusy(false);
    if (view_.m_percentCompletedLabel && verdict.end == ScanEnd::Completed)
        view_.m_percentCompletedLabel->SetLabel(_("Percentage Complete: 100%"));

    // A canceled or failed scan keeps its entry so that it can be resumed or run again.
    if (verdict.removeQueueEntry) RemoveScanQueueEntry(verdict.library, update ? "UpdateScan" : "ImageScan");

    if (!update && MoveFirstScanBatchOn(verdict.library, canceledStatus)) return;
    FinishScanCommon(canceledStatus);
}

void ScanController::ShowTreeAfterScan()
{
    // A window that is closing shows no new tree.
    if (parts_.ShuttingDown() || parts_.Image().ActiveLibrary().empty()) return;
    try {
        parts_.Image().RebuildImageTreeAfterScan(parts_.Image().ActiveLibrary());
    } catch (...) {
        // A failed rebuild leaves the old tree; the scan itself is done.
    }
}

std::string ScanController::ShowScanEnd(bool update, const ImageScanVerdict& verdict,
                                        const std::string& elapsed, bool singleBox)
{
    if (verdict.end == ScanEnd::Canceled) {
        // Where it will resume: the point the queue file holds (the worker's own record when
        // it got that far), else what the scan reported.
        int next = verdict.resumeNext;
        int total = verdict.resumeTotal;
        if (const auto recorded = RecordedResumeEntry(verdict.library, update ? "UpdateScan" : "ImageScan")) {
            next = recorded->nextIndex;
            total = recorded->total;
        }
        const CanceledScanReport report = DescribeCanceledScan(update, next, total, elapsed);
        if (singleBox) ShowBox(Utf8(report.text), Utf8(report.caption), wxOK | wxICON_INFORMATION);
        view_.SetStatusText(Utf8(report.status), 0);
        return report.status;
    }
    if (verdict.end == ScanEnd::Failed) {
        // Nothing (or not the scan) reached the library: never "complete", and the entry
        // stays in the queue so that the scan can run again.
        const FailedScanReport report = DescribeFailedScan(update, verdict.failure, elapsed);
        LoggerUtils::LogError(report.status);
        if (singleBox) ShowBox(Utf8(report.text), Utf8(report.caption), wxOK | wxICON_ERROR);
        view_.SetStatusText(Utf8(report.status), 0);
        return report.status;
    }
    if (update) {
        if (singleBox)
            ShowBox(wxString::Format(_("Image library update complete.\n\nElapsed Time: %s"), Utf8(elapsed)),
                    _("Update Library"), wxOK | wxICON_INFORMATION);
        view_.SetStatusText(_("Image library update complete. (100%)"), 0);
    } else {
        if (singleBox)
            ShowBox(wxString::Format(_("Image scan complete.\n\nElapsed Time: %s"), Utf8(elapsed)),
                    _("Image Scan"), wxOK | wxICON_INFORMATION);
        view_.SetStatusText(_("Image scan complete. (100%)"), 0);
    }
    return {};
}

bool ScanController::MoveFirstScanBatchOn(const std::string& library, std::string& canceledStatus)
{
    // A window that is closing starts no further scan: the shutdown has already asked every
    // worker to end and would have to wait for a new one to its end.
    if (!session_.Batch().firstScanBatchActive || parts_.ShuttingDown()) return false;
    const BatchStep step =
        AdvanceFirstScanBatch(session_.Batch(), library, session_.CancelOnExit(),
                              std::chrono::steady_clock::now(), [this](const ScanQueueEntry& entry) {
                                  if (entry.db.empty() || entry.sourceFolder.empty()) return false;
                                  StartImageScan(entry.db, entry.sourceFolder, true);
                                  return workers_.imageScanThread != nullptr;
                              });
    LogDropped(step, "First-scan batch");
    if (step.nextStarted) return true; // the batch goes on: the scan state stays set
    if (step.summary) {
        ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
        view_.SetStatusText(Utf8(step.summary->status), 0);
        canceledStatus.clear(); // the summary has the last word
    }
    return false;
}

void ScanController::FinishScanCommon(const std::string& canceledStatus)
{
    CountQueuedBatchScan(session_.Batch());
    session_.SetActive(false);
    // A canceled scan says where it will resume, never that it completed.
    view_.SetStatusText(canceledStatus.empty() ? _("Scan complete. (100%)") : Utf8(canceledStatus), 0);
    session_.Prepare();
    if (parts_.ShuttingDown()) return; // no next batch step, as above

    const BatchStep step = AdvanceQueuedScanBatch(session_.Batch(), std::chrono::steady_clock::now(),
                                                  [this](const ScanQueueEntry& entry) {
                                                      if (entry.db.empty()) return false;
                                                      ResumeScanEntry(entry);
                                                      return workers_.imageScanThread != nullptr;
                                                  });
    LogDropped(step, "Batch scans");
    if (step.summary) {
        ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
        view_.SetStatusText(Utf8(step.summary->status), 0);
    }
}
