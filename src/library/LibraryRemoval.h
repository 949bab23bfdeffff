#pragma once
// Removing and resetting image libraries, free of any window: which database files of a
// library may be deleted, the deletion itself, and the loops of Remove All and Reset All with
// their summaries.
//
// A library's file is only ever deleted inside the database folder: databases.json is a file
// the user can edit, and its "filename" must never steer a delete anywhere else.

#include "core/LibraryDirectory.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class DatabaseManager;

/// One database file a library may own, and whether it may be deleted.
struct LibraryDbFile {
    std::string path; ///< the file (UTF-8); the text given when it was refused
    bool allowed = false;
    std::string refusal; ///< why it may not be deleted, naming it
};

/// The files of library name in databaseFolder: the data layer's own file (name + ".db") and,
/// when the registry entry's "filename" names another one, that file too. A file is allowed
/// only when its name passes the data layer's library-name check, ends in ".db" and its
/// resolved parent is the database folder itself.
std::vector<LibraryDbFile> LibraryDatabaseFiles(const std::string& databaseFolder, const std::string& name,
                                                const nlohmann::json* entry);

/// What deleting a library's files did.
struct LibraryFileRemoval {
    std::vector<std::string> deleted;  ///< files that existed and are gone
    std::vector<std::string> refused;  ///< one text per file that may not be deleted (left alone)
    std::vector<std::string> failures; ///< one text per allowed file that could not be deleted
    bool anyExisted = false;           ///< an allowed file existed before the delete

    bool ok() const { return refused.empty() && failures.empty(); }
};

/// Deletes the allowed files of a library (with their "-wal" and "-shm" side files); refused
/// files are left alone and listed.
LibraryFileRemoval RemoveLibraryFiles(const std::string& databaseFolder, const std::string& name,
                                      const nlohmann::json* entry);

/// The refusal text of Remove Database while work writes into the library ("" = go on).
/// scanLibrary / deleteLibrary name the libraries a running image-side scan or image delete
/// writes into ("" when none runs).
std::string LibraryRemovalRefusal(const std::string& name, const std::string& scanLibrary,
                                  const std::string& deleteLibrary);

/// Called before each library of a loop: index from 0, count, name.
using LibraryLoopStep = std::function<void(std::size_t index, std::size_t count, const std::string& name)>;

/// The counters of Remove All.
struct RemoveAllSummary {
    std::size_t removed = 0;
    std::size_t deleted = 0;
    std::size_t missing = 0;
    std::size_t failures = 0;
    std::vector<std::string> failureTexts; ///< "library: what was not deleted"
    bool registrySaved = true;
};

/// Removes every library of the registry: deletes its files, drops its scan-queue entries and
/// erases it from registry, which is then saved (registrySaved tells whether that worked).
RemoveAllSummary RemoveAllLibraries(nlohmann::json& registry, const std::string& databaseFolder,
                                    const LibraryLoopStep& step);
std::string RemoveAllSummaryText(const RemoveAllSummary& summary);
std::string RemoveAllStatusText(const RemoveAllSummary& summary);

/// The counters of Reset All.
struct ResetAllSummary {
    std::size_t reset = 0;
    std::size_t failures = 0;
    std::size_t queued = 0;
    std::size_t queueFailures = 0;
};

/// Empties every library of the registry and queues a first scan of its "source_folder"
/// (pending, from the start). The data layer's active library is the same afterwards.
ResetAllSummary ResetAllLibraries(DatabaseManager& db, const LibraryDirectory& registry,
                                  const LibraryLoopStep& step);
std::string ResetAllSummaryText(const ResetAllSummary& summary);
std::string ResetAllStatusText(const ResetAllSummary& summary);
