#pragma once
// What background work reports while it runs, as fields the window can act on: which job it
// is, what it is doing, how far it got, a scan's counters and the point a cancelled scan
// will resume from. The text is only shown to the user; nothing is ever read out of it.

#include "scan/ScanCounters.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

/// The kinds of background work whose progress the window shows.
enum class JobKind {
    ImageScan,
    UpdateScan,
    AudioScan,
    ImageDelete,
    AudioDelete,
    AudioCopy,
    SlideCopy,
    Playback
};

/// What a job is doing at the moment of a report.
enum class JobPhase { Walking, Importing, Updating, Deleting, Copying, Playing };

/// Where a cancelled scan has recorded that it resumes.
struct ResumePoint {
    std::string library;
    std::string scanType; ///< "ImageScan" or "UpdateScan", as the scan queue names it
    int next = 0;
    int total = 0;
};

/// One progress report.
struct JobProgress {
    JobPhase phase = JobPhase::Walking;
    int percent = -1;                       ///< 0..100; anything else is unknown
    std::optional<long long> done, total;   ///< files, songs or slides
    ScanCounters counters;                  ///< an image-side scan's labels
    std::optional<ResumePoint> resumeSaved; ///< the scan recorded where it resumes: told once, in a box
    std::string elapsed, estimatedTotal, remaining; ///< "HH:MM:SS" for the time labels, "" for none
    std::string text;                               ///< for the user only
    bool textHasPercent = false;                    ///< else " (n%)" is added when percent is known

    bool PercentKnown() const { return percent >= 0 && percent <= 100; }
};

/// The times a counted job shows beside its gauge, in seconds.
struct JobTimes {
    long long elapsed = 0, estimatedTotal = 0, remaining = 0;
};

/// A report of counted work (done of total) with its times as the labels show them; the
/// percent is held to 0..100.
JobProgress CountedProgress(JobPhase phase, int percent, long long done, long long total, std::string text,
                            bool textHasPercent, const JobTimes& times);

/// What a job's body sees of whoever runs it: whether to stop and where to report.
class JobControl {
public:
    virtual ~JobControl() = default;
    /// The user asked this job to stop.
    virtual bool Cancelled() const = 0;
    /// Whoever runs the job is going away (the window closes): the job should end soon.
    virtual bool Ending() const = 0;
    virtual void Report(const JobProgress& progress) = 0;
};

/// A JobControl that asks and tells plain functions, for work run without a window (tests,
/// benchmarks). Either may be empty: never cancelled, reports dropped.
class FunctionJobControl : public JobControl {
public:
    explicit FunctionJobControl(std::function<bool()> cancelled = {},
                                std::function<void(const JobProgress&)> report = {})
        : cancelled_(std::move(cancelled)), report_(std::move(report))
    {
    }
    bool Cancelled() const override { return cancelled_ && cancelled_(); }
    bool Ending() const override { return false; }
    void Report(const JobProgress& progress) override
    {
        if (report_) report_(progress);
    }

private:
    std::function<bool()> cancelled_;
    std::function<void(const JobProgress&)> report_;
};
