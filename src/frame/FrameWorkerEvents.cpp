// The receivers of background work: the progress receiver (gauges, scan counters, time
// labels, status text), the completion dispatcher of the workers (a table from task code to
// finisher; a finisher releases the worker, tells the user, refreshes what the task changed,
// and for scans moves the batches on) and the finishers of the jobs that hand their typed
// result over themselves. What a report or a result means is decided by the wx-free rules
// in ProgressRules, ScanOutcome and ScanBatch; the handlers here only apply it. Every
// completion carries its task's own typed result.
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
#include "frame/ImageTrashView.h"
#include "frame/ImageTreeFill.h"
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

void SetLabelIfChanged(wxStaticText* label, const wxString& text)
{
    if (label && label->GetLabel() != text) label->SetLabel(text);
}

void SetGauge(wxGauge* gauge, int value, bool range100)
{
    if (!gauge) return;
    if (range100 && gauge->GetRange() != 100) gauge->SetRange(100);
    if (gauge->GetValue() != value) gauge->SetValue(value);
}

void LogDropped(const BatchStep& step, const char* batch)
{
    for (const std::string& name : step.dropped)
        LoggerUtils::LogWarning(std::string(batch) + ": scan of '" + name +
                                "' could not start; moving on to the next entry.");
}

} // namespace

// ---------------------------------------------------------------- cancel

void PictavoBaseFrame::RequestImageScanCancel()
{
    // The request names the scan's own task code, so an audio delete bound on the same
    // window lets it pass and never takes it for itself.
    int code = currentScanType == "UpdateScan" ? WorkerTaskCode::UpdateScan : WorkerTaskCode::ImageScan;
    if (auto* scan = dynamic_cast<ScanWorkerThread*>(workers.imageScanThread)) code = scan->GetScanType();
    QueueWorkerCancel(this, code);
}

// ---------------------------------------------------------------- progress

void PictavoBaseFrame::OnWorkerProgress(JobProgressEvent& event)
{
    ShowJobProgress(event.kind, event.progress);
}

void PictavoBaseFrame::ShowJobProgress(JobKind kind, const JobProgress& progress)
{
    const ProgressPlan plan = PlanProgress(kind, progress, imageScanActive);

    // Relabelling a text costs a size request and a relayout, and an update scan changes its
    // counter on nearly every file: texts are written at most every kProgressStatusIntervalMs
    // and the newest ones wait for the end of the interval. Gauges move at once.
    const auto now = std::chrono::steady_clock::now();
    const bool due = now - progressStatusWrittenAt >= std::chrono::milliseconds(kProgressStatusIntervalMs);
    if (due) {
        FlushProgressLabels(); // older waiting texts first; this event's own ones follow
        progressStatusWrittenAt = now;
    }
    const auto showLabel = [&](wxStaticText* label, const wxString& value) {
        if (due)
            SetLabelIfChanged(label, value);
        else
            DeferProgressLabel(label, value);
    };

    if (plan.newFilesLabel) showLabel(m_totalFilesLabel, Utf8(NewFilesLabelText(*plan.newFilesLabel)));
    if (plan.foldersLabel) showLabel(m_totalFoldersLabel, Utf8(TotalFoldersLabelText(*plan.foldersLabel)));

    if (plan.enterBusy) SetControlsBusy(true);
    if (plan.gauge == ProgressGauge::Image)
        SetGauge(m_imageGauge, plan.gaugeValue, plan.gaugeRange100);
    else if (plan.gauge == ProgressGauge::Audio)
        SetGauge(m_audioGauge, plan.gaugeValue, plan.gaugeRange100);
    if (plan.percentLabel)
        showLabel(m_percentCompletedLabel, Utf8(PercentCompleteLabelText(*plan.percentLabel)));

    if (plan.writeTimes) {
        showLabel(m_timeScanningValue, Utf8(progress.elapsed));
        showLabel(m_estimatedTotalTimeValue, Utf8(progress.estimatedTotal));
        showLabel(m_remainingTimeValue, Utf8(progress.remaining));
    }

    const wxString status = Utf8(ProgressStatusText(progress));

    // The resume box comes last, after this event's status is settled: its modal loop lets
    // the scan's completion run, and the completion's status ("... It will resume at ...")
    // must be the one that stays.
    const auto showResumeBox = [&] {
        if (plan.showResumeBox) ShowBox(Utf8(progress.text), _("Scan Resume"), wxOK | wxICON_INFORMATION);
    };

    if (due) {
        progressStatusPendingSet = false;
        if (GetStatusBar()) {
            if (GetStatusBar()->GetStatusText(0) != status) SetStatusText(status, 0);
            progressStatusWritten = status;
        }
        showResumeBox();
        return;
    }
    // Too soon after the last write: keep the newest texts and write them when the interval
    // is over, so the last message of a burst is always shown.
    if (GetStatusBar()) {
        progressStatusPending = status;
        progressStatusPendingSet = true;
    }
    if (!progressStatusTimer.IsRunning()) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - progressStatusWrittenAt).count();
        progressStatusTimer.StartOnce(std::max<int>(1, kProgressStatusIntervalMs - static_cast<int>(waited)));
    }
    showResumeBox();
}

