#pragma once
// Every folder chooser of the program opens in a real folder: the one its field names, else
// the program's own folder in the user's documents, else the home folder.
#include <wx/string.h>

#include <string>

class wxDirPickerCtrl;

/// The folder a chooser for `current` opens in.
wxString FolderChooserStartFor(const std::string& current);
/// Makes the picker's chooser open in its path, or in the default folder while its path is
/// empty or names no folder.
void OpenPickerInRealFolder(wxDirPickerCtrl* picker);
/// OpenPickerInRealFolder now and after every change of the picker's folder.
void KeepPickerChooserInRealFolder(wxDirPickerCtrl* picker);
