#include "show/ShowDurations.h"

#include <algorithm>
#include <cmath>

double EffectiveTransitionFor(bool useTransitions, int transitionMode, double transitionSeconds)
{
    if (!useTransitions || transitionMode == 0 || !(transitionSeconds > 0)) return 0.0;
    return std::min(transitionSeconds, 30.0);
}

int ComputeImagesNeeded(int totalSeconds, int imageSeconds, double transitionSeconds)
{
    if (totalSeconds < 1 || imageSeconds < 1) return 0;
    const double t = totalSeconds;
    const double i = imageSeconds;
    const double x = transitionSeconds;
    if (x > 0 && x < i && i - x > 1e-9) {
        long long n = static_cast<long long>(std::floor((t - x) / (i - x)));
        if (n < 1) n = 1;
        // Guards the floor against rounding: n slides must not last longer than the video.
        if (n > 1 && static_cast<double>(n - 1) * (i - x) + i > t) --n;
        return static_cast<int>(n);
    }
    if (totalSeconds < imageSeconds) return 1;
    return std::max(1, totalSeconds / imageSeconds);
}

long long CalculatedDurationSeconds(int count, int imageSeconds, double transitionSeconds,
                                    bool transitionsActive)
{
    if (count <= 0) return 0;
    const double i = imageSeconds;
    const double x = transitionSeconds;
    if (transitionsActive && x > 0 && x < i && count != 1) {
        const double d = std::max(count * i - (count - 1) * x, 0.0);
        return std::llround(d);
    }
    return static_cast<long long>(count) * imageSeconds;
}
