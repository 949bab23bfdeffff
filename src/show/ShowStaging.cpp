#include "show/ShowStaging.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<PendingShowBuild> Parse(const std::string& text)
{
    std::vector<PendingShowBuild> builds;
    const json top = json::parse(text, nullptr, false);
    if (!top.is_object() || !top.contains("builds") || !top["builds"].is_array()) return builds;
    for (const auto& item : top["builds"]) {
        if (!item.is_object()) continue;
        PendingShowBuild b;
        if (item.contains("project") && item["project"].is_string()) b.projectFolder = item["project"];
        if (item.contains("staging") && item["staging"].is_string()) b.stagingFolder = item["staging"];
        if (item.contains("used") && item["used"].is_array())
            for (const auto& key : item["used"])
                if (key.is_string()) b.usedKeys.push_back(key.get<std::string>());
        if (!b.stagingFolder.empty()) builds.push_back(std::move(b));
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
    for (const auto& b : builds)
        top["builds"].push_back(
            {{"project", b.projectFolder}, {"staging", b.stagingFolder}, {"used", b.usedKeys}});
    return WriteFileAtomically(journalPath, top.dump(2));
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

/// Cleans the staging folders directly in folder.
void CleanFolder(const fs::path& folder, StagingCleanup& out)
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

std::vector<PendingShowBuild> ReadPendingShowBuilds(const std::string& journalPath)
{
    try {
        std::ifstream in(fs::u8path(journalPath), std::ios::binary);
        if (!in) return {};
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Parse(text);
    } catch (...) {
        return {};
    }
}

bool RecordPendingShowBuild(const std::string& journalPath, const PendingShowBuild& build)
{
    try {
        std::vector<PendingShowBuild> builds = ReadPendingShowBuilds(journalPath);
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
        std::vector<PendingShowBuild> builds = ReadPendingShowBuilds(journalPath);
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
        if (!exportFolder.empty() && ExportFolderRefusal(exportFolder, guard).empty() &&
            IsRealFolder(fs::u8path(ResolvedFolderPath(exportFolder))))
            folders.insert(fs::u8path(ResolvedFolderPath(exportFolder)));

        const std::vector<PendingShowBuild> builds =
            journalPath.empty() ? std::vector<PendingShowBuild>{} : ReadPendingShowBuilds(journalPath);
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
        }
        if (!out.usedKeysToTakeBack.empty() && takeBack) takeBack(out.usedKeysToTakeBack);
        for (const auto& folder : folders) CleanFolder(folder, out);
        if (!builds.empty()) {
            std::error_code ec;
            fs::remove(fs::u8path(journalPath), ec);
            if (ec) out.problems.push_back("Could not clear " + journalPath + ": " + ec.message());
        }
    } catch (const std::exception& ex) {
        out.problems.push_back(std::string("Clean-up of unfinished builds stopped: ") + ex.what());
    }
    return out;
}

int TakeBackUsedMarks(UsedSongsStore& store, const std::vector<std::string>& keys)
{
    if (keys.empty()) return 0;
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    std::vector<int> positions;
    const auto& entries = store.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (wanted.count(entries[i].key)) positions.push_back(static_cast<int>(i));
    store.RemoveEntries(positions);
    return static_cast<int>(positions.size());
}
