// The audio library commands' routes: the scan, trash, database and folder buttons on the
// audio page, and "Fix Audio Filenames" on the Settings page.
#include "frame/audio/AudioLibraryController.h"

#include "gui/BaseFrame.h"

#include <wx/button.h>

// Routes are bound per page, so a call connects only the buttons of the page it names, and a page
// other than Audio or Settings binds nothing here. A new button's route belongs in the branch of
// the page that holds the button.
void AudioLibraryController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    BaseFrame& view = view_;
    if (page == ViewPage::Audio) {
        PICTAVO_ROUTE(view.m_scanMusicButton, wxEVT_BUTTON, AudioLibraryController::OnScanMusicClick);
        PICTAVO_ROUTE(view.m_updateMusicButton, wxEVT_BUTTON, AudioLibraryController::OnUpdateMusicClick);
        PICTAVO_ROUTE(view.m_emptyAudioTrashButton, wxEVT_BUTTON,
                      AudioLibraryController::OnEmptyAudioTrashClick);
        PICTAVO_ROUTE(view.m_openAudioSourceFolderButton, wxEVT_BUTTON,
                      AudioLibraryController::OnOpenAudioSourceFolderClick);
        PICTAVO_ROUTE(view.m_useGeneratedAudioButton, wxEVT_BUTTON,
                      AudioLibraryController::OnUseGeneratedAudioClick);
        PICTAVO_ROUTE(view.m_openAudioWorkFolderButton, wxEVT_BUTTON,
                      AudioLibraryController::OnOpenAudioWorkFolderClick);
        PICTAVO_ROUTE(view.m_deleteAudioDbButton, wxEVT_BUTTON, AudioLibraryController::OnDeleteAudioDBClick);
    } else if (page == ViewPage::Settings) {
        // This button sits apart from the other library commands, yet its handler is in the same
        // controller and so obeys the same busy check.
        PICTAVO_ROUTE(view.m_fixAudioFilenamesButton, wxEVT_BUTTON,
                      AudioLibraryController::OnFixAudioFilenamesClick);
    }
}
