/*
 * Pins down the folder tree's navigation rules on plain node lists, with no window involved. Trees
 * are written as short text lines and turned into a flat list in which a node's index is its place
 * from top to bottom and its parent is given as an index, -1 for the root. The search and level
 * functions answer with indices and leave the nodes as they are, so tests that press a button
 * several times write the new state back between calls. The remaining tests check status texts,
 * the choice made on returning to the page and the select-all toggle from plain values.
 */
#include "library/TreeNavigation.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A tree written one node a line as "depth label [F] [+]": F an image, + expanded. Parents and
// "has children" follow from the depths.
TreeNavList Tree(const std::vector<std::string>& lines)
{
    TreeNavList nodes;
    std::vector<int> lastAtDepth;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        int depth = 0;
        in >> depth;
        TreeNavNode node;
        std::string word;
        while (in >> word) {
            // F and + count as marks wherever they stand after the depth, so a label cannot
            // contain either as a word of its own. Other words are joined with single spaces.
            if (word == "F")
                node.isFile = true;
            else if (word == "+")
                node.expanded = true;
            else
                node.label += (node.label.empty() ? "" : " ") + word;
        }
        // lastAtDepth holds the index of the latest node at each depth of the current branch.
        // Cutting it to the new node's depth forgets deeper branches: after "3 w.jpg F", the line
        // "1 Library Extras" leaves the root's entry alone, and its parent becomes 0. A line may
        // be one level deeper than the line before at most; a skipped level would be filled with 0
        // and so hang the node under the root.
        lastAtDepth.resize(static_cast<std::size_t>(depth));
        node.parent = depth == 0 ? -1 : lastAtDepth[static_cast<std::size_t>(depth - 1)];
        if (node.parent >= 0) nodes[static_cast<std::size_t>(node.parent)].hasChildren = true;
        // Stored before the node is appended, when the list's size is still the index the node is
        // about to get.
        lastAtDepth.push_back(static_cast<int>(nodes.size()));
        nodes.push_back(node);
    }
    return nodes;
}

// Indices:        0                1       2         3               4                 5
const std::vector<std::string> kLibrary = {"0 Photos Library", "1 2019", "2 Summer", "3 beach.jpg F",
                                           "2 Summer.jpg F", "1 2020",
                                           // 6          7             8                 9
                                           "2 Winter", "3 w.jpg F", "1 Library Extras", "1 top.jpg F"};

// The functions under test report which nodes to change but do not change them. This plays the
// window's part, so that the next press starts from the new state.
void Apply(TreeNavList& nodes, const std::vector<int>& targets, bool expanded)
{
    for (int i : targets) nodes[static_cast<std::size_t>(i)].expanded = expanded;
}

} // namespace

TEST(TreeNavigation, SearchTextIsTrimmedAndLowerCased)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  SUMmer ", "summer"}, {"\tWinter\n", "winter"}, {"   ", ""}, {"", ""}, {"a b", "a b"}};
    for (const auto& [typed, wanted] : cases) EXPECT_EQ(FolderSearchText(typed), wanted) << typed;
}

