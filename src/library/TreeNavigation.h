#pragma once
// The image tree's navigation rules over a plain list of its nodes: expanding and collapsing
// by one level, finding folders by name in both directions, and what the tree shows when the
// user comes back to the image page. The window copies its tree into the list, asks, and
// applies the answer to the same items.

#include <cstddef>
#include <string>
#include <vector>

/// One node of the tree as the rules see it.
struct TreeNavNode {
    int parent = -1;          ///< index of the parent node; -1 for the root
    std::string label;        ///< the node's text (only folders and the root are searched)
    bool isFile = false;      ///< an image node
    bool expanded = false;    ///< the node shows its children
    bool hasChildren = false; ///< the node has at least one child
};
/// The whole tree in pre-order (depth first, children in tree order): nodes[0] is the root
/// and every node's subtree directly follows it.
using TreeNavList = std::vector<TreeNavNode>;

/// The text a folder search looks for: trimmed of white space and lower-cased (ASCII; the
/// window folds other letters before it asks).
std::string FolderSearchText(const std::string& typed);

/// Whether a node takes part in a search for text: not an image, and its trimmed, lower-cased
/// label contains text. An empty text matches nothing.
bool FolderNodeMatches(const TreeNavNode& node, const std::string& searchText);

/// The first matching node at or below start, in pre-order; -1 when none (or start invalid).
int FindFolderByText(const TreeNavList& nodes, int start, const std::string& searchText);

/// The node and its ancestors, root first, the node itself last; empty for an invalid index.
std::vector<int> NodeAndAncestorsFromRoot(const TreeNavList& nodes, int node);

/// "Find Next" (forward) or "Find Prev": the match after (before) the selected node's place in
/// the search order (folders and the root, pre-order), wrapping around. An image stands for its
/// nearest folder, no selection (-1) for the root. -1 when nothing matches.
int FindFolderMatchFrom(const TreeNavList& nodes, int selected, const std::string& searchText, bool forward);

/// "Expand One Level": the collapsed children that have children of the root and of every
/// expanded node reachable from the root through expanded nodes (the root is always entered).
std::vector<int> ExpandOneLevelNodes(const TreeNavList& nodes);

/// "Collapse One Level": the deepest expanded nodes reachable from the root through expanded
/// nodes (expanded, no expanded child); never the root.
std::vector<int> CollapseOneLevelNodes(const TreeNavList& nodes);

/// "Expanded one level (3 nodes)." / "Collapsed one level (1 node)."
std::string ExpandedOneLevelStatus(std::size_t count);
std::string CollapsedOneLevelStatus(std::size_t count);

/// A child of the tree's root as "Select/Deselect All Folders" sees it.
struct TopLevelNode {
    bool folder = false;  ///< a folder node
    bool picture = false; ///< a picture lying in the library's own folder
    bool selected = false;
};

/// What "Select/Deselect All Folders" does: select the nodes, or deselect everything.
struct TopLevelToggle {
    bool select = true;
    std::vector<int> nodes; ///< select: the root's folders and pictures, in tree order
};

/// The root's folders and the pictures lying in the library's own folder go together, so
/// that "all folders" means every picture of the library (the placeholder of an empty
/// library is neither). When every one of them is selected already, the toggle deselects.
/// Nothing to take: select with no nodes.
TopLevelToggle SelectAllFoldersToggle(const std::vector<TopLevelNode>& rootChildren);

/// The root label of a library whose scan is running: "Name (scanning...)".
std::string ScanningRootLabel(const std::string& library);

/// What the tree does when the user returns to the image page.
enum class TreeOnReturn {
    Keep,         ///< the tree already shows the selected library (or its running scan)
    Rebuild,      ///< read the selected library's pictures again
    ShowScanning, ///< a scan writes into the selected library: show it as scanning, read nothing
};

/// rootLabel is "" when the tree has no root. scanLibrary is the library an image or update
/// scan is writing into ("" when none runs): reading it now would wait on the scan's writes
/// and could see a half-written library, so it is never read while the scan runs.
TreeOnReturn TreeOnPageReturn(const std::string& rootLabel, const std::string& selected,
                              const std::string& scanLibrary);