void PictavoBaseFrame::DeferProgressLabel(wxStaticText* label, const wxString& text)
{
    if (!label) return;
    for (DeferredProgressLabel& waiting : progressLabelsPending)
        if (waiting.label == label) {
            waiting.text = text;
            return;
        }
    wxString shown = label->GetLabel();
    if (shown == text) return;
    progressLabelsPending.push_back({label, text, std::move(shown)});
}

void PictavoBaseFrame::FlushProgressLabels()
{
    for (const DeferredProgressLabel& waiting : progressLabelsPending)
        // Anyone who wrote the label since (a scan start, a completion) has the last word.
        if (waiting.label->GetLabel() == waiting.shownBefore) SetLabelIfChanged(waiting.label, waiting.text);
    progressLabelsPending.clear();
}

void PictavoBaseFrame::FlushProgressStatus(wxTimerEvent& WXUNUSED(event))
{
    FlushProgressLabels();
    progressStatusWrittenAt = std::chrono::steady_clock::now();
    if (!progressStatusPendingSet || !GetStatusBar()) return;
    progressStatusPendingSet = false;
    // Anyone else who wrote the status since (a completion, a handler) has the last word.
    if (GetStatusBar()->GetStatusText(0) != progressStatusWritten) return;
    SetStatusText(progressStatusPending, 0);
    progressStatusWritten = progressStatusPending;
}

// ---------------------------------------------------------------- completion

PictavoBaseFrame::CompletionFinisher PictavoBaseFrame::FinisherFor(long taskCode)
{
    static const struct {
        std::int32_t code;
        CompletionFinisher finish;
    } kRoutes[] = {
        {WorkerTaskCode::ImageScan, &PictavoBaseFrame::FinishImageSideScan},
        {WorkerTaskCode::UpdateScan, &PictavoBaseFrame::FinishImageSideScan},
        {WorkerTaskCode::AudioScan, &PictavoBaseFrame::FinishAudioScan},
        {WorkerTaskCode::ResolveAssetsMoveCode, &PictavoBaseFrame::FinishResolveAssetsMove},
        {WorkerTaskCode::PlaybackFinished, &PictavoBaseFrame::FinishPlayback},
        {WorkerTaskCode::SlideCopy, &PictavoBaseFrame::FinishSlideCopy},
    };
    for (const auto& route : kRoutes)
        if (route.code == taskCode) return route.finish;
    return nullptr;
}

void PictavoBaseFrame::OnWorkerCompleted(WorkerDoneEvent& event)
{
    // Progress texts still waiting land first, so what the completion writes stays.
    FlushProgressLabels();
    if (const CompletionFinisher finish = FinisherFor(event.GetExtraLong()))
        (this->*finish)(event);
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
    if (completion) FlushProgressLabels();
}

void PictavoBaseFrame::FinishResolveAssetsMove(WorkerDoneEvent& event)
{
    CompleteResolveAssetsMove(event.GetString());
}

void PictavoBaseFrame::FinishPlayback(WorkerDoneEvent& event)
{
    // A completion of a playback that was replaced by another changes nothing: the
    // controller compares the run.
    const std::uint64_t* run = event.Result<std::uint64_t>();
    Playback().FinishPlayback(run ? std::optional<std::uint64_t>(*run) : std::nullopt, event.GetString());
}

void PictavoBaseFrame::FinishSlideCopy(WorkerDoneEvent& event)
{
    workers.ReleaseTrackedWorker(WorkerTaskCode::SlideCopy);
    if (m_imageGauge) m_imageGauge->SetValue(0);
    if (const SlideCopyFailure* failure = event.GetInt() == 0 ? event.Result<SlideCopyFailure>() : nullptr) {
        const std::string& error = failure->error;
        LoggerUtils::LogError("SlideShowWorkerThread error: " + error);
        ShowBox(Utf8("Slide show creation failed:\n" + error), _("Slide Show"), wxOK | wxICON_ERROR);
        SetStatusText(_("Slide show creation failed."), 0);
        return;
    }
    ShowBox(wxString::Format(_("Slide show creation complete.\n\nElapsed Time: %s"), event.GetString()),
            _("Slide Show"), wxOK | wxICON_INFORMATION);
    SetStatusText(_("Slide show creation complete. (100%)"), 0);
}

