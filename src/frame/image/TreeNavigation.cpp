// Moving around a large image tree: expanding and collapsing it as a whole or by one level,
// and finding folders by name. The window copies its tree into a plain node list, the rules
// in library/TreeNavigation pick the nodes, and these handlers apply the answer.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "library/TreeNavigation.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

/// The tree as the navigation rules see it, with the item behind every node.
struct TreeSnapshot {
    TreeNavList nodes;
    std::vector<wxTreeItemId> ids;

    int IndexOf(const wxTreeItemId& item) const
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == item) return static_cast<int>(i);
        return -1;
    }
};

/// Copies the tree in pre-order. Only folder labels are read (images never match a search);
/// they are lower-cased here so that letters beyond ASCII compare without case as well.
TreeSnapshot SnapshotTree(wxTreeCtrl* tree)
{
    TreeSnapshot snap;
    if (!tree) return snap;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return snap;
    std::vector<std::pair<wxTreeItemId, int>> stack{{root, -1}};
    std::vector<wxTreeItemId> children;
    while (!stack.empty()) {
        const auto [item, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(snap.nodes.size());
        TreeNavNode node;
        node.parent = parent;
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
        node.isFile = data && data->IsFile();
        node.hasChildren = tree->ItemHasChildren(item);
        node.expanded = node.hasChildren && tree->IsExpanded(item);
        if (!node.isFile) node.label = tree->GetItemText(item).Lower().utf8_string();
        snap.nodes.push_back(std::move(node));
        snap.ids.push_back(item);
        children.clear();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, index);
    }
    return snap;
}

std::string SearchTextOf(const wxString& typed)
{
    return FolderSearchText(typed.Lower().utf8_string());
}

/// Expands the node's ancestors from the root down, and the node itself.
void ExpandNodeAndAncestors(wxTreeCtrl* tree, const TreeSnapshot& snap, int node)
{
    for (int i : NodeAndAncestorsFromRoot(snap.nodes, node))
        tree->Expand(snap.ids[static_cast<std::size_t>(i)]);
}

/// Expands every node that has children, parents before their children.
void ExpandWholeTree(wxTreeCtrl* tree, const wxTreeItemId& root)
{
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (!tree->ItemHasChildren(item)) continue;
        tree->Expand(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            if (tree->ItemHasChildren(c)) stack.push_back(c);
    }
}

} // namespace

void ExpandAllTreeItems(wxTreeCtrl* tree)
{
    if (!tree) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    // A freeze keeps the control from laying out and repainting after every single node.
    tree->Freeze();
    ExpandWholeTree(tree, root);
    tree->Thaw();
}

void CollapseAllTreeItems(wxTreeCtrl* tree)
{
    if (!tree) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    // Parents go first: the control lays out its visible rows after every single collapse,
    // even when frozen, and once the root is closed no rows below it are visible any more.
    // Closing the deepest nodes first would lay out the whole open tree once per folder.
    tree->Freeze();
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (!tree->ItemHasChildren(item)) continue;
        tree->Collapse(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            if (tree->ItemHasChildren(c)) stack.push_back(c);
    }
    tree->Thaw();
    // The tree keeps its scroll position: scrolled far down before, it would now show the
    // empty space below its few rows, with nothing to scroll back to. The root is shown.
    tree->ScrollTo(root);
}

void ImageController::ResetTreeSelectionAfterNavigation()
{
    view_.m_imageTree->UnselectAll();
    if (view_.m_selectedImagesValue) view_.m_selectedImagesValue->SetLabel(": 0");
    ClearImagePreview();
    if (view_.m_imagePreview) view_.m_imagePreview->Refresh();
    if (view_.m_randomSlideShowButton) view_.m_randomSlideShowButton->Disable();
}

