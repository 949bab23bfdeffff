// The generated main-window view: every control with its kind, label and
// tooltip, its initial values and layout, and every event connection.

#include "gui/BaseFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every handler of the view, with its event class, in declaration order.
#define PICTAVO_VIEW_HANDLERS(X)                                                                             \
    X(OnClose, wxCloseEvent)                                                                                 \
    X(OnNotebookPageChanged, wxBookCtrlEvent)                                                                \
    X(OnPauseScanClick, wxCommandEvent)                                                                      \
    X(OnCalculateImagesFromDurationDClick, wxMouseEvent)                                                     \
    X(OnCalculateDurationFromImagesDClick, wxMouseEvent)                                                     \

// Counts each handler call, then behaves like the default body (skips).
class CountingFrame : public BaseFrame {
public:
    // The frame is built like the main window, title and size included, but with counting handlers
    // in place of the default ones. Tests get a view whose three pages are complete, so they may
    // dereference controls from the audio and settings pages straight away.
    CountingFrame()
        : BaseFrame(nullptr, wxID_ANY, "Pictavo", wxDefaultPosition, wxSize(1400, 775),
                    wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
    {
        // The base constructor fills the first notebook page and leaves the other two panels
        // empty. Without this call the controls of those pages would not exist yet, and
        // ControlTable would copy pointers to nothing.
        BuildLatePages();
    }
    // Number of calls per handler, keyed by the handler's name as spelled in
    // PICTAVO_VIEW_HANDLERS. A handler that has not run may have no entry at all, so readers must
    // treat a missing key as zero. The counts only grow; tests take a copy beforehand and compare
    // differences.
    std::map<std::string, int> calls;

private:
    // Closing is vetoed so the test keeps its window; everything else skips.
    static void Finish(wxCloseEvent& event) { event.Veto(); }
    // Overload resolution does the sorting here: a wxCloseEvent matches the overload above
    // exactly, while the book, command and mouse events convert to their wxEvent base and end up
    // in this one. Skipping lets wxWidgets go on looking for another handler, just as it would
    // with the default bodies.
    static void Finish(wxEvent& event) { event.Skip(); }

protected:
// Writes one override per entry of the handler list. The name is turned into a string for the map
// key, so the key cannot drift from the method. Because of override, a handler that BaseFrame
// renames, drops or gives another event class stops this file from compiling instead of going
// uncounted.
#define PICTAVO_COUNT(name, EventClass)                                                                      \
    void name(EventClass& event) override                                                                    \
    {                                                                                                        \
        ++calls[#name];                                                                                      \
        Finish(event);                                                                                       \
    }
    // Expands to five overrides, OnClose first. A handler added to the list gets its counter here
    // and its name in AllHandlerNames from the same entry, and then also needs a route in
    // EveryEventReachesExactlyItsHandler.
    PICTAVO_VIEW_HANDLERS(PICTAVO_COUNT)
#undef PICTAVO_COUNT
};

// Gives the handler names in list order by expanding the same macro that writes the overrides. The
// order matters: the routing test compares entry i with its own route i.
const std::vector<std::string>& AllHandlerNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers may hold on to it or index into it.
    static const std::vector<std::string> names = {
#define PICTAVO_NAME(name, EventClass) #name,
        PICTAVO_VIEW_HANDLERS(PICTAVO_NAME)
#undef PICTAVO_NAME
    };
    return names;
}

// Builds the toolkit event object of the class that belongs to the event type.
std::unique_ptr<wxEvent> MakeEvent(wxEventType type, wxWindow* target)
{
    // A handler is called with a reference to its own event class, and wxWidgets picks it by event
    // type alone, so the object made here must really be of that class. The wxEVT_ values are
    // assigned at run time and are no compile-time constants, which is why this is a chain of
    // comparisons and not a switch.
    std::unique_ptr<wxEvent> event;
    // Handlers may be bound to a window id as well as to a window, so the event carries the id of
    // its target. The target must not be null.
    const int id = target->GetId();
    if (type == wxEVT_CLOSE_WINDOW) {
        auto close = std::make_unique<wxCloseEvent>(type, id);
        // CountingFrame answers a close event with Veto, which wxWidgets accepts only on an event
        // that allows it.
        close->SetCanVeto(true);
        event = std::move(close);
    } else if (type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK) {
        // This constructor takes no id, unlike most of the others here. The id and the source
        // window come from the two calls at the end of the function.
        event = std::make_unique<wxMouseEvent>(type);
    } else if (type == wxEVT_SPINCTRL) {
        event = std::make_unique<wxSpinEvent>(type, id);
    } else if (type == wxEVT_SPINCTRLDOUBLE) {
        event = std::make_unique<wxSpinDoubleEvent>(type, id);
    } else if (type == wxEVT_TREE_SEL_CHANGED) {
        // The cast is unchecked, so a tree event may be made only for a window that really is a
        // wxTreeCtrl. The tests ask for this type with m_imageTree alone.
        event = std::make_unique<wxTreeEvent>(type, static_cast<wxTreeCtrl*>(target));
    } else if (type == wxEVT_NOTEBOOK_PAGE_CHANGED) {
        // Describes a change from page 1 to page 0. Only the event is made up; the notebook keeps
        // the selection it has, so firing it does not turn a page.
        event = std::make_unique<wxBookCtrlEvent>(type, id, 0, 1);
    } else if (type == wxEVT_DIRPICKER_CHANGED) {
        // The path is just content for the event. The picker's own path is left as it was.
        event = std::make_unique<wxFileDirPickerEvent>(type, target, id, "/tmp");
    } else if (type == wxEVT_SCROLL_TOP || type == wxEVT_SCROLL_BOTTOM || type == wxEVT_SCROLL_LINEUP ||
               type == wxEVT_SCROLL_LINEDOWN || type == wxEVT_SCROLL_PAGEUP ||
               type == wxEVT_SCROLL_PAGEDOWN || type == wxEVT_SCROLL_THUMBTRACK ||
               type == wxEVT_SCROLL_THUMBRELEASE || type == wxEVT_SCROLL_CHANGED) {
        event = std::make_unique<wxScrollEvent>(type, id, 40);
    } else {
        // Takes in the remaining types the tests fire: buttons, choices, check boxes, the radio
        // box, and text and enter events. Command events travel up through the parents when nobody
        // handles them, so a handler bound on the frame would also see these, which the controller
        // routes below rely on to be a real check.
        event = std::make_unique<wxCommandEvent>(type, id);
    }
    // Set for every kind of event, since not each constructor above takes the source window. With
    // it, a handler that asks the event where it came from gets the same answer as for real input.
    event->SetEventObject(target);
    event->SetId(id);
    return event;
}

// Sends a made-up event through the window's handler chain and returns once the handlers have run,
// so counts can be read right after the call. The result is true if some handler took the event
// without skipping it, and false if nobody did or all who saw it skipped. No native input is
// involved: firing a double click does not also produce a button click.
bool Fire(wxWindow* target, wxEventType type)
{
    // Owned here for the length of the call. Handlers get a reference, so none of them may keep it
    // after returning.
    auto event = MakeEvent(type, target);
    return target->GetEventHandler()->ProcessEvent(*event);
}

// Runs pending toolkit work so that shown windows get their real sizes.
void Settle()
{
    // One pass is not enough, because handling one event can queue another, for instance a resize
    // that triggers a layout. Twenty passes with a pause of 5 ms each give the window system at
    // least 100 ms to answer.
    for (int i = 0; i < 20; ++i) {
        // The argument makes a nested call return quietly, where a plain Yield inside another
        // Yield would raise an assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// wxWidgets caches the best size of a window. Invalidating a window also clears its ancestors up
// to the top-level window, but not its children, so the walk has to go down the whole tree itself.
// Layout run after this asks each control for its size afresh.
void InvalidateBestSizes(wxWindow* window)
{
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) InvalidateBestSizes(child);
}

// Gives each test its own fully built frame that is not shown, and removes it afterwards. No state
// passes from one test to the next: the call counts live in the frame and go with it.
class ViewTest : public ::testing::Test {
protected:
    // The frame must come from new, since a top-level window is deleted by wxWidgets after Destroy
    // and not by its creator.
    void SetUp() override { frame_ = new CountingFrame(); }
    void TearDown() override
    {
        // Destroy only marks a top-level window for deletion; the window itself goes when the
        // event loop next has time. Deleting the pointer directly could leave queued events aimed
        // at a dead window.
        frame_->Destroy();
        // Carries out the deferred deletion while loop_ still exists. Without it, old frames could
        // pile up and be deleted in the middle of a later test.
        Settle();
    }
    // Valid between SetUp and TearDown only. TearDown leaves the pointer as it is, although the
    // window behind it is gone.
    CountingFrame& f_() { return *frame_; }
    // Not owned in the C++ sense, hence a raw pointer: after Destroy the toolkit deletes the
    // frame.
    CountingFrame* frame_ = nullptr;
    // Makes sure an event loop is active, creating one if there is none. As a member it exists
    // before SetUp runs and until after TearDown, so both the building of the frame and its
    // deferred deletion happen with a loop in place.
    wxEventLoopGuarantor loop_;
};

// A directory picker hands its tooltip to the browse button it shows.
std::string ToolTipOf(wxWindow* window)
{
    // For other windows the cast gives null and the window's own tooltip is used. Asking the
    // picker itself would look at the container around the text field and the button, not at the
    // part the user points at.
    if (auto* picker = dynamic_cast<wxPickerBase*>(window))
        return picker->GetPickerCtrl()->GetToolTipText().utf8_string();
    return window->GetToolTipText().utf8_string();
}

// One expected control. The window pointer comes from the view under test and the other fields are
// what the view must show. The rows are read by position as well as by content, see ControlTable.
struct ControlRow {
    // Used to name the row in failure messages, and as the key that says whether the control
    // belongs in a static box, so it must be the member's exact name.
    const char* member;
    // Copied when the table is built. A table made before the late pages exist would hold pointers
    // that do not follow the later creation of the controls.
    wxWindow* window;
    // Checked with IsKindOf, so a class derived from the one given here passes too.
    wxClassInfo* kind;
    const char* label;   // nullptr: the control shows no label of its own
    const char* tooltip; // "" for none
};

// The order of the rows is part of the expectation. Rows 0 to 67 belong to the image page, 68 to
// 116 to the audio page and 117 to 170 to the settings page, and within one parent the rows follow
// creation order. A new control therefore goes in at its place of creation, and the total, the
// page ends and, near the end of the settings page, the box rule in the test below must move with
// it.
std::vector<ControlRow> ControlTable(CountingFrame& f)
{
    // Labels and tooltips are compared character by character, so they must repeat the view's text
    // as it stands, with its spelling, doubled blanks and trailing blanks. "Calculate Images From
    // Duration " has two blanks in the middle and one at the end; trimming it here alone would
    // fail the test.
    return {
        {"m_selectDatabaseLabel", f.m_selectDatabaseLabel, wxCLASSINFO(wxStaticText), "Select Database", ""},
        {"m_databaseChoice", f.m_databaseChoice, wxCLASSINFO(wxChoice), nullptr,
         "Select a datbase.  If the database is large, or, located on a slow drive, this may take a few "
         "moments to load the database."},
        {"m_addNewDatabaseButton", f.m_addNewDatabaseButton, wxCLASSINFO(wxButton), "Add New Database",
         "Add a new database and select the source for the images"},
        {"m_removeDatabaseButton", f.m_removeDatabaseButton, wxCLASSINFO(wxButton), "Remove Database",
         "Remove the database completely.  This will remove the database from the selector and delete the "
         "datbase .db file."},
        {"m_deleteImageDatabaseButton", f.m_deleteImageDatabaseButton, wxCLASSINFO(wxButton),
         "Delete Image Database",
         "This will delete the database file, but, does not remove from the database selector.  Handy for a "
         "quick rebuild."},
        {"m_emptyImageTrashButton", f.m_emptyImageTrashButton, wxCLASSINFO(wxButton), "Empty Trash",
         "Empty the deleted records from the database. This does not delete files only records in the "
         "database marked as deleted."},
        {"m_openLibraryFolderButton", f.m_openLibraryFolderButton, wxCLASSINFO(wxButton),
         "Open Library Folder", "Open the folder location of the source imagess"},
        {"m_libraryPathLabel", f.m_libraryPathLabel, wxCLASSINFO(wxStaticText), "Library Path:", ""},
        {"m_startScanButton", f.m_startScanButton, wxCLASSINFO(wxButton), "Start Scan",
         "Start the scan process.  This will read the folder structure and add images to the database.  Safe "
         "to run more than once as it skips images already in the database."},
        {"m_updateLibraryButton", f.m_updateLibraryButton, wxCLASSINFO(wxButton), "Update Library",
         "This will find new folders and images added to the source folder and add them to the database."},
        {"m_batchUpdateLibrariesButton", f.m_batchUpdateLibrariesButton, wxCLASSINFO(wxButton),
         "Batch Update Libraries", "Updates all Libraries that have new folders and images"},
        {"m_pauseScanButton", f.m_pauseScanButton, wxCLASSINFO(wxButton), "Pause Scan", ""},
        {"m_cancelScanButton", f.m_cancelScanButton, wxCLASSINFO(wxButton), "Cancel Scan",
         "Stops the scan process.  You can either restart the scan or use update library to finish the "
         "scan."},
        {"m_viewScanLogButton", f.m_viewScanLogButton, wxCLASSINFO(wxButton), "View Scan Log",
         "View the scan log.  The scans will log any errors encountered."},
        {"m_totalFilesLabel", f.m_totalFilesLabel, wxCLASSINFO(wxStaticText), "Total Files: 0000000", ""},
        {"m_totalFoldersLabel", f.m_totalFoldersLabel, wxCLASSINFO(wxStaticText), "Total Folders: 0000000",
         ""},
        {"m_timeScanningLabel", f.m_timeScanningLabel, wxCLASSINFO(wxStaticText), "Time Scanning:", ""},
        {"m_timeScanningValue", f.m_timeScanningValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_estimatedTotalTimeLabel", f.m_estimatedTotalTimeLabel, wxCLASSINFO(wxStaticText),
         "Estimated Total Time:", ""},
        {"m_estimatedTotalTimeValue", f.m_estimatedTotalTimeValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_remainingTimeLabel", f.m_remainingTimeLabel, wxCLASSINFO(wxStaticText), "Remaining Time:", ""},
        {"m_remainingTimeValue", f.m_remainingTimeValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_percentCompletedLabel", f.m_percentCompletedLabel, wxCLASSINFO(wxStaticText),
         "Percent Completed: %", ""},
        {"m_imageGauge", f.m_imageGauge, wxCLASSINFO(wxGauge), nullptr, ""},
        {"m_videoDurationLabel", f.m_videoDurationLabel, wxCLASSINFO(wxStaticText), "Video Duration:", ""},
        {"m_videoHoursSpin", f.m_videoHoursSpin, wxCLASSINFO(wxSpinCtrl), nullptr, ""},
        {"m_videoHoursLabel", f.m_videoHoursLabel, wxCLASSINFO(wxStaticText), "Hours", ""},
        {"m_videoMinutesSpin", f.m_videoMinutesSpin, wxCLASSINFO(wxSpinCtrl), nullptr, ""},
        {"m_videoMinutesLabel", f.m_videoMinutesLabel, wxCLASSINFO(wxStaticText), "Minutes", ""},
        {"m_videoSecondsSpin", f.m_videoSecondsSpin, wxCLASSINFO(wxSpinCtrl), nullptr, ""},
        {"m_videoSecondsLabel", f.m_videoSecondsLabel, wxCLASSINFO(wxStaticText), "Seconds", ""},
        {"m_staticLine1", f.m_staticLine1, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_calculateImagesFromDurationButton", f.m_calculateImagesFromDurationButton, wxCLASSINFO(wxButton),
         "Calculate Images From  Duration ",
         "Calculates the number of images needed based on the duration of the video.  You should click this "
         "before you start the generation process to ensure the correct number of images are generated.  If "
         "your timeline has noticebly fewer images, this will prevent that."},
        {"m_imagesNeededSpin", f.m_imagesNeededSpin, wxCLASSINFO(wxSpinCtrl), nullptr, ""},
        {"m_imagesNeededLabel", f.m_imagesNeededLabel, wxCLASSINFO(wxStaticText), "Images Needed:", ""},
        {"m_imagesNeededValue", f.m_imagesNeededValue, wxCLASSINFO(wxStaticText), "0", ""},
        {"m_audioSelectedLabel", f.m_audioSelectedLabel, wxCLASSINFO(wxStaticText), "Audio Selected:", ""},
        {"m_audioSelectedValue", f.m_audioSelectedValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_adjustVideoDurationForAudioButton", f.m_adjustVideoDurationForAudioButton, wxCLASSINFO(wxButton),
         "Adjust Video Duration for Audio",
         "Click this if you manually selected audio on the audio tab.  This will re-calc the images for the "
         "audio length."},
        {"m_imageCountLabel", f.m_imageCountLabel, wxCLASSINFO(wxStaticText), "Image Count:", ""},
        {"m_imageCountSpin", f.m_imageCountSpin, wxCLASSINFO(wxSpinCtrl), nullptr, ""},
        {"m_calculateDurationFromImagesButton", f.m_calculateDurationFromImagesButton, wxCLASSINFO(wxButton),
         "Calculate Duration from Images",
         "Click this to manualy adjust the number of images you want to be used in the video."},
        {"m_calculatedDurationLabel", f.m_calculatedDurationLabel, wxCLASSINFO(wxStaticText),
         "Calculated Duration",
         "This is caculated by including the tranistion time, so, it will be a smaller value."},
        {"m_calculatedDurationValue", f.m_calculatedDurationValue, wxCLASSINFO(wxStaticText), "00:00:00",
         "This is caculated by including the tranistion time, so, it will be a smaller value."},
        {"m_resetVideoDurationButton", f.m_resetVideoDurationButton, wxCLASSINFO(wxButton),
         "Reset Video Duration to Default", ""},
        {"m_createSlideShowButton", f.m_createSlideShowButton, wxCLASSINFO(wxButton), "Create a Slide Show",
         "Click this to manually start the generation process.  This will generate the slide show in the "
         "working directory."},
        {"m_moveToExportFolderButton", f.m_moveToExportFolderButton, wxCLASSINFO(wxButton),
         "Move to Export Folder",
         "This would be the second step in the timeline generation.  This will move the image and/or audio "
         "files to the export folder for your video editor to import from."},
        {"m_generateXmlButton", f.m_generateXmlButton, wxCLASSINFO(wxButton), "Generate XML",
         "This will generate the XML file needed for your video editor to load the time line."},
        {"m_openImageWorkFolderButton", f.m_openImageWorkFolderButton, wxCLASSINFO(wxButton),
         "Open Image Work Folder", "You can click this to open the working directory folder."},
        {"m_openAssetExportFolderButton", f.m_openAssetExportFolderButton, wxCLASSINFO(wxButton),
         "Open Asset Export Folder", "Click this to open the export folder location."},
        {"m_randomSingleSongButton", f.m_randomSingleSongButton, wxCLASSINFO(wxButton), "Random Single Song",
         "Generate a single song video.  The Title of the video will be the song Name."},
        {"m_randomSlideShowButton", f.m_randomSlideShowButton, wxCLASSINFO(wxButton), "Random Slide Show",
         "Creates a quick random slide show based on the selected audio genre and selected images"},
        {"m_reloadLibraryButton", f.m_reloadLibraryButton, wxCLASSINFO(wxButton), "Reload Library",
         "This will reload the treeview with the database information."},
        {"m_selectAllFoldersButton", f.m_selectAllFoldersButton, wxCLASSINFO(wxButton),
         "Select/Deselect All Folders",
         "This will select all the top most level folders in the treeview.  When a selection is made, it "
         "will also show the image count right above the treeview. This is a toggle, which will select or "
         "deselect the treeview nodes."},
        {"m_expandAllButton", f.m_expandAllButton, wxCLASSINFO(wxButton), "Expand All",
         "This will expand the nodes of the treeview."},
        {"m_collapseAllButton", f.m_collapseAllButton, wxCLASSINFO(wxButton), "Collapse All",
         "This will collapse the nodes of the treeview."},
        {"m_expandOneLevelButton", f.m_expandOneLevelButton, wxCLASSINFO(wxButton), "Expand One Level", ""},
        {"m_collapseOneLevelButton", f.m_collapseOneLevelButton, wxCLASSINFO(wxButton), "Collapse One Level",
         ""},
        {"m_selectedImagesLabel", f.m_selectedImagesLabel, wxCLASSINFO(wxStaticText), "Selected Images:", ""},
        {"m_selectedImagesValue", f.m_selectedImagesValue, wxCLASSINFO(wxStaticText), "0000", ""},
        {"m_folderSearchLabel", f.m_folderSearchLabel, wxCLASSINFO(wxStaticText), "Folder Search:", ""},
        {"m_folderSearchText", f.m_folderSearchText, wxCLASSINFO(wxTextCtrl), nullptr,
         "Search for a specific folder. Hit enter to select the search result"},
        {"m_findPrevButton", f.m_findPrevButton, wxCLASSINFO(wxButton), "Find Prev",
         "Find the previous search result"},
        {"m_findNextButton", f.m_findNextButton, wxCLASSINFO(wxButton), "Find Next",
         "Find the Next Search Result"},
        {"m_clearSearchButton", f.m_clearSearchButton, wxCLASSINFO(wxButton), "Clear Search", ""},
        {"m_multiSelectHintLabel", f.m_multiSelectHintLabel, wxCLASSINFO(wxStaticText),
         "(CTRL + Click for multiple selections)", ""},
        {"m_imageTree", f.m_imageTree, wxCLASSINFO(wxTreeCtrl), nullptr, ""},
        {"m_imagePreview", f.m_imagePreview, wxCLASSINFO(wxStaticBitmap), nullptr, ""},
        {"m_audioGauge", f.m_audioGauge, wxCLASSINFO(wxGauge), nullptr, ""},
        {"m_songsViewButton", f.m_songsViewButton, wxCLASSINFO(wxButton), "Songs",
         "This shows the songs view, all the songs in the library."},
        {"m_artistsViewButton", f.m_artistsViewButton, wxCLASSINFO(wxButton), "Artist",
         "This will show all the Artists in the library.  Double clicking an artist in this view will show "
         "all the songs for that artist."},
        {"m_albumsViewButton", f.m_albumsViewButton, wxCLASSINFO(wxButton), "Album",
         "This will show all the albums in the library.  Double clicking an album will show all the songs in "
         "that album."},
        {"m_sortByRadio", f.m_sortByRadio, wxCLASSINFO(wxRadioBox), "Sort By", ""},
        {"m_sortDirectionRadio", f.m_sortDirectionRadio, wxCLASSINFO(wxRadioBox), "Sort Direction", ""},
        {"m_staticLine2", f.m_staticLine2, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_audioSearchLabel", f.m_audioSearchLabel, wxCLASSINFO(wxStaticText), "Search", ""},
        {"m_audioSearchText", f.m_audioSearchText, wxCLASSINFO(wxTextCtrl), nullptr,
         "You can search on anything typed here. This is persitant which means to view all again, this "
         "search must be cleared."},
        {"m_clearAudioSearchButton", f.m_clearAudioSearchButton, wxCLASSINFO(wxButton), "Clear",
         "Ths clears the search edit box. It will also reset the treeview."},
        {"m_genreLabel", f.m_genreLabel, wxCLASSINFO(wxStaticText), "Genre", ""},
        {"m_genreCombo", f.m_genreCombo, wxCLASSINFO(wxComboBox), nullptr, ""},
        {"m_noGenreButton", f.m_noGenreButton, wxCLASSINFO(wxButton), "Genre Not Assiged Yet",
         "Click this to show Songs, Artist or Albums that do not have a genre assigned. If it is white and "
         "disabled, everything has an assigment.  If yellow, something does not have a genre assigned."},
        {"m_hideUsedSongsCheck", f.m_hideUsedSongsCheck, wxCLASSINFO(wxCheckBox), "Hide Used Songs", ""},
        {"m_selectedAudioDurationLabel", f.m_selectedAudioDurationLabel, wxCLASSINFO(wxStaticText),
         "Selected Audio Duration:", ""},
        {"m_selectedAudioDurationValue", f.m_selectedAudioDurationValue, wxCLASSINFO(wxStaticText),
         "00:00:00", ""},
        {"m_audioVideoDurationLabel", f.m_audioVideoDurationLabel, wxCLASSINFO(wxStaticText),
         "Video Duration:", ""},
        {"m_audioVideoDurationValue", f.m_audioVideoDurationValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_audioRemainingTimeLabel", f.m_audioRemainingTimeLabel, wxCLASSINFO(wxStaticText),
         "Remaining Time: 00:00:00", ""},
        {"m_availableAudioList", f.m_availableAudioList, wxCLASSINFO(VirtualListBox), nullptr, ""},
        {"m_scanMusicButton", f.m_scanMusicButton, wxCLASSINFO(wxButton), "Scan Music",
         "This will start the scan operation to create the audio database. "},
        {"m_updateMusicButton", f.m_updateMusicButton, wxCLASSINFO(wxButton), "Update Music",
         "Click this to update your audio database when you add new music to the source folder."},
        {"m_emptyAudioTrashButton", f.m_emptyAudioTrashButton, wxCLASSINFO(wxButton), "Empty Trash", ""},
        {"m_openAudioSourceFolderButton", f.m_openAudioSourceFolderButton, wxCLASSINFO(wxButton),
         "Open Audio Source Folder", "Opens the source folder for the audio library"},
        {"m_staticLine3", f.m_staticLine3, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_addSelectedButton", f.m_addSelectedButton, wxCLASSINFO(wxButton), ">> Add Selected >>",
         "Click this to manually add a selection from the available list box to the generated list box."},
        {"m_removeSelectedButton", f.m_removeSelectedButton, wxCLASSINFO(wxButton), "<< Remove Selected <<",
         "This removes a selection from the generated list box."},
        {"m_randomSelectAudioButton", f.m_randomSelectAudioButton, wxCLASSINFO(wxButton),
         "Random Select Audio",
         "When you have selections in the available list box, this will randomly pick music to use for your "
         "video. This will adhere to the requested video length and you could click this several times to "
         "generate a new list."},
        {"m_useGeneratedAudioButton", f.m_useGeneratedAudioButton, wxCLASSINFO(wxButton),
         "Use Generated Audio",
         "Click this to manually copy the audio to the working folder for preperation to generate a time "
         "line."},
        {"m_staticLine4", f.m_staticLine4, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_openAudioWorkFolderButton", f.m_openAudioWorkFolderButton, wxCLASSINFO(wxButton),
         "Open Audio Work Folder", "Click this to open the working folder for audio generation."},
        {"m_viewUsedSongsButton", f.m_viewUsedSongsButton, wxCLASSINFO(wxButton), "View Used Songs",
         "If you have the \"use unique songs\" setting enabled, any audio moved to the export folder will be "
         "added to this list.  When generating audio, this list is checked and will select a different song, "
         "if the selection is on this list.  This prevents the same music from being used in each video you "
         "create."},
        {"m_staticLine5", f.m_staticLine5, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_deleteAudioDbButton", f.m_deleteAudioDbButton, wxCLASSINFO(wxButton), "Delete Audio DB",
         "This will delete the audio database file."},
        {"m_staticLine6", f.m_staticLine6, wxCLASSINFO(wxStaticLine), nullptr, ""},
        {"m_edlHelperButton", f.m_edlHelperButton, wxCLASSINFO(wxButton), "EDL Helper",
         "Use to copy paste the artist and audio file names into a video editor. Open the export folder and "
         "just choose the project.  You should see both video and audio folders in the selector. Selecting "
         "this will open the EDL file, if one was generated. You can also correct any text in the fields "
         "before copy and paste."},
        {"m_generatedAudioList", f.m_generatedAudioList, wxCLASSINFO(wxListBox), nullptr, ""},
        {"m_clearGeneratedListButton", f.m_clearGeneratedListButton, wxCLASSINFO(wxButton), "Clear", ""},
        {"m_listDurationLabel", f.m_listDurationLabel, wxCLASSINFO(wxStaticText), "List Duration:", ""},
        {"m_listDurationValue", f.m_listDurationValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_generatedDurationLabel", f.m_generatedDurationLabel, wxCLASSINFO(wxStaticText),
         " Generated Duration:", ""},
        {"m_generatedDurationValue", f.m_generatedDurationValue, wxCLASSINFO(wxStaticText), "00:00:00", ""},
        {"m_playButton", f.m_playButton, wxCLASSINFO(wxButton), "Play",
         "This will play a selected or selections of audio files, depending on where the selection is.  If "
         "the generated list is empty, any song inthe available list will be played.  If the generated list "
         "box has items in it, then those will be played."},
        {"m_pauseButton", f.m_pauseButton, wxCLASSINFO(wxButton), "Pause",
         "This will pause audio play back."},
        {"m_stopButton", f.m_stopButton, wxCLASSINFO(wxButton), "Stop", "This will stop audio play back."},
        {"m_volumeLabel", f.m_volumeLabel, wxCLASSINFO(wxStaticText), "Volume", ""},
        {"m_volumeSlider", f.m_volumeSlider, wxCLASSINFO(wxSlider), nullptr,
         "Use this to set the playback volume."},
        {"m_playNextButton", f.m_playNextButton, wxCLASSINFO(wxButton), "Play Next",
         "This will play the next audio file in the que. (a selection or the generated list box)"},
        {"m_playPrevButton", f.m_playPrevButton, wxCLASSINFO(wxButton), "Play Prev",
         "This will play the previous audio file in the que (selectio or generated audio list box)"},
        {"m_imageWorkFolderLabel", f.m_imageWorkFolderLabel, wxCLASSINFO(wxStaticText),
         "Image Work Folder :", ""},
        {"m_imageWorkFolderPicker", f.m_imageWorkFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "This is the working destination folder for image slide show generation."},
        {"m_imageWorkFolderNote", f.m_imageWorkFolderNote, wxCLASSINFO(wxStaticText),
         "Images from the library will be copied to this folder when generating a slide show", ""},
        {"m_checkForUpdateButton", f.m_checkForUpdateButton, wxCLASSINFO(wxButton), "Check For Update",
         "You can check to see if an update is available"},
        {"m_audioWorkFolderLabel", f.m_audioWorkFolderLabel, wxCLASSINFO(wxStaticText),
         "Audio Work Folder :", ""},
        {"m_audioWorkFolderPicker", f.m_audioWorkFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "This is the working folder for audio files.  This is the location that audio is copied to for your "
         "timeline."},
        {"m_audioWorkFolderNote", f.m_audioWorkFolderNote, wxCLASSINFO(wxStaticText),
         "Audio will be copied from the library to this folder when generating a slide show", ""},
        {"m_databaseFolderLabel", f.m_databaseFolderLabel, wxCLASSINFO(wxStaticText),
         "Database Folder     :", ""},
        {"m_databaseFolderPicker", f.m_databaseFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "This is the folder that stores alll the database files."},
        {"m_databaseFolderNote", f.m_databaseFolderNote, wxCLASSINFO(wxStaticText),
         "This is the location of the databases (change location here to move databases)", ""},
        {"m_exportFolderLabel", f.m_exportFolderLabel, wxCLASSINFO(wxStaticText),
         "Export Folder         :", ""},
        {"m_exportFolderPicker", f.m_exportFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "The asset folder to use when moving the vidoe for expoty.  This is the folder you will use to "
         "import from in your video editor."},
        {"m_exportFolderNote", f.m_exportFolderNote, wxCLASSINFO(wxStaticText),
         "This is the export folder that you use for importing into your video editor", ""},
        {"m_audioSourceFolderLabel", f.m_audioSourceFolderLabel, wxCLASSINFO(wxStaticText),
         "Audio Source Folder", ""},
        {"m_audioSourceFolderPicker", f.m_audioSourceFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "Set this to the folder with your audio files."},
        {"m_audioSourceFolderNote", f.m_audioSourceFolderNote, wxCLASSINFO(wxStaticText),
         "The Location of your music files", ""},
        {"m_fixAudioFilenamesButton", f.m_fixAudioFilenamesButton, wxCLASSINFO(wxButton),
         "Fix Audio Filenames",
         "This will clean bad audio filenames.  A filename that has a & in the name will cause a DOM error "
         "when importing into a video editor.  This will convert those character to the word 'and' to fix "
         "this issue."},
        {"m_fixAudioFilenamesNote", f.m_fixAudioFilenamesNote, wxCLASSINFO(wxStaticText),
         "Use this to remove Ampersand characters from the file names", ""},
        {"m_genreEditorButton", f.m_genreEditorButton, wxCLASSINFO(wxButton), "Genre Editor",
         "Opens the genre editor were you can add, edit or remove custom genres."},
        {"m_genreEditorNote", f.m_genreEditorNote, wxCLASSINFO(wxStaticText), "Edit Custom Genre", ""},
        {"m_uniqueSongsCheck", f.m_uniqueSongsCheck, wxCLASSINFO(wxCheckBox),
         "Unique Songs per Multiple Sessions", "Prevents the same song being used again in a new video."},
        {"m_audioOutputDeviceLabel", f.m_audioOutputDeviceLabel, wxCLASSINFO(wxStaticText),
         "Audio Output Device", ""},
        {"m_audioDeviceCombo", f.m_audioDeviceCombo, wxCLASSINFO(wxComboBox), nullptr,
         "Select your audio output device to be able to hear the audio playback."},
        {"m_labelsButtonsFontButton", f.m_labelsButtonsFontButton, wxCLASSINFO(wxButton),
         "Labels and Buttons Font", ""},
        {"m_treeViewFontButton", f.m_treeViewFontButton, wxCLASSINFO(wxButton), "TreeView Font", ""},
        {"m_availableMusicBoxFontButton", f.m_availableMusicBoxFontButton, wxCLASSINFO(wxButton),
         "Available Music Box Font", ""},
        {"m_selectedMusicBoxFontButton", f.m_selectedMusicBoxFontButton, wxCLASSINFO(wxButton),
         "Selected Music Box Font", ""},
        {"m_tabsColorButton", f.m_tabsColorButton, wxCLASSINFO(wxButton), "Tabs Color", ""},
        {"m_panelsColorButton", f.m_panelsColorButton, wxCLASSINFO(wxButton), "Panels Color", ""},
        {"m_defaultVideoDurationLabel", f.m_defaultVideoDurationLabel, wxCLASSINFO(wxStaticText),
         "Default Video Duration", ""},
        {"m_defaultHoursSpin", f.m_defaultHoursSpin, wxCLASSINFO(wxSpinCtrl), nullptr,
         "Sets the default hours for the video."},
        {"m_defaultHoursLabel", f.m_defaultHoursLabel, wxCLASSINFO(wxStaticText), "Hours", ""},
        {"m_defaultMinutesSpin", f.m_defaultMinutesSpin, wxCLASSINFO(wxSpinCtrl), nullptr,
         "Sets the default minutes for the video"},
        {"m_defaultMinutesLabel", f.m_defaultMinutesLabel, wxCLASSINFO(wxStaticText), "Minutes", ""},
        {"m_defaultSecondsSpin", f.m_defaultSecondsSpin, wxCLASSINFO(wxSpinCtrl), nullptr,
         "Sets the default seconds for the video"},
        {"m_defaultSecondsLabel", f.m_defaultSecondsLabel, wxCLASSINFO(wxStaticText), "Seconds", ""},
        {"m_defaultImageDurationLabel", f.m_defaultImageDurationLabel, wxCLASSINFO(wxStaticText),
         "Default Image Duration", ""},
        {"m_defaultImageDurationSpin", f.m_defaultImageDurationSpin, wxCLASSINFO(wxSpinCtrl), nullptr,
         "Sets the default duration of an image in the video.  Shorter time equals more images needed."},
        {"m_transitionModeRadio", f.m_transitionModeRadio, wxCLASSINFO(wxRadioBox), "Tranistion Mode", ""},
        {"m_transitionDurationLabel", f.m_transitionDurationLabel, wxCLASSINFO(wxStaticText),
         "Transition Duration (sec):",
         "Default duration of a transition.  Combine this with the image display duration to get the total "
         "time.  A transition is appllied before and after each image."},
        {"m_transitionDurationSpin", f.m_transitionDurationSpin, wxCLASSINFO(wxSpinCtrlDouble), nullptr, ""},
        {"m_generateTriviaLibraryButton", f.m_generateTriviaLibraryButton, wxCLASSINFO(wxButton),
         "Generate Trivia Library",
         "Generates a black background with white text read from a text file you provide with triva "
         "information.  Great for quick and easy slide shows. (Don't forget to update the image database!!)"},
        {"m_triviaFolderLabel", f.m_triviaFolderLabel, wxCLASSINFO(wxStaticText), "Trivia Folder", ""},
        {"m_triviaFolderPicker", f.m_triviaFolderPicker, wxCLASSINFO(wxDirPickerCtrl), nullptr,
         "Set a folder to generate the trivia library in."},
        {"m_triviaBgPercentLabel", f.m_triviaBgPercentLabel, wxCLASSINFO(wxStaticText),
         "Percentage Back Ground Count:%",
         "Enter the percentage of the total for in-between blank backgrounds up to a max 50% The more "
         "backgrounds, the better chance of one being selected for the slide show."},
        {"m_triviaBgPercentSpin", f.m_triviaBgPercentSpin, wxCLASSINFO(wxSpinCtrl), nullptr,
         "This will generate a percentage of empty black background images up to 50% of the total images "
         "generated. It is used to give some space between when a text image is shown in your video.\n"},
        {"m_showSplashScreenCheck", f.m_showSplashScreenCheck, wxCLASSINFO(wxCheckBox), "Show Splash Screen",
         ""},
        {"m_removeAllDatabasesButton", f.m_removeAllDatabasesButton, wxCLASSINFO(wxButton),
         "Remove All Image Libraries Databases",
         "This will delete and remove all the image databases from the app."},
        {"m_resetAllDatabasesButton", f.m_resetAllDatabasesButton, wxCLASSINFO(wxButton),
         "Delete all Image Library Databases",
         "The will delete all the image databases, but, does not remove them.  If you click this, then you "
         "would then re-scan them."},
        {"m_viewAppLogButton", f.m_viewAppLogButton, wxCLASSINFO(wxButton), "View App Log",
         "View the system log.  Any app errors will be shown here."},
        {"m_exportEdlCheck", f.m_exportEdlCheck, wxCLASSINFO(wxCheckBox), "Export EDL",
         "Enable this to generate an EDL (Edit List) file.  This will place markers at the beginning of each "
         "audio file with the artist and song title.  It will also enable chapter markers in your video."},
        {"m_markerColorLabel", f.m_markerColorLabel, wxCLASSINFO(wxStaticText), "Marker Color", ""},
        {"m_markerColorChoice", f.m_markerColorChoice, wxCLASSINFO(wxChoice), nullptr, ""},
        {"m_saveSettingsButton", f.m_saveSettingsButton, wxCLASSINFO(wxButton), "Save Settings", ""},
    };
}

// Walks the table once for what each control is and where it sits, then walks the real windows to
// see that the table misses nothing. The first pass catches wrong or swapped controls, the second
// catches controls that were added to the view without a row.
TEST_F(ViewTest, EveryControlHasItsKindLabelTooltipAndPlace)
{
    CountingFrame& f = f_();
    const auto rows = ControlTable(f);
    // 68 + 49 + 54 = 171. This has to stop the test, because later code indexes the rows up to the
    // last page end and would read past a shorter table.
    ASSERT_EQ(rows.size(), 171u);

    // Which page each control sits on: 68, 49 and 54 controls in table order. A page built
    // after the window opens holds one window, which holds its controls.
    for (wxPanel* late : {f.m_audioPanel, f.m_settingsPanel}) EXPECT_EQ(late->GetChildren().size(), 1u);
    // The body is the single child counted above, so the audio controls are grandchildren of the
    // notebook page. Code that looks for them must start from the body.
    EXPECT_EQ(f.m_audioPageBody->GetParent(), f.m_audioPanel);
    EXPECT_EQ(f.m_settingsPageBody->GetParent(), f.m_settingsPanel);
    // The windows that hold the controls directly: the image page uses its own panel, the other
    // two the body inside their panel. The index is the page number in the notebook.
    wxWindow* const pages[] = {f.m_imagePanel, f.m_audioPageBody, f.m_settingsPageBody};
    // Exclusive ends, each the running total of rows: 68, then 68 + 49 = 117, then 117 + 54 = 171.
    const size_t pageEnds[] = {68, 117, 171};
    // Serves twice: during the loop it shows up two members that share one window, and afterwards
    // it is the list of known windows for the check on unexpected children.
    std::set<wxWindow*> seen;
    // For each parent, the child position of the latest row seen in it. Kept per parent because
    // controls in a static box count their positions from zero again.
    std::map<wxWindow*, int> lastIndexInParent;

    for (size_t i = 0; i < rows.size(); ++i) {
        // A failed ASSERT inside this loop leaves the whole test, while a failed EXPECT is noted
        // and the loop goes on to the next check.
        const ControlRow& row = rows[i];
        SCOPED_TRACE(row.member);
        // Everything below dereferences the window, so a missing control has to end the test here.
        ASSERT_NE(row.window, nullptr);
        EXPECT_TRUE(seen.insert(row.window).second) << "member points at another member's window";
        EXPECT_TRUE(row.window->IsKindOf(row.kind))
            << "is a " << wxString(row.window->GetClassInfo()->GetClassName());
        // Comparing a string with a null pointer is not allowed, so rows without a label of their
        // own skip this check. Tooltips have no such case and use an empty string for none.
        if (row.label) {
            EXPECT_EQ(row.window->GetLabel().utf8_string(), row.label);
        }
        EXPECT_EQ(ToolTipOf(row.window), row.tooltip);
        // wxWidgets hands out negative ids for wxID_ANY. A positive id would mean that somebody
        // gave the control a fixed one.
        EXPECT_EQ(row.window->GetId() < 0, true) << "controls take wxID_ANY";
        EXPECT_TRUE(row.window->IsEnabled());

        // Turns the row number into a page number. Row 67 is the last of page 0, rows 68 and 116
        // are the first and last of page 1, and row 117 starts page 2.
        const size_t page = i < pageEnds[0] ? 0 : (i < pageEnds[1] ? 1 : 2);
        wxWindow* parent = row.window->GetParent();
        // A control in a static box is a child of the box, so one more step up leads to the page.
        // One level is enough; a box nested in another box would end in a mismatch below.
        wxWindow* panel = parent->IsKindOf(wxCLASSINFO(wxStaticBox)) ? parent->GetParent() : parent;
        EXPECT_EQ(panel, pages[page]);

        // Creation order: siblings appear in the parent's child list in table order.
        const auto& siblings = parent->GetChildren();
        // Gives wxNOT_FOUND, which is -1, if the window is not in the list.
        const int index = siblings.IndexOf(row.window);
        auto last = lastIndexInParent.find(parent);
        // The first row of a parent has nothing to be compared with. After that the position must
        // rise, but gaps are fine, since static boxes are children of the page too and have no
        // row. Sibling order also decides the order in which the tab key visits controls.
        if (last != lastIndexInParent.end()) {
            EXPECT_GT(index, last->second);
        }
        lastIndexInParent[parent] = index;
    }

    // Only the three "Manual Generation" buttons and the settings sections sit in static boxes.
    std::set<std::string> boxed = {"m_createSlideShowButton", "m_moveToExportFolderButton",
                                   "m_generateXmlButton"};
    // Covers rows 117 to 166. The last four rows, from m_exportEdlCheck to m_saveSettingsButton,
    // sit on the settings body directly. A control added after the boxes changes that 4.
    for (size_t i = pageEnds[1]; i < pageEnds[2] - 4; ++i) boxed.insert(rows[i].member);
    // Both directions are tested: a listed control outside a box fails, and so does an unlisted
    // one inside a box.
    for (const ControlRow& row : rows)
        EXPECT_EQ(row.window->GetParent()->IsKindOf(wxCLASSINFO(wxStaticBox)), boxed.count(row.member) == 1)
            << row.member;

    // Nothing else lives on the pages: every child is a table control or a static box.
    int staticBoxes = 0;
    for (wxWindow* page : pages) {
        // The page comes first, followed by the static boxes directly on it, so the loop below
        // sees both the loose controls and the boxed ones.
        std::vector<wxWindow*> parents = {page};
        for (wxWindow* child : page->GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxStaticBox))) parents.push_back(child);
        for (wxWindow* parent : parents)
            for (wxWindow* child : parent->GetChildren()) {
                // A box is counted where its parent's children are listed and needs no row. Its
                // contents are looked at when the box has its own turn as a parent.
                if (child->IsKindOf(wxCLASSINFO(wxStaticBox))) {
                    ++staticBoxes;
                    continue;
                }
                // The set holds the window of each row, so a count of zero means a child the table
                // does not know. The class name in the message helps to find it, since such a
                // window has no member name here.
                EXPECT_EQ(seen.count(child), 1u)
                    << "unexpected " << wxString(child->GetClassInfo()->GetClassName());
            }
    }
    // The number for all three pages together. An empty box would pass the checks above, because
    // it has no children to look at, but it still shows up in this total.
    EXPECT_EQ(staticBoxes, 7);
}

// Pins down names, page order and status bar fields, which other code can look up by name or by
// number. Moving a notebook page, for example, would change what each page index means.
TEST_F(ViewTest, FrameNotebookAndStatusBarAreBuiltAsTheWindowExpects)
{
    CountingFrame& f = f_();
    // These are the names wxWidgets itself gives to a frame and to the status bar a frame creates.
    // They show that the view passes no names of its own.
    EXPECT_EQ(f.GetName(), "frame");
    EXPECT_EQ(f.GetTitle(), "Pictavo"); // the view keeps the title it is given

    // Stops the test if a page is missing, since the calls below ask for pages 0 to 2 by index.
    ASSERT_EQ(f.m_notebook->GetPageCount(), 3u);
    EXPECT_EQ(f.m_notebook->GetPageText(0), "Image Management");
    EXPECT_EQ(f.m_notebook->GetPageText(1), "Audio Management");
    EXPECT_EQ(f.m_notebook->GetPageText(2), "Settings");
    EXPECT_EQ(f.m_notebook->GetPage(0), f.m_imagePanel);
    EXPECT_EQ(f.m_notebook->GetPage(1), f.m_audioPanel);
    EXPECT_EQ(f.m_notebook->GetPage(2), f.m_settingsPanel);
    // The fixture has already built the late pages by now, so this also shows that filling them
    // does not turn the notebook to another page.
    EXPECT_EQ(f.m_notebook->GetSelection(), 0); // the page a start shows

    ASSERT_NE(f.m_statusBar, nullptr);
    EXPECT_EQ(f.GetStatusBar(), f.m_statusBar);
    EXPECT_EQ(f.m_statusBar->GetName(), "status_line");
    EXPECT_EQ(f.m_statusBar->GetFieldsCount(), 3);
    EXPECT_TRUE(f.m_statusBar->HasFlag(wxSTB_SIZEGRIP));
    // The fields exist from the start but carry no text until something writes to them.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.m_statusBar->GetStatusText(i).empty());
}

// Checks the state the view gives its controls before anything loads settings or libraries into
// them. Ranges and styles stay in force later as well: a spin control limits what can be set to
// its minimum and maximum.
TEST_F(ViewTest, ControlsStartWithTheirRangesItemsAndStyles)
{
    CountingFrame& f = f_();
    // Expected bounds and start value of one integer spin control. Both bounds are values the
    // control accepts.
    struct SpinRow {
        wxSpinCtrl* spin;
        int min, max, value;
    };
    // Most of these start at their lowest value. The trivia percentage is different: it cannot go
    // below 1 and starts at its maximum of 50.
    const SpinRow spins[] = {
        {f.m_videoHoursSpin, 0, 24, 0},           {f.m_videoMinutesSpin, 0, 60, 0},
        {f.m_videoSecondsSpin, 0, 60, 0},         {f.m_imagesNeededSpin, 0, 1500, 0},
        {f.m_imageCountSpin, 0, 1500, 0},         {f.m_defaultHoursSpin, 0, 24, 0},
        {f.m_defaultMinutesSpin, 0, 60, 0},       {f.m_defaultSecondsSpin, 0, 60, 0},
        {f.m_defaultImageDurationSpin, 0, 20, 0}, {f.m_triviaBgPercentSpin, 1, 50, 50},
    };
    for (const SpinRow& row : spins) {
        // The rows carry no name, so a failure is reported by position: the third row shows as 2.
        // The loop variable must stay a reference, as the address of a copy would have nothing to
        // do with the array.
        SCOPED_TRACE(static_cast<int>(&row - spins));
        EXPECT_EQ(row.spin->GetMin(), row.min);
        EXPECT_EQ(row.spin->GetMax(), row.max);
        EXPECT_EQ(row.spin->GetValue(), row.value);
        EXPECT_TRUE(row.spin->HasFlag(wxSP_ARROW_KEYS));
    }
    // From 0.5 to 4.0 in steps of 0.5 there are eight settings, and the start value of 2.0 is the
    // fourth of them.
    EXPECT_DOUBLE_EQ(f.m_transitionDurationSpin->GetMin(), 0.5);
    EXPECT_DOUBLE_EQ(f.m_transitionDurationSpin->GetMax(), 4.0);
    EXPECT_DOUBLE_EQ(f.m_transitionDurationSpin->GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(f.m_transitionDurationSpin->GetIncrement(), 0.5);
    EXPECT_EQ(f.m_transitionDurationSpin->GetDigits(), 0u);

    // Reads the entries through the base class that radio boxes, choices and combo boxes have in
    // common, so one helper serves all three. The result keeps the order on screen, which is what
    // a selection index refers to.
    auto items = [](const wxItemContainerImmutable* c) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < c->GetCount(); ++i) out.push_back(c->GetString(i).utf8_string());
        return out;
    };
    using Items = std::vector<std::string>;
    // The parentheses around the expected list are needed: without them the preprocessor would
    // take the comma between the entries as the start of another macro argument.
    EXPECT_EQ(items(f.m_sortByRadio), (Items{"Duration", "Name"}));
    // Index 1 is "Name", so the audio list starts sorted by name; with direction 0 below, that
    // means ascending.
    EXPECT_EQ(f.m_sortByRadio->GetSelection(), 1);
    EXPECT_EQ(items(f.m_sortDirectionRadio), (Items{"Ascending", "Descending"}));
    EXPECT_EQ(f.m_sortDirectionRadio->GetSelection(), 0);
    EXPECT_EQ(items(f.m_transitionModeRadio), (Items{"None", "Cross Fade"}));
    EXPECT_EQ(f.m_transitionModeRadio->GetSelection(), 0);
    for (wxRadioBox* radio : {f.m_sortByRadio, f.m_sortDirectionRadio, f.m_transitionModeRadio})
        EXPECT_EQ(radio->GetRowCount(), 1u) << "items side by side";
    // Sixteen entries, compared in order. Anything that stores the chosen colour as an index
    // depends on this order, so inserting a name in the middle would shift the ones after it.
    EXPECT_EQ(items(f.m_markerColorChoice),
              (Items{"Blue", "Cyan", "Green", "Yellow", "Red", "Pink", "Purple", "Fuchsia", "Rose",
                     "Lavender", "Sky", "Mint", "Lemon", "Sand", "Cocoa", "Cream"}));
    EXPECT_EQ(f.m_markerColorChoice->GetSelection(), 0);
    // The view offers no databases by itself; the entries have to be filled in from outside.
    EXPECT_EQ(f.m_databaseChoice->GetCount(), 0u);
    EXPECT_EQ(items(f.m_genreCombo), (Items{"All Genre"}));
    EXPECT_EQ(f.m_genreCombo->GetValue(), "All Genre");
    // Read-only means the user can pick a genre but not type one, so the value is one of the
    // entries. The device combo below lacks the flag and accepts typed text.
    EXPECT_TRUE(f.m_genreCombo->HasFlag(wxCB_READONLY));
    EXPECT_EQ(f.m_audioDeviceCombo->GetCount(), 0u);
    EXPECT_FALSE(f.m_audioDeviceCombo->HasFlag(wxCB_READONLY));

    EXPECT_EQ(f.m_volumeSlider->GetMin(), 0);
    EXPECT_EQ(f.m_volumeSlider->GetMax(), 100);
    EXPECT_EQ(f.m_volumeSlider->GetValue(), 80);
    for (wxGauge* gauge : {f.m_imageGauge, f.m_audioGauge}) {
        EXPECT_EQ(gauge->GetRange(), 100);
        EXPECT_EQ(gauge->GetValue(), 0);
    }
    // The four check boxes start in two different states, so code that loads settings cannot take
    // unchecked as the starting point for all of them.
    EXPECT_FALSE(f.m_hideUsedSongsCheck->GetValue());
    EXPECT_FALSE(f.m_uniqueSongsCheck->GetValue());
    EXPECT_TRUE(f.m_showSplashScreenCheck->GetValue());
    EXPECT_TRUE(f.m_exportEdlCheck->GetValue());

    // A generic lambda, because the two lists are of different classes, VirtualListBox and
    // wxListBox, and only need to offer the same calls. The extended style is what allows a range
    // or several separate rows to be selected with shift and control.
    const auto expectEmptyExtended = [](const auto* list) {
        EXPECT_EQ(list->GetCount(), 0u);
        EXPECT_TRUE(list->HasFlag(wxLB_EXTENDED));
        EXPECT_TRUE(list->HasFlag(wxLB_HSCROLL));
    };
    expectEmptyExtended(f.m_availableAudioList);
    expectEmptyExtended(f.m_generatedAudioList);
    for (wxTextCtrl* text : {f.m_folderSearchText, f.m_audioSearchText}) {
        EXPECT_TRUE(text->IsEmpty());
        // Without this style a text control sends no wxEVT_TEXT_ENTER, and pressing enter in a
        // search field would do nothing.
        EXPECT_TRUE(text->HasFlag(wxTE_PROCESS_ENTER));
    }
    // The casts give the list one element type whatever the toolkit's constants are declared as.
    // Testing one flag at a time lets the message show the value of the one that is missing.
    for (long style : {long(wxTR_HAS_BUTTONS), long(wxTR_LINES_AT_ROOT), long(wxTR_MULTIPLE),
                       long(wxTR_FULL_ROW_HIGHLIGHT)})
        EXPECT_TRUE(f.m_imageTree->HasFlag(style)) << style;
    // The pickers start without a path, so code reading them must cope with an empty string. They
    // have a text field next to the button, and the style asks for a directory that exists.
    for (wxDirPickerCtrl* picker :
         {f.m_imageWorkFolderPicker, f.m_audioWorkFolderPicker, f.m_databaseFolderPicker,
          f.m_exportFolderPicker, f.m_audioSourceFolderPicker, f.m_triviaFolderPicker}) {
        EXPECT_TRUE(picker->GetPath().empty());
        EXPECT_TRUE(picker->HasTextCtrl());
        EXPECT_TRUE(picker->HasFlag(wxDIRP_DIR_MUST_EXIST));
    }
    // This minimum is what keeps the preview 400 wide in the layout test, where the tree takes up
    // the rest of the row.
    EXPECT_EQ(f.m_imagePreview->GetMinSize(), wxSize(400, 400));
    EXPECT_EQ(f.m_databaseChoice->GetSize().x, 200);
    // The selected image count is the one value whose weight is checked; the rest of the font is
    // left open, as it depends on the desktop.
    EXPECT_TRUE(f.m_selectedImagesValue->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(f.m_staticLine1->IsVertical());
    EXPECT_FALSE(f.m_staticLine3->IsVertical());

    // A few colours from each page, compared as RGB.
    EXPECT_EQ(f.m_addNewDatabaseButton->GetBackgroundColour(), wxColour(128, 128, 255));
    EXPECT_EQ(f.m_imageTree->GetBackgroundColour(), wxColour(138, 204, 162));
    EXPECT_EQ(f.m_imagePreview->GetBackgroundColour(), wxColour(130, 172, 83));
    EXPECT_EQ(f.m_availableAudioList->GetBackgroundColour(), wxColour(150, 187, 134));
    EXPECT_EQ(f.m_generatedAudioList->GetBackgroundColour(), wxColour(74, 125, 100));
    EXPECT_EQ(f.m_stopButton->GetBackgroundColour(), wxColour(255, 45, 45));
    EXPECT_EQ(f.m_removeAllDatabasesButton->GetBackgroundColour(), wxColour(255, 53, 53));
    EXPECT_EQ(f.m_saveSettingsButton->GetBackgroundColour(), wxColour(0, 255, 0));
}

// One expected connection: firing this event type at this window must run the named handler and no
// other. The window pointer is taken from the live view when the table is built.
struct Route {
    const char* handler;
    wxWindow* window;
    wxEventType type; // 0: the nine scroll events
};

// Fires made-up events at real controls and reads the counters of CountingFrame. The first half
// shows that each handler answers to its own event and nothing else, the second half that a long
// list of other events leaves the counters alone.
TEST_F(ViewTest, EveryEventReachesExactlyItsHandler)
{
    CountingFrame& f = f_();
    const wxEventType SCROLL = 0;
    // Same order as PICTAVO_VIEW_HANDLERS, since the loop compares the two by position.
    const std::vector<Route> routes = {
        {"OnClose", &f, wxEVT_CLOSE_WINDOW},
        {"OnNotebookPageChanged", f.m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGED},
        {"OnPauseScanClick", f.m_pauseScanButton, wxEVT_BUTTON},
        {"OnCalculateImagesFromDurationDClick", f.m_calculateImagesFromDurationButton, wxEVT_LEFT_DCLICK},
        {"OnCalculateDurationFromImagesDClick", f.m_calculateDurationFromImagesButton, wxEVT_LEFT_DCLICK},
    };
    // Fails when a handler is added to the list without a route here. It has to stop the test,
    // because the loop uses the route number as an index into the handler names.
    ASSERT_EQ(routes.size(), AllHandlerNames().size());
    const std::vector<wxEventType> scrollTypes = {
        wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
        wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

    int connections = 0;
    for (size_t i = 0; i < routes.size(); ++i) {
        const Route& route = routes[i];
        SCOPED_TRACE(route.handler);
        EXPECT_EQ(AllHandlerNames()[i], route.handler) << "declaration order";
        // Has to be a copy. A reference would change along with the counters, and the differences
        // below would come out as zero.
        const auto before = f.calls;
        const std::vector<wxEventType> types =
            route.type == SCROLL ? scrollTypes : std::vector<wxEventType>{route.type};
        // The return value says nothing useful here, because the handlers skip most events. The
        // counters are the evidence.
        for (wxEventType type : types) Fire(route.window, type);
        connections += static_cast<int>(types.size());

        // Exactly the expected handler moved, once per event fired.
        for (const std::string& name : AllHandlerNames()) {
            // The copy is constant, so it has no operator[] and at() throws on a missing key;
            // hence the count test first. For the very first route the copy is empty, so OnClose
            // gives 1 - 0 = 1 and the other four names 0 - 0 = 0. Reading f.calls with brackets
            // adds a zero entry for names not seen yet.
            const int delta = f.calls[name] - (before.count(name) ? before.at(name) : 0);
            // Checking the other handlers for zero is what finds a handler that is bound too
            // widely, for example to the frame instead of to one button.
            EXPECT_EQ(delta, name == route.handler ? static_cast<int>(types.size()) : 0)
                << "handler " << name;
        }
    }
    // One event for each of the five routes. A connection added to the view needs a new route and
    // a new total here.
    EXPECT_EQ(connections, 5);

    // The Settings page's own settings, the duration spins, the show builders and the image
    // page's libraries, tree and preview are bound by their controllers, which a bare view has
    // not: their events reach none of the view's handlers.
    const std::vector<std::pair<wxWindow*, wxEventType>> controllerRoutes = {
        {f.m_videoHoursSpin, wxEVT_SPINCTRL},
        {f.m_videoHoursSpin, wxEVT_TEXT},
        {f.m_videoHoursSpin, wxEVT_TEXT_ENTER},
        {f.m_videoMinutesSpin, wxEVT_SPINCTRL},
        {f.m_videoMinutesSpin, wxEVT_TEXT},
        {f.m_videoMinutesSpin, wxEVT_TEXT_ENTER},
        {f.m_videoSecondsSpin, wxEVT_SPINCTRL},
        {f.m_videoSecondsSpin, wxEVT_TEXT},
        {f.m_videoSecondsSpin, wxEVT_TEXT_ENTER},
        {f.m_calculateImagesFromDurationButton, wxEVT_BUTTON},
        {f.m_imagesNeededSpin, wxEVT_SPINCTRL},
        {f.m_adjustVideoDurationForAudioButton, wxEVT_BUTTON},
        {f.m_imageCountSpin, wxEVT_SPINCTRL},
        {f.m_calculateDurationFromImagesButton, wxEVT_BUTTON},
        {f.m_resetVideoDurationButton, wxEVT_BUTTON},
        {f.m_createSlideShowButton, wxEVT_BUTTON},
        {f.m_moveToExportFolderButton, wxEVT_BUTTON},
        {f.m_generateXmlButton, wxEVT_BUTTON},
        {f.m_openImageWorkFolderButton, wxEVT_BUTTON},
        {f.m_openAssetExportFolderButton, wxEVT_BUTTON},
        {f.m_randomSingleSongButton, wxEVT_BUTTON},
        {f.m_randomSlideShowButton, wxEVT_BUTTON},
        {f.m_edlHelperButton, wxEVT_BUTTON},
        {f.m_generateTriviaLibraryButton, wxEVT_BUTTON},
        {f.m_databaseChoice, wxEVT_CHOICE},
        {f.m_addNewDatabaseButton, wxEVT_BUTTON},
        {f.m_removeDatabaseButton, wxEVT_BUTTON},
        {f.m_deleteImageDatabaseButton, wxEVT_BUTTON},
        {f.m_deleteImageDatabaseButton, wxEVT_LEFT_DCLICK},
        {f.m_emptyImageTrashButton, wxEVT_BUTTON},
        {f.m_openLibraryFolderButton, wxEVT_BUTTON},
        {f.m_reloadLibraryButton, wxEVT_BUTTON},
        {f.m_selectAllFoldersButton, wxEVT_BUTTON},
        {f.m_expandAllButton, wxEVT_BUTTON},
        {f.m_collapseAllButton, wxEVT_BUTTON},
        {f.m_expandOneLevelButton, wxEVT_BUTTON},
        {f.m_collapseOneLevelButton, wxEVT_BUTTON},
        {f.m_folderSearchText, wxEVT_TEXT},
        {f.m_folderSearchText, wxEVT_TEXT_ENTER},
        {f.m_findPrevButton, wxEVT_BUTTON},
        {f.m_findNextButton, wxEVT_BUTTON},
        {f.m_clearSearchButton, wxEVT_BUTTON},
        {f.m_imageTree, wxEVT_TREE_SEL_CHANGED},
        {f.m_imagePreview, wxEVT_RIGHT_DCLICK},
        {f.m_removeAllDatabasesButton, wxEVT_BUTTON},
        {f.m_resetAllDatabasesButton, wxEVT_BUTTON},
        {f.m_imageWorkFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_checkForUpdateButton, wxEVT_BUTTON},
        {f.m_audioWorkFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_databaseFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_exportFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_audioSourceFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_labelsButtonsFontButton, wxEVT_BUTTON},
        {f.m_treeViewFontButton, wxEVT_BUTTON},
        {f.m_availableMusicBoxFontButton, wxEVT_BUTTON},
        {f.m_selectedMusicBoxFontButton, wxEVT_BUTTON},
        {f.m_tabsColorButton, wxEVT_BUTTON},
        {f.m_panelsColorButton, wxEVT_BUTTON},
        {f.m_defaultHoursSpin, wxEVT_SPINCTRL},
        {f.m_defaultMinutesSpin, wxEVT_SPINCTRL},
        {f.m_defaultSecondsSpin, wxEVT_SPINCTRL},
        {f.m_defaultImageDurationSpin, wxEVT_SPINCTRL},
        {f.m_transitionModeRadio, wxEVT_RADIOBOX},
        {f.m_transitionDurationSpin, wxEVT_SPINCTRLDOUBLE},
        {f.m_triviaFolderPicker, wxEVT_DIRPICKER_CHANGED},
        {f.m_triviaBgPercentSpin, wxEVT_SPINCTRL},
        {f.m_showSplashScreenCheck, wxEVT_CHECKBOX},
        {f.m_viewAppLogButton, wxEVT_BUTTON},
        {f.m_exportEdlCheck, wxEVT_CHECKBOX},
        {f.m_markerColorChoice, wxEVT_CHOICE},
        {f.m_saveSettingsButton, wxEVT_BUTTON},
        // The scan buttons, bound by the scan controller.
        {f.m_startScanButton, wxEVT_BUTTON},
        {f.m_updateLibraryButton, wxEVT_BUTTON},
        {f.m_batchUpdateLibrariesButton, wxEVT_BUTTON},
        {f.m_cancelScanButton, wxEVT_BUTTON},
        {f.m_viewScanLogButton, wxEVT_BUTTON},
        // The audio library's commands, bound by their controller too.
        {f.m_scanMusicButton, wxEVT_BUTTON},
        {f.m_updateMusicButton, wxEVT_BUTTON},
        {f.m_emptyAudioTrashButton, wxEVT_BUTTON},
        {f.m_openAudioSourceFolderButton, wxEVT_BUTTON},
        {f.m_useGeneratedAudioButton, wxEVT_BUTTON},
        {f.m_openAudioWorkFolderButton, wxEVT_BUTTON},
        {f.m_deleteAudioDbButton, wxEVT_BUTTON},
        {f.m_fixAudioFilenamesButton, wxEVT_BUTTON},
    };
    // By now the loop above has read each handler name through operator[], so all five keys exist
    // and the whole maps can be compared without a missing key looking like a change.
    const auto before = f.calls;
    // Some of these windows do have a handler in the view, but for another event:
    // m_calculateImagesFromDurationButton counts a double click and must ignore the plain click
    // fired here. Unhandled button events also climb up to the frame, so a pause handler bound
    // there for all buttons would be caught as well.
    for (const auto& [window, type] : controllerRoutes) Fire(window, type);
    // Compared once for the whole list, so a failure shows which handler ran but not which event
    // caused it.
    EXPECT_EQ(f.calls, before);
}

// A view shows its first page at once; the other two are tabs whose controls come a part
// (a row or a section) at a time, the Audio Management page's first, and the hook that
// finishes them runs once, after the last part.
TEST(ViewDefaults, PagesNotShownAtFirstAreBuiltAPartAtATime)
{
    // Declared first, so it outlives the other locals. The test uses no fixture because ViewTest
    // builds the late pages in SetUp, and this test has to see the view before that.
    wxEventLoopGuarantor loop;
    // Counts the notifications instead of acting on them, which shows both that the hook ran and
    // that it did not run twice.
    struct CountingHooks : LatePageHooks {
        void OnLatePagesBuilt() override { ++built; }
        int built = 0;
    };
    // A plain view that notes when it calls out: the hook through counting, and the handover of
    // each page through the ConnectPage override. It does not build the late pages itself, so the
    // test decides when each part is made.
    struct HookCountingView : BaseFrame {
        // The view is given the address of a member, which is fine at this point because members
        // are constructed before the constructor body runs.
        HookCountingView() : BaseFrame(nullptr) { SetLatePageHooks(&counting); }
        // Members of this class are destroyed before the BaseFrame destructor runs. Taking the
        // pointer back here keeps the base from holding the address of a counter that is already
        // gone.
        ~HookCountingView() override { SetLatePageHooks(nullptr); }
        // A late page is handed to the page controllers once its last control exists.
        void ConnectPage(ViewPage page) override
        {
            // The last control stands for the whole page: m_playPrevButton and
            // m_saveSettingsButton are the final audio and settings rows of ControlTable. If the
            // view handed over a page too early, this pointer would still be null.
            const wxWindow* last = page == ViewPage::Audio ? static_cast<wxWindow*>(m_playPrevButton)
                                                           : static_cast<wxWindow*>(m_saveSettingsButton);
            // The state is recorded at the moment of the call and judged later. Looking at the
            // control after the loop would tell nothing, since by then it exists either way.
            connected.emplace_back(page, last != nullptr);
        }
        CountingHooks counting;
        std::vector<std::pair<ViewPage, bool>> connected;
    };
    // Made with new and given up through Destroy at the end, as for each top-level window here.
    auto* view = new HookCountingView;
    // The first page is complete as soon as the constructor returns, with no call to build it.
    ASSERT_NE(view->m_startScanButton, nullptr);
    ASSERT_EQ(view->m_notebook->GetPageCount(), 3u);
    EXPECT_EQ(view->m_notebook->GetPage(1), view->m_audioPanel);
    EXPECT_EQ(view->m_notebook->GetPage(2), view->m_settingsPanel);
    // The two panels already serve as notebook pages, so the tabs can be seen and clicked while
    // there is nothing on them yet.
    EXPECT_TRUE(view->m_audioPanel->GetChildren().empty());
    EXPECT_TRUE(view->m_settingsPanel->GetChildren().empty());
    EXPECT_FALSE(view->LatePagesBuilt());

    // Counts the calls that reported progress. The loop ends with the first call that returns
    // false.
    int parts = 0;
    // Number of children of the audio body after the previous part, used to see that the page
    // grows or stays as it is but does not lose windows.
    size_t audioChildren = 0;
    while (view->BuildNextLatePart()) {
        ++parts;
        // The settings page starts only when the audio page is complete.
        if (!view->m_settingsPanel->GetChildren().empty()) {
            // m_playPrevButton is the last control of the audio page, so its presence means that
            // page is done. The check repeats with each settings part.
            EXPECT_NE(view->m_playPrevButton, nullptr);
        }
        // The first part must already have created the body, whatever else it adds. The next lines
        // dereference it, so a missing body ends the test.
        ASSERT_NE(view->m_audioPageBody, nullptr);
        // Equal is allowed: parts of the settings page leave the audio page as it is, and a part
        // may add its controls inside a child of the body.
        EXPECT_GE(view->m_audioPageBody->GetChildren().size(), audioChildren);
        audioChildren = view->m_audioPageBody->GetChildren().size();
        // Ties the hook to the state the view reports: zero calls as long as parts are missing,
        // and exactly one as soon as the view calls itself complete. The hook may thus not lag
        // behind by a turn of the loop.
        EXPECT_EQ(view->counting.built, view->LatePagesBuilt() ? 1 : 0);
    }
    EXPECT_GT(parts, 2); // parts, not pages: the loop answers between them
    EXPECT_TRUE(view->LatePagesBuilt());
    // A second request on a finished view must change nothing. Callers can therefore ask for the
    // late pages without checking first, and the hook still stands at one call.
    view->BuildLatePages();
    EXPECT_EQ(view->counting.built, 1);
    // Each page is handed over once, audio before settings, and both with their last control in
    // place. A second handover would add a third entry and fail the comparison.
    const std::vector<std::pair<ViewPage, bool>> connected = {{ViewPage::Audio, true},
                                                              {ViewPage::Settings, true}};
    EXPECT_EQ(view->connected, connected);
    EXPECT_EQ(view->m_playButton->GetParent(), view->m_audioPageBody);
    EXPECT_EQ(view->m_audioPageBody->GetParent(), view->m_audioPanel);
    // Asks for a descendant at any depth, because the button sits in the page body and not on the
    // panel itself.
    EXPECT_TRUE(view->m_settingsPanel->IsDescendant(view->m_saveSettingsButton));
    view->Destroy();
}

TEST(ViewDefaults, DefaultHandlersOnlySkipTheEvent)
{
    wxEventLoopGuarantor loop;
    // A BaseFrame and not a CountingFrame, so that the default handler bodies are the ones that
    // run.
    auto* view = new BaseFrame(nullptr, wxID_ANY, "Pictavo", wxDefaultPosition, wxSize(1400, 775),
                               wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    // Needed for m_audioSearchText, which is on the audio page and is used at the end of the test.
    view->BuildLatePages();

    // A skipped click goes on up to the frame, where this probe sees it.
    int reachedFrame = 0;
    // The lambda does not skip, so a click that gets this far counts as handled. It refers to a
    // local variable, which therefore has to live until the frame is deleted; Settle at the end of
    // the test sees to that.
    view->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++reachedFrame; });
    // True comes from the probe and not from the pause handler. If OnPauseScanClick kept the event
    // to itself, the result would still be true but the probe would have counted nothing, hence
    // the second check.
    EXPECT_TRUE(Fire(view->m_pauseScanButton, wxEVT_BUTTON));
    EXPECT_EQ(reachedFrame, 1);

    // Mouse events do not travel up: skipped, nobody handles them.
    EXPECT_FALSE(Fire(view->m_calculateImagesFromDurationButton, wxEVT_LEFT_DCLICK));
    EXPECT_FALSE(Fire(view->m_calculateDurationFromImagesButton, wxEVT_LEFT_DCLICK));
    // Enter in the seconds field and in the audio search goes unhandled too.
    EXPECT_FALSE(Fire(view->m_videoSecondsSpin, wxEVT_TEXT_ENTER));
    EXPECT_FALSE(Fire(view->m_audioSearchText, wxEVT_TEXT_ENTER));

    view->Destroy();
    // Lets the deferred deletion of the frame happen while the event loop and the captured counter
    // still exist.
    Settle();
}

// Shows the real window at a fixed size and measures what the sizers made of it. Sizes depend on
// the fonts of the desktop, so the checks use relations and small tolerances wherever a width is
// not fixed by the view.
TEST_F(ViewTest, PagesLayOutWithoutOverlapsOrCollapsedControlsAt1600x1000)
{
    CountingFrame& f = f_();
    // This is the outer size. Title bar, borders, tabs and status bar take their share, so a page
    // is smaller than 1600 by 1000.
    f.SetSize(0, 0, 1600, 1000);
    f.Show();
    Settle();
    // The window relayouts once shown, when fonts are final; do the same here.
    InvalidateBestSizes(&f);
    // Has to come after the cached sizes are dropped; otherwise the sizers would work with
    // measurements taken before the window was shown.
    f.Layout();

    wxWindow* const pages[] = {f.m_imagePanel, f.m_audioPanel, f.m_settingsPanel};
    for (int page = 0; page < 3; ++page) {
        // A page that is not selected is hidden and may still have an old size, so each page is
        // brought to the front before it is measured.
        f.m_notebook->SetSelection(page);
        Settle();
        pages[page]->Layout();
        // Starts at the origin because the rectangle of a child is given relative to its parent's
        // client area, not to the screen.
        const wxRect pageRect(wxPoint(0, 0), pages[page]->GetClientSize());
        std::vector<wxWindow*> parents = {pages[page]};
        for (wxWindow* child : pages[page]->GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxStaticBox))) parents.push_back(child);
        for (wxWindow* parent : parents) {
            const auto& kids = parent->GetChildren();
            for (wxWindow* a : kids) {
                // Many controls have an empty label, so the class name is added to make a failure
                // traceable.
                const wxString name = a->GetLabel() + " (" + a->GetClassInfo()->GetClassName() + ")";
                SCOPED_TRACE(name.utf8_string());
                const wxRect r = a->GetRect();
                // A control that the sizer had no room for ends up with a width or height of 0 or
                // 1, which counts as collapsed.
                EXPECT_GT(r.width, 1);
                EXPECT_GT(r.height, 1);
                // Only direct children share the coordinates of the page. A control in a static
                // box is placed relative to the box, so comparing it with the page rectangle would
                // mean nothing.
                if (parent == pages[page]) {
                    EXPECT_TRUE(pageRect.Contains(r));
                }
                // Text-bearing controls get at least nine tenths of the size they ask for.
                if (!a->IsKindOf(wxCLASSINFO(wxStaticBox))) {
                    // Whole-number form of at least 90 percent, which avoids rounding. With a best
                    // width of 200, a width of 180 passes since 1800 >= 1800, and 179 fails with
                    // 1790. The small allowance is for controls that get squeezed slightly without
                    // their text becoming unreadable.
                    const wxSize best = a->GetBestSize();
                    EXPECT_GE(r.width * 10, best.x * 9);
                    EXPECT_GE(r.height * 10, best.y * 9);
                }
                // Siblings use the same coordinates, so their rectangles can be compared directly.
                // Each pair comes up twice, once from either side, and an overlap is thus reported
                // under both names.
                for (wxWindow* b : kids) {
                    // A hidden window keeps its old rectangle, which could lie over a visible one
                    // without anything being wrong on screen.
                    if (b != a && a->IsShown() && b->IsShown()) {
                        EXPECT_FALSE(r.Intersects(b->GetRect()))
                            << "overlaps " << b->GetLabel().utf8_string();
                    }
                }
            }
        }
    }

