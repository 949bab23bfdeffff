// The image page's controller and its library: the library selector, new libraries and the
// image tree. The libraries and the active one are the LibrarySession's; the selector, the
// library path label and the tree follow it. The rules live in LibrarySession, LibraryRules
// and ImageTreeModel; the handlers here read the controls, call them and show the outcome.
#include "frame/image/ImageController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/image/ImageTreeFill.h"
#include "gui/FolderChoosers.h"
#include "library/ImageTreeModel.h"
#include "library/LibraryRules.h"
#include "library/TreeNavigation.h"

#include <nlohmann/json.hpp>
#include <wx/dirdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Puts an item's children on a depth-first stack so that the first child comes off first.
void PushChildrenFirstOnTop(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<wxTreeItemId>& stack)
{
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
        children.push_back(child);
    stack.insert(stack.end(), children.rbegin(), children.rend());
}

/// The root's children and what each is (folder, picture, selected), in tree order.
std::vector<TopLevelNode> TopLevelNodesOf(wxTreeCtrl* tree, const wxTreeItemId& root,
                                          std::vector<wxTreeItemId>& children)
{
    std::vector<TopLevelNode> nodes;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie)) {
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(child));
        children.push_back(child);
        nodes.push_back({data && !data->IsFile(), data && data->IsFile(), tree->IsSelected(child)});
    }
    return nodes;
}

/// The active library's picture count; 0 when it cannot be read.
unsigned long long ActiveImageCount(DatabaseManager* db_)
{
    try {
        return db_->getActiveImagePaths().size();
    } catch (...) {
        return 0;
    }
}

} // namespace

wxTreeItemId FindTreeItemByPath(wxTreeCtrl* tree, const wxTreeItemId& start, const std::string& relPath)
{
    if (!tree || !start.IsOk()) return wxTreeItemId();
    // Iterative depth-first walk: deep folder trees must not exhaust the stack.
    std::vector<wxTreeItemId> pending{start};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item))) {
            if (data->IsFile() && data->GetPath() == relPath) return item;
        }
        PushChildrenFirstOnTop(tree, item, pending);
    }
    return wxTreeItemId();
}

ImageController::ImageController(WindowParts& parts, DatabaseManager* db, DesktopOpener& opener)
    : view_(parts.View()), parts_(parts), db_(db), opener_(opener),
      libraries_(std::make_unique<LibrarySession>(db, parts.Prefs())),
      libraryDatabaseClicks_(view_.m_deleteImageDatabaseButton, [this] { ResetSelectedLibrary(); },
                             [this] { DeleteSelectedLibraryFile(); })
{
}

ImageController::~ImageController() = default;

void ImageController::OnPageShown(ViewPage page)
{
    if (page != ViewPage::Image) return;
    // A running image or update scan writes into the active library: it stays active,
    // and its tree is not read until the scan has ended.
    const bool scanRunning = parts_.Scan().Session().Active() || parts_.Scan().ScanWorkerRunning();
    const std::optional<std::vector<std::string>> names =
        view_.m_databaseChoice && view_.m_databaseChoice->GetCount() > 0 ? libraries_->LibraryNames()
                                                                         : std::nullopt;
    if (!names || names->empty()) return;
    // Without a registered library active, the first one becomes active.
    const bool listed = std::find(names->begin(), names->end(), libraries_->ActiveName()) != names->end();
    if (!listed && !scanRunning) {
        const SessionOutcome chosen = libraries_->Select(names->front());
        if (!chosen.ok) LoggerUtils::LogError("Failed to re-set active database: " + chosen.message.text);
    }
    SyncLibrarySelector();
    const std::string& active = libraries_->ActiveName();
    const std::string scanLibrary = scanRunning ? active : std::string();
    if (!view_.m_imageTree || active.empty()) return;
    switch (TreeOnPageReturn(ImageTreeShows(), active, scanLibrary)) {
    case TreeOnReturn::Keep: break;
    case TreeOnReturn::Rebuild: PopulateImageTree(active); break;
    case TreeOnReturn::ShowScanning: ShowScanningTree(active); break;
    }
}

