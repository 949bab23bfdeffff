#pragma once

// Generated view of the main window: builds the three notebook pages, their
// controls and the status bar, and routes every control event (through the
// window's route table) to a virtual handler whose default body only skips the
// event. No behaviour lives here; PictavoBaseFrame overrides the handlers it needs, and the
// pages that have a controller of their own get their routes bound by it (ConnectPage).

#include "gui/EventRoutes.h"
#include "gui/VirtualListBox.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colour.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/wrapsizer.h>

#include <functional>
#include <vector>

/// The blank-background percentage its control shows until settings are put into it.
inline constexpr int kTriviaBgPercentFirstValue = 50;

/// The notebook's pages, in their order.
enum class ViewPage { Image = 0, Audio = 1, Settings = 2 };

/// What the building of the pages not shown at first tells the window that uses the view.
/// Each default does what a plain view needs.
class LatePageHooks {
public:
    virtual ~LatePageHooks() = default;
    /// Runs once, before the first part: what the pages will show can be read meanwhile.
    virtual void OnLatePagesStarting() {}
    /// Adds the parts that finish the late pages once they have their controls (the window's
    /// settings, colours and contents for them); they run after the pages' own.
    virtual void AddLateFinishingParts(std::vector<std::function<void()>>& /*parts*/) {}
    /// Runs once, after the last part of all.
    virtual void OnLatePagesBuilt() {}
    /// A late page's controls (body) are shown again and styled: they are placed anew.
    virtual void OnPageBodyShown(wxWindow* body) { body->Layout(); }
};

/// The generated main-window view; derive from it and override the On* handlers.
class BaseFrame : public wxFrame {
public:
    /// Builds the Image Management page and the status bar and connects their events; the
    /// Audio Management and Settings tabs are there, their controls come with
    /// BuildNextLatePart or BuildLatePages.
    BaseFrame(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1400, 775),
              long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~BaseFrame() override;

    /// Builds the next part (a row or a section) of the pages not built yet; a page's
    /// controls are connected with its last part, and after the last part of all
    /// OnLatePagesBuilt runs. False when there is nothing left (or a part is being built).
    bool BuildNextLatePart();
    /// Builds every part not built yet.
    void BuildLatePages();
    /// True once every page has its controls.
    bool LatePagesBuilt() const { return latePagesBuilt_; }
    /// Who the late pages' building tells of its steps; null: nobody but the view itself.
    /// The hooks outlive the building or are taken back first.
    void SetLatePageHooks(LatePageHooks* hooks) { latePageHooks_ = hooks; }

    // ---- windows (owned by the toolkit's parent-child tree) -------------------
    wxNotebook* m_notebook = nullptr;

