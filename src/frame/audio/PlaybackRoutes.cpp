// The playback controller's routes: the transport on the audio page, Space in its lists,
// and the device choice on the Settings page.
#include "frame/audio/PlaybackController.h"

#include "gui/BaseFrame.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/slider.h>

// Connects one page's controls per call: the page argument picks the branch, and a page other than
// Audio or Settings gets no routes here. One move of the volume slider can reach OnVolumeScroll
// several times, since tracking, release and final-change events are all routed to it.
void PlaybackController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    BaseFrame& view = host_.view;
    if (page == ViewPage::Audio) {
        PICTAVO_ROUTE(view.m_playButton, wxEVT_BUTTON, PlaybackController::OnPlayClick);
        PICTAVO_ROUTE(view.m_pauseButton, wxEVT_BUTTON, PlaybackController::OnPauseClick);
        PICTAVO_ROUTE(view.m_stopButton, wxEVT_BUTTON, PlaybackController::OnStopClick);
        // Dragging, clicks and keys.
        for (const auto type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP,
                                wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                                wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
            PICTAVO_ROUTE(view.m_volumeSlider, type, PlaybackController::OnVolumeScroll);
        PICTAVO_ROUTE(view.m_playNextButton, wxEVT_BUTTON, PlaybackController::OnPlayNextClick);
        PICTAVO_ROUTE(view.m_playPrevButton, wxEVT_BUTTON, PlaybackController::OnPlayPrevClick);
        // Key events go to the focused control and do not travel up to its parents, so each list
        // needs its own route to the shared handler.
        PICTAVO_ROUTE(view.m_availableAudioList, wxEVT_KEY_DOWN, PlaybackController::OnAudioListKeyDown);
        PICTAVO_ROUTE(view.m_generatedAudioList, wxEVT_KEY_DOWN, PlaybackController::OnAudioListKeyDown);
    } else if (page == ViewPage::Settings) {
        // wxEVT_COMBOBOX reports a user's pick, not a selection set in code, so refilling the box
        // does not trigger this route.
        PICTAVO_ROUTE(view.m_audioDeviceCombo, wxEVT_COMBOBOX, PlaybackController::OnAudioDeviceChanged);
    }
}
