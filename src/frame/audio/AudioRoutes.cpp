// The song browser's routes: the available list's views, sort, search, genre choice,
// No-Genre mode, Hide Used Songs, selection, double-click and context menu, the generated
// list's selection, "View Used Songs", and the Settings page's Genre Editor button.
#include "frame/audio/AudioController.h"
#include "frame/audio/UsedSongsController.h"

#include "audio/AvailableAudioMenu.h"
#include "gui/BaseFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

// Ties each control of a page to the audio controller method that answers it. The caller names the
// page, and only that page's controls are bound: the song browser under Audio, one button under
// Settings. Each call ends by handing the same page and route set to the used songs controller,
// which picks its own controls. Choices in the popup menu arrive by command id at the window, not
// at the list, so they are bound by id range.
void AudioController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    BaseFrame& view = view_;
    if (page == ViewPage::Audio) {
        PICTAVO_ROUTE(view.m_songsViewButton, wxEVT_BUTTON, AudioController::OnSongsViewClick);
        PICTAVO_ROUTE(view.m_artistsViewButton, wxEVT_BUTTON, AudioController::OnArtistsViewClick);
        PICTAVO_ROUTE(view.m_albumsViewButton, wxEVT_BUTTON, AudioController::OnAlbumsViewClick);
        PICTAVO_ROUTE(view.m_sortByRadio, wxEVT_RADIOBOX, AudioController::OnSortByChanged);
        PICTAVO_ROUTE(view.m_sortDirectionRadio, wxEVT_RADIOBOX, AudioController::OnSortDirectionChanged);
        // The Clear button empties this box with ChangeValue, which raises no wxEVT_TEXT, so
        // clearing does not run a second search through this route.
        PICTAVO_ROUTE(view.m_audioSearchText, wxEVT_TEXT, AudioController::OnAudioSearchText);
        PICTAVO_ROUTE(view.m_audioSearchText, wxEVT_TEXT_ENTER, AudioController::OnAudioSearchTextEnter);
        PICTAVO_ROUTE(view.m_clearAudioSearchButton, wxEVT_BUTTON, AudioController::OnClearAudioSearchClick);
        PICTAVO_ROUTE(view.m_genreCombo, wxEVT_COMBOBOX, AudioController::OnGenreFilterChanged);
        PICTAVO_ROUTE(view.m_noGenreButton, wxEVT_BUTTON, AudioController::OnNoGenreModeClick);
        PICTAVO_ROUTE(view.m_hideUsedSongsCheck, wxEVT_CHECKBOX, AudioController::OnHideUsedSongsChanged);
        PICTAVO_ROUTE(view.m_availableAudioList, wxEVT_LISTBOX_DCLICK,
                      AudioController::OnAvailableAudioDoubleClick);
        PICTAVO_ROUTE(view.m_availableAudioList, wxEVT_CONTEXT_MENU, AudioController::ShowAvailableAudioMenu);
        // The menu pops up over the window, which receives its commands.
        PICTAVO_ROUTE_IDS(&view, wxEVT_MENU, AudioController::OnAvailableAudioContextMenuCommand, 7199, 7204);
        // All the id ranges lead to one handler, which tells the commands apart by the event's id.
        // A new menu id has to lie inside a bound range to reach it.
        PICTAVO_ROUTE_IDS(&view, wxEVT_MENU, AudioController::OnAvailableAudioContextMenuCommand, 7799, 7802);
        PICTAVO_ROUTE_IDS(&view, wxEVT_MENU, AudioController::OnAvailableAudioContextMenuCommand, 7399, 7798);
        PICTAVO_ROUTE(view.m_availableAudioList, wxEVT_LISTBOX, AudioController::OnAvailableListBoxSelect);
    } else if (page == ViewPage::Settings) {
        PICTAVO_ROUTE(view.m_genreEditorButton, wxEVT_BUTTON, AudioController::OnGenreEditorClick);
    }
    // Stands outside the page test, so the used songs controller is asked for every page and
    // decides for itself.
    used_->BindRoutes(page, eventRoutes);
}

void UsedSongsController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    if (page == ViewPage::Audio)
        PICTAVO_ROUTE(view_.m_viewUsedSongsButton, wxEVT_BUTTON,
                      UsedSongsController::OnViewUsedSongsButtonClick);
}
