#pragma once
#include <wx/font.h>

namespace platform {

/// The font to draw with for a font asked for by name: the font itself when its face is
/// installed (or it names none), else the same size and style in an installed sans-serif
/// face. The caller's font, and the setting it came from, keep the asked name.
wxFont ResolveInstalledFont(const wxFont& font);

} // namespace platform
