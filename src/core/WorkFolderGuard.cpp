/*
 * Decides whether a folder may be emptied or written into, and does the emptying.
 * CurrentProtectedFolders gathers the paths to spare from the settings, the platform and the
 * library registry. Each refusal function resolves its subject, walks an ordered list of protected
 * folders and returns the message for the first overlap, or an empty string as consent.
 * ClearFolderContents asks WorkFolderRefusal itself before it deletes. Paths are resolved anew at
 * every check, so a link changed in between is seen.
 */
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
    // Without this test an empty setting would go on to fs::absolute and could come back as a path
    // based on the current directory.
    if (folder.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::u8path(folder), ec);
    if (ec) return {};
    // The part of the path that exists has its links followed and the rest is appended, so a
    // folder not created yet can still be compared. On an error the absolute path goes on with
    // only its dots removed.
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (!ec) p = canonical;
    p = p.lexically_normal();
    // The generic form has forward slashes on Windows too, which IsSameOrInside relies on.
    std::string text = p.generic_u8string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Works on text alone. The character after the shared prefix must be a slash: "/music/a" is inside
// "/music", but "/music2" is not, because its character at index 6 is '2'.
bool IsSameOrInside(const std::string& inner, const std::string& outer)
{
    if (inner.empty() || outer.empty()) return false;
    if (inner == outer) return true;
    // The root already ends in the slash, so the general test below would look one character too
    // far and miss "/music".
    if (outer == "/") return inner.front() == '/';
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

ProtectedFolders CurrentProtectedFolders(const Settings& settings)
{
    ProtectedFolders guard;
    guard.musicSourceFolder = settings.audioSourceFolder;
    guard.exportFolder = settings.exportFolder;
    guard.databaseFolder = settings.databaseFolder;
    guard.appDataFolder = GetAppDataFolder();
    guard.documentsFolder = platform::DocumentsDir();
    guard.homeFolder = platform::HomeDir();
    // A work folder that is not set is left out of the list.
    for (const std::string* work : {&settings.audioDestinationFolder, &settings.imageDestinationFolder})
        if (!work->empty()) guard.workFolders.push_back(*work);
    nlohmann::json registry;
    // A fresh registry on failure: no library sources then.
    LoadDatabaseMap(registry, settings.databaseFolder);
    // Entries are read only from a JSON object, and the type is checked before get, which throws
    // for anything but a string.
    if (registry.is_object())
        for (const auto& [key, value] : registry.items())
            if (IsLibraryEntry(key, value) && value["source_folder"].is_string())
                guard.librarySourceFolders.push_back(value["source_folder"].get<std::string>());
    return guard;
}

namespace {

/// How a folder may stand to the folder being checked.
enum class Keep {
    Apart,   ///< no overlap at all: the folder's content is the user's
    NotAbove ///< the checked folder may lie below it, never be it or hold it
};

struct Protected {
    // Kept as configured, because the messages quote it; Overlap resolves it.
    std::string folder;
    // Follows the verb in the messages, so it carries its own article.
    const char* what;
    Keep keep;
};

/// "is", "contains", "lies inside" or nullptr: how the resolved subject overlaps folder.
const char* Overlap(const std::string& subject, const Protected& p)
{
    const std::string resolved = ResolvedFolderPath(p.folder);
    // A folder that is not set has no path to compare and causes no refusal.
    if (resolved.empty()) return nullptr;
    if (resolved == subject) return "is";
    // The answer is told from the subject's side: a protected folder inside the subject means the
    // subject contains it.
    if (IsSameOrInside(resolved, subject)) return "contains";
    // With home /home/u marked NotAbove, the subject /home/u/work passes; under Apart the same
    // pair would be refused.
    if (p.keep == Keep::Apart && IsSameOrInside(subject, resolved)) return "lies inside";
    return nullptr;
}

// ResolvedFolderPath turns the Windows root "C:/" into "C:", which still has no relative part and
// so counts as a root, as "/" does.
bool IsFileSystemRoot(const std::string& resolved)
{
    const fs::path path = fs::u8path(resolved);
    return path == path.root_path() || !path.has_relative_path();
}

/// The user's folders both checks keep clear of, in the order they are reported.
std::vector<Protected> UsersFolders(const ProtectedFolders& guard)
{
    std::vector<Protected> list;
    list.push_back({guard.musicSourceFolder, "the music source folder", Keep::Apart});
    for (const auto& source : guard.librarySourceFolders)
        list.push_back({source, "the image library source folder", Keep::Apart});
    return list;
}

void AddSettingsFolders(std::vector<Protected>& list, const ProtectedFolders& guard)
{
    list.push_back({guard.databaseFolder, "the database folder", Keep::Apart});
    list.push_back({guard.appDataFolder, "the program's settings folder", Keep::Apart});
}

// Folders of the user commonly lie below these two, so only the folder itself or one above it is
// refused: with home /home/u, /home is refused.
void AddUserRoots(std::vector<Protected>& list, const ProtectedFolders& guard)
{
    list.push_back({guard.homeFolder, "the home folder", Keep::NotAbove});
    list.push_back({guard.documentsFolder, "the documents folder", Keep::NotAbove});
}

} // namespace

std::string WorkFolderRefusal(const std::string& workFolder, const ProtectedFolders& guard)
{
    // Asked before resolving, since an unset path and one that cannot be resolved both come back
    // as "".
    if (workFolder.empty()) return "The work folder is not set. Choose a work folder in Settings.";
    const std::string work = ResolvedFolderPath(workFolder);
    const std::string quoted = "\"" + workFolder + "\"";
    if (work.empty()) return "The work folder " + quoted + " cannot be resolved; nothing was deleted.";
    if (IsFileSystemRoot(work))
        return "The work folder " + quoted + " is a file-system root; nothing was deleted.";

    // The order of the list decides which folder the message names when several overlap; the music
    // source folder comes first.
    std::vector<Protected> list = UsersFolders(guard);
    list.push_back({guard.exportFolder, "the export folder", Keep::Apart});
    AddSettingsFolders(list, guard);
    AddUserRoots(list, guard);
    for (const Protected& p : list)
        if (const char* how = Overlap(work, p))
            return "The work folder " + quoted + " " + how + " " + p.what + " \"" + p.folder +
                   "\"; emptying it would delete your files, so nothing was deleted.\n"
                   "Choose a separate work folder in Settings.";
    return {};
}

namespace {

/// The folders a folder that receives the program's files keeps clear of: the user's music
/// and pictures, the program's own folders, the work folders when asked, and the home and
/// documents folders themselves.
std::vector<Protected> ReceivingFolderRules(const ProtectedFolders& guard, bool withWorkFolders)
{
    std::vector<Protected> list = UsersFolders(guard);
    AddSettingsFolders(list, guard);
    if (withWorkFolders)
        for (const auto& work : guard.workFolders) list.push_back({work, "a work folder", Keep::Apart});
    AddUserRoots(list, guard);
    return list;
}

} // namespace

std::string ExportFolderRefusal(const std::string& exportFolder, const ProtectedFolders& guard)
{
    if (exportFolder.empty()) return "Export (assets) base folder is not set. Set it in Settings.";
    const std::string resolved = ResolvedFolderPath(exportFolder);
    const std::string quoted = "\"" + exportFolder + "\"";
    if (resolved.empty()) return "The export folder " + quoted + " cannot be resolved; nothing was changed.";
    if (IsFileSystemRoot(resolved))
        return "The export folder " + quoted +
               " is a file-system root; nothing was changed.\nChoose a separate export folder in Settings.";

    // guard.exportFolder is not among these rules: when the subject is that very folder, it would
    // be refused for being itself.
    for (const Protected& p : ReceivingFolderRules(guard, true))
        if (const char* how = Overlap(resolved, p))
            return "The export folder " + quoted + " " + how + " " + p.what + " \"" + p.folder +
                   "\"; projects there are replaced and work folders moved in, which could delete or "
                   "move your files, so nothing was changed.\nChoose a separate export folder in Settings.";
    return {};
}

// An empty path gets the "cannot be resolved" message, as there is no separate test for it. A
// folder below guard.exportFolder is not refused on that account.
std::string AssetsFolderRefusal(const std::string& assetsFolder, const ProtectedFolders& guard)
{
    const std::string quoted = "\"" + assetsFolder + "\"";
    const std::string resolved = ResolvedFolderPath(assetsFolder);
    if (resolved.empty()) return "The folder " + quoted + " cannot be resolved; nothing was written.";
    const std::string advice = "\nChoose a project folder under the export folder.";
    if (IsFileSystemRoot(resolved))
        return "The folder " + quoted + " is a file-system root; nothing was written." + advice;
    for (const Protected& p : ReceivingFolderRules(guard, false))
        if (const char* how = Overlap(resolved, p))
            return "The folder " + quoted + " " + how + " " + p.what + " \"" + p.folder +
                   "\"; a timeline, an EDL and a summary written there could replace your files, so "
                   "nothing was written." +
                   advice;
    return {};
}

ClearOutcome ClearFolderContents(const std::string& folder, const ProtectedFolders& guard,
                                 ClearFailure onFailure, const std::function<void()>& afterEach)
{
    ClearOutcome out;
    try {
        out.message = WorkFolderRefusal(folder, guard);
        if (!out.message.empty()) return out;
        const fs::path dir = fs::u8path(folder);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(dir, ec);
        if (ec || !fs::exists(st)) {
            // A missing folder may be reported with or without an error code, so both forms count
            // as emptied; other errors are passed on.
            if (!ec || ec == std::errc::no_such_file_or_directory) {
                out.ok = true;
                return out;
            }
            out.message = "Cannot read the work folder \"" + folder + "\": " + ec.message();
            return out;
        }
        // The guard looked at the folder the link leads to; that is the one emptied.
        const fs::path target = fs::is_symlink(st) ? fs::u8path(ResolvedFolderPath(folder)) : dir;
        // A link whose target is gone also ends here: the link itself exists, but it leads to no
        // directory.
        if (!fs::is_directory(target, ec)) {
            out.message = "The work folder \"" + folder + "\" is not a folder.";
            return out;
        }
        // The listing is complete before the first deletion, because removing entries under a
        // running iterator leaves open what it returns next. A listing error therefore deletes
        // nothing.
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
            // Runs before the result is looked at, so it is called for an entry that failed as
            // well.
            if (afterEach) afterEach();
            if (!removeEc) {
                ++out.removed;
                continue;
            }
            // Only the first failure leaves its name and reason; later ones are just counted.
            if (out.failed++ == 0) {
                out.failedEntry = entry.u8string();
                out.failedReason = removeEc.message();
            }
            if (onFailure == ClearFailure::StopAtFirst) break;
        }
        // Holds even when entries failed or the loop stopped early, so callers must look at failed
        // as well.
        out.ok = true;
    } catch (const std::exception& ex) {
        // An exception, including one from afterEach, ends up here; removed still tells how many
        // entries went before it.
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
        // A missing folder leaves error empty; false with a text in error means that the answer is
        // not known.
        if (ec != std::errc::no_such_file_or_directory) error = ec.message();
        return false;
    }
    return it != fs::directory_iterator();
}
