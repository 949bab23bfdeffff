// "View Scan Log": scan.log in its own viewer.
#include "frame/scan/ScanController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LogText.h"
#include "frame/WindowBoxes.h"
#include "core/LoggerUtils.h"
#include "core/ScanLog.h"
#include "dialogs/ScanLogViewerDialog.h"

#include <wx/msgdlg.h>

void ScanController::OnViewScanLogButtonClick(wxCommandEvent& /*event*/)
{
    try {
        const std::string path = GetScanLogPath();
        std::string text;
        if (!ReadScanLog(text)) {
            wxMessageBox(_("Scan log not found or could not be read.\nIt will be created on the next scan."),
                         _("Scan Log"), wxOK | wxICON_INFORMATION);
            return;
        }
        // A scan may have logged a name that is not UTF-8; it must not empty the whole view.
        ScanLogViewerDialog dialog(&view_, wxString::FromUTF8(path),
                                   wxString::FromUTF8(DecodeLogTextLeniently(text)));
        ShowLogViewer(dialog, view_);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnViewScanLogButtonClick: ") + e.what());
        wxMessageBox(_("Scan log not found or could not be read.\nIt will be created on the next scan."),
                     _("Scan Log"), wxOK | wxICON_INFORMATION);
    }
}
