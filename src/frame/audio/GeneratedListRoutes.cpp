// The generated list's routes: its buttons, its selection and its menu on the audio page,
// and "Unique Songs" on the Settings page.
#include "frame/audio/GeneratedListController.h"

#include "gui/BaseFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

void GeneratedListController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    BaseFrame& view = view_;
    if (page == ViewPage::Audio) {
        PICTAVO_ROUTE(view.m_addSelectedButton, wxEVT_BUTTON,
                      GeneratedListController::OnAddSelectedAudioClick);
        PICTAVO_ROUTE(view.m_removeSelectedButton, wxEVT_BUTTON,
                      GeneratedListController::OnRemoveSelectedAudioClick);
        PICTAVO_ROUTE(view.m_randomSelectAudioButton, wxEVT_BUTTON,
                      GeneratedListController::OnRandomSelectAudioClick);
        PICTAVO_ROUTE(view.m_generatedAudioList, wxEVT_LISTBOX,
                      GeneratedListController::OnGeneratedListSelected);
        PICTAVO_ROUTE(view.m_clearGeneratedListButton, wxEVT_BUTTON,
                      GeneratedListController::OnClearGeneratedListClick);
        PICTAVO_ROUTE(view.m_generatedAudioList, wxEVT_CONTEXT_MENU,
                      GeneratedListController::ShowGeneratedListMenu);
        // The menu pops up on the window, whose menu events carry its commands.
        PICTAVO_ROUTE_IDS(&view, wxEVT_MENU, GeneratedListController::OnGeneratedListMenuCommand, 9199, 9204);
    } else if (page == ViewPage::Settings) {
        PICTAVO_ROUTE(view.m_uniqueSongsCheck, wxEVT_CHECKBOX, GeneratedListController::OnUniqueSongsChanged);
    }
}
