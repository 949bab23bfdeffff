#pragma once

class wxWindow;

namespace platform {

/// The height the toolkit itself asks for the window's own widget, whatever size the
/// widget has now; 0 where it cannot tell (no widget yet, or a hidden one).
int NativePreferredHeight(wxWindow* window);

/// The smallest width the toolkit lets the window's own widget have, in the style GTK has
/// applied to it so far; 0 where it cannot tell.
int NativeMinimumWidth(wxWindow* window);

} // namespace platform
