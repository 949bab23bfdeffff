#pragma once
// What the window shows of running work: the workers' progress reports on the image and
// audio gauges, the scan counters, the time labels and the status bar. A scan reports every
// file, and each text written costs a size request and a relayout, so texts are paced: at
// most one write every kProgressStatusIntervalMs, the newest waiting for the end of the
// interval. Gauges move at once. What a report means is decided by the toolkit-free rules in
// scan/ProgressRules; this class only shows it.
#include "core/JobProgress.h"

#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <vector>

class BaseFrame;
class EventRoutes;
class JobProgressEvent;
class wxStaticText;

/// What the status line needs of the rest of the window, wired by the window.
struct StatusLineLinks {
    /// Whether an image or update scan runs: its reports decide the image side's busy state.
    std::function<bool()> imageScanActive;
    /// A report that starts image-side work puts the image page's controls into busy state.
    std::function<void(bool busy)> setControlsBusy;
};

class StatusLine {
public:
    /// view: the window whose status bar, gauges and labels show the reports; it outlives this.
    StatusLine(BaseFrame& view, StatusLineLinks links);
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    /// Binds the workers' reports to the window, and the pacing timer to the waiting texts.
    void BindRoutes(EventRoutes& eventRoutes);

    /// Shows one progress report of a job of that kind: gauge, labels and status as the kind's
    /// target and the report's fields decide; a recorded resume point opens its box.
    void ShowJobProgress(JobKind kind, const JobProgress& progress);
    /// Writes the waiting label texts, unless someone else relabelled a label meanwhile; a
    /// completion calls it first, so that what the completion writes stays.
    void FlushProgressLabels();

    /// The timer that writes the waiting texts once the interval is over.
    wxTimer& PacingTimer() { return progressStatusTimer_; }

    // A scan reports every file, and each status-bar or label write relayouts and repaints:
    // progress texts are written at most every kProgressStatusIntervalMs, the newest waiting.
    static constexpr int kProgressStatusIntervalMs = 50;

private:
    void OnWorkerProgress(JobProgressEvent& event);
    /// Writes the newest progress texts (status and labels) that are still waiting.
    void FlushProgressStatus(wxTimerEvent& event);
    /// Keeps a label's newest progress text until the interval is over.
    void DeferProgressLabel(wxStaticText* label, const wxString& text);
    /// Writes the status text now, or keeps it for the end of the interval.
    void ShowStatus(const wxString& status, bool due, std::chrono::steady_clock::time_point now);

    struct DeferredProgressLabel {
        wxStaticText* label;
        wxString text;
        wxString shownBefore; ///< what the label showed when its text began to wait
    };

    BaseFrame& view_;
    StatusLineLinks links_;
    std::vector<DeferredProgressLabel> progressLabelsPending_;
    wxString progressStatusPending_;
    wxString progressStatusWritten_;
    std::chrono::steady_clock::time_point progressStatusWrittenAt_{};
    bool progressStatusPendingSet_ = false;
    wxTimer progressStatusTimer_;
};
