#include "show/ShowStaging.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileMoves.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads every build that names a staging folder. damaged is set when the text holds anything
// the journal's writer never writes (no JSON, another shape, a build or a field of another
// type): what could be read is still acted on, but the file must not be rewritten from it
// before it is kept for the user.
std::vector<PendingShowBuild> Parse(const std::string& text, bool& damaged)
{
    damaged = false;
    std::vector<PendingShowBuild> builds;
    const json top = json::parse(text, nullptr, false);
    if (!top.is_object() || !top.contains("builds") || !top["builds"].is_array()) {
        damaged = true;
        return builds;
    }
    // A member that is there with another type is damage; a missing one is read as empty.
    const auto holds = [&damaged](const json& item, const char* key, bool (json::*is)() const noexcept) {
        if (!item.contains(key)) return false;
        if ((item[key].*is)()) return true;
        damaged = true;
        return false;
    };
    for (const auto& item : top["builds"]) {
        if (!item.is_object()) {
            damaged = true;
            continue;
        }
        PendingShowBuild b;
        if (holds(item, "project", &json::is_string)) b.projectFolder = item["project"];
        if (holds(item, "staging", &json::is_string)) b.stagingFolder = item["staging"];
        if (holds(item, "used", &json::is_array))
            for (const auto& key : item["used"]) {
                if (key.is_string())
                    b.usedKeys.push_back(key.get<std::string>());
                else
                    damaged = true;
            }
        const std::string kind = holds(item, "kind", &json::is_string) ? item["kind"].get<std::string>() : "";
        b.kind = kind == "show"   ? StagingKind::ShowBuild
                 : kind == "move" ? StagingKind::WorkFolderMove
                                  : StagingKind::Unknown;
        if (holds(item, "moved_from", &json::is_object)) {
            const json& from = item["moved_from"];
            if (holds(from, "audio", &json::is_string)) b.audioWorkFolder = from["audio"];
            if (holds(from, "image", &json::is_string)) b.imageWorkFolder = from["image"];
        }
        if (b.stagingFolder.empty())
            damaged = true;
        else
            builds.push_back(std::move(b));
    }
    return builds;
}

bool Write(const std::string& journalPath, const std::vector<PendingShowBuild>& builds)
{
    std::error_code ec;
    if (builds.empty()) {
        fs::remove(fs::u8path(journalPath), ec);
        return !ec;
    }
    json top = {{"version", 1}, {"builds", json::array()}};
    for (const auto& b : builds) {
        json item = {{"project", b.projectFolder}, {"staging", b.stagingFolder}, {"used", b.usedKeys}};
        if (b.kind == StagingKind::ShowBuild) item["kind"] = "show";
        if (b.kind == StagingKind::WorkFolderMove) {
            item["kind"] = "move";
            item["moved_from"] = {{"audio", b.audioWorkFolder}, {"image", b.imageWorkFolder}};
        }
        top["builds"].push_back(std::move(item));
    }
    return WriteFileAtomically(journalPath, top.dump(2));
}

/// The journal's builds before it is rewritten: a damaged journal is first kept aside (and
/// logged), so the rewrite never destroys what the user may still need from it.
std::vector<PendingShowBuild> ReadBeforeRewrite(const std::string& journalPath)
{
    bool damaged = false;
    std::vector<PendingShowBuild> builds = ReadPendingShowBuilds(journalPath, &damaged);
    if (!damaged) return builds;
    KeepUnreadableFileAside(journalPath, "show_builds.json");
    // What could be read stays journalled, in the form this program writes.
    if (!builds.empty()) Write(journalPath, builds);
    return builds;
}

bool IsRealFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Whether a staging folder nobody vouches for shows it is a show build's: nothing in it
/// but folders, or a timeline at its top. A move puts only the work folders' files in
/// "audio" and "image" and the track manifests at the top, never a timeline. Anything that
/// cannot be read counts as a move's.
bool ShowsItIsAShowBuild(const fs::path& staging)
{
    bool holdsFiles = false;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code st;
        const fs::file_status status = it->symlink_status(st);
        if (st) return false;
        if (fs::is_directory(status)) continue;
        if (it.depth() == 0 && fs::is_regular_file(status) && it->path().extension() == ".fcpxml")
            return true;
        holdsFiles = true;
    }
    return !ec && !holdsFiles;
}

/// The same folder however it is spelled, so journal paths and listed entries compare.
std::string SameFolderKey(const fs::path& path)
{
    return ResolvedFolderPath(path.u8string());
}

