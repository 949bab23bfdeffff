/*
 * Works out answers about a tree held as a flat pre-order list, where parents come before their
 * children, and changes nothing itself. Searches fold a label the same way as the typed text and
 * return indices. The level operations first compute which nodes can be reached through expanded
 * ones, then pick from those. The remaining functions build status and label texts and decide what
 * the tree shows or selects.
 */
#include "library/TreeNavigation.h"

#include "core/TextUtil.h"

#include <algorithm>

namespace {

bool Valid(const TreeNavList& nodes, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < nodes.size();
}

/// One past the last node of index's subtree (pre-order keeps a subtree contiguous).
int SubtreeEnd(const TreeNavList& nodes, int index)
{
    // Climbs from each following node until the parent index is no longer above index; landing on
    // index itself means the node is a descendant. With parents -1, 0, 1, 0, the subtree of node 1
    // ends at 3, because node 3 climbs straight to 0. The caller must pass a valid index.
    int end = index + 1;
    const int count = static_cast<int>(nodes.size());
    while (end < count) {
        int p = nodes[static_cast<std::size_t>(end)].parent;
        while (p > index) p = nodes[static_cast<std::size_t>(p)].parent; // parents come first
        if (p != index) break;
        ++end;
    }
    return end;
}

/// Whether every ancestor of node (except the root, which is always entered) is expanded.
std::vector<bool> ReachableThroughExpanded(const TreeNavList& nodes)
{
    std::vector<bool> reached(nodes.size(), false);
    if (nodes.empty()) return reached;
    reached[0] = true;
    // One forward pass is enough, as a parent's result is settled before its children are visited.
    // A node with an invalid parent stays unreached.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const int p = nodes[i].parent;
        if (!Valid(nodes, p)) continue;
        const auto parent = static_cast<std::size_t>(p);
        reached[i] = reached[parent] && (parent == 0 || nodes[parent].expanded);
    }
    return reached;
}

} // namespace

std::string FolderSearchText(const std::string& typed)
{
    return AsciiLower(TrimAsciiBlanks(typed));
}

bool FolderNodeMatches(const TreeNavNode& node, const std::string& searchText)
{
    // Without the empty check, find would succeed at position 0 for every folder. Only the label
    // is folded here, so searchText must already have gone through FolderSearchText.
    if (node.isFile || searchText.empty()) return false;
    return FolderSearchText(node.label).find(searchText) != std::string::npos;
}

int FindFolderByText(const TreeNavList& nodes, int start, const std::string& searchText)
{
    if (!Valid(nodes, start) || searchText.empty()) return -1;
    const int end = SubtreeEnd(nodes, start);
    for (int i = start; i < end; ++i)
        if (FolderNodeMatches(nodes[static_cast<std::size_t>(i)], searchText)) return i;
    return -1;
}

