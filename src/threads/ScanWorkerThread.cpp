#include "threads/ScanWorkerThread.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "scan/ImageScan.h"
#include "scan/ProgressPacer.h"
#include "threads/ImageDecodePool.h"

#include <memory>

namespace {

const std::string kZeroText = "00:00:00";

JobKind ScanJobKind(int scanType)
{
    if (scanType == WorkerTaskCode::AudioScan) return JobKind::AudioScan;
    return scanType == WorkerTaskCode::UpdateScan ? JobKind::UpdateScan : JobKind::ImageScan;
}

// What an image-side scan reports, turned into this worker's events and app.log lines.
// The per-file steps are paced (ProgressPacer): the window gets a few of them a second and
// every other message, the newest step held back always sent before it.
class WorkerScanControl : public ScanControl {
public:
    WorkerScanControl(BaseWorkerThread& worker, JobKind kind, const std::atomic<bool>& cancel)
        : worker_(worker), kind_(kind), cancel_(cancel)
    {
    }
    ~WorkerScanControl() override
    {
        try {
            SendHeld();
        } catch (...) {
        }
    }
    // The user's Cancel Scan, or the window closing: a shutdown asks the thread to end and
    // waits for it, so the scan must stop at the next picture (recording where to resume)
    // instead of importing the whole library first.
    bool CancelRequested() override { return cancel_.load() || worker_.TestDestroy(); }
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
        worker_.PostProgress(kind_, std::move(progress));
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
    void Send(const ProgressStep& step) { worker_.PostProgress(kind_, Typed(step)); }

    BaseWorkerThread& worker_;
    JobKind kind_;
    const std::atomic<bool>& cancel_;
    ProgressPacer pacer_{kScanStepInterval};
};

// Thumbnails decoded ahead of the import on ImageDecodePool's threads (wxImage).
class DecodePoolThumbnailer : public ScanThumbnailer {
public:
    void Begin(std::vector<ScanThumbnailJob> jobs, std::size_t first) override
    {
        EnsureScanImageHandlers();
        std::size_t threads = ScanDecodeThreads();
        const std::size_t remaining = jobs.size() > first ? jobs.size() - first : 0;
        if (threads > remaining) threads = remaining;
        pool_ = std::make_unique<ImageDecodePool>(std::move(jobs), first, threads);
    }
    ThumbnailResult Take(std::size_t index) override { return pool_->Take(index); }
    void End() override
    {
        if (pool_) pool_->Stop();
        pool_.reset();
    }

private:
    std::unique_ptr<ImageDecodePool> pool_;
};

} // namespace

// ---- the worker ----------------------------------------------------------------------------

ScanWorkerThread::ScanWorkerThread(wxEvtHandler* target, const std::string& sourceFolder_, int scanType_,
                                   DatabaseManager* db_, const std::string& dbName_)
    : BaseWorkerThread(target), sourceFolder(sourceFolder_), scanType(scanType_), db(db_), dbName(dbName_)
{
    // Register the decoders here, on the creating (user-interface) thread, before any
    // decode thread can look at the handler list.
    EnsureScanImageHandlers();
    BindCancel(cancelRequested, scanType);
    imageResult.scanType = scanType;
    imageResult.dbName = dbName;
}

ScanWorkerThread::~ScanWorkerThread() = default;

wxThread::ExitCode ScanWorkerThread::Entry()
{
    startTime = ScanClockNanos();
    try {
        if (TestDestroy()) {
            imageResult.canceled = scanType == ImageScan || scanType == UpdateScan;
        } else {
            if (cancelRequested.load()) {
                imageResult.canceled = scanType == ImageScan || scanType == UpdateScan;
                JobProgress canceled;
                canceled.percent = 0;
                canceled.elapsed = canceled.estimatedTotal = canceled.remaining = kZeroText;
                canceled.text = "Scan canceled.";
                PostProgress(ScanJobKind(scanType), std::move(canceled));
            } else {
                switch (scanType) {
                case ImageScan: performImageScan(startTime); break;
                case AudioScan: performAudioScan(); break;
                case UpdateScan: performUpdateScan(startTime); break;
                default: break;
                }
            }
        }
    } catch (const std::exception& e) {
        imageResult.failure = e.what();
        audioResult.failure = e.what();
        LoggerUtils::LogError(std::string("ScanWorkerThread::Entry fatal error: ") + e.what());
    } catch (...) {
        // Whatever happened, the window must still get its one completion event.
        imageResult.failure = audioResult.failure = "unknown exception";
        LoggerUtils::LogError("ScanWorkerThread::Entry fatal error: unknown exception");
    }
    postCompletion();
    return static_cast<ExitCode>(0);
}

void ScanWorkerThread::postCompletion()
{
    const long long elapsed = (ScanClockNanos() - startTime) / 1000000000LL;
    const wxString text = wxString::FromUTF8(FormatHms(static_cast<int>(elapsed)));
    // The finisher decides from the scan's own result; the event only carries it.
    if (scanType == AudioScan)
        PostDone(100, scanType, text, audioResult);
    else
        PostDone(100, scanType, text, imageResult);
}

void ScanWorkerThread::runLibraryScan(int type, std::int64_t startNanos)
{
    imageResult = ImageScanResult();
    imageResult.scanType = type;
    imageResult.dbName = dbName;
    ImageScanRequest request;
    request.sourceFolder = sourceFolder;
    request.dbName = dbName;
    request.scanType = type;
    request.resumeKeys = resumePaths;
    request.resumeNextIndex = resumeNextIndex;
    request.resumeEnabled = resumeEnabled;
    request.db = db;
    request.startNanos = startNanos;
    WorkerScanControl control(*this, ScanJobKind(type), cancelRequested);
    DecodePoolThumbnailer thumbnails;
    imageResult = RunLibraryScan(request, control, thumbnails);
    control.SendHeld(); // the last step shown is the scan's last, before its completion
}

void ScanWorkerThread::performImageScan(std::int64_t startNanos)
{
    runLibraryScan(ImageScan, startNanos);
}

void ScanWorkerThread::performUpdateScan(std::int64_t startNanos)
{
    runLibraryScan(UpdateScan, startNanos);
}
