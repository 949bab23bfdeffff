// The image trash on the window side: the tree's context menu (move to the trash, show in the
// file manager), the delete worker's start, Empty Trash and Open Library Folder. The rules live
// in ImageTrash and LibraryLocations; the handlers read the controls, call them and show the
// outcome.
#include "frame/image/ImageTrashView.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/WindowCommandPrompt.h"
#include "frame/image/ImageTreeFill.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/ImageTrash.h"
#include "library/LibraryLocations.h"
#include "library/LibraryRules.h"
#include "platform/Shell.h"
#include "scan/ProgressRules.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

/// The boxes of these handlers have no parent window.
int Box(const wxString& text, const wxString& caption, long style)
{
    return wxMessageBox(text, caption, style, nullptr);
}

/// The pre-flight pause: the estimate with a Cancel button for about half a second. False when
/// the user pressed Cancel.
bool RunDeletePreflight(wxWindow* parent, const TrashPreflight& plan)
{
    EnsureActiveEventLoop();
    wxProgressDialog dialog(_("Preparing Delete"), Utf8(TrashPreflightDialogText(plan)), 100, parent,
                            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                                wxPD_SMOOTH);
    for (int i = 0; i < 20; ++i) {
        if (!dialog.Pulse(_("Estimating..."))) return false;
        wxMilliSleep(25);
        if (wxTheApp) wxTheApp->Yield(true);
    }
    return true;
}

} // namespace

wxMenu* BuildImageTreeContextMenu(wxTreeCtrl* tree)
{
    auto* menu = new wxMenu;
    wxArrayTreeItemIds selected;
    const bool any = tree && tree->GetSelections(selected) > 0;
    bool firstIsFile = false;
    if (any) {
        const auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(selected[0]));
        firstIsFile = data && data->IsFile();
    }
    menu->Append(kTreeMenuDeleteSelected, _("Delete Selected (Move to Trash)"));
    menu->AppendSeparator();
    menu->Append(kTreeMenuOpenLocation, firstIsFile ? _("Open File Location") : _("Open Folder Location"));
    menu->Enable(kTreeMenuDeleteSelected, any);
    menu->Enable(kTreeMenuOpenLocation, any);
    return menu;
}

void PaintImageTrashButton(wxButton* button, bool reminder)
{
    if (!button) return;
    button->Freeze();
    button->SetBackgroundColour(reminder ? wxColour(255, 255, 0) : wxNullColour);
    button->Thaw();
    button->Refresh();
}

namespace {

/// The file node of every wanted path, found in one depth-first walk (the first node of a path
/// wins, as a search from the root would find it) instead of one walk per path.
std::unordered_map<std::string, wxTreeItemId> FindFileNodes(wxTreeCtrl* tree, const wxTreeItemId& root,
                                                           const std::vector<std::string>& paths)
{
    const std::unordered_set<std::string> wanted(paths.begin(), paths.end());
    std::unordered_map<std::string, wxTreeItemId> found;
    found.reserve(wanted.size());
    std::vector<wxTreeItemId> stack{root};
    std::vector<wxTreeItemId> children;
    while (!stack.empty() && found.size() < wanted.size()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item))) {
            if (data->IsFile()) {
                if (wanted.count(data->GetPath())) found.emplace(data->GetPath(), item);
                continue; // picture nodes have no children
            }
        }
        // Children pushed in reverse so they are visited in tree order.
        children.clear();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return found;
}

} // namespace

void RemoveFileNodesFromTree(wxTreeCtrl* tree, const std::vector<std::string>& paths)
{
    if (!tree || paths.empty()) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    std::unordered_map<std::string, wxTreeItemId> found = FindFileNodes(tree, root, paths);

    tree->Freeze();
    for (const std::string& path : paths) {
        const auto hit = found.find(path);
        if (hit == found.end()) continue;
        const wxTreeItemId item = hit->second;
        found.erase(hit); // a path listed twice must not reach a deleted item
        wxTreeItemId parent = tree->GetItemParent(item);
        tree->Delete(item);
        // Folders the delete left empty go too, up to the first that still holds something.
        while (parent.IsOk() && parent != root && tree->GetChildrenCount(parent, false) == 0) {
            const wxTreeItemId up = tree->GetItemParent(parent);
            tree->Delete(parent);
            parent = up;
        }
    }
    tree->Thaw();
}

