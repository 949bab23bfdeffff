#include "scan/ScanJobs.h"

#include "core/LoggerUtils.h"
#include "scan/ProgressPacer.h"
#include "scan/ScanQueue.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

const std::string kZeroText = "00:00:00";

/// The report of a scan that was cancelled before it began.
JobProgress CanceledBeforeStart()
{
    JobProgress canceled;
    canceled.percent = 0;
    canceled.elapsed = canceled.estimatedTotal = canceled.remaining = kZeroText;
    canceled.text = "Scan canceled.";
    return canceled;
}

// What an image-side scan reports, turned into typed progress and app.log lines. The
// per-file steps are paced (ProgressPacer): the window gets a few of them a second and
// every other message, the newest step held back always sent before it.
class PacedScanControl : public ScanControl {
public:
    PacedScanControl(JobControl& job, JobKind kind) : job_(job), kind_(kind) {}
    ~PacedScanControl() override
    {
        try {
            SendHeld();
        } catch (...) {
        }
    }
    // The user's Cancel Scan, or the window closing: a shutdown waits for the scan, so it
    // must stop at the next picture (recording where to resume) instead of importing the
    // whole library first.
    bool CancelRequested() override { return job_.Cancelled() || job_.Ending(); }
    void Progress(int percent, const std::string& message, const std::string& elapsed,
                  const std::string& estimated, const std::string& remaining) override
    {
        Progress(percent, message, elapsed, estimated, remaining, ScanCounters());
    }
    void Progress(int percent, const std::string& message, const std::string& elapsed,
                  const std::string& estimated, const std::string& remaining,
                  const ScanCounters& counters) override
    {
        SendHeld();
        Send({percent, message, elapsed, estimated, remaining, counters});
    }
    void FileStep(int percent, const std::string& message, const std::string& elapsed,
                  const std::string& estimated, const std::string& remaining,
                  const ScanCounters& counters) override
    {
        if (auto step = pacer_.Step({percent, message, elapsed, estimated, remaining, counters},
                                    ProgressPacer::Clock::now()))
            Send(*step);
    }
    void ResumeSaved(const ResumePoint& point, const std::string& message) override
    {
        SendHeld();
        JobProgress progress = Typed({0, message, kZeroText, kZeroText, kZeroText, {}});
        progress.resumeSaved = point;
        job_.Report(progress);
    }
    void Error(const std::string& text) override
    {
        SendHeld();
        // The finisher's box tells the user; a box of the toolkit's log would stand over it.
        LoggerUtils::LogError(text);
    }
    /// Sends the step held back, if any.
    void SendHeld()
    {
        if (auto held = pacer_.TakeHeld()) Send(*held);
    }

private:
    JobProgress Typed(const ProgressStep& step) const
    {
        JobProgress progress;
        progress.phase = kind_ == JobKind::UpdateScan ? JobPhase::Updating : JobPhase::Importing;
        progress.percent = step.percent;
        progress.counters = step.counters;
        progress.elapsed = step.elapsed;
        progress.estimatedTotal = step.estimated;
        progress.remaining = step.remaining;
        progress.text = step.message;
        return progress;
    }
    void Send(const ProgressStep& step) { job_.Report(Typed(step)); }

    JobControl& job_;
    JobKind kind_;
    ProgressPacer pacer_{kScanStepInterval};
};

// The audio scan's reports turned into typed progress and app.log lines.
class AudioJobScanControl : public AudioScanControl {
public:
    explicit AudioJobScanControl(JobControl& job) : job_(job) {}
    bool StopRequested() override { return job_.Ending(); }
    void Progress(int percent, const std::string& message, const std::string& elapsed,
                  const std::string& estimated, const std::string& remaining) override
    {
        JobProgress progress;
        progress.phase = JobPhase::Importing;
        progress.percent = percent;
        progress.elapsed = elapsed;
        progress.estimatedTotal = estimated;
        progress.remaining = remaining;
        progress.text = message;
        job_.Report(progress);
    }
    // The finisher's box tells the user; a box of the toolkit's log would stand over it.
    void Error(const std::string& text) override { LoggerUtils::LogError(text); }

private:
    JobControl& job_;
};

/// The text of whatever the current exception is, logged as a scan's fatal error.
std::string FatalError(const char* scan)
{
    std::string text = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    LoggerUtils::LogError(std::string(scan) + " fatal error: " + text);
    return text;
}

} // namespace

JobKind ScanJobKind(int scanType)
{
    if (scanType == AudioScan) return JobKind::AudioScan;
    return scanType == UpdateScan ? JobKind::UpdateScan : JobKind::ImageScan;
}

ImageScanResult RunImageSideScan(const ImageScanRequest& request, JobControl& control,
                                 ScanThumbnailer& thumbnails)
{
    ImageScanResult result;
    result.scanType = request.scanType;
    result.dbName = request.dbName;
    const bool imageSide = request.scanType == ImageScan || request.scanType == UpdateScan;
    try {
        if (control.Ending()) {
            result.canceled = imageSide;
            return result;
        }
        if (control.Cancelled()) {
            result.canceled = imageSide;
            control.Report(CanceledBeforeStart());
            return result;
        }
        if (!imageSide) return result;
        PacedScanControl paced(control, ScanJobKind(request.scanType));
        result = RunLibraryScan(request, paced, thumbnails);
        paced.SendHeld(); // the last step shown is the scan's last, before its result
    } catch (...) {
        result.failure = FatalError("Image-side scan");
    }
    return result;
}

AudioScanResult RunAudioLibraryScan(const AudioScanRequest& request, JobControl& control)
{
    AudioScanResult result;
    try {
        if (control.Ending()) return result;
        if (control.Cancelled()) {
            control.Report(CanceledBeforeStart());
            return result;
        }
        if (!request.db) {
            result.failure = "no data layer";
            return result;
        }
        AudioJobScanControl scanControl(control);
        result = RunAudioScan(request.sourceFolder, *request.db, scanControl);
    } catch (...) {
        result.failure = FatalError("Audio scan");
    }
    return result;
}
