#include "core/WorkFolderGuard.h"

#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "platform/PlatformPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ResolvedFolderPath(const std::string& folder)
{
    if (folder.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::u8path(folder), ec);
    if (ec) return {};
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (!ec) p = canonical;
    p = p.lexically_normal();
    std::string text = p.generic_u8string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool IsSameOrInside(const std::string& inner, const std::string& outer)
{
    if (inner.empty() || outer.empty()) return false;
    if (inner == outer) return true;
    if (outer == "/") return inner.front() == '/';
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

ProtectedFolders CurrentProtectedFolders()
{
    ProtectedFolders guard;
    guard.musicSourceFolder = audioSourceFolder;
    guard.exportFolder = exportFolder;
    guard.databaseFolder = databaseFolder;
    guard.appDataFolder = GetAppDataFolder();
    guard.documentsFolder = platform::DocumentsDir();
    guard.homeFolder = platform::HomeDir();
    nlohmann::json registry;
    LoadDatabaseMap(registry); // a fresh registry on failure: no library sources then
    if (registry.is_object())
        for (const auto& [key, value] : registry.items())
            if (IsLibraryEntry(key, value) && value["source_folder"].is_string())
                guard.librarySourceFolders.push_back(value["source_folder"].get<std::string>());
    return guard;
}

std::string WorkFolderRefusal(const std::string& workFolder, const ProtectedFolders& guard)
{
    if (workFolder.empty()) return "The work folder is not set. Choose a work folder in Settings.";
    const std::string work = ResolvedFolderPath(workFolder);
    const std::string quoted = "\"" + workFolder + "\"";
    if (work.empty()) return "The work folder " + quoted + " cannot be resolved; nothing was deleted.";
    const fs::path workPath = fs::u8path(work);
    if (workPath == workPath.root_path() || !workPath.has_relative_path())
        return "The work folder " + quoted + " is a file-system root; nothing was deleted.";

    auto refusal = [&](const std::string& how, const std::string& what, const std::string& folder) {
        return "The work folder " + quoted + " " + how + " " + what + " \"" + folder +
               "\"; emptying it would delete your files, so nothing was deleted.\n"
               "Choose a separate work folder in Settings.";
    };
    // Folders whose content is the user's: no overlap at all.
    auto checkAll = [&](const std::string& folder, const std::string& what) -> std::string {
        const std::string resolved = ResolvedFolderPath(folder);
        if (resolved.empty()) return {};
        if (resolved == work) return refusal("is", what, folder);
        if (IsSameOrInside(resolved, work)) return refusal("contains", what, folder);
        if (IsSameOrInside(work, resolved)) return refusal("lies inside", what, folder);
        return {};
    };
    // Folders that hold everything else: the work folder may live below them, never above.
    auto checkAbove = [&](const std::string& folder, const std::string& what) -> std::string {
        const std::string resolved = ResolvedFolderPath(folder);
        if (resolved.empty()) return {};
        if (resolved == work) return refusal("is", what, folder);
        if (IsSameOrInside(resolved, work)) return refusal("contains", what, folder);
        return {};
    };

    std::string why = checkAll(guard.musicSourceFolder, "the music source folder");
    for (const auto& source : guard.librarySourceFolders)
        if (why.empty()) why = checkAll(source, "the image library source folder");
    if (why.empty()) why = checkAll(guard.exportFolder, "the export folder");
    if (why.empty()) why = checkAll(guard.databaseFolder, "the database folder");
    if (why.empty()) why = checkAll(guard.appDataFolder, "the program's settings folder");
    if (why.empty()) why = checkAbove(guard.homeFolder, "the home folder");
    if (why.empty()) why = checkAbove(guard.documentsFolder, "the documents folder");
    return why;
}

ClearOutcome ClearFolderContents(const std::string& folder, const ProtectedFolders& guard,
                                 ClearFailure onFailure)
{
    ClearOutcome out;
    try {
        out.message = WorkFolderRefusal(folder, guard);
        if (!out.message.empty()) return out;
        const fs::path dir = fs::u8path(folder);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(dir, ec);
        if (ec || !fs::exists(st)) {
            if (!ec || ec == std::errc::no_such_file_or_directory) {
                out.ok = true;
                return out;
            }
            out.message = "Cannot read the work folder \"" + folder + "\": " + ec.message();
            return out;
        }
        // The guard looked at the folder the link leads to; that is the one emptied.
        const fs::path target = fs::is_symlink(st) ? fs::u8path(ResolvedFolderPath(folder)) : dir;
        if (!fs::is_directory(target, ec)) {
            out.message = "The work folder \"" + folder + "\" is not a folder.";
            return out;
        }
        std::vector<fs::path> entries;
        fs::directory_iterator it(target, ec), end;
        for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
        if (ec) {
            out.message = "Cannot list the work folder \"" + folder + "\": " + ec.message();
            return out;
        }
        for (const auto& entry : entries) {
            std::error_code removeEc;
            fs::remove_all(entry, removeEc); // a link is removed itself, its target stays
            if (!removeEc) {
                ++out.removed;
                continue;
            }
            if (out.failed++ == 0) {
                out.failedEntry = entry.u8string();
                out.failedReason = removeEc.message();
            }
            if (onFailure == ClearFailure::StopAtFirst) break;
        }
        out.ok = true;
    } catch (const std::exception& ex) {
        out.ok = false;
        out.message = std::string("Cannot empty the work folder: ") + ex.what();
    }
    return out;
}

bool FolderHasEntries(const std::string& folder, std::string& error)
{
    error.clear();
    if (folder.empty()) return false;
    std::error_code ec;
    fs::directory_iterator it(fs::u8path(folder), ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) error = ec.message();
        return false;
    }
    return it != fs::directory_iterator();
}