void ImageController::RecordDatabaseFolder(const std::string& folder)
{
    libraries_->RecordDatabaseFolder(folder);
}

void ImageController::UseDefaultLibrary()
{
    libraries_->UseDefaultLibrary();
}

void ImageController::BuildPreviewPanel()
{
    wxStaticBitmap* const preview = view_.m_imagePreview;
    if (!preview) return;
    // The panel's own minimum is a client area of the preview's size, so that a preview that
    // fits shows without scroll bars; it grows with the tree's row.
    preview->SetMinSize(wxSize(400, 400));
    preview->SetSize(wxSize(400, 400));
    wxWindow* previewParent = preview->GetParent();
    wxSizer* holder = preview->GetContainingSizer();
    if (previewParent && holder && !previewScroll_) {
        previewScroll_ = new wxScrolledWindow(previewParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxBORDER_THEME);
        previewScroll_->SetScrollRate(10, 10);
        previewScroll_->SetMinClientSize(wxSize(400, 400));
        if (holder->Replace(preview, previewScroll_, false)) {
            preview->Reparent(previewScroll_);
            auto* inner = new wxBoxSizer(wxVERTICAL);
            inner->Add(preview, 0, wxALIGN_CENTER_HORIZONTAL, 0);
            previewScroll_->SetSizer(inner);
            inner->FitInside(previewScroll_);
            if (wxSizer* outer = previewParent->GetSizer())
                outer->Layout();
            else
                holder->Layout();
        } else {
            previewScroll_->Destroy();
            previewScroll_ = nullptr;
        }
    }
    preview->SetScaleMode(wxStaticBitmap::Scale_AspectFit);
    // The viewer opens on a right-button double-click alone, which nothing else shows.
    const wxString howToOpen = _("Double-click the picture with the right mouse button to open it in the "
                                 "Image Viewer, where it can be turned and zoomed.");
    preview->SetToolTip(howToOpen);
    if (previewScroll_) previewScroll_->SetToolTip(howToOpen);
}

const std::string& ImageController::ActiveLibrary() const
{
    return libraries_->ActiveName();
}

std::optional<LibraryDirectory> ImageController::Directory() const
{
    return libraries_->Directory();
}

SessionOutcome ImageController::ActiveSourceFolderFor(std::string& folder) const
{
    return libraries_->ActiveSourceFolderFor(folder);
}

SessionOutcome ImageController::SelectLibrary(const std::string& name)
{
    return libraries_->Select(name);
}

void ImageController::FollowLibrary(const std::string& name)
{
    libraries_->Follow(name);
    ShowActiveLibrary();
}

void ImageController::ReapplyActiveLibrary()
{
    libraries_->Reapply();
}

void ImageController::DatabaseFolderMoved(const std::string& databaseFolder)
{
    // The registry records the new folder; the active library stays active when it still
    // lists it, and the selector and the tree follow.
    const bool stillActive = libraries_->ReconcileAfterFolderMove(databaseFolder);
    try {
        InitializeDatabaseSelection();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to refill the library selector: ") + e.what());
    }
    SyncLibrarySelector();
    if (!stillActive) return;
    try {
        PopulateImageTree(libraries_->ActiveName());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
    }
}

