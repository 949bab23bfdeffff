#pragma once
#include <algorithm>

/// The largest point size the Settings offer for a font of the window. At it every page of
/// the window still fits a 1600 x 1000 screen, each label beside its neighbours; a larger
/// labels font would need a wider window than such a screen has.
inline constexpr int kLargestFontSize = 12;

/// The point size the window's labels and buttons are drawn in for a stored size: a larger
/// one (written into settings.json by hand) is drawn at the largest the Settings offer.
inline int LabelFontSizeShown(int stored)
{
    return std::min(stored, kLargestFontSize);
}
