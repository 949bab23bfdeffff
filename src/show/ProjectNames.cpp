/*
 * Turns a typed name or a song's title into a project folder under the export folder, and tells
 * what stands at that path already. CheckProjectFolder builds on CheckProjectName; its exists
 * flag, together with IsPictavoProjectFolder, lets a caller choose between going ahead, asking and
 * refusing. Paths travel as UTF-8 text and become fs::path only for disk access. No state is kept
 * here: the numbering counts live in the caller's map.
 */
#include "show/ProjectNames.h"

#include "core/WorkFolderGuard.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "export/TrackTitles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ReplaceReservedNameCharacters(std::string name)
{
    for (char& c : name)
        if (c == ':' || c == '|' || c == '"' || c == '*' || c == '<' || c == '>' || c == '?') c = '_';
    return name;
}

ProjectNameCheck CheckProjectName(const std::string& typed)
{
    ProjectNameCheck r;
    std::string name = typed;
    TrimWhitespace(name);
    if (name.empty()) {
        r.message = "Name cannot be empty.";
        return r;
    }
    // Replacing the colon before the path is examined makes a drive prefix harmless: "C:\Show"
    // ends as the relative "C_/Show".
    name = ReplaceReservedNameCharacters(name);
    // Done before the absolute-path test, so a leading "\" is caught like a leading "/", and the
    // loop below has one separator to split at.
    for (char& c : name)
        if (c == '\\') c = '/';
    const std::string refused = "The name \"" + typed + "\" cannot name a project folder: ";
    if (name.front() == '/') {
        r.message = refused + "it is an absolute path.";
        return r;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The trimmed copy serves the blank test only. "a//b" fails on its middle part, and "a/"
        // fails because start then equals the length and the last part is empty.
        std::string trimmed = part;
        TrimWhitespace(trimmed);
        if (trimmed.empty()) {
            r.message = refused + "it has an empty folder level.";
            return r;
        }
        if (part == "." || part == "..") {
            r.message = refused + "\"" + part + "\" would point outside the project folder.";
            return r;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    r.ok = true;
    r.name = name;
    return r;
}

ProjectFolderCheck CheckProjectFolder(const std::string& exportFolder, const std::string& typedName)
{
    ProjectFolderCheck r;
    if (exportFolder.empty()) {
        r.message = "Export (assets) base folder is not set. Set it in Settings.";
        return r;
    }
    const ProjectNameCheck name = CheckProjectName(typedName);
    if (!name.ok) {
        r.message = name.message;
        return r;
    }
    r.name = name.name;
    const fs::path folder = fs::u8path(exportFolder) / fs::u8path(name.name);
    r.folder = folder.u8string();
    r.folderName = folder.filename().u8string();
    const std::string base = ResolvedFolderPath(exportFolder);
    const std::string resolved = ResolvedFolderPath(r.folder);
    // A path that cannot be resolved is refused like one that lies outside, and equality is
    // refused so that the export folder itself cannot become the project.
    if (base.empty() || resolved.empty() || resolved == base || !IsSameOrInside(resolved, base)) {
        r.message = "The project folder \"" + r.folder + "\" does not lie inside the export folder \"" +
                    exportFolder + "\"; nothing was changed.";
        return r;
    }
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder, ec);
    // A missing path is the normal case for a new project. Any other error leaves it unknown
    // whether something is there, so the check fails instead of reporting a free name.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        r.message = "Cannot examine the project folder \"" + r.folder + "\": " + ec.message();
        return r;
    }
    r.exists = fs::exists(st);
    r.ok = true;
    return r;
}

bool IsPictavoProjectFolder(const std::string& folder)
{
    if (folder.empty()) return false;
    const fs::path dir = fs::u8path(folder);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(dir, ec))) return false;
    auto isFile = [&](const fs::path& p) {
        std::error_code fileEc;
        return fs::is_regular_file(fs::symlink_status(p, fileEc));
    };
    // A path with a trailing slash has an empty filename, so "/out/Show/" takes "Show" from its
    // parent path.
    const fs::path name = dir.filename().empty() ? dir.parent_path().filename() : dir.filename();
    if (!isFile(dir / fs::u8path(name.u8string() + ".fcpxml"))) return false;
    return isFile(dir / "audio" / kTrackManifestName) || isFile(dir / "audio" / kLegacyTrackManifestName);
}

std::string NotAProjectMessage(const std::string& folder)
{
    return "The folder \"" + folder +
           "\" already exists and is not a project built by Pictavo, so it is not replaced; nothing "
           "was moved or deleted.\nChoose another name.";
}

std::string SongDisplayName(const AudioTrack& song)
{
    if (!song.title.empty()) return song.title;
    std::string stem = FileStemOf(song.fileName);
    if (stem.empty()) stem = song.fileName;
    return stem.empty() ? "Untitled" : stem;
}

std::string SongProjectFolderName(const AudioTrack& song)
{
    const std::string name = SanitizeFolderName(CleanTrackTitle(SongDisplayName(song)));
    // One character that is neither dot nor blank is enough to keep the name; an empty name skips
    // the loop and also ends as "Untitled".
    for (char c : name)
        if (c != '.' && c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return name;
    return "Untitled";
}

std::string NumberedFolderName(std::map<std::string, int>& uses, const std::string& name)
{
    // A name not seen before starts at 0, so its first use counts 1 and stays plain.
    const int count = ++uses[name];
    return count > 1 ? name + "_" + std::to_string(count) : name;
}

std::string FirstFreeFolderName(const std::string& exportFolder, const std::string& name)
{
    for (int n = 2; n <= 5000; ++n) {
        const std::string candidate = name + "_" + std::to_string(n);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(fs::u8path(exportFolder) / fs::u8path(candidate), ec);
        // A candidate that cannot be examined is passed over, not taken as free.
        if (ec && ec != std::errc::no_such_file_or_directory) continue;
        if (!fs::exists(st)) return candidate;
    }
    return {};
}
