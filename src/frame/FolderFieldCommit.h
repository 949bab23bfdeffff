#pragma once
// The typed path of a folder picker's text field as a draft: the picker's change event,
// and with it the handler that checks, saves or moves, comes only when the user commits
// the path (Enter, or leaving the field) or picks a folder with the browse button.
#include <wx/filepicker.h>

/// Makes picker's text field hand over a typed path only on commit: keystrokes edit a
/// draft that nothing reads; Enter or leaving the field delivers the draft, when it
/// differs from the picker's path, as the picker's wxEVT_DIRPICKER_CHANGED, the same
/// event the browse button sends. A path is delivered once: a refused draft left as it
/// is does not come back when the field is left again.
void CommitTypedFolderOnly(wxDirPickerCtrl* picker);