/// Moves every entry but folders directly in from into the work folder, never over one there.
void PutBack(const fs::path& from, const std::string& workFolder, StagingCleanup& out)
{
    if (workFolder.empty() || !IsRealFolder(from)) return;
    const fs::path to = fs::u8path(workFolder);
    std::error_code ec;
    // Only into the folder the files came from, as it still stands; a missing one is not
    // made up again, its files stay with the rest.
    if (!to.is_absolute() || !fs::is_directory(to, ec)) return;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code st;
        if (!fs::is_directory(it->symlink_status(st)) && !st) files.push_back(it->path());
    }
    for (const auto& file : files) {
        std::string error;
        if (MoveFileWithFallback(file.u8string(), (to / file.filename()).u8string(), error))
            ++out.filesMovedBack;
    }
}

/// Puts a killed move's files back into their work folders and keeps what stays visible.
/// True when its staging folder is settled: gone, or renamed where the user sees it.
bool SettleKilledMove(const PendingShowBuild& move, StagingCleanup& out)
{
    const fs::path stage = fs::u8path(move.stagingFolder);
    if (!IsRealFolder(stage)) return true; // swapped in (or never made): nothing to put back
    PutBack(stage / "audio", move.audioWorkFolder, out);
    PutBack(stage / "image", move.imageWorkFolder, out);
    PutBack(stage, move.audioWorkFolder, out); // the track manifests came from the audio folder
    std::error_code ec;
    fs::remove(stage / "audio", ec); // each only when empty
    fs::remove(stage / "image", ec);
    fs::remove(stage, ec);
    if (!Exists(stage)) return true;
    const std::string visible = KeepStagingVisible(move.stagingFolder, move.projectFolder);
    if (visible.empty()) {
        out.problems.push_back("Could not make the files of an unfinished move visible; they are in " +
                               move.stagingFolder);
        return false;
    }
    out.keptVisible.push_back(visible);
    return true;
}

/// Cleans the staging folders directly in folder. showBuilds are the journal's show builds
/// (removed as they are); moves are its moves (settled before, never touched here).
void CleanFolder(const fs::path& folder, const std::set<std::string>& showBuilds,
                 const std::set<std::string>& moves, StagingCleanup& out)
{
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // "building" first: a project name may itself end like a staging name only by coincidence,
    // and a replaced project is put back only where nothing else stands.
    for (const auto& entry : entries) {
        std::string project;
        bool replaced = false;
        if (!ParseStagingName(entry.filename().u8string(), project, replaced) || replaced) continue;
        if (!IsRealFolder(entry)) continue;
        const std::string key = SameFolderKey(entry);
        if (moves.count(key)) continue;
        if (!showBuilds.count(key) && !ShowsItIsAShowBuild(entry)) {
            out.problems.push_back("Left alone an unfinished build that may hold moved files: " +
                                   entry.u8string());
            continue;
        }
        std::error_code rm;
        fs::remove_all(entry, rm);
        if (rm)
            out.problems.push_back("Could not remove the unfinished build " + entry.u8string() + ": " +
                                   rm.message());
        else
            ++out.buildingRemoved;
    }
    for (const auto& entry : entries) {
        std::string project;
        bool replaced = false;
        if (!ParseStagingName(entry.filename().u8string(), project, replaced) || !replaced) continue;
        if (!IsRealFolder(entry)) continue;
        const fs::path original = folder / fs::u8path(project);
        std::error_code op;
        if (!Exists(original)) {
            // Killed between the two renames of a swap: the earlier project is all there is.
            fs::rename(entry, original, op);
            if (!op) ++out.replacedRestored;
        } else {
            fs::remove_all(entry, op);
            if (!op) ++out.replacedRemoved;
        }
        if (op)
            out.problems.push_back("Could not clean up the replaced project " + entry.u8string() + ": " +
                                   op.message());
    }
}

} // namespace

std::string ShowBuildJournalPath()
{
    return GetAppDataFolder() + "/show_builds.json";
}

std::vector<PendingShowBuild> ReadPendingShowBuilds(const std::string& journalPath, bool* damaged)
{
    if (damaged) *damaged = false;
    std::error_code ec;
    if (!fs::exists(fs::u8path(journalPath), ec)) return {};
    std::string text;
    try {
        // A journal that is there but cannot be read counts as damaged: it is kept, not lost.
        if (!ReadWholeFile(journalPath, text)) text.clear();
    } catch (...) {
        text.clear();
    }
    return ParsePendingShowBuilds(text, damaged);
}

std::vector<PendingShowBuild> ParsePendingShowBuilds(const std::string& text, bool* damaged)
{
    bool broken = false;
    std::vector<PendingShowBuild> builds;
    try {
        builds = Parse(text, broken);
    } catch (...) {
        builds.clear();
        broken = true;
    }
    if (damaged) *damaged = broken;
    return builds;
}

bool RecordPendingShowBuild(const std::string& journalPath, const PendingShowBuild& build)
{
    try {
        std::vector<PendingShowBuild> builds = ReadBeforeRewrite(journalPath);
        bool replacedEntry = false;
        for (auto& b : builds)
            if (b.stagingFolder == build.stagingFolder) {
                b = build;
                replacedEntry = true;
            }
        if (!replacedEntry) builds.push_back(build);
        return Write(journalPath, builds);
    } catch (...) {
        return false;
    }
}

