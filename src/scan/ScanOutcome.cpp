#include "scan/ScanOutcome.h"

ImageScanVerdict JudgeImageScanEnd(const ImageScanResult* result, bool cancelRequested,
                                   const std::string& currentLibrary)
{
    ImageScanVerdict verdict;
    verdict.library = currentLibrary;
    if (!result) {
        verdict.end = cancelRequested ? ScanEnd::Canceled : ScanEnd::Completed;
        verdict.removeQueueEntry = !cancelRequested;
        return verdict;
    }
    if (!result->dbName.empty()) verdict.library = result->dbName;
    if (result->canceled) {
        verdict.end = ScanEnd::Canceled;
        verdict.resumeNext = result->resumeNext;
        verdict.resumeTotal = result->resumeTotal;
    } else if (!result->resultReady) {
        // Nothing (or not the scan) reached the library: never "complete".
        verdict.end = ScanEnd::Failed;
        verdict.failure = result->failure;
    }
    verdict.removeQueueEntry = verdict.end == ScanEnd::Completed;
    // Rows a canceled scan stored stay in the library, so they count as added too.
    verdict.addedLibrary = result->dbName.empty() ? result->libraryName : result->dbName;
    verdict.added = result->addedCount;
    if (verdict.added < 0) verdict.addedLibrary.clear();
    return verdict;
}

AudioScanReport DescribeAudioScanEnd(const AudioScanResult* result, const std::string& elapsed)
{
    AudioScanReport report;
    report.caption = "Audio Scan";
    if (result && !result->failure.empty()) {
        report.failed = true;
        report.status = "Audio scan failed: " + result->failure + ".";
        report.text = report.status + "\n\nElapsed Time: " + elapsed;
        return report;
    }
    report.text = "Audio scan complete.\n\n";
    if (result && result->ran) {
        // What it did with every file it found, as the image scan reports it; whatever it
        // left out or stored short is named, file by file, in the scan log.
        report.text += "Stored: " + std::to_string(result->inserted);
        if (result->damaged > 0)
            report.text +=
                " (" + std::to_string(result->damaged) + " without their full length; see the scan log)";
        report.text += "\nAlready in the library: " + std::to_string(result->alreadyStored);
        report.text += "\nSkipped: " + std::to_string(result->skipped);
        if (result->skipped > 0) report.text += " (see the scan log)";
        report.text += "\nErrors: " + std::to_string(result->failed) + "\n\n";
    }
    report.text += "Elapsed Time: " + elapsed;
    report.status = "Audio scan complete. (100%)";
    return report;
}
