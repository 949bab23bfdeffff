#include "gui/FolderChoosers.h"

#include "core/FolderChooserStart.h"
#include "platform/PlatformPaths.h"
#include "platform/ToolkitMetrics.h"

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
    const wxString start = FolderChooserStartFor(picker->GetPath().utf8_string());
    picker->SetInitialDirectory(start);
    // GTK's own chooser button keeps the folder it was last given; a path that names no
    // folder gives it none, and it would open on its list of recent files.
    platform::SetNativeChooserFolder(picker->GetPickerCtrl(), start.utf8_str());
}

void KeepPickerChooserInRealFolder(wxDirPickerCtrl* picker)
{
    if (!picker) return;
    OpenPickerInRealFolder(picker);
    // A path typed or browsed to moves the chooser with it; one that names no folder leaves
    // it in the last real one.
    picker->Bind(wxEVT_DIRPICKER_CHANGED, [picker](wxFileDirPickerEvent& event) {
        event.Skip();
        picker->CallAfter([picker] { OpenPickerInRealFolder(picker); });
    });
}