void ImageController::OnExpandAllClick(wxCommandEvent& /*event*/)
{
    try {
        if (!view_.m_imageTree || !view_.m_imageTree->GetRootItem().IsOk()) {
            wxMessageBox(_("The tree view is empty. Nothing to expand."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
        ExpandAllTreeItems(view_.m_imageTree);
        ResetTreeSelectionAfterNavigation();
        view_.SetStatusText(_("All nodes expanded; selection cleared."), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnExpandAllClick: ") + e.what());
    }
}

void ImageController::OnCollapseAllClick(wxCommandEvent& /*event*/)
{
    try {
        if (!view_.m_imageTree || !view_.m_imageTree->GetRootItem().IsOk()) {
            wxMessageBox(_("The tree view is empty. Nothing to collapse."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
        CollapseAllTreeItems(view_.m_imageTree);
        ResetTreeSelectionAfterNavigation();
        view_.SetStatusText(_("All nodes collapsed; selection cleared."), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnCollapseAllClick: ") + e.what());
    }
}

void ImageController::OnExpandOneLevelClick(wxCommandEvent& /*event*/)
{
    try {
        const TreeSnapshot snap = SnapshotTree(view_.m_imageTree);
        if (snap.nodes.empty()) return;
        const std::vector<int> targets = ExpandOneLevelNodes(snap.nodes);
        view_.m_imageTree->Freeze();
        for (int i : targets) view_.m_imageTree->Expand(snap.ids[static_cast<std::size_t>(i)]);
        view_.m_imageTree->Thaw();
        view_.SetStatusText(wxString::FromUTF8(ExpandedOneLevelStatus(targets.size())), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnExpandOneLevelClick: ") + e.what());
    }
}

void ImageController::OnCollapseOneLevelClick(wxCommandEvent& /*event*/)
{
    try {
        const TreeSnapshot snap = SnapshotTree(view_.m_imageTree);
        if (snap.nodes.empty()) return;
        const std::vector<int> targets = CollapseOneLevelNodes(snap.nodes);
        view_.m_imageTree->Freeze();
        for (int i : targets) view_.m_imageTree->Collapse(snap.ids[static_cast<std::size_t>(i)]);
        view_.m_imageTree->Thaw();
        view_.SetStatusText(wxString::FromUTF8(CollapsedOneLevelStatus(targets.size())), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnCollapseOneLevelClick: ") + e.what());
    }
}

void ImageController::OnFolderSearchText(wxCommandEvent& event)
{
    try {
        const std::string text = SearchTextOf(event.GetString());
        if (text.empty() || !view_.m_imageTree) return;
        const TreeSnapshot snap = SnapshotTree(view_.m_imageTree);
        const int found = FindFolderByText(snap.nodes, 0, text);
        if (found < 0) return;
        ExpandNodeAndAncestors(view_.m_imageTree, snap, found);
        view_.m_imageTree->EnsureVisible(snap.ids[static_cast<std::size_t>(found)]);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFolderSearchText: ") + e.what());
    }
}

void ImageController::OnFolderSearchEnter(wxCommandEvent& /*event*/)
{
    try {
        if (!view_.m_folderSearchText || !view_.m_imageTree) return;
        const std::string text = SearchTextOf(view_.m_folderSearchText->GetValue());
        if (text.empty()) return;
        const TreeSnapshot snap = SnapshotTree(view_.m_imageTree);
        if (snap.nodes.empty()) return;
        const int found = FindFolderByText(snap.nodes, 0, text);
        if (found < 0) {
            view_.m_folderSearchText->SetFocus();
            view_.m_folderSearchText->SetInsertionPointEnd();
            return;
        }
        const wxTreeItemId item = snap.ids[static_cast<std::size_t>(found)];
        ExpandNodeAndAncestors(view_.m_imageTree, snap, found);
        // A search picks the folder found, as a click in the tree does; with Ctrl held it is
        // added to the selection, as a Ctrl-click adds it.
        if (!wxGetKeyState(WXK_CONTROL)) view_.m_imageTree->UnselectAll();
        view_.m_imageTree->SelectItem(item);
        ShowTreeSelection();
        view_.m_imageTree->EnsureVisible(item);
        view_.m_imageTree->SetFocus();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFolderSearchEnter: ") + e.what());
    }
}

void ImageController::FindFolderFromSelection(bool forward)
{
    if (!view_.m_folderSearchText || !view_.m_imageTree) return;
    const std::string text = SearchTextOf(view_.m_folderSearchText->GetValue());
    if (text.empty()) return;
    const TreeSnapshot snap = SnapshotTree(view_.m_imageTree);
    if (snap.nodes.empty()) return;
    wxArrayTreeItemIds selection;
    const int selected = view_.m_imageTree->GetSelections(selection) > 0 ? snap.IndexOf(selection[0]) : -1;
    const int chosen = FindFolderMatchFrom(snap.nodes, selected, text, forward);
    if (chosen < 0) return;
    const wxTreeItemId item = snap.ids[static_cast<std::size_t>(chosen)];
    ExpandNodeAndAncestors(view_.m_imageTree, snap, chosen);
    view_.m_imageTree->UnselectAll();
    view_.m_imageTree->SelectItem(item);
    view_.m_imageTree->EnsureVisible(item);
    view_.m_imageTree->SetFocus();
}

void ImageController::OnFindPrevClick(wxCommandEvent& /*event*/)
{
    try {
        FindFolderFromSelection(false);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFindPrevClick: ") + e.what());
    }
}

void ImageController::OnFindNextClick(wxCommandEvent& /*event*/)
{
    try {
        FindFolderFromSelection(true);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnFindNextClick: ") + e.what());
    }
}

void ImageController::OnClearSearchClick(wxCommandEvent& /*event*/)
{
    if (!view_.m_folderSearchText) return;
    view_.m_folderSearchText->ChangeValue(wxEmptyString);
    view_.m_folderSearchText->SetFocus();
}
