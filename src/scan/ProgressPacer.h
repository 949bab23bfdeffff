#pragma once
// How often a running scan's per-file steps reach the window. A scan makes a step for every
// picture (thousands a second); the window shows a status text, a gauge and a few labels
// that a person reads a few times a second, and every step it is sent costs its thread an
// event, a relabelling check and an idle pass. The pacer passes a step on when the gauge
// moves (its percent changes) or when the interval has passed since the last one it let
// through, and keeps the newest step held back so that it can still be sent before whatever
// comes next: the user sees the same texts and counters, only fewer times per second.

#include "scan/ScanCounters.h"

#include <chrono>
#include <optional>
#include <string>

/// How often a scan's per-file steps reach the window at most (a change of percent aside):
/// the window itself writes its texts no more often than this.
inline constexpr std::chrono::milliseconds kScanStepInterval{50};

/// One progress step as a scan reports it.
struct ProgressStep {
    int percent = 0;
    std::string message;
    std::string elapsed;
    std::string estimated;
    std::string remaining;
    ScanCounters counters;
};

/// Decides which per-file steps are sent; used on the scan's own thread.
class ProgressPacer {
public:
    using Clock = std::chrono::steady_clock;

    /// A step is let through at most every interval, unless its percent differs from the
    /// last one let through.
    explicit ProgressPacer(Clock::duration interval) : interval_(interval) {}

    /// A per-file step made at now: the step to send now, or none when it is held back (it
    /// then replaces any step held before it).
    std::optional<ProgressStep> Step(ProgressStep step, Clock::time_point now);

    /// The step held back, if any, to be sent before any other message or the end of the
    /// scan; the pacer holds nothing afterwards.
    std::optional<ProgressStep> TakeHeld();

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> lastSent_;
    int lastPercent_ = 0;
    std::optional<ProgressStep> held_;
};
