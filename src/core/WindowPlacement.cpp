#include "core/WindowPlacement.h"

#include <algorithm>

namespace {

/// One axis: the start and length of a window that wants `wanted`, needs `need` at least and
/// must lie within [areaStart, areaStart + areaLength).
void PlaceOnAxis(int start, int wanted, int need, int areaStart, int areaLength, int& outStart, int& outLength)
{
    areaLength = std::max(areaLength, 1);
    need = std::clamp(need, 1, areaLength);
    int length = std::clamp(std::max(wanted, need), need, areaLength);
    // It moves only when even its least length would pass the area's far edge from where it
    // is (or when it starts before the area)...
    start = std::clamp(start, areaStart, areaStart + areaLength - need);
    // ...and from there it takes no more than the room left before that edge.
    length = std::min(length, areaStart + areaLength - start);
    outStart = start;
    outLength = length;
}

} // namespace

ScreenRect PlaceWindowInWorkArea(const ScreenRect& current, int wantedWidth, int wantedHeight, int needWidth,
                                 int needHeight, const ScreenRect& area)
{
    ScreenRect placed;
    PlaceOnAxis(current.x, wantedWidth, needWidth, area.x, area.width, placed.x, placed.width);
    PlaceOnAxis(current.y, wantedHeight, needHeight, area.y, area.height, placed.y, placed.height);
    return placed;
}