    // The stretch rules: the tree takes the width the preview leaves, the two song
    // lists share theirs equally, and the playback bar sits at the right end.
    EXPECT_EQ(f.m_imagePreview->GetSize().x, 400);
    // A lower bound and not an exact width, since the tree gets what remains of the page beside
    // the preview.
    EXPECT_GT(f.m_imageTree->GetSize().x, 600);
    // An odd number of pixels cannot be split evenly: 1001 becomes 500 and 501. The tolerance of 2
    // covers that.
    EXPECT_NEAR(f.m_availableAudioList->GetSize().x, f.m_generatedAudioList->GetSize().x, 2);
    // The 6 is the gap left at the right edge. With a client width of 1580 the button must end at
    // 1574, give or take 2. Its position is relative to the page body while the width is that of
    // the panel, so the check also needs the body to fill the panel.
    EXPECT_NEAR(f.m_playPrevButton->GetRect().GetRight(), f.m_audioPanel->GetClientSize().x - 6, 2);
    // The check box has to start in the right half of its static box, so the position is compared
    // with half the width of its own parent and not of the page.
    EXPECT_GT(f.m_uniqueSongsCheck->GetPosition().x,
              f.m_uniqueSongsCheck->GetParent()->GetClientSize().x / 2);
}

} // namespace
