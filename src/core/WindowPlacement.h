#pragma once

/// A rectangle on the screen, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Where a window goes when its pages need at least `need` (its whole frame) and it should
/// be `wanted` in size, kept inside the screen's work area `area`. The window stays where
/// it is as long as it fits from there; it grows right and down only up to the area's edges,
/// and moves back (never more than needed) only when even its least size would pass them.
/// Nothing is larger than the area.
ScreenRect PlaceWindowInWorkArea(const ScreenRect& current, int wantedWidth, int wantedHeight, int needWidth,
                                 int needHeight, const ScreenRect& area);