void ImageController::InitializeDatabaseSelection()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::u8path(parts_.Prefs().databaseFolder);
    if (!fs::is_directory(folder)) { // a failing status query throws to the caller
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            LoggerUtils::LogError("InitializeDatabaseSelection: failed to create database folder: " +
                                  (ec ? ec.message() : std::string("not a folder")));
            wxMessageBox(_("Failed to create database folder."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
    }
    const std::optional<std::vector<std::string>> names = libraries_->LibraryNames();
    if (!names) {
        LoggerUtils::LogWarning(
            "InitializeDatabaseSelection: centralized databases.json not found or unreadable.");
        return;
    }
    if (!view_.m_databaseChoice) return;
    view_.m_databaseChoice->Clear();
    for (const std::string& name : *names) view_.m_databaseChoice->Append(wxString::FromUTF8(name));
    SyncLibrarySelector();
}

void ImageController::ActivateSelectedDatabase()
{
    const std::string name = libraries_->ChooseAtStartup();
    if (name.empty()) return;
    SyncLibrarySelector();
    PopulateImageTree(name);
    UpdateLibraryPathDisplay();
}

void ImageController::ShowSelectedLibraryOnStartup()
{
    const std::optional<std::vector<std::string>> names = libraries_->LibraryNames();
    if (!names || names->empty()) return;
    if (libraries_->ActiveName() != names->front()) {
        libraries_->ChooseAtStartup();
        ShowActiveLibrary();
    }
    // Built once: the start-up choice may have built it already.
    if (ImageTreeShows() != libraries_->ActiveName()) PopulateImageTree(libraries_->ActiveName());
}

void ImageController::SyncLibrarySelector()
{
    if (!view_.m_databaseChoice) return;
    const std::string& name = libraries_->ActiveName();
    // Exact text only: a library whose name differs in letter case is another library.
    const int index =
        name.empty() ? wxNOT_FOUND : view_.m_databaseChoice->FindString(wxString::FromUTF8(name), true);
    view_.m_databaseChoice->SetSelection(index);
}

void ImageController::ShowActiveLibrary()
{
    SyncLibrarySelector();
    UpdateLibraryPathDisplay();
}

std::string ImageController::ImageTreeShows() const
{
    if (!view_.m_imageTree || !view_.m_imageTree->GetRootItem().IsOk()) return {};
    return imageTreeShows_;
}

void ImageController::ShowScanningTree(const std::string& libraryName)
{
    // Emptying a tree of 100,000 pictures at once holds the window for tens of milliseconds
    // just as the scan starts: a large tree is emptied a slice at a time (deepest folders
    // first) and then shows the scanning root, with the window's events in between.
    constexpr unsigned kSlicedClearItems = 20000;
    if (!view_.m_imageTree) return;
    if (view_.m_imageTree->GetCount() >= kSlicedClearItems) {
        imageTreeShows_ = ScanningRootLabel(libraryName);
        ImageTreeModel scanning;
        scanning.nodes.push_back({imageTreeShows_, "", false, false, -1});
        TreeItems().StartRebuild([scanning] { return scanning; }, nullptr);
        return;
    }
    imageTreeShows_ = ScanningRootLabel(libraryName);
    TreeItems().ShowRootOnly(wxString::FromUTF8(imageTreeShows_));
}

ImageTreeItems& ImageController::TreeItems()
{
    if (!treeItems_) treeItems_ = std::make_shared<ImageTreeItems>(view_.m_imageTree);
    return *treeItems_;
}

void ImageController::PopulateImageTree(const std::string& libraryName)
{
    if (!view_.m_imageTree) return;
    // What is built now replaces whatever a background rebuild was bringing in; its reader
    // is done before this one reads.
    TreeItems().CancelRebuild();
    std::vector<std::string> issues;
    std::vector<std::string> paths;
    try {
        if (db_) paths = db_->getActiveImagePaths();
    } catch (const std::exception& e) {
        issues.push_back(std::string("failed to fetch image paths: ") + e.what());
    }
    const std::optional<LibraryDirectory> map = libraries_->Directory();
    const std::string root = ImageTreeRootFromMap(map ? &*map : nullptr, libraryName, issues);

    // The tree is built as plain data first; the control only receives finished nodes.
    const ImageTreeModel model = BuildImageTreeModel(libraryName, root, paths);
    TreeItems().Fill(model);
    if (!model.nodes.empty()) imageTreeShows_ = libraryName;
    ShowLibraryCounters(view_.m_totalFilesLabel, view_.m_totalFoldersLabel, {model.fileCount, model.folderCount});

    for (const std::string& issue : issues) LogTreeFolderIssue(issue);
    for (const std::string& issue : model.issues) LogTreeFolderIssue(issue);
}

bool ImageController::ImageTreeRebuilding() const
{
    return treeItems_ && treeItems_->Rebuilding();
}

void ImageController::RebuildImageTreeAfterScan(const std::string& libraryName)
{
    // Below this many pictures the whole rebuild takes a few tens of milliseconds.
    constexpr std::size_t kBackgroundTreePictures = 20000;
    if (!view_.m_imageTree) return;
    if (!db_ || db_->countActiveImagesOf(libraryName) < kBackgroundTreePictures) {
        PopulateImageTree(libraryName);
        return;
    }
    std::vector<std::string> issues;
    const std::optional<LibraryDirectory> map = libraries_->Directory();
    const std::string root = ImageTreeRootFromMap(map ? &*map : nullptr, libraryName, issues);
    for (const std::string& issue : issues) LogTreeFolderIssue(issue);
    // Until the new tree is complete it shows no library: a page switch builds it at once.
    imageTreeShows_.clear();
    DatabaseManager* library = db_;
    TreeItems().StartRebuild(
        [library, libraryName, root] {
            std::vector<std::string> paths;
            std::string failure;
            try {
                paths = library->getActiveImagePathsOf(libraryName);
            } catch (const std::exception& e) {
                failure = std::string("failed to fetch image paths: ") + e.what();
            }
            ImageTreeModel model = BuildImageTreeModel(libraryName, root, paths);
            if (!failure.empty()) model.issues.insert(model.issues.begin(), failure);
            return model;
        },
        [this, libraryName](const ImageTreeModel& model) {
            if (!model.nodes.empty()) imageTreeShows_ = libraryName;
            ShowLibraryCounters(view_.m_totalFilesLabel, view_.m_totalFoldersLabel, {model.fileCount, model.folderCount});
            for (const std::string& issue : model.issues) LogTreeFolderIssue(issue);
        });
}

void ImageController::UpdateLibraryPathDisplay()
{
    if (libraries_->ActiveName().empty()) return;
    UpdateLibraryPathDisplay(libraries_->ActiveName());
}

void ImageController::UpdateLibraryPathDisplay(const std::string& libraryName)
{
    const std::optional<LibraryDirectory> map = libraries_->Directory();
    if (!map) {
        LoggerUtils::LogError("UpdateLibraryPathDisplay: mapping load failed.");
        return;
    }
    std::string folder;
    // A library without a text "source_folder" keeps the label as it is.
    if (!LibrarySourceFolder(*map, libraryName, folder)) return;
    if (view_.m_libraryPathLabel) view_.m_libraryPathLabel->SetLabelText(wxString::FromUTF8("Library Path: " + folder));
}

void CollapseAllTreeItemsBottomUp(wxTreeCtrl* tree)
{
    if (!tree) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    tree->Freeze();
    std::vector<wxTreeItemId> collected;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        collected.push_back(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            stack.push_back(child);
    }
    // Last collected first: every item is collapsed after its descendants, the root last.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        if (tree->ItemHasChildren(*it)) tree->Collapse(*it);
    tree->Thaw();
}

void CollectTreeFilePaths(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<std::string>& out)
{
    if (!tree || !item.IsOk()) return;
    std::vector<wxTreeItemId> stack{item};
    while (!stack.empty()) {
        const wxTreeItemId current = stack.back();
        stack.pop_back();
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(current));
        if (data && data->IsFile()) {
            out.push_back(data->GetPath());
            continue;
        }
        PushChildrenFirstOnTop(tree, current, stack);
    }
}

