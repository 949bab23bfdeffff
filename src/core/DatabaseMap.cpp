/*
 * Keeps the registry of libraries as one JSON file in the per-user folder. Loading first makes
 * sure the file exists, by moving an older copy in or writing a fresh one, then reads and parses
 * it; content that cannot be used is set aside and replaced. The checks on entries and on "_meta"
 * work on a value in memory, so the caller must save when ReconcileDatabaseMapMeta reports a
 * change.
 */
#include "core/DatabaseMap.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
using nlohmann::json;

std::string GetDatabaseMapPath()
{
    return GetAppDataPath() + "/databases.json";
}

json MakeFreshDatabaseMap(const std::string& folder)
{
    return json{{"_meta", json{{"database_folder", folder}, {"version", 1}}}};
}

void EnsureAndMigrateDatabaseMap(const std::string& databaseFolder)
{
    const fs::path target = fs::u8path(GetDatabaseMapPath());
    // An existing registry wins: an older copy in the database folder is then not looked at.
    if (fs::exists(target)) return; // an unexpected file-system error reaches the caller
    try {
        const fs::path legacy = fs::u8path(databaseFolder) / "databases.json";
        if (fs::exists(legacy)) {
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            bool moved = false;
            // A rename cannot cross file systems, so its failure is collected in ec and leads to a
            // copy instead of an exception.
            fs::rename(legacy, target, ec);
            if (!ec) {
                moved = true;
            } else if (fs::copy_file(legacy, target, fs::copy_options::overwrite_existing, ec)) {
                moved = true;
                // The older file goes only after the copy succeeded, so one of the two is there
                // throughout.
                fs::remove(legacy);
            }
            if (moved)
                LoggerUtils::LogInfo("Migrated databases.json to AppData location: " + target.u8string());
        }
        // The target is still missing both when there was no older file and when neither way of
        // moving it worked.
        if (!fs::exists(target)) SaveDatabaseMap(MakeFreshDatabaseMap(databaseFolder));
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("EnsureAndMigrateDatabaseMap failed: ") + e.what());
    }
}

namespace {
// A registry that cannot be read as an object would stop every feature that uses
// it; keep the bad file for the user and carry on with a fresh one.
void SetCorruptFileAside(const std::string& path, json& out, const std::string& databaseFolder)
{
    // This must come before SaveDatabaseMap, which renames the fresh file over whatever is at
    // path.
    const std::string aside = KeepCorruptFileAside(path);
    if (aside.empty())
        LoggerUtils::LogError("LoadDatabaseMap error: cannot keep the unreadable registry aside: " + path);
    else
        LoggerUtils::LogWarning("LoadDatabaseMap: unreadable registry kept as " + aside +
                                "; starting a fresh one.");
    out = MakeFreshDatabaseMap(databaseFolder);
    SaveDatabaseMap(out);
}
} // namespace

bool LoadDatabaseMap(json& out, const std::string& databaseFolder)
{
    EnsureAndMigrateDatabaseMap(databaseFolder);
    const std::string path = GetDatabaseMapPath();
    std::string text;
    try {
        std::ifstream in(fs::u8path(path), std::ios::binary);
        // out is left untouched on this path, unlike the unreadable cases below, which fill it
        // with a fresh registry.
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("LoadDatabaseMap error: ") + e.what());
        return false;
    }
    try {
        json parsed = json::parse(text);
        if (!parsed.is_object()) {
            LoggerUtils::LogError("LoadDatabaseMap error: the top level of " + path + " is not an object");
            SetCorruptFileAside(path, out, databaseFolder);
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("LoadDatabaseMap error: ") + e.what());
        SetCorruptFileAside(path, out, databaseFolder);
        return false;
    }
}

bool SaveDatabaseMap(const json& value)
{
    const std::string path = GetDatabaseMapPath();
    std::string text;
    try {
        // dump throws on text that is not valid UTF-8; the file on disk has not been touched by
        // then.
        text = value.dump(4);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("SaveDatabaseMap error: ") + e.what());
        return false;
    }
    std::string error;
    if (!WriteFileAtomically(path, text, &error)) {
        LoggerUtils::LogError("SaveDatabaseMap error: " + error);
        return false;
    }
    return true;
}

bool IsLibraryEntry(const std::string& key, const json& value)
{
    // Names starting with "_" are set apart for bookkeeping such as "_meta".
    if (key.empty() || key[0] == '_') return false;
    if (!value.is_object()) return false;
    return value.contains("filename") && value.contains("source_folder");
}

bool ReconcileDatabaseMapMeta(json& registry, const std::string& folder)
{
    if (!registry.is_object()) {
        registry = MakeFreshDatabaseMap(folder);
        return true;
    }
    // Copied out of the temporary, which is gone after this statement.
    const json fresh = MakeFreshDatabaseMap(folder)["_meta"];
    auto it = registry.find("_meta");
    // Other top-level members, the libraries among them, stay when "_meta" is replaced.
    if (it == registry.end() || !it->is_object()) {
        registry["_meta"] = fresh;
        return true;
    }
    auto recorded = it->find("database_folder");
    if (recorded == it->end()) {
        if (folder.empty()) return false; // absent counts as the empty text
        (*it)["database_folder"] = folder;
        return true;
    }
    if (!recorded->is_string()) {
        // A malformed record is replaced whole.
        registry["_meta"] = fresh;
        return true;
    }
    if (recorded->get_ref<const std::string&>() == folder) return false;
    *recorded = folder;
    return true;
}
