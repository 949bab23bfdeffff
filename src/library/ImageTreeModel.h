#pragma once
// The image-folder tree of a library as plain data, built from the stored image paths.
// The window fills its tree control from the nodes in order (inside one freeze): every node
// is appended as the last child of its parent, which always comes before it.

#include "core/LibraryDirectory.h"

#include <string>
#include <vector>

/// One node of the image-folder tree.
struct ImageTreeNode {
    std::string label; ///< folder or file name as stored (the root: the library name)
    std::string path;  ///< file: relative image path; folder: key ending in "/"
    bool isFile = false;
    bool hasPayload = false; ///< false for the root and the "(No images found)" placeholder
    int parent = -1;         ///< index of the parent node (-1 for the root)
};

/// The whole tree: nodes[0] is the root.
struct ImageTreeModel {
    std::vector<ImageTreeNode> nodes;
    /// Problems met while building, each to be logged as "tree folder issue: " + text.
    std::vector<std::string> issues;
    int fileCount = 0;
    int folderCount = 0; ///< folder nodes (the root and the placeholder are none)
    /// True: expand every direct child of the root; false: the placeholder was added and the
    /// root itself is expanded.
    bool expandRootChildren = false;
};

/// The label of the node shown when a library has no images.
inline constexpr const char* kNoImagesFoundLabel = "(No images found)";

/// Builds the tree of a library: root labelled libraryName, one folder node per folder
/// segment (first mention creates it), one file node per stored path, in the order given
/// (the data layer returns the paths sorted). root is the library's picture folder ("" keeps
/// every path as stored).
ImageTreeModel BuildImageTreeModel(const std::string& libraryName, const std::string& root,
                                   const std::vector<std::string>& storedPaths);

/// The picture folder of a library from the registry ("" with an issue line when it is
/// missing or not text). map is null when databases.json could not be read.
std::string ImageTreeRootFromMap(const LibraryDirectory* map, const std::string& libraryName,
                                 std::vector<std::string>& issues);

/// A stored path relative to the library root ("/" separators, the stored letter case);
/// unchanged when root is empty or the path cannot be made relative. Issues are appended.
std::string makeRelativeToRoot(const std::string& root, const std::string& storedPath,
                               std::vector<std::string>* issues = nullptr);

/// Appends "tree folder issue: " + text to the scan log.
void LogTreeFolderIssue(const std::string& text);