void PictavoBaseFrame::FinishImageDelete(const TrashOutcome& result, const std::string& deletedFrom,
                                         bool listedBefore)
{
    const std::string library = deletedFrom.empty() ? Libraries().ActiveName() : deletedFrom;
    SetControlsBusy(false);
    if (m_imageGauge) m_imageGauge->SetValue(0);

    if (result.restoredOnCancel || result.markedCount <= 0) {
        // Nothing of this run stayed in the trash: the list and the button show what was there before.
        if (!listedBefore) PrefsSession().ClearImageTrash(library);
        PaintImageTrashButton(m_emptyImageTrashButton, PrefsSession().ImageTrashHolds(library));
        if (result.restoredOnCancel)
            SetStatusText(_("Delete canceled: nothing was moved to the trash."), 0);
        else
            ShowBox(_("No matching records were found to mark as deleted.\n\nCheck the log for preflight "
                      "counts and sample paths."),
                    _("Delete"), wxOK | wxICON_WARNING);
    } else {
        PrefsSession().MarkImageTrash(library);
        PaintImageTrashButton(m_emptyImageTrashButton, true);
        RemoveDeletedFromTree(result.deletedRelPaths);
        SetStatusText(wxString::Format(_("Delete complete: marked %d record(s). Use 'Empty Trash' to purge."),
                                       result.markedCount),
                      0);
    }

    // The selection is gone with the count, and a trashed picture must not stay on show.
    if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    ClearImagePreview();
    if (m_randomSlideShowButton) m_randomSlideShowButton->Disable();
}

void PictavoBaseFrame::RemoveDeletedFromTree(const std::vector<std::string>& paths)
{
    if (!m_imageTree || paths.empty()) return;
    // Dropping the nodes is several times cheaper than reading the library again and rebuilding
    // (10,000 of 100,000: about 60 ms against 450 ms) and keeps the folders the user had open;
    // only when most of the tree goes is a rebuild from what is left the quicker way.
    if (paths.size() >= kDeleteTreeRebuildThreshold && paths.size() * 2 > m_imageTree->GetCount()) {
        const std::string library = Libraries().ActiveName();
        if (library.empty()) return;
        try {
            PopulateImageTree(library);
        } catch (...) {
            // The tree keeps what it shows; the next rebuild brings it up to date.
        }
        return;
    }

    // A tree still filled in the background is not all in yet: it is built anew instead.
    if (TreeItems().RemoveFiles(paths)) {
        ShowLibraryCounters(m_totalFilesLabel, m_totalFoldersLabel, CountImageTree(m_imageTree));
        return;
    }
    const std::string library = Libraries().ActiveName();
    if (library.empty()) return;
    try {
        PopulateImageTree(library);
    } catch (...) {
        // As above: the next rebuild brings the tree up to date.
    }
}

// ---------------------------------------------------------------- scan completions

std::string PictavoBaseFrame::CurrentScanLibraryName() const
{
    return Libraries().ActiveName();
}

