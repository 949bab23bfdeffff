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

namespace platform {

/// Makes the native folder chooser behind a picker's button open in folder (an existing
/// one); false where the button is no native chooser.
bool SetNativeChooserFolder(wxWindow* pickerButton, const char* folder);

} // namespace platform
