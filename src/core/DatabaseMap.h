#pragma once
// databases.json, the registry of image libraries in the per-user folder:
// "_meta" {"database_folder", "version": 1} and one object per library
// {"filename", "source_folder"}.

#include <nlohmann/json.hpp>

#include <string>

/// <per-user folder>/databases.json
std::string GetDatabaseMapPath();
/// Makes sure databases.json exists in the per-user folder, moving an older copy out
/// of the database folder, else writing a registry holding only "_meta" (which records
/// the database folder).
void EnsureAndMigrateDatabaseMap(const std::string& databaseFolder);
/// Reads the whole registry into out (after EnsureAndMigrateDatabaseMap). A file that does
/// not parse or whose top level is not an object is logged, kept aside as
/// databases.json.corrupt and replaced by a fresh registry recording databaseFolder; out then
/// holds that fresh registry and the result is false.
bool LoadDatabaseMap(nlohmann::json& out, const std::string& databaseFolder);
/// Replaces databases.json with value (four-space indentation) through a checked
/// temporary file and a rename; true when the file was replaced.
bool SaveDatabaseMap(const nlohmann::json& value);
/// True when key names a library: non-empty, not starting with "_", and value is an
/// object holding "filename" and "source_folder".
bool IsLibraryEntry(const std::string& key, const nlohmann::json& value);
/// A registry holding only {"_meta": {"database_folder": folder, "version": 1}}.
nlohmann::json MakeFreshDatabaseMap(const std::string& folder);
/// Makes "_meta" record folder; keeps the other members of a well-formed "_meta",
/// replaces a missing or malformed one. Returns whether registry changed.
bool ReconcileDatabaseMapMeta(nlohmann::json& registry, const std::string& folder);
