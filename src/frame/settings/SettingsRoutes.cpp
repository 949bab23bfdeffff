// The Settings page's routes: every control of the page whose events this controller
// handles, bound through the window's route table once the page has its controls.
#include "frame/settings/SettingsController.h"

// Only two pages bind anything here: Image takes the timer, Settings takes its controls, and for
// any other page the call returns without binding.
void SettingsController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    // The timer is a member of this controller, not a control of the Settings page, so its route
    // need not wait for that page to be built.
    if (page == ViewPage::Image) {
        // The image page is built with the window: with it go this controller's own sources,
        // bound for the window's life (a handler that finds nothing to do returns).
        PICTAVO_ROUTE(&updateCheckTimer_, wxEVT_TIMER, SettingsController::OnUpdateCheckPulse);
        return;
    }
    if (page != ViewPage::Settings) return;
    BaseFrame& v = view_;
    // Filling the pickers in ShowInPage raises no change event, so showing a stored folder does
    // not come back through these routes as a new choice.
    PICTAVO_ROUTE(v.m_imageWorkFolderPicker, wxEVT_DIRPICKER_CHANGED,
                  SettingsController::OnImageWorkFolderChanged);
    PICTAVO_ROUTE(v.m_checkForUpdateButton, wxEVT_BUTTON, SettingsController::OnCheckForUpdateClick);
    PICTAVO_ROUTE(v.m_audioWorkFolderPicker, wxEVT_DIRPICKER_CHANGED,
                  SettingsController::OnAudioWorkFolderChanged);
    // Unlike the plain folder fields, this one asks first and then moves files under a modal
    // progress dialog; answering No puts the stored path back.
    PICTAVO_ROUTE(v.m_databaseFolderPicker, wxEVT_DIRPICKER_CHANGED,
                  SettingsController::OnDatabaseFolderChanged);
    PICTAVO_ROUTE(v.m_exportFolderPicker, wxEVT_DIRPICKER_CHANGED, SettingsController::OnExportFolderChanged);
    PICTAVO_ROUTE(v.m_audioSourceFolderPicker, wxEVT_DIRPICKER_CHANGED,
                  SettingsController::OnAudioSourceFolderChanged);
    PICTAVO_ROUTE(v.m_labelsButtonsFontButton, wxEVT_BUTTON, SettingsController::OnLabelsButtonsFontClick);
    PICTAVO_ROUTE(v.m_treeViewFontButton, wxEVT_BUTTON, SettingsController::OnTreeViewFontClick);
    PICTAVO_ROUTE(v.m_availableMusicBoxFontButton, wxEVT_BUTTON,
                  SettingsController::OnAvailableMusicBoxFontClick);
    PICTAVO_ROUTE(v.m_selectedMusicBoxFontButton, wxEVT_BUTTON,
                  SettingsController::OnSelectedMusicBoxFontClick);
    PICTAVO_ROUTE(v.m_tabsColorButton, wxEVT_BUTTON, SettingsController::OnTabsColorClick);
    PICTAVO_ROUTE(v.m_panelsColorButton, wxEVT_BUTTON, SettingsController::OnPanelsColorClick);
    PICTAVO_ROUTE(v.m_defaultHoursSpin, wxEVT_SPINCTRL, SettingsController::OnDefaultHoursChanged);
    PICTAVO_ROUTE(v.m_defaultMinutesSpin, wxEVT_SPINCTRL, SettingsController::OnDefaultMinutesChanged);
    PICTAVO_ROUTE(v.m_defaultSecondsSpin, wxEVT_SPINCTRL, SettingsController::OnDefaultSecondsChanged);
    // This handler also calls durationSettingsChanged, which the hours, minutes and seconds
    // handlers above do not.
    PICTAVO_ROUTE(v.m_defaultImageDurationSpin, wxEVT_SPINCTRL,
                  SettingsController::OnDefaultImageDurationChanged);
    PICTAVO_ROUTE(v.m_transitionModeRadio, wxEVT_RADIOBOX, SettingsController::OnTransitionModeChanged);
    // A wxSpinCtrlDouble sends its own event type with a double value, so wxEVT_SPINCTRL would not
    // reach this handler; its steps are 0.5, from 0.5 to 4.0.
    PICTAVO_ROUTE(v.m_transitionDurationSpin, wxEVT_SPINCTRLDOUBLE,
                  SettingsController::OnTransitionDurationChanged);
    PICTAVO_ROUTE(v.m_triviaFolderPicker, wxEVT_DIRPICKER_CHANGED, SettingsController::OnTriviaFolderChanged);
    PICTAVO_ROUTE(v.m_triviaBgPercentSpin, wxEVT_SPINCTRL, SettingsController::OnTriviaBgPercentChanged);
    PICTAVO_ROUTE(v.m_showSplashScreenCheck, wxEVT_CHECKBOX, SettingsController::OnShowSplashScreenChanged);
    PICTAVO_ROUTE(v.m_viewAppLogButton, wxEVT_BUTTON, SettingsController::OnViewLogButtonClick);
    PICTAVO_ROUTE(v.m_exportEdlCheck, wxEVT_CHECKBOX, SettingsController::OnExportEdlChanged);
    // The selected item's text is what gets stored, and ShowInPage finds it again by a
    // case-sensitive match, so rewording an item leaves older stored values without a selection.
    PICTAVO_ROUTE(v.m_markerColorChoice, wxEVT_CHOICE, SettingsController::OnEdlMarkerColorChanged);
    PICTAVO_ROUTE(v.m_saveSettingsButton, wxEVT_BUTTON, SettingsController::OnSaveSettingsClick);
}
