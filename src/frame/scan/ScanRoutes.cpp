// The scan controller's routes: the scan buttons of the image page.
#include "frame/scan/ScanController.h"

#include "gui/BaseFrame.h"

#include <wx/button.h>

// Connects the five scan buttons to this controller's handlers when the image page is bound. A
// call for another page returns before it reads a button pointer, so it neither needs these
// controls nor connects them.
void ScanController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    if (page != ViewPage::Image) return;
    PICTAVO_ROUTE(view_.m_startScanButton, wxEVT_BUTTON, ScanController::OnStartScanClick);
    PICTAVO_ROUTE(view_.m_updateLibraryButton, wxEVT_BUTTON, ScanController::OnUpdateLibraryClick);
    PICTAVO_ROUTE(view_.m_batchUpdateLibrariesButton, wxEVT_BUTTON,
                  ScanController::OnBatchUpdateLibrariesClick);
    PICTAVO_ROUTE(view_.m_cancelScanButton, wxEVT_BUTTON, ScanController::OnCancelScanClick);
    PICTAVO_ROUTE(view_.m_viewScanLogButton, wxEVT_BUTTON, ScanController::OnViewScanLogButtonClick);
}