void ImageController::OnImageTreeContextMenu(wxContextMenuEvent& event)
{
    if (!view_.m_imageTree || event.GetEventObject() != view_.m_imageTree) {
        event.Skip();
        return;
    }
    try {
        std::unique_ptr<wxMenu> menu(BuildImageTreeContextMenu(view_.m_imageTree));
        view_.PopupMenu(menu.get());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnImageTreeContextMenu: ") + e.what());
    }
}

void ImageController::OnImageTreeMenuCommand(wxCommandEvent& event)
{
    if (!view_.m_imageTree || !db_) return;
    const int id = event.GetId();
    try {
        if (id == kTreeMenuOpenLocation)
            OpenImageTreeLocation();
        else if (id == kTreeMenuDeleteSelected)
            MoveTreeSelectionToTrash();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnImageTreeMenuCommand: ") + e.what());
        Box(id == kTreeMenuDeleteSelected ? _("Unable to start delete process.") : Utf8(e.what()),
            id == kTreeMenuDeleteSelected ? _("Delete") : _("Open Location"), wxOK | wxICON_ERROR);
    }
}

void ImageController::OpenImageTreeLocation()
{
    wxArrayTreeItemIds selected;
    if (view_.m_imageTree->GetSelections(selected) == 0) {
        Box(_("No items selected."), _("Open Location"), wxOK | wxICON_INFORMATION);
        return;
    }
    const auto* data = dynamic_cast<CustomTreeItemData*>(view_.m_imageTree->GetItemData(selected[0]));
    if (!data) {
        Box(_("Selection has no file data."), _("Open Location"), wxOK | wxICON_WARNING);
        return;
    }
    const OpenLocationPlan plan = PlanOpenLocation(libraries_->ActiveSourceFolder().value_or(std::string()),
                                                   data->GetPath(), data->IsFile());
    bool started = false;
    switch (plan.action) {
    case OpenLocationPlan::Action::Refuse:
        Box(Utf8(plan.message), _("Open Location"), wxOK | wxICON_WARNING);
        return;
    case OpenLocationPlan::Action::ShowFile: started = platform::ShowInFileManager(plan.path); break;
    case OpenLocationPlan::Action::OpenFolder: started = platform::OpenWithDefaultApp(plan.path); break;
    }
    if (!started) {
        LoggerUtils::LogError("Open Location: could not start the file manager for " + plan.path);
        Box(_("Unable to open the file manager."), _("Open Location"), wxOK | wxICON_ERROR);
    }
}

void ImageController::MoveTreeSelectionToTrash()
{
    std::optional<std::vector<std::string>> relPaths = ConfirmedTrashPaths();
    if (!relPaths) return;

    const TrashPreflight plan = PlanTrashPreflight(relPaths->size());
    if (!RunDeletePreflight(&view_, plan)) {
        view_.SetStatusText(_("Delete canceled before start."), 0);
        return;
    }
    ShowDeleteEstimate(plan);
    view_.SetStatusText(Utf8(TrashPreflightStatusText(plan)), 0);
    if (!StartImageDelete(std::move(*relPaths))) {
        Box(_("Failed to start delete thread."), _("Delete"), wxOK | wxICON_ERROR);
        return;
    }
    ShowDeleteEstimate(plan);
    parts_.SetControlsBusy(true);
    // Only a delete that runs can put anything in the trash; its completion takes the library
    // off the list again when nothing stayed there.
    // The reminder is on disk at once: a kill during the delete leaves the trash listed.
    parts_.PrefsSession().MarkImageTrash(libraries_->ActiveName());
    PaintImageTrashButton(view_.m_emptyImageTrashButton, true);
}

