/*
 * A step is either sent at once, dropping the held one, or it replaces the held one.
 */
#include "scan/ProgressPacer.h"

#include <utility>

std::optional<ProgressStep> ProgressPacer::Step(ProgressStep step, Clock::time_point now)
{
    const bool due = !lastSent_ || step.percent != lastPercent_ || now - *lastSent_ >= interval_;
    if (!due) {
        held_ = std::move(step);
        return std::nullopt;
    }
    held_.reset(); // this step is newer than the one held
    lastSent_ = now;
    lastPercent_ = step.percent;
    return step;
}

std::optional<ProgressStep> ProgressPacer::TakeHeld()
{
    std::optional<ProgressStep> held = std::move(held_);
    held_.reset();
    // A next step with this percent must wait out the interval, still counted from lastSent_.
    if (held) lastPercent_ = held->percent;
    return held;
}