namespace {

/// Whether an ancestor of item is selected: its pictures are counted with that ancestor's.
bool HasSelectedAncestor(wxTreeCtrl* tree, wxTreeItemId item)
{
    for (item = tree->GetItemParent(item); item.IsOk(); item = tree->GetItemParent(item))
        if (tree->IsSelected(item)) return true;
    return false;
}

} // namespace

TreeSelectionPictures CountSelectedTreePictures(wxTreeCtrl* tree)
{
    TreeSelectionPictures out;
    if (!tree) return out;
    wxArrayTreeItemIds selected;
    tree->GetSelections(selected);
    // Counted in place rather than gathered as text: a selection of a whole large library is
    // counted after every change of it, and the paths themselves are only needed for one.
    std::vector<wxTreeItemId> stack;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (HasSelectedAncestor(tree, selected[i])) continue;
        stack.assign(1, selected[i]);
        while (!stack.empty()) {
            const wxTreeItemId current = stack.back();
            stack.pop_back();
            auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(current));
            if (data && data->IsFile()) {
                if (out.count++ == 0) out.firstPath = data->GetPath();
                continue;
            }
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(current, cookie); child.IsOk();
                 child = tree->GetNextChild(current, cookie))
                stack.push_back(child);
        }
    }
    return out;
}

