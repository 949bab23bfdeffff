/*
 * Turns a click on a tree node or a library into a plan that holds either a path to open or a
 * message, without opening anything itself. Both functions start from a plan that refuses, so an
 * early return only has to add its message. The disk is examined while planning, so things may
 * have changed by the time the plan is carried out.
 */
#include "library/LibraryLocations.h"

#include "core/PathHelpers.h"
#include "library/ImageTrash.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

OpenLocationPlan PlanOpenLocation(const std::string& sourceFolder, const std::string& nodePath, bool isFile)
{
    OpenLocationPlan plan;
    if (!isFile) {
        std::string key = nodePath;
        // One trailing slash is dropped before the path is built, so "trips/2020/" is resolved as
        // "trips/2020"; an empty key is passed on as it is.
        if (!key.empty() && key.back() == '/') key.pop_back();
        const std::string folder = sourceFolder.empty() ? std::string() : LibraryFullPath(sourceFolder, key);
        if (folder.empty()) {
            plan.message = "Unable to resolve the folder path.";
            return plan;
        }
        if (!IsExistingDirectory(folder)) {
            plan.message = "Folder does not exist:\n" + folder;
            return plan;
        }
        plan.action = OpenLocationPlan::Action::OpenFolder;
        plan.path = folder;
        return plan;
    }
    const std::string file = sourceFolder.empty() ? std::string() : LibraryFullPath(sourceFolder, nodePath);
    if (file.empty()) {
        plan.message = "Unable to resolve the image path.";
        return plan;
    }
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // gone and takes the fallback below.
    if (fs::exists(fs::u8path(file), ec)) {
        plan.action = OpenLocationPlan::Action::ShowFile;
        plan.path = file;
        return plan;
    }
    // A picture moved away since the scan: its folder is the nearest useful place.
    plan.action = OpenLocationPlan::Action::OpenFolder;
    plan.path = fs::u8path(file).parent_path().u8string();
    return plan;
}

LibraryFolderPlan PlanOpenLibraryFolder(const std::string& libraryName, const LibraryDirectory* registry)
{
    LibraryFolderPlan plan;
    if (libraryName.empty() || libraryName[0] == '_') {
        plan.message = "No valid image library is selected.";
        plan.warning = true;
        return plan;
    }
    if (!registry) {
        plan.message = "Failed to load the database mapping file.";
        return plan;
    }
    const LibraryEntry* entry = registry->Find(libraryName);
    // Members that are not objects get the same message as a name the registry does not hold.
    if (!entry || !entry->isObject || entry->source == LibraryEntry::Source::Missing) {
        plan.message = "Selected library was not found in the mapping file.";
        return plan;
    }
    // A "source_folder" that is not text is as good as none.
    const std::string folder =
        entry->source == LibraryEntry::Source::Text ? entry->sourceFolder : std::string();
    if (!IsExistingDirectory(folder)) {
        plan.message = "The library path is not set or does not exist.";
        return plan;
    }
    plan.ok = true;
    plan.folder = folder;
    return plan;
}
