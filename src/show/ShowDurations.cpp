#include "show/ShowDurations.h"

#include <algorithm>
#include <climits>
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
        // The smallest n with n slides lasting at least the video: n*i - (n-1)*x >= t.
        // Rounding up, so the pictures never end before the music does.
        const double step = i - x;
        long long n = static_cast<long long>(std::ceil((t - x) / step));
        if (n < 1) n = 1;
        // Guards the division against floating-point error in either direction.
        if (static_cast<double>(n - 1) * step + i < t) ++n;
        if (n > 1 && static_cast<double>(n - 2) * step + i >= t) --n;
        return static_cast<int>(std::min<long long>(n, INT_MAX));
    }
    return std::max(1, totalSeconds / imageSeconds + (totalSeconds % imageSeconds != 0 ? 1 : 0));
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