namespace {

/// Gives a button its default or the trash-reminder background, without flicker.
void PaintTrashButton(wxButton* button, bool reminder)
{
    if (!button) return;
    button->Freeze();
    button->SetBackgroundColour(reminder ? wxColour(255, 255, 0) : wxNullColour);
    button->Thaw();
    button->Refresh();
}

/// Clears the image preview.
void ClearPreview(wxStaticBitmap* preview)
{
    if (preview) preview->SetBitmap(wxBitmap());
}

} // namespace

void ImageController::OnDatabaseSelected(wxCommandEvent& /*event*/)
{
    ClearPageForLibraryChange();
    // The user's pick is the input; which library is active is the session's answer.
    const int sel = view_.m_databaseChoice ? view_.m_databaseChoice->GetSelection() : wxNOT_FOUND;
    const std::string name =
        sel == wxNOT_FOUND ? std::string() : view_.m_databaseChoice->GetString(sel).utf8_string();
    const SessionOutcome selected = libraries_->Select(name);
    if (!selected.ok) {
        ShowSessionOutcome(selected);
        SyncLibrarySelector();
        return;
    }
    ShowSelectedLibrary(name);
    parts_.Scan().PromptResumeForDatabase();
    RemindOfImageTrash();
}

void ImageController::ClearPageForLibraryChange()
{
    PaintTrashButton(view_.m_emptyImageTrashButton, false);
    view_.SetStatusText(_("Loading library, this may take a minute..."), 0);
    if (view_.m_imageTree) view_.m_imageTree->UnselectAll();
    if (view_.m_selectedImagesValue) view_.m_selectedImagesValue->SetLabel(": 0");
    ClearPreview(view_.m_imagePreview);
    if (view_.m_randomSlideShowButton) view_.m_randomSlideShowButton->Disable();
    if (view_.m_randomSingleSongButton) view_.m_randomSingleSongButton->Disable();
}

void ImageController::ShowSelectedLibrary(const std::string& name)
{
    UpdateLibraryPathDisplay(name);
    PopulateImageTree(name);

    const unsigned long long count = ActiveImageCount(db_);
    view_.SetStatusText(wxString::Format("Active library: %s | Images: %llu", wxString::FromUTF8(name), count), 0);
    if (view_.m_imageTree && count > 0) CollapseAllTreeItemsBottomUp(view_.m_imageTree);
}

void ImageController::RemindOfImageTrash()
{
    const std::string& trashName = libraries_->ActiveName();
    if (!parts_.PrefsSession().ImageTrashHolds(trashName)) return;
    PaintTrashButton(view_.m_emptyImageTrashButton, true);
    wxMessageBox(
        _("This library has items in the image trash.\nConsider emptying the trash to reclaim space."),
        _("Image Trash"), wxOK | wxICON_INFORMATION);
}

