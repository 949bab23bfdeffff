#pragma once
// Where "show in the file manager" leads for a node of the image tree, and which folder "Open
// Library Folder" opens: plain decisions over databases.json and the file system, so the
// handlers only carry them out.

#include "core/LibraryDirectory.h"

#include <string>

/// What to do for a tree node.
struct OpenLocationPlan {
    enum class Action { ShowFile, OpenFolder, Refuse };
    Action action = Action::Refuse;
    std::string path;    ///< the file to show or the folder to open
    std::string message; ///< for Refuse: the warning the user is shown
};

/// A folder node (key ending in "/") opens its folder below sourceFolder; an image node shows
/// its file, or opens the folder the file would be in when the file is gone.
OpenLocationPlan PlanOpenLocation(const std::string& sourceFolder, const std::string& nodePath, bool isFile);

/// Which folder Open Library Folder opens, or the error it shows.
struct LibraryFolderPlan {
    bool ok = false;
    std::string folder;
    std::string message;  ///< when !ok
    bool warning = false; ///< the message is a warning (else an error)
};

/// libraryName is the active (else the selected) library; registry is null when databases.json
/// could not be read.
LibraryFolderPlan PlanOpenLibraryFolder(const std::string& libraryName, const LibraryDirectory* registry);