    // Image Management page
    wxPanel* m_imagePanel = nullptr;
    wxStaticText* m_selectDatabaseLabel = nullptr;
    wxChoice* m_databaseChoice = nullptr;
    wxButton* m_addNewDatabaseButton = nullptr;
    wxButton* m_removeDatabaseButton = nullptr;
    wxButton* m_deleteImageDatabaseButton = nullptr;
    wxButton* m_emptyImageTrashButton = nullptr;
    wxButton* m_openLibraryFolderButton = nullptr;
    wxStaticText* m_libraryPathLabel = nullptr;
    wxButton* m_startScanButton = nullptr;
    wxButton* m_updateLibraryButton = nullptr;
    wxButton* m_batchUpdateLibrariesButton = nullptr;
    wxButton* m_pauseScanButton = nullptr;
    wxButton* m_cancelScanButton = nullptr;
    wxButton* m_viewScanLogButton = nullptr;
    wxStaticText* m_totalFilesLabel = nullptr;
    wxStaticText* m_totalFoldersLabel = nullptr;
    wxStaticText* m_timeScanningLabel = nullptr;
    wxStaticText* m_timeScanningValue = nullptr;
    wxStaticText* m_estimatedTotalTimeLabel = nullptr;
    wxStaticText* m_estimatedTotalTimeValue = nullptr;
    wxStaticText* m_remainingTimeLabel = nullptr;
    wxStaticText* m_remainingTimeValue = nullptr;
    wxStaticText* m_percentCompletedLabel = nullptr;
    wxGauge* m_imageGauge = nullptr;
    wxStaticText* m_videoDurationLabel = nullptr;
    wxSpinCtrl* m_videoHoursSpin = nullptr;
    wxStaticText* m_videoHoursLabel = nullptr;
    wxSpinCtrl* m_videoMinutesSpin = nullptr;
    wxStaticText* m_videoMinutesLabel = nullptr;
    wxSpinCtrl* m_videoSecondsSpin = nullptr;
    wxStaticText* m_videoSecondsLabel = nullptr;
    wxStaticLine* m_staticLine1 = nullptr;
    wxButton* m_calculateImagesFromDurationButton = nullptr;
    wxSpinCtrl* m_imagesNeededSpin = nullptr;
    wxStaticText* m_imagesNeededLabel = nullptr;
    wxStaticText* m_imagesNeededValue = nullptr;
    wxStaticText* m_audioSelectedLabel = nullptr;
    wxStaticText* m_audioSelectedValue = nullptr;
    wxButton* m_adjustVideoDurationForAudioButton = nullptr;
    wxStaticText* m_imageCountLabel = nullptr;
    wxSpinCtrl* m_imageCountSpin = nullptr;
    wxButton* m_calculateDurationFromImagesButton = nullptr;
    wxStaticText* m_calculatedDurationLabel = nullptr;
    wxStaticText* m_calculatedDurationValue = nullptr;
    wxButton* m_resetVideoDurationButton = nullptr;
    wxButton* m_createSlideShowButton = nullptr;
    wxButton* m_moveToExportFolderButton = nullptr;
    wxButton* m_generateXmlButton = nullptr;
    wxButton* m_openImageWorkFolderButton = nullptr;
    wxButton* m_openAssetExportFolderButton = nullptr;
    wxButton* m_randomSingleSongButton = nullptr;
    wxButton* m_randomSlideShowButton = nullptr;
    wxButton* m_reloadLibraryButton = nullptr;
    wxButton* m_selectAllFoldersButton = nullptr;
    wxButton* m_expandAllButton = nullptr;
    wxButton* m_collapseAllButton = nullptr;
    wxButton* m_expandOneLevelButton = nullptr;
    wxButton* m_collapseOneLevelButton = nullptr;
    wxStaticText* m_selectedImagesLabel = nullptr;
    wxStaticText* m_selectedImagesValue = nullptr;
    wxStaticText* m_folderSearchLabel = nullptr;
    wxTextCtrl* m_folderSearchText = nullptr;
    wxButton* m_findPrevButton = nullptr;
    wxButton* m_findNextButton = nullptr;
    wxButton* m_clearSearchButton = nullptr;
    wxStaticText* m_multiSelectHintLabel = nullptr;
    wxTreeCtrl* m_imageTree = nullptr;
    wxStaticBitmap* m_imagePreview = nullptr;

