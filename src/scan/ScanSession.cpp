/*
 * Translates between scan kinds and their queue texts, and fills a resume request from the
 * session's kind and the caller's numbers.
 */
#include "scan/ScanSession.h"

std::string ScanKindText(ScanKind kind)
{
    switch (kind) {
    case ScanKind::Image: return "ImageScan";
    case ScanKind::Update: return "UpdateScan";
    // None leaves the switch and gets the empty text below.
    case ScanKind::None: break;
    }
    return {};
}

ScanKind ScanKindOf(const std::string& text)
{
    if (text == "ImageScan") return ScanKind::Image;
    if (text == "UpdateScan") return ScanKind::Update;
    return ScanKind::None;
}

ScanResumeStateRequest ScanSession::ResumeRequest(const std::string& library, int next, int total,
                                                  bool pendingDiscovery, const std::string& reason,
                                                  int countedImages) const
{
    ScanResumeStateRequest request;
    request.library = library;
    // End() leaves kind_ alone, so a request built after it still names the scan that just ended.
    request.currentScanType = ScanKindText(kind_);
    request.next = next;
    request.total = total;
    request.pendingDiscovery = pendingDiscovery;
    request.reason = reason;
    request.scanTotalImages = countedImages;
    return request;
}
