/*
 * Turns a refused scan check into a modal OK box, mapping the refusal's icon to a wx style flag
 * and decoding its texts from UTF-8.
 */
#pragma once
// The message box of a scan button's refusal (scan/UpdateLibrary's checks).

#include "scan/UpdateLibrary.h"

#include <wx/msgdlg.h>

inline long ScanRefusalIconStyle(ScanRefusal::Icon icon)
{
    switch (icon) {
    case ScanRefusal::Icon::Information: return wxICON_INFORMATION;
    case ScanRefusal::Icon::Warning: return wxICON_WARNING;
    // Error and a value outside the enum both end at the return below.
    case ScanRefusal::Icon::Error: break;
    }
    return wxICON_ERROR;
}

inline void ShowScanRefusal(const ScanRefusal& refusal)
{
    wxMessageBox(wxString::FromUTF8(refusal.text), wxString::FromUTF8(refusal.caption),
                 wxOK | ScanRefusalIconStyle(refusal.icon));
}
