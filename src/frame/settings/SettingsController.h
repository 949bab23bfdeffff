#pragma once
// The Settings page: the settings session it owns, the page's controls filled from the
// values and their handlers (folders, durations, transitions, trivia, EDL, splash screen,
// Save Settings), the fonts and colours the window wears, the application-log viewer and
// the update check. The values and their rules live in core/SettingsSession; the rest of
// the window reads them through Current() and reaches this page only through the links the
// window wires at its construction.
//
// Files: SettingsController.cpp (the session, the page's values and plain settings, the
// log viewer), SettingsRoutes.cpp (its routes), SettingsFolders.cpp (moving the database
// and trivia folders), Appearance.cpp (fonts and colours), UpdateCheck.cpp (Check For Update).
#include "core/SettingsSession.h"
#include "frame/PageController.h"
#include "gui/BackgroundResult.h"
#include "update/UpdateTypes.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BaseFrame;
class DatabaseManager;
class WorkerSet;
class wxDirPickerCtrl;
class wxFileDirPickerEvent;
class wxProgressDialog;
class wxSpinDoubleEvent;
class wxSpinEvent;
class wxWindow;

/// What the Settings page needs of the rest of the window, wired by the window.
struct SettingsLinks {
    /// What runs now, for the refusals of a database-folder change.
    std::function<DatabaseFolderActivity()> databaseFolderActivity;
    /// A database-folder move ended (moved: the new folder is in use; else the old one is
    /// kept): whatever reads from that folder reads again.
    std::function<void(bool moved)> databaseFolderMoved;
    /// The default image duration or the transitions changed: the calculated duration follows.
    std::function<void()> durationSettingsChanged;
    /// Whether the window has been built: until then a font change is neither laid out nor
    /// fitted, as the window is fitted once when it is complete.
    std::function<bool()> windowBuilt;
    /// The window's fonts are about to change: it notes what GTK measures in meanwhile.
    std::function<void()> fontsChanging;
    /// The window's fonts changed: it fits itself to its pages again.
    std::function<void()> fontsChanged;
};

class SettingsController : public PageController {
public:
    /// Reads settings.json from folder (start: the values of a first run; workingDir: what
    /// relative folders in the file are taken against); what could not be used in it is
    /// shown once the window is up. db and workers are the window's, and outlive this.
    SettingsController(BaseFrame& view, const std::string& folder, Settings start,
                       const std::string& workingDir, DatabaseManager& db, WorkerSet& workers,
                       SettingsLinks links);
    ~SettingsController() override;

    /// The settings as the session holds them; every page reads them here.
    const Settings& Current() const { return session_->Values(); }
    /// The operations through which the other pages store their own values (image trash
    /// marks, volume, output device, unique songs, audio trash).
    SettingsSession& Session() { return *session_; }

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;
    void AddLateParts(ViewPage page, std::vector<std::function<void()>>& parts) override;
    void OnPageShown(ViewPage page) override;
    void SaveForClose() override;
    void StopForClose() override;

    /// Writes the settings to settings.json when they changed; tellUser shows the outcome in
    /// a box (and writes in any case).
    void Save(bool tellUser);
    /// Shows the settings in the page's controls, when built; no change handler runs.
    void ShowInPage();
    /// Puts the settings onto the window: the page's controls, every font and colour.
    void ApplyToWindow();

    // ---- fonts and colours (Appearance.cpp)
    void ApplyAllFonts();
    void ApplyListFonts();
    /// Colours the labels, buttons and check boxes within a window (all of them by default).
    void ApplyLabelColors(wxWindow* within = nullptr);
    void ApplyTreeColors();
    void ApplyListColors();
    /// Colours the panels within a window (by default every panel and the pages' tabs).
    void ApplyBackgroundColors(wxWindow* within = nullptr);

