#include "core/TextUtil.h"

#include <cstdio>

std::string FormatHms(long long seconds)
{
    if (seconds < 0) seconds = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return buf;
}
