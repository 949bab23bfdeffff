#pragma once
// The image tree's items as the window code reads them: the payload of every folder and
// picture node, and the walks over the control that find, count, gather, expand and collapse.
#include <wx/treectrl.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct ImageTreeModel;

/// Payload of every folder and image node of the image tree.
class CustomTreeItemData : public wxTreeItemData {
public:
    CustomTreeItemData(std::string path, bool isFile) : path_(std::move(path)), isFile_(isFile) {}
    /// An image's library-relative path ("/" separators) or a folder key ending in "/".
    const std::string& GetPath() const { return path_; }
    bool IsFile() const { return isFile_; }

private:
    std::string path_;
    bool isFile_;
};

/// Depth-first search below start for the file node whose path equals relPath;
/// an invalid id when there is none.
wxTreeItemId FindTreeItemByPath(wxTreeCtrl* tree, const wxTreeItemId& start, const std::string& relPath);

/// Replaces the tree's items with the model's nodes inside one freeze, then expands as the
/// model says (ImageTreeFill.cpp).
void FillImageTree(wxTreeCtrl* tree, const ImageTreeModel& model);
/// Collapses every node of the tree, each after its descendants, the root last.
void CollapseAllTreeItemsBottomUp(wxTreeCtrl* tree);
/// Expands every node of the tree that has children, each before its descendants
/// (TreeNavigation.cpp).
void ExpandAllTreeItems(wxTreeCtrl* tree);
/// Collapses every node of the tree that has children, each before its descendants, which
/// keeps a large open tree fast to close (TreeNavigation.cpp).
void CollapseAllTreeItems(wxTreeCtrl* tree);
/// Appends the path of every file node at or below item, in tree order.
void CollectTreeFilePaths(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<std::string>& out);
/// The pictures of the tree's selection, each counted once (a picture inside a selected
/// folder is not counted again for being selected itself), and the path of one of them.
struct TreeSelectionPictures {
    std::size_t count = 0;
    std::string firstPath;
};
TreeSelectionPictures CountSelectedTreePictures(wxTreeCtrl* tree);
