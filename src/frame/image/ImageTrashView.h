#pragma once
// Window-side helpers of the image trash and the library removal handlers, shared by their
// frame files and the completion receiver.
#include <string>
#include <vector>

class wxButton;
class wxMenu;
class wxTreeCtrl;

/// Menu identifiers of the image tree's context menu.
inline constexpr int kTreeMenuDeleteSelected = 8199;
inline constexpr int kTreeMenuOpenLocation = 8200;

/// The image tree's context menu for the tree's current selection; the caller owns it.
wxMenu* BuildImageTreeContextMenu(wxTreeCtrl* tree);

/// Paints the image page's "Empty Trash" button yellow while the library has trash, else gives
/// it its default background.
void PaintImageTrashButton(wxButton* button, bool reminder);

/// Drops the picture nodes of paths (relative paths as the tree holds them) and the folder
/// nodes they leave empty; the nodes are found in one walk over the tree.
void RemoveFileNodesFromTree(wxTreeCtrl* tree, const std::vector<std::string>& paths);
