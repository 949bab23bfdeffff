// The image trash on the window side: the tree's context menu (move to the trash, show in the
// file manager), the delete worker's start, Empty Trash and Open Library Folder. The rules live
// in ImageTrash and LibraryLocations; the handlers read the controls, call them and show the
// outcome.
#include "frame/ImageTrashView.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/WindowCommandPrompt.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/ImageTrash.h"
#include "library/LibraryLocations.h"
#include "library/LibraryRules.h"
#include "platform/Shell.h"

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

void RemoveFileNodesFromTree(wxTreeCtrl* tree, const std::vector<std::string>& paths)
{
    if (!tree || paths.empty()) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    // One depth-first walk maps every file node to drop (the first node of a path wins, as a
    // search from the root would find it), instead of one walk per path.
    std::unordered_set<std::string> wanted(paths.begin(), paths.end());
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

void PictavoBaseFrame::OnImageTreeContextMenu(wxContextMenuEvent& event)
{
    if (!m_imageTree || event.GetEventObject() != m_imageTree) {
        event.Skip();
        return;
    }
    try {
        std::unique_ptr<wxMenu> menu(BuildImageTreeContextMenu(m_imageTree));
        PopupMenu(menu.get());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnImageTreeContextMenu: ") + e.what());
    }
}

void PictavoBaseFrame::OnImageTreeMenuCommand(wxCommandEvent& event)
{
    if (!m_imageTree || !db) return;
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

void PictavoBaseFrame::OpenImageTreeLocation()
{
    wxArrayTreeItemIds selected;
    if (m_imageTree->GetSelections(selected) == 0) {
        Box(_("No items selected."), _("Open Location"), wxOK | wxICON_INFORMATION);
        return;
    }
    const auto* data = dynamic_cast<CustomTreeItemData*>(m_imageTree->GetItemData(selected[0]));
    if (!data) {
        Box(_("Selection has no file data."), _("Open Location"), wxOK | wxICON_WARNING);
        return;
    }
    const OpenLocationPlan plan = PlanOpenLocation(Libraries().ActiveSourceFolder().value_or(std::string()),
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

void PictavoBaseFrame::MoveTreeSelectionToTrash()
{
    if (imageScanActive) {
        Box(_("Cannot delete items while a scan is in progress."), _("Delete"), wxOK | wxICON_WARNING);
        return;
    }
    if (jobs.imageDelete.Running()) {
        Box(_("A delete is already in progress."), _("Delete"), wxOK | wxICON_WARNING);
        return;
    }
    wxArrayTreeItemIds selected;
    if (m_imageTree->GetSelections(selected) == 0) {
        Box(_("No items selected."), _("Delete"), wxOK | wxICON_INFORMATION);
        return;
    }
    const int answer =
        Box(_("Delete selected item(s) from the database?\n\nThis will move them to Trash "
              "(soft-delete). Use 'Empty Trash' to permanently remove the records.\n\nFiles on "
              "disk will not be deleted.\n\nA progress bar will be shown and you can cancel."),
            _("Confirm Delete"), wxYES_NO | wxICON_WARNING);
    if (answer != wxYES) return;
    SetStatusText(_("Deleting.. one moment please..."), 0);

    std::vector<std::string> relPaths;
    for (std::size_t i = 0; i < selected.size(); ++i)
        CollectTreeFilePaths(m_imageTree, selected[i], relPaths);
    if (relPaths.empty()) {
        Box(_("No image files found in the selection."), _("Delete"), wxOK | wxICON_INFORMATION);
        return;
    }

    const TrashPreflight plan = PlanTrashPreflight(relPaths.size());
    if (!RunDeletePreflight(this, plan)) {
        SetStatusText(_("Delete canceled before start."), 0);
        return;
    }
    const wxString estimate = Utf8(plan.estimate);
    const auto showEstimate = [&] {
        if (m_imageGauge) {
            m_imageGauge->SetRange(100);
            m_imageGauge->SetValue(0);
        }
        if (m_percentCompletedLabel) m_percentCompletedLabel->SetLabel(_("Percentage Complete: 0%"));
        if (m_audioRemainingTimeLabel)
            m_audioRemainingTimeLabel->SetLabel(wxString::Format(_("Estimated Delete Time: %s"), estimate));
        if (m_estimatedTotalTimeValue) m_estimatedTotalTimeValue->SetLabel(estimate);
    };
    showEstimate();
    SetStatusText(Utf8(TrashPreflightStatusText(plan)), 0);

    // The data layer's active library is the one written into, and whether it had trash
    // before decides what its end leaves on the list.
    const std::string library = db ? db->getActiveDbName() : std::string();
    const bool listedBefore = PrefsSession().ImageTrashHolds(Libraries().ActiveName());
    jobs.imageDeleteLibrary = library;
    const bool running = jobs.imageDelete.Start(
        [db = db, root = ToGenericNormalPath(Libraries().ActiveSourceFolder().value_or(std::string())),
         paths = std::move(relPaths)](JobControl& control) {
            return db ? MoveImagesToTrash(*db, root, paths, control) : TrashOutcome();
        },
        [this, library, listedBefore](std::optional<TrashOutcome> outcome) {
            BeforeJobDelivery(true);
            jobs.imageDeleteLibrary.clear();
            // A delete that threw counts as one that marked nothing.
            FinishImageDelete(outcome.value_or(TrashOutcome()), library, listedBefore);
        },
        [this](const JobProgress& progress) {
            BeforeJobDelivery(false);
            Status().ShowJobProgress(JobKind::ImageDelete, progress);
        });
    if (!running) {
        jobs.imageDeleteLibrary.clear();
        Box(_("Failed to start delete thread."), _("Delete"), wxOK | wxICON_ERROR);
        return;
    }
    showEstimate();
    SetControlsBusy(true);
    // Only a delete that runs can put anything in the trash; its completion takes the library
    // off the list again when nothing stayed there.
    // The reminder is on disk at once: a kill during the delete leaves the trash listed.
    PrefsSession().MarkImageTrash(Libraries().ActiveName());
    PaintImageTrashButton(m_emptyImageTrashButton, true);
}

bool PictavoBaseFrame::RequestImageDeleteCancel()
{
    return jobs.imageDelete.RequestCancel();
}

void PictavoBaseFrame::OnEmptyImageTrashClick(wxCommandEvent& /*event*/)
{
    try {
        EmptyImageTrashInput in;
        in.db = db;
        in.scanRunning = imageScanActive;
        in.deleteRunning = jobs.imageDelete.Running();
        in.refreshTree = [this] {
            const std::string active = Libraries().ActiveName();
            if (active.empty()) return;
            try {
                PopulateImageTree(active);
            } catch (const std::exception& e) {
                LoggerUtils::LogWarning(std::string("OnEmptyImageTrashClick: tree rebuild failed: ") +
                                        e.what());
            }
        };
        in.clearReminder = [this] {
            const std::string& library = Libraries().ActiveName();
            PrefsSession().ClearImageTrash(library);
            PaintImageTrashButton(m_emptyImageTrashButton, false);
        };
        EmptyImageTrashCommand command(std::move(in));
        RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnEmptyImageTrashClick: ") + e.what());
        Box(_("Failed to purge deleted records."), _("Empty Trash"), wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::OnOpenLibraryFolderClick(wxCommandEvent& /*event*/)
{
    try {
        const std::string& name = Libraries().ActiveName();
        const std::optional<LibraryDirectory> map =
            !name.empty() && name[0] != '_' ? Libraries().Directory() : std::optional<LibraryDirectory>();
        // Without a usable name the plan refuses before it looks at the registry.
        const LibraryFolderPlan plan = PlanOpenLibraryFolder(name, map ? &*map : nullptr);
        if (!plan.ok) {
            Box(Utf8(plan.message), _("Open Library Folder"),
                wxOK | (plan.warning ? wxICON_WARNING : wxICON_ERROR));
            return;
        }
        // Success is said only once the opener has taken the folder.
        const std::string folder = plan.folder;
        desktopOpener_.Open(folder, [this, folder](const platform::OpenOutcome& outcome) {
            if (outcome.result == platform::OpenOutcome::Result::Opened) {
                SetStatusText(wxString::Format(_("Opened library folder: %s"), Utf8(folder)), 0);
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
