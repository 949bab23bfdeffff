#include "threads/ScanWorkerThread.h"

#include "core/LoggerUtils.h"
#include "scan/AudioScan.h"

namespace {

// The audio scan's reports turned into this worker's events and app.log lines. The scan
// stops only when the thread is asked to end; the cancel flag is looked at before it starts.
class AudioWorkerControl : public AudioScanControl {
public:
    explicit AudioWorkerControl(ScanWorkerThread& worker) : worker_(worker) {}
    bool StopRequested() override { return worker_.TestDestroy(); }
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
        worker_.PostProgress(JobKind::AudioScan, std::move(progress));
    }
    // The finisher's box tells the user; a box of the toolkit's log would stand over it.
    void Error(const std::string& text) override { LoggerUtils::LogError(text); }

private:
    ScanWorkerThread& worker_;
};

} // namespace

void ScanWorkerThread::performAudioScan()
{
    audioResult = AudioScanResult();
    if (!db) {
        audioResult.failure = "no data layer";
        return;
    }
    AudioWorkerControl control(*this);
    audioResult = RunAudioScan(sourceFolder, *db, control);
}
