#pragma once
// The image page: the image libraries and the active one (a LibrarySession), the library
// selector and path label, the image tree with its background rebuild, the preview and the
// image viewer, the image trash, removing and resetting libraries, and moving around the
// tree and searching it. The rules live in library/; the handlers here read the controls,
// call them and show the outcome.
#include "frame/ClickOrDoubleClick.h"
#include "frame/PageController.h"
#include "frame/image/ImageTree.h"
#include "library/LibrarySession.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DatabaseManager;
class DesktopOpener;
class ImageTreeItems;
class WindowParts;
class wxScrolledWindow;
struct TopLevelToggle;
struct TrashOutcome;
struct TrashPreflight;

class ImageController : public PageController {
public:
    /// opener: the window's desktop opener, which Open Library Folder waits on.
    ImageController(WindowParts& parts, DatabaseManager* db, DesktopOpener& opener);
    ~ImageController() override;
    ImageController(const ImageController&) = delete;
    ImageController& operator=(const ImageController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;
    /// Back on the image page: the active library is a registered one (unless a scan writes
    /// into it) and the tree shows it, or its scanning placeholder.
    void OnPageShown(ViewPage page) override;

    // ---- start-up
    /// Makes the database folder exist and fills the library selector from databases.json.
    void InitializeDatabaseSelection();
    /// Start-up: the first registered library becomes active; shows it and builds its tree.
    void ActivateSelectedDatabase();
    /// Start-up: makes sure the first registered library is active and its tree built.
    void ShowSelectedLibraryOnStartup();
    /// Start-up: the registry records the database folder in use.
    void RecordDatabaseFolder(const std::string& folder);
    /// Start-up without a library: the default one is made and becomes active.
    void UseDefaultLibrary();
    /// Puts the preview into a scrolled panel so that large pictures can be scrolled.
    void BuildPreviewPanel();

    // ---- what the rest of the window asks of the active library
    /// The active library's name ("" when none).
    const std::string& ActiveLibrary() const;
    /// What databases.json lists, read now; nothing when it cannot be read.
    std::optional<LibraryDirectory> Directory() const;
    /// The active library's source folder; a failed outcome carries the box to show.
    SessionOutcome ActiveSourceFolderFor(std::string& folder) const;
    /// Selects a library as the user would (no tree built); the outcome says why not.
    SessionOutcome SelectLibrary(const std::string& name);
    /// A scan follows its library: it becomes active, the selector and path label show it.
    void FollowLibrary(const std::string& name);
    /// Gives the data layer the active library again (after work that switched it).
    void ReapplyActiveLibrary();
    /// Replaces the tree by the placeholder of a library being scanned.
    void ShowScanningTree(const std::string& libraryName);
    /// Rebuilds the image tree from the library's stored image paths.
    void PopulateImageTree(const std::string& libraryName);
    /// Rebuilds the image tree after a scan: a small library as PopulateImageTree does, a
    /// large one read and built on a worker and filled in slices, so that the window keeps
    /// answering; the tree ends the same either way.
    void RebuildImageTreeAfterScan(const std::string& libraryName);
    /// Whether a rebuild of the image tree is still under way in the background.
    bool ImageTreeRebuilding() const;
    /// The database folder moved: the registry follows, the selector is filled again and the
    /// active library's tree rebuilt when it is still registered.
    void DatabaseFolderMoved(const std::string& databaseFolder);
    /// Asks the running image delete to stop (and restore what it marked); false when none runs.
    bool RequestImageDeleteCancel();
    /// The end of an image delete. library: the one the delete wrote into; listedBefore:
    /// whether it was on the trash list before the delete began.
    void FinishImageDelete(const TrashOutcome& outcome, const std::string& library, bool listedBefore);

    /// The scrolled panel around the preview (null when the preview could not be wrapped).
    wxScrolledWindow* PreviewPanel() const { return previewScroll_; }
    /// What the last preview was drawn from (PreviewPictureSource: 0 nothing, 1 thumbnail, 2 file).
    int LastPreviewSource() const { return lastPreviewSource_; }

private:
    // ---- routes (ImageRoutes.cpp)
    void BindImagePageRoutes(EventRoutes& eventRoutes);

    // ---- the active library on show (ImageController.cpp)
    /// The selector selects the active library (by its exact text; nothing when it is not
    /// listed) and the library path label shows its folder.
    void ShowActiveLibrary();
    /// The selector selects the active library, nothing else changes.
    void SyncLibrarySelector();
    /// What the image tree shows: "" when it has no root.
    std::string ImageTreeShows() const;
    /// Before another library is selected: no selection, no preview, no show buttons.
    void ClearPageForLibraryChange();
    /// A newly selected library: its folder, its tree and its picture count.
    void ShowSelectedLibrary(const std::string& name);
    /// Reminds of the active library's image trash when it holds anything.
    void RemindOfImageTrash();
    /// Selects the top-level items toggle names, or unselects every item.
    void ApplyTopLevelToggle(const TopLevelToggle& toggle, const std::vector<wxTreeItemId>& children);
    /// Shows the active library's source folder in the library path label.
    void UpdateLibraryPathDisplay();
    /// Shows a library's source folder (databases.json) in the library path label.
    void UpdateLibraryPathDisplay(const std::string& libraryName);
    /// The image tree's items and their background rebuild: every clear or replacement of the
    /// tree goes through it (made on first use; shared: the type is complete in its own file).
    ImageTreeItems& TreeItems();
    void OnDatabaseSelected(wxCommandEvent& event);
    void OnAddNewDatabaseClick(wxCommandEvent& event);
    void OnReloadLibraryClick(wxCommandEvent& event);
    void OnSelectAllFoldersClick(wxCommandEvent& event);

    // ---- image trash (ImageTrash.cpp)
    void OnImageTreeContextMenu(wxContextMenuEvent& event);
    void OnImageTreeMenuCommand(wxCommandEvent& event);
    /// Shows the first selected tree node in the file manager (or opens its folder).
    void OpenImageTreeLocation();
    /// Confirms, estimates and starts the delete worker for the selected tree nodes.
    void MoveTreeSelectionToTrash();
    /// Move to Trash's refusals and question; the selected pictures' paths once the user
    /// confirmed, nothing when it stopped (the box said why).
    std::optional<std::vector<std::string>> ConfirmedTrashPaths();
    /// The pre-flight estimate on the page's gauge and labels.
    void ShowDeleteEstimate(const TrashPreflight& plan);
    /// Starts the delete job over the paths; false when it could not start.
    bool StartImageDelete(std::vector<std::string> paths);
    /// Drops the deleted images (and the folders they leave empty) from the tree, or rebuilds
    /// it when most of it goes.
    void RemoveDeletedFromTree(const std::vector<std::string>& paths);
    /// The library a running image delete writes into ("" when none runs).
    std::string RunningDeleteLibrary() const;
    void OnEmptyImageTrashClick(wxCommandEvent& event);
    void OnOpenLibraryFolderClick(wxCommandEvent& event);

    // ---- library removal (LibraryRemoval.cpp)
    void OnRemoveDatabaseClick(wxCommandEvent& event);
    /// A click of "Delete Image Database": resets the library once the double-click time
    /// has passed without a double-click.
    void OnResetDatabaseClick(wxCommandEvent& event);
    /// A double-click of "Delete Image Database": drops the waiting reset and deletes the
    /// library's database file when the second press is released.
    void OnDeleteDatabaseFileDClick(wxMouseEvent& event);
    /// Empties the selected library after the user confirmed ("Confirm Reset").
    void ResetSelectedLibrary();
    /// Deletes the selected library's database file after the user confirmed ("Confirm Deletion").
    void DeleteSelectedLibraryFile();
    void OnRemoveAllDatabasesClick(wxCommandEvent& event);
    void OnResetAllDatabasesClick(wxCommandEvent& event);

    // ---- tree navigation and folder search (TreeNavigation.cpp)
    /// Unselects the tree, zeroes the count, empties the preview and disables Random Slide Show.
    void ResetTreeSelectionAfterNavigation();
    /// Find Next (forward) or Find Prev from the first selected item.
    void FindFolderFromSelection(bool forward);
    void OnExpandAllClick(wxCommandEvent& event);
    void OnCollapseAllClick(wxCommandEvent& event);
    void OnExpandOneLevelClick(wxCommandEvent& event);
    void OnCollapseOneLevelClick(wxCommandEvent& event);
    void OnFolderSearchText(wxCommandEvent& event);
    void OnFolderSearchEnter(wxCommandEvent& event);
    void OnFindPrevClick(wxCommandEvent& event);
    void OnFindNextClick(wxCommandEvent& event);
    void OnClearSearchClick(wxCommandEvent& event);

    // ---- image preview and image viewer (ImagePreview.cpp)
    /// Shows one picture in the preview, fitted to it: the stored thumbnail, else the file;
    /// turned by orientation, or by the stored rotation when orientation is negative.
    void ShowImagePreview(const std::string& filePath, int orientation = -1);
    /// Empties the preview and shrinks its panel back.
    void ClearImagePreview();
    void OnImageTreeSelectionChanged(wxTreeEvent& event);
    /// Counts the distinct pictures the tree's selection covers into the label, enables the
    /// show buttons and previews the picture when there is exactly one.
    void ShowTreeSelection();
    void OnPreviewRightDClick(wxMouseEvent& event);

    /// The controls.
    BaseFrame& view_;
    /// The other pages and the shared plumbing: the settings, the scan state, the jobs and
    /// workers, the progress shown, the busy state.
    WindowParts& parts_;
    DatabaseManager* db_;
    DesktopOpener& opener_;
    std::unique_ptr<LibrarySession> libraries_;
    /// The library (or scanning placeholder) the tree was last built for.
    std::string imageTreeShows_;
    /// Set while a handler changes the tree's selection item by item: the selection is shown
    /// once at the end instead of after every item.
    bool treeSelectionInBatch_ = false;
    std::shared_ptr<ImageTreeItems> treeItems_;
    wxScrolledWindow* previewScroll_ = nullptr;
    int lastPreviewSource_ = 0;
    /// Tells the two actions of "Delete Image Database" apart.
    ClickOrDoubleClick libraryDatabaseClicks_;
};