void ImageController::OnAddNewDatabaseClick(wxCommandEvent& /*event*/)
{
    wxTextEntryDialog nameDialog(&view_, _("Enter a name for the new image database:"), _("New Database"),
                                 wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
    nameDialog.CentreOnParent();
    if (nameDialog.ShowModal() != wxID_OK) return;
    std::string name;
    const SessionOutcome nameCheck = libraries_->CheckNewName(nameDialog.GetValue().utf8_string(), name);
    if (!nameCheck.ok) {
        ShowSessionOutcome(nameCheck);
        return;
    }

    wxDirDialog folderDialog(&view_, _("Select a folder to scan for the new database:"),
                             FolderChooserStartFor(std::string()), wxDD_DEFAULT_STYLE);
    const std::string folder =
        folderDialog.ShowModal() == wxID_OK ? folderDialog.GetPath().utf8_string() : std::string();
    const SessionOutcome added = libraries_->Add(name, folder);
    if (!added.ok) {
        ShowSessionOutcome(added);
        return;
    }
    if (view_.m_databaseChoice) view_.m_databaseChoice->Append(wxString::FromUTF8(name));
    ShowActiveLibrary();
    ShowSessionOutcome(added);
    PopulateImageTree(name);
}

void ImageController::OnReloadLibraryClick(wxCommandEvent& /*event*/)
{
    if (libraries_->ActiveName().empty()) {
        wxMessageBox(_("No database selected. Please select a database to reload."), _("Error"),
                     wxOK | wxICON_ERROR);
        return;
    }
    ClearPreview(view_.m_imagePreview);
    PopulateImageTree(libraries_->ActiveName());
    wxArrayTreeItemIds selected;
    const bool any = view_.m_imageTree && view_.m_imageTree->GetSelections(selected) > 0;
    if (view_.m_randomSlideShowButton) view_.m_randomSlideShowButton->Enable(any);
    if (view_.m_randomSingleSongButton) view_.m_randomSingleSongButton->Enable(any);
    wxMessageBox(_("Library reloaded successfully."), _("Success"), wxOK | wxICON_INFORMATION);
}

void ImageController::OnSelectAllFoldersClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId root = view_.m_imageTree ? view_.m_imageTree->GetRootItem() : wxTreeItemId();
    if (!root.IsOk()) {
        wxMessageBox(_("The tree view is empty. Nothing to select."), _("Select Folders"),
                     wxOK | wxICON_ERROR);
        return;
    }
    // The pictures lying in the library's own folder come with the folders.
    std::vector<wxTreeItemId> children;
    const TopLevelToggle toggle = SelectAllFoldersToggle(TopLevelNodesOf(view_.m_imageTree, root, children));
    if (toggle.nodes.empty()) {
        wxMessageBox(_("No immediate subfolders found under the root."), _("Select Folders"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    ApplyTopLevelToggle(toggle, children);
    if (toggle.select) {
        view_.SetStatusText(_("Selected all top-level folders."), 0);
        wxMessageBox(_("All top-level folders selected."), _("Select Folders"), wxOK | wxICON_INFORMATION);
    } else {
        view_.SetStatusText(_("Deselected all top-level folders."), 0);
        wxMessageBox(_("All top-level folders deselected."), _("Select Folders"), wxOK | wxICON_INFORMATION);
    }
}

void ImageController::ApplyTopLevelToggle(const TopLevelToggle& toggle,
                                           const std::vector<wxTreeItemId>& children)
{
    // Every item selected or unselected reports a change; the selection is shown once, after
    // the last (a library of 100,000 pictures is counted once, not once per folder).
    treeSelectionInBatch_ = true;
    if (!toggle.select) {
        // Deselect All leaves nothing selected: a picture picked on its own before would
        // otherwise stay behind, counted and previewed.
        view_.m_imageTree->UnselectAll();
    } else {
        for (int i : toggle.nodes) view_.m_imageTree->SelectItem(children[static_cast<std::size_t>(i)], true);
    }
    treeSelectionInBatch_ = false;
    ShowTreeSelection();
}