bool ForgetPendingShowBuild(const std::string& journalPath, const std::string& stagingFolder)
{
    try {
        std::vector<PendingShowBuild> builds = ReadBeforeRewrite(journalPath);
        const auto before = builds.size();
        std::vector<PendingShowBuild> kept;
        for (auto& b : builds)
            if (b.stagingFolder != stagingFolder) kept.push_back(std::move(b));
        if (kept.size() == before) return true;
        return Write(journalPath, kept);
    } catch (...) {
        return false;
    }
}

std::string KeepStagingVisible(const std::string& stagingFolder, const std::string& projectFolder)
{
    const fs::path project = fs::u8path(projectFolder);
    for (int n = 1; n <= 100; ++n) {
        const std::string suffix = n == 1 ? " (not moved in)" : " (not moved in " + std::to_string(n) + ")";
        const fs::path visible = project.parent_path() / fs::u8path(project.filename().u8string() + suffix);
        // Checked first: renaming onto an empty folder would silently replace it.
        if (Exists(visible)) continue;
        std::error_code ec;
        fs::rename(fs::u8path(stagingFolder), visible, ec);
        return ec ? std::string() : visible.u8string();
    }
    return {};
}

bool ParseStagingName(const std::string& name, std::string& project, bool& replaced)
{
    // "." + project + "." + tag + "-" + 8 hex digits
    constexpr std::size_t kHex = 8;
    if (name.size() < 1 + 1 + 1 + 9 + kHex || name.front() != '.') return false;
    const std::string hex = name.substr(name.size() - kHex);
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    const std::string rest = name.substr(1, name.size() - 1 - kHex); // "<project>.<tag>-"
    for (const char* tag : {".building-", ".replaced-"}) {
        const std::string t = tag;
        if (rest.size() > t.size() && rest.compare(rest.size() - t.size(), t.size(), t) == 0) {
            project = rest.substr(0, rest.size() - t.size());
            replaced = t == ".replaced-";
            return !project.empty() && project != "." && project != "..";
        }
    }
    return false;
}

StagingCleanup CleanUpShowStaging(const std::string& exportFolder, const ProtectedFolders& guard,
                                  const std::string& journalPath, const TakeBackMarks& takeBack)
{
    StagingCleanup out;
    try {
        std::set<fs::path> folders;
        std::set<std::string> showBuilds, moves;
        std::vector<const PendingShowBuild*> killedMoves;
        if (!exportFolder.empty() && ExportFolderRefusal(exportFolder, guard).empty() &&
            IsRealFolder(fs::u8path(ResolvedFolderPath(exportFolder))))
            folders.insert(fs::u8path(ResolvedFolderPath(exportFolder)));

        const std::vector<PendingShowBuild> builds =
            journalPath.empty() ? std::vector<PendingShowBuild>{} : ReadBeforeRewrite(journalPath);
        for (const auto& b : builds) {
            const fs::path staging = fs::u8path(b.stagingFolder);
            const fs::path project = fs::u8path(b.projectFolder);
            std::string name;
            bool replaced = false;
            // Only what a build of ours named: a staging folder beside its own project.
            if (!ParseStagingName(staging.filename().u8string(), name, replaced) || replaced ||
                staging.parent_path() != project.parent_path() || project.filename().u8string() != name)
                continue;
            const bool appeared = !Exists(staging) && Exists(project);
            if (!appeared)
                out.usedKeysToTakeBack.insert(out.usedKeysToTakeBack.end(), b.usedKeys.begin(),
                                              b.usedKeys.end());
            if (IsRealFolder(staging.parent_path())) folders.insert(staging.parent_path());
            if (b.kind == StagingKind::ShowBuild) showBuilds.insert(SameFolderKey(staging));
            if (b.kind == StagingKind::WorkFolderMove) {
                moves.insert(SameFolderKey(staging));
                killedMoves.push_back(&b);
            }
        }
        if (!out.usedKeysToTakeBack.empty() && takeBack) takeBack(out.usedKeysToTakeBack);
        // A move that cannot be settled stays in the journal, so the next start tries again.
        std::vector<PendingShowBuild> unsettled;
        for (const PendingShowBuild* move : killedMoves)
            if (!SettleKilledMove(*move, out)) unsettled.push_back(*move);
        for (const auto& folder : folders) CleanFolder(folder, showBuilds, moves, out);
        if (!builds.empty() && !Write(journalPath, unsettled))
            out.problems.push_back("Could not clear " + journalPath);
    } catch (const std::exception& ex) {
        out.problems.push_back(std::string("Clean-up of unfinished builds stopped: ") + ex.what());
    }
    return out;
}