    // ---- the update check (UpdateCheck.cpp)
    /// The end of a check as its job hands it over (nothing when the check itself failed):
    /// ends the dialog and its timer, then shows what the check found.
    void FinishUpdateCheck(std::optional<UpdateCheckPayload> payload);
    /// Whether a check runs (started, its outcome not yet shown).
    bool UpdateCheckRunning() const { return updateCheck_.Running(); }
    // For tests of its dialog.
    wxProgressDialog* UpdateCheckDialog() const { return updateCheckProgress_; }
    const wxTimer& UpdateCheckTimer() const { return updateCheckTimer_; }

private:
    // ---- the page's handlers (SettingsController.cpp)
    void OnImageWorkFolderChanged(wxFileDirPickerEvent& event);
    void OnAudioWorkFolderChanged(wxFileDirPickerEvent& event);
    void OnExportFolderChanged(wxFileDirPickerEvent& event);
    void OnAudioSourceFolderChanged(wxFileDirPickerEvent& event);
    void OnDefaultHoursChanged(wxSpinEvent& event);
    void OnDefaultMinutesChanged(wxSpinEvent& event);
    void OnDefaultSecondsChanged(wxSpinEvent& event);
    void OnDefaultImageDurationChanged(wxSpinEvent& event);
    void OnTransitionModeChanged(wxCommandEvent& event);
    void OnTransitionDurationChanged(wxSpinDoubleEvent& event);
    void OnTriviaBgPercentChanged(wxSpinEvent& event);
    void OnShowSplashScreenChanged(wxCommandEvent& event);
    void OnExportEdlChanged(wxCommandEvent& event);
    void OnEdlMarkerColorChanged(wxCommandEvent& event);
    void OnSaveSettingsClick(wxCommandEvent& event);
    void OnViewLogButtonClick(wxCommandEvent& event);
    /// Shows an operation's outcome: its box, then its status text.
    void ShowOutcome(const SessionOutcome& outcome);
    /// ShowOutcome for a folder field, which shows the stored folder again when told to.
    void ShowFolderOutcome(const SettingsOutcome& outcome, wxDirPickerCtrl* picker,
                           const std::string& stored);

    // ---- the database and trivia folders (SettingsFolders.cpp)
    void OnDatabaseFolderChanged(wxFileDirPickerEvent& event);
    void OnTriviaFolderChanged(wxFileDirPickerEvent& event);

    // ---- fonts and colours (Appearance.cpp)
    void ApplyTreeFont();
    void OnLabelsButtonsFontClick(wxCommandEvent& event);
    void OnTreeViewFontClick(wxCommandEvent& event);
    /// Asks for an area's font and colours (its defaults offered) and stores what was picked.
    SessionOutcome PickFontAndColours(FontArea area, const wxString& caption);
    void OnAvailableMusicBoxFontClick(wxCommandEvent& event);
    void OnSelectedMusicBoxFontClick(wxCommandEvent& event);
    void OnTabsColorClick(wxCommandEvent& event);
    void OnPanelsColorClick(wxCommandEvent& event);

    // ---- the update check (UpdateCheck.cpp)
    void OnCheckForUpdateClick(wxCommandEvent& event);
    /// Pulses the check's progress dialog while the check runs.
    void OnUpdateCheckPulse(wxTimerEvent& event);
    /// Stops the pulse timer and closes the check's progress dialog; the check is left alone.
    void CloseUpdateCheckDialog();

    BaseFrame& view_;
    DatabaseManager& db_;
    WorkerSet& workers_;
    SettingsLinks links_;
    /// Created and loaded first: everything the window builds follows the settings.
    std::unique_ptr<SettingsSession> session_;
    wxProgressDialog* updateCheckProgress_ = nullptr;
    wxTimer updateCheckTimer_;
    /// The check runs here; the window's shutdown waits for it through the worker set.
    BackgroundResult<UpdateCheckPayload> updateCheck_;
    /// Set once the window goes: an outcome found after that is shown to nobody.
    bool closing_ = false;
};