std::vector<int> NodeAndAncestorsFromRoot(const TreeNavList& nodes, int node)
{
    std::vector<int> chain;
    for (int i = node; Valid(nodes, i); i = nodes[static_cast<std::size_t>(i)].parent) {
        chain.push_back(i);
        if (chain.size() > nodes.size()) break; // a broken list must not loop forever
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

int FindFolderMatchFrom(const TreeNavList& nodes, int selected, const std::string& searchText, bool forward)
{
    if (nodes.empty() || searchText.empty()) return -1;
    // Nothing selected counts as the root; an image stands for its nearest folder.
    int reference = Valid(nodes, selected) ? selected : 0;
    // An image with no folder above it leaves reference at -1, so forward gives the first match
    // and backward the last.
    while (Valid(nodes, reference) && nodes[static_cast<std::size_t>(reference)].isFile)
        reference = nodes[static_cast<std::size_t>(reference)].parent;

    // Pre-order indices already are the search order; images are simply skipped.
    int first = -1, last = -1, after = -1, before = -1;
    // With matches at 2, 5 and 9 and reference 5, forward gives 9 and backward 2; from 9, forward
    // wraps to 2. The reference is neither after nor before itself, so a sole match is found again
    // by wrapping.
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        if (!FolderNodeMatches(nodes[static_cast<std::size_t>(i)], searchText)) continue;
        if (first < 0) first = i;
        last = i;
        if (i > reference && after < 0) after = i;
        if (i < reference) before = i;
    }
    if (first < 0) return -1;
    if (forward) return after >= 0 ? after : first;
    return before >= 0 ? before : last;
}

std::vector<int> ExpandOneLevelNodes(const TreeNavList& nodes)
{
    std::vector<int> out;
    const std::vector<bool> reached = ReachableThroughExpanded(nodes);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const int p = nodes[i].parent;
        if (!Valid(nodes, p)) continue;
        const auto parent = static_cast<std::size_t>(p);
        // Expansion flags are read as they stand before the step, so children of a node returned
        // here wait for the next call.
        const bool frontier = reached[parent] && (parent == 0 || nodes[parent].expanded);
        if (frontier && !nodes[i].expanded && nodes[i].hasChildren) out.push_back(static_cast<int>(i));
    }
    return out;
}

std::vector<int> CollapseOneLevelNodes(const TreeNavList& nodes)
{
    const std::vector<bool> reached = ReachableThroughExpanded(nodes);
    std::vector<bool> hasExpandedChild(nodes.size(), false);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const int p = nodes[i].parent;
        // Only direct children count: if A and its child B are both expanded, B is returned now
        // and A only once B is collapsed.
        if (Valid(nodes, p) && nodes[i].expanded) hasExpandedChild[static_cast<std::size_t>(p)] = true;
    }
    std::vector<int> out;
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (reached[i] && nodes[i].expanded && !hasExpandedChild[i]) out.push_back(static_cast<int>(i));
    return out;
}

std::string ExpandedOneLevelStatus(std::size_t count)
{
    return "Expanded one level (" + std::to_string(count) + " node" + (count == 1 ? "" : "s") + ").";
}

std::string CollapsedOneLevelStatus(std::size_t count)
{
    return "Collapsed one level (" + std::to_string(count) + " node" + (count == 1 ? "" : "s") + ").";
}

std::string ScanningRootLabel(const std::string& library)
{
    return library + " (scanning...)";
}

TreeOnReturn TreeOnPageReturn(const std::string& rootLabel, const std::string& selected,
                              const std::string& scanLibrary)
{
    // Checked before the plain label comparison, which would answer Rebuild for the scanning
    // label. Once the scan is over, that same label no longer equals the name and does lead to
    // Rebuild.
    if (!scanLibrary.empty() && scanLibrary == selected) {
        // The tree as it was before the scan, or the scanning placeholder, is true; anything
        // else would need a read that waits on the scan's writes.
        if (rootLabel == selected || rootLabel == ScanningRootLabel(selected)) return TreeOnReturn::Keep;
        return TreeOnReturn::ShowScanning;
    }
    if (rootLabel.empty() || rootLabel != selected) return TreeOnReturn::Rebuild;
    return TreeOnReturn::Keep;
}

TopLevelToggle SelectAllFoldersToggle(const std::vector<TopLevelNode>& rootChildren)
{
    TopLevelToggle toggle;
    bool allSelected = true;
    for (std::size_t i = 0; i < rootChildren.size(); ++i) {
        const TopLevelNode& child = rootChildren[i];
        if (!child.folder && !child.picture) continue;
        // The index is a position in rootChildren, not in a TreeNavList.
        toggle.nodes.push_back(static_cast<int>(i));
        allSelected = allSelected && child.selected;
    }
    // allSelected is still true when nothing was taken, so the empty case needs its own test to
    // avoid a deselect.
    toggle.select = toggle.nodes.empty() || !allSelected;
    return toggle;
}
