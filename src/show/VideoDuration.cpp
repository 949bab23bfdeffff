/*
 * Turns hour, minute and second parts into one number and back, so carrying is just that round
 * trip.
 */
#include "show/VideoDuration.h"

#include <algorithm>

long long SpinDurationSeconds(const SpinDuration& d)
{
    return std::max(0, d.hours) * 3600LL + std::max(0, d.minutes) * 60LL + std::max(0, d.seconds);
}

SpinDuration SplitForSpins(long long totalSeconds, int maxHours)
{
    // With maxHours 2 the limit is 10799, so 10800 s comes out as 2:59:59.
    const long long limit = std::max(0, maxHours) * 3600LL + 59 * 60 + 59;
    const long long t = std::clamp(totalSeconds, 0LL, limit);
    return {static_cast<int>(t / 3600), static_cast<int>((t % 3600) / 60), static_cast<int>(t % 60)};
}

SpinDuration CarryIntoSpins(int hours, int minutes, int seconds, int maxHours)
{
    return SplitForSpins(SpinDurationSeconds({hours, minutes, seconds}), maxHours);
}
