#include "gui/FolderChoosers.h"

#include "core/FolderChooserStart.h"
#include "platform/PlatformPaths.h"

#include <wx/filepicker.h>

wxString FolderChooserStartFor(const std::string& current)
{
    const std::string documents = platform::DocumentsDir();
    return wxString::FromUTF8(
        FolderChooserStart(current, {documents + "/Pictavo", documents, platform::HomeDir()}));
}

void OpenPickerInRealFolder(wxDirPickerCtrl* picker)
{
    if (!picker) return;
    // The chooser keeps this folder while the picker's path is empty, and stays in it when a
    // path that names no folder is set later; a path of a real folder takes it there.
    picker->SetInitialDirectory(FolderChooserStartFor(picker->GetPath().utf8_string()));
}