    // Audio Management page
    wxPanel* m_audioPanel = nullptr;
    /// Holds everything on the page (see PageBody).
    wxPanel* m_audioPageBody = nullptr;
    wxGauge* m_audioGauge = nullptr;
    wxButton* m_songsViewButton = nullptr;
    wxButton* m_artistsViewButton = nullptr;
    wxButton* m_albumsViewButton = nullptr;
    wxRadioBox* m_sortByRadio = nullptr;
    wxRadioBox* m_sortDirectionRadio = nullptr;
    wxStaticLine* m_staticLine2 = nullptr;
    wxStaticText* m_audioSearchLabel = nullptr;
    wxTextCtrl* m_audioSearchText = nullptr;
    wxButton* m_clearAudioSearchButton = nullptr;
    wxStaticText* m_genreLabel = nullptr;
    wxComboBox* m_genreCombo = nullptr;
    wxButton* m_noGenreButton = nullptr;
    wxCheckBox* m_hideUsedSongsCheck = nullptr;
    wxStaticText* m_selectedAudioDurationLabel = nullptr;
    wxStaticText* m_selectedAudioDurationValue = nullptr;
    wxStaticText* m_audioVideoDurationLabel = nullptr;
    wxStaticText* m_audioVideoDurationValue = nullptr;
    wxStaticText* m_audioRemainingTimeLabel = nullptr;
    VirtualListBox* m_availableAudioList = nullptr;
    wxButton* m_scanMusicButton = nullptr;
    wxButton* m_updateMusicButton = nullptr;
    wxButton* m_emptyAudioTrashButton = nullptr;
    wxButton* m_openAudioSourceFolderButton = nullptr;
    wxStaticLine* m_staticLine3 = nullptr;
    wxButton* m_addSelectedButton = nullptr;
    wxButton* m_removeSelectedButton = nullptr;
    wxButton* m_randomSelectAudioButton = nullptr;
    wxButton* m_useGeneratedAudioButton = nullptr;
    wxStaticLine* m_staticLine4 = nullptr;
    wxButton* m_openAudioWorkFolderButton = nullptr;
    wxButton* m_viewUsedSongsButton = nullptr;
    wxStaticLine* m_staticLine5 = nullptr;
    wxButton* m_deleteAudioDbButton = nullptr;
    wxStaticLine* m_staticLine6 = nullptr;
    wxButton* m_edlHelperButton = nullptr;
    wxListBox* m_generatedAudioList = nullptr;
    wxButton* m_clearGeneratedListButton = nullptr;
    wxStaticText* m_listDurationLabel = nullptr;
    wxStaticText* m_listDurationValue = nullptr;
    wxStaticText* m_generatedDurationLabel = nullptr;
    wxStaticText* m_generatedDurationValue = nullptr;
    wxButton* m_playButton = nullptr;
    wxButton* m_pauseButton = nullptr;
    wxButton* m_stopButton = nullptr;
    wxStaticText* m_volumeLabel = nullptr;
    wxSlider* m_volumeSlider = nullptr;
    wxButton* m_playNextButton = nullptr;
    wxButton* m_playPrevButton = nullptr;