std::optional<std::vector<std::string>> ImageController::ConfirmedTrashPaths()
{
    if (parts_.Scan().Session().Active()) {
        Box(_("Cannot delete items while a scan is in progress."), _("Delete"), wxOK | wxICON_WARNING);
        return std::nullopt;
    }
    if (parts_.Jobs().imageDelete.Running()) {
        Box(_("A delete is already in progress."), _("Delete"), wxOK | wxICON_WARNING);
        return std::nullopt;
    }
    wxArrayTreeItemIds selected;
    if (view_.m_imageTree->GetSelections(selected) == 0) {
        Box(_("No items selected."), _("Delete"), wxOK | wxICON_INFORMATION);
        return std::nullopt;
    }
    const int answer =
        Box(_("Delete selected item(s) from the database?\n\nThis will move them to Trash "
              "(soft-delete). Use 'Empty Trash' to permanently remove the records.\n\nFiles on "
              "disk will not be deleted.\n\nA progress bar will be shown and you can cancel."),
            _("Confirm Delete"), wxYES_NO | wxICON_WARNING);
    if (answer != wxYES) return std::nullopt;
    view_.SetStatusText(_("Deleting.. one moment please..."), 0);

    std::vector<std::string> relPaths;
    for (std::size_t i = 0; i < selected.size(); ++i)
        CollectTreeFilePaths(view_.m_imageTree, selected[i], relPaths);
    if (relPaths.empty()) {
        Box(_("No image files found in the selection."), _("Delete"), wxOK | wxICON_INFORMATION);
        return std::nullopt;
    }
    return relPaths;
}

void ImageController::ShowDeleteEstimate(const TrashPreflight& plan)
{
    const wxString estimate = Utf8(plan.estimate);
    if (view_.m_imageGauge) {
        view_.m_imageGauge->SetRange(100);
        view_.m_imageGauge->SetValue(0);
    }
    if (view_.m_percentCompletedLabel) view_.m_percentCompletedLabel->SetLabel(_("Percentage Complete: 0%"));
    if (view_.m_audioRemainingTimeLabel)
        view_.m_audioRemainingTimeLabel->SetLabel(wxString::Format(_("Estimated Delete Time: %s"), estimate));
    if (view_.m_estimatedTotalTimeValue) view_.m_estimatedTotalTimeValue->SetLabel(estimate);
}

bool ImageController::StartImageDelete(std::vector<std::string> relPaths)
{
    // The data layer's active library is the one written into, and whether it had trash
    // before decides what its end leaves on the list.
    const std::string library = db_ ? db_->getActiveDbName() : std::string();
    const bool listedBefore = parts_.PrefsSession().ImageTrashHolds(libraries_->ActiveName());
    parts_.Jobs().imageDeleteLibrary = library;
    const bool running = parts_.Jobs().imageDelete.Start(
        [db = db_, root = ToGenericNormalPath(libraries_->ActiveSourceFolder().value_or(std::string())),
         paths = std::move(relPaths)](JobControl& control) {
            return db ? MoveImagesToTrash(*db, root, paths, control) : TrashOutcome();
        },
        [this, library, listedBefore](std::optional<TrashOutcome> outcome) {
            parts_.BeforeJobDelivery(true);
            parts_.Jobs().imageDeleteLibrary.clear();
            // A delete that threw counts as one that marked nothing.
            FinishImageDelete(outcome.value_or(TrashOutcome()), library, listedBefore);
        },
        [this](const JobProgress& progress) {
            parts_.BeforeJobDelivery(false);
            parts_.Status().ShowJobProgress(JobKind::ImageDelete, progress);
        });
    if (!running) parts_.Jobs().imageDeleteLibrary.clear();
    return running;
}

bool ImageController::RequestImageDeleteCancel()
{
    return parts_.Jobs().imageDelete.RequestCancel();
}

void ImageController::OnEmptyImageTrashClick(wxCommandEvent& /*event*/)
{
    try {
        EmptyImageTrashInput in;
        in.db = db_;
        in.scanRunning = parts_.Scan().Session().Active();
        in.deleteRunning = parts_.Jobs().imageDelete.Running();
        in.refreshTree = [this] {
            const std::string active = libraries_->ActiveName();
            if (active.empty()) return;
            try {
                PopulateImageTree(active);
            } catch (const std::exception& e) {
                LoggerUtils::LogWarning(std::string("OnEmptyImageTrashClick: tree rebuild failed: ") +
                                        e.what());
            }
        };
        in.clearReminder = [this] {
            const std::string& library = libraries_->ActiveName();
            parts_.PrefsSession().ClearImageTrash(library);
            PaintImageTrashButton(view_.m_emptyImageTrashButton, false);
        };
        EmptyImageTrashCommand command(std::move(in));
        RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnEmptyImageTrashClick: ") + e.what());
        Box(_("Failed to purge deleted records."), _("Empty Trash"), wxOK | wxICON_ERROR);
    }
}