void PictavoBaseFrame::FinishImageSideScan(WorkerDoneEvent& event)
{
    // The end of a scan the window no longer follows is only a background task.
    if (!workers.imageScanThread && !imageScanActive) {
        FinishUnknownTask(event);
        return;
    }
    const bool update = event.GetExtraLong() == WorkerTaskCode::UpdateScan;
    const wxString elapsed = event.GetString();
    // The scan's own result decides; the event only carries it.
    const ImageScanResult* result = event.Result<ImageScanResult>();

    if (m_imageGauge) m_imageGauge->SetValue(0);
    WorkerSet::Release(workers.imageScanThread);
    // A window that is closing shows no new tree.
    if (!shuttingDown && !Libraries().ActiveName().empty()) {
        try {
            RebuildImageTreeAfterScan(Libraries().ActiveName());
        } catch (...) {
            // A failed rebuild leaves the old tree; the scan itself is done.
        }
    }

    const ImageScanVerdict verdict = JudgeImageScanEnd(result, cancelScanOnExit, CurrentScanLibraryName());
    const bool canceled = verdict.end == ScanEnd::Canceled;
    const bool failed = verdict.end == ScanEnd::Failed;
    const std::string& library = verdict.library;
    const char* type = update ? "UpdateScan" : "ImageScan";
    std::string canceledStatus;

    if (update)
        NoteUpdateScanFinished(scanBatch, verdict.addedLibrary, verdict.added);
    else
        NoteImageScanFinished(scanBatch, verdict.addedLibrary, verdict.added);
    const bool singleBox = !scanBatch.batchSummaryEnabled && (update || !scanBatch.firstScanBatchActive);
    if (canceled) {
        // Where it will resume: the point the queue file holds (the worker's own record when
        // it got that far), else what the scan reported.
        int next = verdict.resumeNext;
        int total = verdict.resumeTotal;
        if (const auto recorded = RecordedResumeEntry(library, type)) {
            next = recorded->nextIndex;
            total = recorded->total;
        }
        const CanceledScanReport report = DescribeCanceledScan(update, next, total, elapsed.utf8_string());
        if (singleBox) ShowBox(Utf8(report.text), Utf8(report.caption), wxOK | wxICON_INFORMATION);
        canceledStatus = report.status;
        SetStatusText(Utf8(canceledStatus), 0);
    } else if (failed) {
        // Nothing (or not the scan) reached the library: never "complete", and the entry
        // stays in the queue so that the scan can run again.
        const FailedScanReport report = DescribeFailedScan(update, verdict.failure, elapsed.utf8_string());
        LoggerUtils::LogError(report.status);
        if (singleBox) ShowBox(Utf8(report.text), Utf8(report.caption), wxOK | wxICON_ERROR);
        canceledStatus = report.status;
        SetStatusText(Utf8(canceledStatus), 0);
    } else if (update) {
        if (singleBox)
            ShowBox(wxString::Format(_("Image library update complete.\n\nElapsed Time: %s"), elapsed),
                    _("Update Library"), wxOK | wxICON_INFORMATION);
        SetStatusText(_("Image library update complete. (100%)"), 0);
    } else {
        if (singleBox)
            ShowBox(wxString::Format(_("Image scan complete.\n\nElapsed Time: %s"), elapsed), _("Image Scan"),
                    wxOK | wxICON_INFORMATION);
        SetStatusText(_("Image scan complete. (100%)"), 0);
    }
    SetControlsBusy(false);
    if (m_percentCompletedLabel && !canceled && !failed)
        m_percentCompletedLabel->SetLabel(_("Percentage Complete: 100%"));

    // A canceled or failed scan keeps its entry so that it can be resumed or run again.
    if (verdict.removeQueueEntry) RemoveScanQueueEntry(library, type);

    // A window that is closing starts no further scan: the shutdown has already asked every
    // worker to end and would have to wait for a new one to its end.
    if (!update && scanBatch.firstScanBatchActive && !shuttingDown) {
        const BatchStep step =
            AdvanceFirstScanBatch(scanBatch, library, cancelScanOnExit, std::chrono::steady_clock::now(),
                                  [this](const ScanQueueEntry& entry) {
                                      if (entry.db.empty() || entry.sourceFolder.empty()) return false;
                                      StartImageScan(entry.db, entry.sourceFolder, true);
                                      return workers.imageScanThread != nullptr;
                                  });
        LogDropped(step, "First-scan batch");
        if (step.nextStarted) return; // the batch goes on: the scan state stays set
        if (step.summary) {
            ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
            SetStatusText(Utf8(step.summary->status), 0);
            canceledStatus.clear(); // the summary has the last word
        }
    }
    FinishScanCommon(canceledStatus);
}

void PictavoBaseFrame::FinishScanCommon(const std::string& canceledStatus)
{
    CountQueuedBatchScan(scanBatch);
    imageScanActive = false;
    // A canceled scan says where it will resume, never that it completed.
    SetStatusText(canceledStatus.empty() ? _("Scan complete. (100%)") : Utf8(canceledStatus), 0);
    cancelScanOnExit = false;
    if (shuttingDown) return; // no next batch step, as above

    const BatchStep step = AdvanceQueuedScanBatch(scanBatch, std::chrono::steady_clock::now(),
                                                  [this](const ScanQueueEntry& entry) {
                                                      if (entry.db.empty()) return false;
                                                      ResumeScanEntry(entry);
                                                      return workers.imageScanThread != nullptr;
                                                  });
    LogDropped(step, "Batch scans");
    if (step.summary) {
        ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
        SetStatusText(Utf8(step.summary->status), 0);
    }
}

void PictavoBaseFrame::FinishAudioScan(WorkerDoneEvent& event)
{
    if (!AudioLibrary().FinishAudioScan(event)) FinishUnknownTask(event);
}