    // Settings page
    wxPanel* m_settingsPanel = nullptr;
    /// Holds everything on the page (see PageBody).
    wxPanel* m_settingsPageBody = nullptr;
    wxStaticText* m_imageWorkFolderLabel = nullptr;
    wxDirPickerCtrl* m_imageWorkFolderPicker = nullptr;
    wxStaticText* m_imageWorkFolderNote = nullptr;
    wxButton* m_checkForUpdateButton = nullptr;
    wxStaticText* m_audioWorkFolderLabel = nullptr;
    wxDirPickerCtrl* m_audioWorkFolderPicker = nullptr;
    wxStaticText* m_audioWorkFolderNote = nullptr;
    wxStaticText* m_databaseFolderLabel = nullptr;
    wxDirPickerCtrl* m_databaseFolderPicker = nullptr;
    wxStaticText* m_databaseFolderNote = nullptr;
    wxStaticText* m_exportFolderLabel = nullptr;
    wxDirPickerCtrl* m_exportFolderPicker = nullptr;
    wxStaticText* m_exportFolderNote = nullptr;
    wxStaticText* m_audioSourceFolderLabel = nullptr;
    wxDirPickerCtrl* m_audioSourceFolderPicker = nullptr;
    wxStaticText* m_audioSourceFolderNote = nullptr;
    wxButton* m_fixAudioFilenamesButton = nullptr;
    wxStaticText* m_fixAudioFilenamesNote = nullptr;
    wxButton* m_genreEditorButton = nullptr;
    wxStaticText* m_genreEditorNote = nullptr;
    wxCheckBox* m_uniqueSongsCheck = nullptr;
    wxStaticText* m_audioOutputDeviceLabel = nullptr;
    wxComboBox* m_audioDeviceCombo = nullptr;
    wxButton* m_labelsButtonsFontButton = nullptr;
    wxButton* m_treeViewFontButton = nullptr;
    wxButton* m_availableMusicBoxFontButton = nullptr;
    wxButton* m_selectedMusicBoxFontButton = nullptr;
    wxButton* m_tabsColorButton = nullptr;
    wxButton* m_panelsColorButton = nullptr;
    wxStaticText* m_defaultVideoDurationLabel = nullptr;
    wxSpinCtrl* m_defaultHoursSpin = nullptr;
    wxStaticText* m_defaultHoursLabel = nullptr;
    wxSpinCtrl* m_defaultMinutesSpin = nullptr;
    wxStaticText* m_defaultMinutesLabel = nullptr;
    wxSpinCtrl* m_defaultSecondsSpin = nullptr;
    wxStaticText* m_defaultSecondsLabel = nullptr;
    wxStaticText* m_defaultImageDurationLabel = nullptr;
    wxSpinCtrl* m_defaultImageDurationSpin = nullptr;
    wxRadioBox* m_transitionModeRadio = nullptr;
    wxStaticText* m_transitionDurationLabel = nullptr;
    wxSpinCtrlDouble* m_transitionDurationSpin = nullptr;
    wxButton* m_generateTriviaLibraryButton = nullptr;
    wxStaticText* m_triviaFolderLabel = nullptr;
    wxDirPickerCtrl* m_triviaFolderPicker = nullptr;
    wxStaticText* m_triviaBgPercentLabel = nullptr;
    wxSpinCtrl* m_triviaBgPercentSpin = nullptr;
    wxCheckBox* m_showSplashScreenCheck = nullptr;
    wxButton* m_removeAllDatabasesButton = nullptr;
    wxButton* m_resetAllDatabasesButton = nullptr;
    wxButton* m_viewAppLogButton = nullptr;
    wxCheckBox* m_exportEdlCheck = nullptr;
    wxStaticText* m_markerColorLabel = nullptr;
    wxChoice* m_markerColorChoice = nullptr;
    wxButton* m_saveSettingsButton = nullptr;

    wxStatusBar* m_statusBar = nullptr;

    /// Every event binding of the window: the view's own and those the derived window
    /// adds. Bind through it (PICTAVO_ROUTE), never on a control directly.
    EventRoutes eventRoutes;

protected:
    /// A late page's controls were made and the view's own routes bound: a derived window
    /// binds the routes its page controllers handle.
    virtual void ConnectPage(ViewPage /*page*/) {}

    // ---- handlers, in the creation order of their controls ---------------------
    // Every default body only skips the event so the toolkit keeps looking.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnNotebookPageChanged(wxBookCtrlEvent& event) { event.Skip(); }
    virtual void OnPauseScanClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCalculateImagesFromDurationDClick(wxMouseEvent& event) { event.Skip(); }
    virtual void OnCalculateDurationFromImagesDClick(wxMouseEvent& event) { event.Skip(); }

private:
    void BuildImagePage();
    /// The parts a page is built in, in their order, appended to parts.
    void AddAudioPageParts(std::vector<std::function<void()>>& parts);
    void AddSettingsPageParts(std::vector<std::function<void()>>& parts);
    /// The one window that holds a late page's controls, filling page. The toolkit restyles
    /// every window of the frame whenever the frame loses or gets the focus; held in one
    /// window, a page not shown is left out of that.
    wxPanel* PageBody(wxPanel* page);
    void ConnectImagePageEvents();
    void ConnectAudioPageEvents();
    void ConnectSettingsPageEvents();

    /// The hooks in use: the ones set, else the plain view's.
    LatePageHooks& LateHooks();

    LatePageHooks* latePageHooks_ = nullptr;
    std::vector<std::function<void()>> latePageParts_;
    size_t latePartsDone_ = 0;
    int latePagesStarted_ = 0;
    bool buildingPart_ = false;
    bool latePagesBuilt_ = false;
};
