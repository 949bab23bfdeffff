/*
 * A scan runs on its own thread and ends in a completion event carrying the scan's result. The
 * constructor does what must happen on the creating thread, then Entry picks the audio or the
 * image side by scanType. Both sides report through a WorkerThreadControl that shares
 * cancelRequested, so one flag stops either kind.
 */
#include "threads/ScanWorkerThread.h"

#include "core/TextUtil.h"
#include "scan/ScanJobs.h"
#include "threads/ImageDecodePool.h"

// ---- the worker ----------------------------------------------------------------------------

ScanWorkerThread::ScanWorkerThread(wxEvtHandler* target, const std::string& sourceFolder_, int scanType_,
                                   DatabaseManager* db_, const std::string& dbName_)
    : BaseWorkerThread(target), sourceFolder(sourceFolder_), scanType(scanType_), db(db_), dbName(dbName_)
{
    // Register the decoders here, on the creating (user-interface) thread, before any
    // decode thread can look at the handler list.
    EnsureScanImageHandlers();
    BindCancel(cancelRequested, scanType);
}

ScanWorkerThread::~ScanWorkerThread() = default;

wxThread::ExitCode ScanWorkerThread::Entry()
{
    // Taken before any work and also handed to RunImageSide, so the scan and the completion count
    // from the same instant. Whole seconds are cut, not rounded: 2.9 s shows as 2.
    const std::int64_t startTime = ScanClockNanos();
    auto elapsed = [&] {
        const long long seconds = (ScanClockNanos() - startTime) / 1000000000LL;
        return wxString::FromUTF8(FormatHms(seconds));
    };
    // The finisher decides from the scan's own result; the event only carries it.
    if (scanType == AudioScan) {
        WorkerThreadControl control(*this, JobKind::AudioScan, &cancelRequested);
        const AudioScanResult result = RunAudioLibraryScan({sourceFolder, db}, control);
        PostDone(100, scanType, elapsed(), result);
    } else {
        const ImageScanResult result = RunImageSide(startTime);
        PostDone(100, scanType, elapsed(), result);
    }
    return static_cast<ExitCode>(0);
}

ImageScanResult ScanWorkerThread::RunImageSide(std::int64_t startNanos)
{
    ImageScanRequest request;
    request.sourceFolder = sourceFolder;
    request.dbName = dbName;
    request.scanType = scanType;
    request.resumeKeys = resumePaths;
    request.resumeNextIndex = resumeNextIndex;
    request.resumeEnabled = resumeEnabled;
    request.db = db;
    request.startNanos = startNanos;
    WorkerThreadControl control(*this, ScanJobKind(scanType), &cancelRequested);
    // Lives on this stack frame for the whole call; if the scan throws, destroying it still stops
    // and joins the decode threads.
    DecodePoolThumbnailer thumbnails;
    return RunImageSideScan(request, control, thumbnails);
}