void ImageController::OnOpenLibraryFolderClick(wxCommandEvent& /*event*/)
{
    try {
        const std::string& name = libraries_->ActiveName();
        const std::optional<LibraryDirectory> map =
            !name.empty() && name[0] != '_' ? libraries_->Directory() : std::optional<LibraryDirectory>();
        // Without a usable name the plan refuses before it looks at the registry.
        const LibraryFolderPlan plan = PlanOpenLibraryFolder(name, map ? &*map : nullptr);
        if (!plan.ok) {
            Box(Utf8(plan.message), _("Open Library Folder"),
                wxOK | (plan.warning ? wxICON_WARNING : wxICON_ERROR));
            return;
        }
        // Success is said only once the opener has taken the folder.
        const std::string folder = plan.folder;
        opener_.Open(folder, [this, folder](const platform::OpenOutcome& outcome) {
            if (outcome.result == platform::OpenOutcome::Result::Opened) {
                view_.SetStatusText(wxString::Format(_("Opened library folder: %s"), Utf8(folder)), 0);
                return;
            }
            LoggerUtils::LogError("Failed to open the library folder: " + folder +
                                  " | reason=" + platform::DescribeOpenFailure(outcome));
            Box(_("Failed to open the library folder."), _("Open Library Folder"), wxOK | wxICON_ERROR);
        });
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnOpenLibraryFolderClick: ") + e.what());
        Box(_("Failed to open the library folder."), _("Open Library Folder"), wxOK | wxICON_ERROR);
    }
}

void ImageController::FinishImageDelete(const TrashOutcome& result, const std::string& deletedFrom,
                                         bool listedBefore)
{
    const std::string library = deletedFrom.empty() ? libraries_->ActiveName() : deletedFrom;
    parts_.SetControlsBusy(false);
    if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);

    if (result.restoredOnCancel || result.markedCount <= 0) {
        // Nothing of this run stayed in the trash: the list and the button show what was there before.
        if (!listedBefore) parts_.PrefsSession().ClearImageTrash(library);
        PaintImageTrashButton(view_.m_emptyImageTrashButton, parts_.PrefsSession().ImageTrashHolds(library));
        if (result.restoredOnCancel)
            view_.SetStatusText(_("Delete canceled: nothing was moved to the trash."), 0);
        else
            Box(_("No matching records were found to mark as deleted.\n\nCheck the log for preflight "
                      "counts and sample paths."),
                    _("Delete"), wxOK | wxICON_WARNING);
    } else {
        parts_.PrefsSession().MarkImageTrash(library);
        PaintImageTrashButton(view_.m_emptyImageTrashButton, true);
        RemoveDeletedFromTree(result.deletedRelPaths);
        view_.SetStatusText(wxString::Format(_("Delete complete: marked %d record(s). Use 'Empty Trash' to purge."),
                                       result.markedCount),
                      0);
    }

    // The selection is gone with the count, and a trashed picture must not stay on show.
    if (view_.m_selectedImagesValue) view_.m_selectedImagesValue->SetLabel(": 0");
    ClearImagePreview();
    if (view_.m_randomSlideShowButton) view_.m_randomSlideShowButton->Disable();
}

void ImageController::RemoveDeletedFromTree(const std::vector<std::string>& paths)
{
    if (!view_.m_imageTree || paths.empty()) return;
    // Dropping the nodes is several times cheaper than reading the library again and rebuilding
    // (10,000 of 100,000: about 60 ms against 450 ms) and keeps the folders the user had open;
    // only when most of the tree goes is a rebuild from what is left the quicker way.
    if (paths.size() >= kDeleteTreeRebuildThreshold && paths.size() * 2 > view_.m_imageTree->GetCount()) {
        const std::string library = libraries_->ActiveName();
        if (library.empty()) return;
        try {
            PopulateImageTree(library);
        } catch (...) {
            // The tree keeps what it shows; the next rebuild brings it up to date.
        }
        return;
    }

    // A tree still filled in the background is not all in yet: it is built anew instead.
    if (TreeItems().RemoveFiles(paths)) {
        ShowLibraryCounters(view_.m_totalFilesLabel, view_.m_totalFoldersLabel, CountImageTree(view_.m_imageTree));
        return;
    }
    const std::string library = libraries_->ActiveName();
    if (library.empty()) return;
    try {
        PopulateImageTree(library);
    } catch (...) {
        // As above: the next rebuild brings the tree up to date.
    }
}

