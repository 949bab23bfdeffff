#pragma once
// The image-side scan the window follows: whether one runs, of which kind, whether the user
// asked it to stop (Cancel Scan or closing the window), and the batches that run several in
// a row. The window's scan controller owns one; it knows no window, so its rules are tested
// on their own.

#include "scan/ScanBatch.h"
#include "scan/ScanQueue.h"

#include <string>

/// The kind of image-side scan that runs (None before the first).
enum class ScanKind { None, Image, Update };

/// The text scan_queue.json and the resume record keep for a kind: "ImageScan",
/// "UpdateScan", "" for None.
std::string ScanKindText(ScanKind kind);
/// The kind a scan-type text names; None for any other text.
ScanKind ScanKindOf(const std::string& text);

class ScanSession {
public:
    /// Whether an image-side scan is on (set as its worker starts, cleared at its end).
    bool Active() const { return active_; }
    /// The kind of the scan that runs, or of the last one.
    ScanKind Kind() const { return kind_; }
    /// Whether the user asked the running scan to stop (its end is then a cancel).
    bool CancelOnExit() const { return cancelOnExit_; }
    /// Whether a scan holds the libraries: on, or its worker still alive.
    bool Running(bool workerAlive) const { return active_ || workerAlive; }

    /// The batches the scans run in (first scans, queued scans, Batch Update).
    ScanBatchState& Batch() { return batch_; }
    const ScanBatchState& Batch() const { return batch_; }

    /// A new scan is about to start: an earlier stop request no longer applies.
    void Prepare() { cancelOnExit_ = false; }
    /// A scan of kind runs.
    void Start(ScanKind kind)
    {
        kind_ = kind;
        active_ = true;
    }
    /// Sets or clears the scan's on state alone (a scan that ended before it began).
    void SetActive(bool active) { active_ = active; }
    /// Names the kind without changing the on state.
    void SetKind(ScanKind kind) { kind_ = kind; }
    /// The user asked the running scan to stop.
    void RequestCancel() { cancelOnExit_ = true; }
    /// The scan is over: nothing runs, nothing is to stop.
    void End()
    {
        active_ = false;
        cancelOnExit_ = false;
    }

    /// The task code a stop request names when the worker cannot tell its own.
    int CancelTaskCode() const { return kind_ == ScanKind::Update ? UpdateScan : ImageScan; }
    /// What recording the running scan's resume point needs from the session: the library it
    /// writes into, the kind's text, and the images its last count found (for an unknown total).
    ScanResumeStateRequest ResumeRequest(const std::string& library, int next, int total,
                                         bool pendingDiscovery, const std::string& reason,
                                         int countedImages) const;

private:
    bool active_ = false;
    ScanKind kind_ = ScanKind::None;
    bool cancelOnExit_ = false;
    ScanBatchState batch_;
};
