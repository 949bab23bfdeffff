/*
 * Builds a progress report for counted work, turning the times from seconds into label text.
 */
#include "core/JobProgress.h"

#include "core/TextUtil.h"

#include <algorithm>

JobProgress CountedProgress(JobPhase phase, int percent, long long done, long long total, std::string text,
                            bool textHasPercent, const JobTimes& times)
{
    JobProgress progress;
    progress.phase = phase;
    // Clamping turns -1 into 0 and 130 into 100, so PercentKnown() is true for each report built
    // here.
    progress.percent = std::clamp(percent, 0, 100);
    progress.done = done;
    progress.total = total;
    progress.elapsed = FormatHms(times.elapsed);
    progress.estimatedTotal = FormatHms(times.estimatedTotal);
    progress.remaining = FormatHms(times.remaining);
    progress.text = std::move(text);
    progress.textHasPercent = textHasPercent;
    return progress;
}