// The text is expected lower-cased already, as FolderSearchText returns it, while the labels are
// matched whatever their case: "summer" finds "Summer". Part of a label is enough, so "20" started
// at node 1 finds "2019" at the start node itself.
TEST(TreeNavigation, FindFolderByTextSearchesFoldersInPreOrder)
{
    const TreeNavList nodes = Tree(kLibrary);
    struct Case {
        int start;
        std::string text;
        int found;
    };
    // An empty text and a start outside the list, such as 99 or -1, give -1 instead of matching
    // everything or reading past the nodes.
    const Case cases[] = {
        {0, "summer", 2},  // the folder, not the image of the same name after it
        {0, "library", 0}, // the root takes part
        {0, "beach", -1},  // image names never match
        {5, "summer", -1}, // only the start's own subtree
        {0, "winter", 6},  {1, "20", 1}, {0, "", -1}, {99, "summer", -1}, {-1, "summer", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindFolderByText(nodes, c.start, c.text), c.found) << c.text;
}

// "library" matches folders 0 and 8, and "20" matches 1 and 5. From image 3 the search sets out
// from its folder 2, so next is 5 and previous is 1; from 1 backwards it wraps to 5. Nothing in
// this tree is expanded, so folders hidden under collapsed ones are found too.
TEST(TreeNavigation, FindNextAndPrevWrapAroundFromTheSelection)
{
    const TreeNavList nodes = Tree(kLibrary);
    struct Case {
        std::string text;
        int selected;
        bool forward;
        int chosen;
    };
    const Case cases[] = {
        {"library", -1, true, 8},  // no selection: after the root, which matches too
        {"library", 8, true, 0},   // past the last match: back to the first
        {"library", -1, false, 8}, // Find Prev with nothing selected: the last match
        {"20", 3, true, 5},        // an image counts as its folder (Summer)
        {"20", 3, false, 1},       {"20", 5, true, 1}, {"20", 1, false, 5},
        {"zzz", 1, true, -1},      {"", 1, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFolderMatchFrom(nodes, c.selected, c.text, c.forward), c.chosen)
            << c.text << " from " << c.selected << (c.forward ? " next" : " prev");
}

// Parents stand before their children and the node itself comes last. For beach.jpg, node 3, the
// chain is 0, 1, 2, 3. An index outside the list gives an empty chain.
TEST(TreeNavigation, AncestorsComeRootFirst)
{
    const TreeNavList nodes = Tree(kLibrary);
    EXPECT_EQ(NodeAndAncestorsFromRoot(nodes, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(NodeAndAncestorsFromRoot(nodes, 0), (std::vector<int>{0}));
    EXPECT_TRUE(NodeAndAncestorsFromRoot(nodes, 42).empty());
}

TEST(TreeNavigation, ExpandOneLevelOpensOneMoreLevelEachPress)
{
    TreeNavList nodes = Tree(kLibrary); // everything collapsed, the root too
    // The first press opens the collapsed folders nearest the root that have children, 1 and 5,
    // and the second their subfolders 2 and 6. Node 8 is a folder without children and is never a
    // target. The root is collapsed throughout and yet does not hide what lies below it.
    const std::vector<std::vector<int>> presses = {{1, 5}, {2, 6}, {}};
    for (const auto& wanted : presses) {
        const std::vector<int> targets = ExpandOneLevelNodes(nodes);
        EXPECT_EQ(targets, wanted);
        Apply(nodes, targets, true);
    }
    EXPECT_FALSE(nodes[0].expanded); // the root keeps its state
}

TEST(TreeNavigation, CollapseOneLevelClosesTheDeepestOpenNodesButNeverTheRoot)
{
    TreeNavList nodes = Tree(kLibrary);
    Apply(nodes, {0, 1, 2, 5, 6}, true);
    // Nodes 2 and 6 are the deepest open ones, so they close first and 1 and 5 follow. With just
    // the root left open the third press has nothing to do.
    const std::vector<std::vector<int>> presses = {{2, 6}, {1, 5}, {}};
    for (const auto& wanted : presses) {
        const std::vector<int> targets = CollapseOneLevelNodes(nodes);
        EXPECT_EQ(targets, wanted);
        Apply(nodes, targets, false);
    }
    EXPECT_TRUE(nodes[0].expanded);

    // A node under a collapsed folder is out of reach, however it was left.
    TreeNavList hidden = Tree(kLibrary);
    // Node 2 is marked open, but its parent 1 is collapsed. The empty answer shows that it is not
    // picked as the deepest open node, which would close something the user cannot see.
    Apply(hidden, {0, 2}, true);
    EXPECT_TRUE(CollapseOneLevelNodes(hidden).empty());
}

TEST(TreeNavigation, StatusTextsCountNodes)
{
    const std::tuple<std::size_t, std::string, std::string> cases[] = {
        {0, "Expanded one level (0 nodes).", "Collapsed one level (0 nodes)."},
        {1, "Expanded one level (1 node).", "Collapsed one level (1 node)."},
        {12, "Expanded one level (12 nodes).", "Collapsed one level (12 nodes)."},
    };
    for (const auto& [count, expanded, collapsed] : cases) {
        EXPECT_EQ(ExpandedOneLevelStatus(count), expanded);
        EXPECT_EQ(CollapsedOneLevelStatus(count), collapsed);
    }
}

// Compares three texts: the label of the tree's root, the selected library and the library being
// scanned, empty when no scan runs. Keep leaves the tree, Rebuild reads the library again, and
// ShowScanning takes the place of a rebuild when the selected library is the one being written.
// The label made by ScanningRootLabel counts as that library's tree while its scan runs, and as
// out of date afterwards.
TEST(TreeNavigation, ReturningToThePageNeverReadsALibraryAScanWritesInto)
{
    struct Case {
        std::string root, selected, scanning;
        TreeOnReturn wanted;
    };
    const Case cases[] = {
        {"Lib", "Lib", "", TreeOnReturn::Keep},
        {"", "Lib", "", TreeOnReturn::Rebuild},
        {"Other", "Lib", "", TreeOnReturn::Rebuild},
        {"Lib (scanning...)", "Lib", "", TreeOnReturn::Rebuild}, // the scan has ended
        {"Lib (scanning...)", "Lib", "Lib", TreeOnReturn::Keep},
        {"Lib", "Lib", "Lib", TreeOnReturn::Keep}, // an update scan over the shown tree
        {"Other", "Lib", "Lib", TreeOnReturn::ShowScanning},
        {"", "Lib", "Lib", TreeOnReturn::ShowScanning},
        {"Other", "Lib", "Third", TreeOnReturn::Rebuild}, // that scan writes elsewhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeOnPageReturn(c.root, c.selected, c.scanning), c.wanted)
            << c.root << " / " << c.selected << " / " << c.scanning;
    EXPECT_EQ(ScanningRootLabel("Lib"), "Lib (scanning...)");
}

TEST(TreeNavigation, SelectAllFoldersTakesThePicturesInTheLibraryFolderToo)
{
    // The three flags say in this order whether the node is a folder, is a picture and is
    // selected. The placeholder row of an empty library is neither folder nor picture.
    const TopLevelNode folder{true, false, false};
    const TopLevelNode folderOn{true, false, true};
    const TopLevelNode picture{false, true, false};
    const TopLevelNode pictureOn{false, true, true};
    const TopLevelNode placeholder{false, false, false};
    struct Case {
        const char* name;
        std::vector<TopLevelNode> children;
        bool select;
        std::vector<int> nodes;
    };
    // The toggle deselects once all the folders and pictures are selected, otherwise it selects.
    // The nodes it returns include ones already selected: with just the picture left out the
    // answer is still 0, 1, 2. With nothing to toggle it stays at select with an empty list,
    // because "all selected" would otherwise hold for no nodes at all.
    const Case cases[] = {
        {"folders and root pictures", {folder, folder, picture}, true, {0, 1, 2}},
        {"only a root picture left out", {folderOn, folderOn, picture}, true, {0, 1, 2}},
        {"all of them selected: deselect", {folderOn, pictureOn}, false, {0, 1}},
        {"pictures only", {picture, pictureOn}, true, {0, 1}},
        {"empty library", {placeholder}, true, {}},
        {"no children", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopLevelToggle t = SelectAllFoldersToggle(c.children);
        EXPECT_EQ(t.select, c.select);
        EXPECT_EQ(t.nodes, c.nodes);
    }
}
