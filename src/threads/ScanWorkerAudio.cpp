#include "threads/ScanWorkerThread.h"

#include "scan/AudioScan.h"

#include <wx/log.h>

namespace {

// The audio scan's reports turned into this worker's events and the toolkit's log. The scan
// stops only when the thread is asked to end; the cancel flag is looked at before it starts.
class AudioWorkerControl : public AudioScanControl {
public:
    explicit AudioWorkerControl(ScanWorkerThread& worker) : worker_(worker) {}
    bool StopRequested() override { return worker_.TestDestroy(); }
    void Progress(int percent, const std::string& message, const std::string& elapsed,
                  const std::string& estimated, const std::string& remaining) override
    {
        worker_.PostProgress(percent, wxString::FromUTF8(message), wxString::FromUTF8(elapsed),
                             wxString::FromUTF8(estimated), wxString::FromUTF8(remaining));
    }
    void Error(const std::string& text) override { wxLogError("%s", wxString::FromUTF8(text)); }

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
