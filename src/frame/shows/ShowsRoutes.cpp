// The show side's routes: the duration spins and the builders' buttons on the image page,
// the EDL helper on the audio page, and the trivia wizard on the Settings page.
#include "frame/shows/ShowsController.h"

#include "gui/BaseFrame.h"
#include "frame/PictavoBaseFrame.h"

#include <wx/button.h>
#include <wx/spinctrl.h>

// Connects controls to this controller's handlers, one page per call of BindRoutes, which hands
// the duration and slide-count controls of the image page to BindDurationRoutes. The hours,
// minutes and seconds spins each get three routes, so a spin change, an edit of the text and the
// Enter key arrive at separate handlers. The buttons have one route each. A new control needs its
// route under the branch of the page it belongs to, since the other pages' calls pass that branch
// by.
void ShowsController::BindDurationRoutes(EventRoutes& eventRoutes)
{
    BaseFrame& view = view_;
    PICTAVO_ROUTE(view.m_videoHoursSpin, wxEVT_SPINCTRL, ShowsController::OnVideoHoursSpin);
    PICTAVO_ROUTE(view.m_videoHoursSpin, wxEVT_TEXT, ShowsController::OnVideoHoursText);
    // A spin control sends wxEVT_TEXT_ENTER only when it was created with wxTE_PROCESS_ENTER, so
    // this handler depends on the style set where the control is built.
    PICTAVO_ROUTE(view.m_videoHoursSpin, wxEVT_TEXT_ENTER, ShowsController::OnVideoHoursTextEnter);
    PICTAVO_ROUTE(view.m_videoMinutesSpin, wxEVT_SPINCTRL, ShowsController::OnVideoMinutesSpin);
    PICTAVO_ROUTE(view.m_videoMinutesSpin, wxEVT_TEXT, ShowsController::OnVideoMinutesText);
    PICTAVO_ROUTE(view.m_videoMinutesSpin, wxEVT_TEXT_ENTER, ShowsController::OnVideoMinutesTextEnter);
    PICTAVO_ROUTE(view.m_videoSecondsSpin, wxEVT_SPINCTRL, ShowsController::OnVideoSecondsSpin);
    PICTAVO_ROUTE(view.m_videoSecondsSpin, wxEVT_TEXT, ShowsController::OnVideoSecondsText);
    PICTAVO_ROUTE(view.m_videoSecondsSpin, wxEVT_TEXT_ENTER, ShowsController::OnVideoSecondsTextEnter);
    PICTAVO_ROUTE(view.m_calculateImagesFromDurationButton, wxEVT_BUTTON,
                  ShowsController::OnCalculateImagesFromDurationClick);
    // The two slide-count spins have no text or Enter route: a typed count reaches the controller
    // only when the control sends wxEVT_SPINCTRL for it.
    PICTAVO_ROUTE(view.m_imagesNeededSpin, wxEVT_SPINCTRL, ShowsController::OnImagesNeededSpin);
    PICTAVO_ROUTE(view.m_adjustVideoDurationForAudioButton, wxEVT_BUTTON,
                  ShowsController::OnAdjustVideoDurationForAudioClick);
    PICTAVO_ROUTE(view.m_imageCountSpin, wxEVT_SPINCTRL, ShowsController::OnImageCountSpin);
    PICTAVO_ROUTE(view.m_calculateDurationFromImagesButton, wxEVT_BUTTON,
                  ShowsController::OnCalculateDurationFromImagesClick);
    PICTAVO_ROUTE(view.m_resetVideoDurationButton, wxEVT_BUTTON,
                  ShowsController::OnResetVideoDurationToDefaultClick);
}

// The page argument decides which controls are touched; a page other than Image, Audio or Settings
// matches no branch and gets no routes from here.
void ShowsController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    BaseFrame& view = view_;
    if (page == ViewPage::Image) {
        BindDurationRoutes(eventRoutes);
        PICTAVO_ROUTE(view.m_createSlideShowButton, wxEVT_BUTTON, ShowsController::OnCreateSlideShowClick);
        PICTAVO_ROUTE(view.m_moveToExportFolderButton, wxEVT_BUTTON,
                      ShowsController::OnMoveToExportFolderClick);
        PICTAVO_ROUTE(view.m_generateXmlButton, wxEVT_BUTTON, ShowsController::OnGenerateXmlClick);
        PICTAVO_ROUTE(view.m_openImageWorkFolderButton, wxEVT_BUTTON,
                      ShowsController::OnOpenImageWorkFolderClick);
        PICTAVO_ROUTE(view.m_openAssetExportFolderButton, wxEVT_BUTTON,
                      ShowsController::OnOpenAssetExportFolderClick);
        PICTAVO_ROUTE(view.m_randomSingleSongButton, wxEVT_BUTTON,
                      ShowsController::onRandomSingleSongButtonClick);
        PICTAVO_ROUTE(view.m_randomSlideShowButton, wxEVT_BUTTON, ShowsController::OnRandomSlideShowClick);
    } else if (page == ViewPage::Audio) {
        PICTAVO_ROUTE(view.m_edlHelperButton, wxEVT_BUTTON, ShowsController::OnEdlHelperClick);
    } else if (page == ViewPage::Settings) {
        PICTAVO_ROUTE(view.m_generateTriviaLibraryButton, wxEVT_BUTTON,
                      ShowsController::OnGenerateTriviaLibraryClick);
    }
}
