#include "frame/StatusLine.h"

#include "gui/BaseFrame.h"
#include "gui/EventRoutes.h"
#include "scan/ProgressRules.h"
#include "threads/BaseWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>

namespace {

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

/// The report's counters, gauge, percentage and times as its plan says, in that order; each
/// text goes through showLabel (written now, or kept for the end of the interval).
template <typename ShowLabel>
void ShowPlannedParts(BaseFrame& view, const ProgressPlan& plan, const JobProgress& progress,
                      const std::function<void(bool)>& setControlsBusy, ShowLabel&& showLabel)
{
    if (plan.newFilesLabel) showLabel(view.m_totalFilesLabel, Utf8(NewFilesLabelText(*plan.newFilesLabel)));
    if (plan.foldersLabel)
        showLabel(view.m_totalFoldersLabel, Utf8(TotalFoldersLabelText(*plan.foldersLabel)));

    if (plan.enterBusy && setControlsBusy) setControlsBusy(true);
    if (plan.gauge == ProgressGauge::Image)
        SetGauge(view.m_imageGauge, plan.gaugeValue, plan.gaugeRange100);
    else if (plan.gauge == ProgressGauge::Audio)
        SetGauge(view.m_audioGauge, plan.gaugeValue, plan.gaugeRange100);
    if (plan.percentLabel)
        showLabel(view.m_percentCompletedLabel, Utf8(PercentCompleteLabelText(*plan.percentLabel)));

    if (plan.writeTimes) {
        showLabel(view.m_timeScanningValue, Utf8(progress.elapsed));
        showLabel(view.m_estimatedTotalTimeValue, Utf8(progress.estimatedTotal));
        showLabel(view.m_remainingTimeValue, Utf8(progress.remaining));
    }
}

} // namespace

StatusLine::StatusLine(BaseFrame& view, StatusLineLinks links) : view_(view), links_(std::move(links)) {}

void StatusLine::BindRoutes(EventRoutes& eventRoutes)
{
    PICTAVO_ROUTE(&view_, EVT_WORKER_PROGRESS, StatusLine::OnWorkerProgress);
    // The timer reports to itself, to its one handler, bound for the window's life: a run
    // that finds nothing waiting returns.
    PICTAVO_ROUTE(&progressStatusTimer_, wxEVT_TIMER, StatusLine::FlushProgressStatus);
}

void StatusLine::OnWorkerProgress(JobProgressEvent& event)
{
    ShowJobProgress(event.kind, event.progress);
}

void StatusLine::ShowJobProgress(JobKind kind, const JobProgress& progress)
{
    const ProgressPlan plan =
        PlanProgress(kind, progress, links_.imageScanActive && links_.imageScanActive());

    // Relabelling a text costs a size request and a relayout, and an update scan changes its
    // counter on nearly every file: texts are written at most every kProgressStatusIntervalMs
    // and the newest ones wait for the end of the interval. Gauges move at once.
    const auto now = std::chrono::steady_clock::now();
    const bool due = now - progressStatusWrittenAt_ >= std::chrono::milliseconds(kProgressStatusIntervalMs);
    if (due) {
        FlushProgressLabels(); // older waiting texts first; this event's own ones follow
        progressStatusWrittenAt_ = now;
    }
    ShowPlannedParts(view_, plan, progress, links_.setControlsBusy,
                     [this, due](wxStaticText* label, const wxString& text) {
                         if (due)
                             SetLabelIfChanged(label, text);
                         else
                             DeferProgressLabel(label, text);
                     });
    ShowStatus(Utf8(ProgressStatusText(progress)), due, now);

    // The resume box comes last, after this event's status is settled: its modal loop lets
    // the scan's completion run, and the completion's status ("... It will resume at ...")
    // must be the one that stays. The box has no parent window, as the completions' boxes.
    if (plan.showResumeBox) {
        wxMessageDialog box(nullptr, Utf8(progress.text), _("Scan Resume"), wxOK | wxICON_INFORMATION);
        box.ShowModal();
    }
}

void StatusLine::ShowStatus(const wxString& status, bool due, std::chrono::steady_clock::time_point now)
{
    wxStatusBar* const bar = view_.GetStatusBar();
    if (due) {
        progressStatusPendingSet_ = false;
        if (bar) {
            if (bar->GetStatusText(0) != status) view_.SetStatusText(status, 0);
            progressStatusWritten_ = status;
        }
        return;
    }
    // Too soon after the last write: keep the newest texts and write them when the interval
    // is over, so the last message of a burst is always shown.
    if (bar) {
        progressStatusPending_ = status;
        progressStatusPendingSet_ = true;
    }
    if (!progressStatusTimer_.IsRunning()) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - progressStatusWrittenAt_).count();
        progressStatusTimer_.StartOnce(
            std::max<int>(1, kProgressStatusIntervalMs - static_cast<int>(waited)));
    }
}

void StatusLine::DeferProgressLabel(wxStaticText* label, const wxString& text)
{
    if (!label) return;
    for (DeferredProgressLabel& waiting : progressLabelsPending_)
        if (waiting.label == label) {
            waiting.text = text;
            return;
        }
    wxString shown = label->GetLabel();
    if (shown == text) return;
    progressLabelsPending_.push_back({label, text, std::move(shown)});
}

void StatusLine::FlushProgressLabels()
{
    for (const DeferredProgressLabel& waiting : progressLabelsPending_)
        // Anyone who wrote the label since (a scan start, a completion) has the last word.
        if (waiting.label->GetLabel() == waiting.shownBefore) SetLabelIfChanged(waiting.label, waiting.text);
    progressLabelsPending_.clear();
}

void StatusLine::FlushProgressStatus(wxTimerEvent& WXUNUSED(event))
{
    FlushProgressLabels();
    progressStatusWrittenAt_ = std::chrono::steady_clock::now();
    wxStatusBar* const bar = view_.GetStatusBar();
    if (!progressStatusPendingSet_ || !bar) return;
    progressStatusPendingSet_ = false;
    // Anyone else who wrote the status since (a completion, a handler) has the last word.
    if (bar->GetStatusText(0) != progressStatusWritten_) return;
    view_.SetStatusText(progressStatusPending_, 0);
    progressStatusWritten_ = progressStatusPending_;
}
