#pragma once
// The image libraries as one piece of state: the registry (databases.json, read and written
// whole through core/DatabaseMap) and the one active library. The window's selector, its
// tree and the data layer's active library follow what the session holds; nothing reads
// them back to learn which library is active.
//
// Each operation returns what the user is to be told (text, caption, icon), so the window
// only asks, calls and shows.

#include "core/LibraryDirectory.h"
#include "core/SessionOutcome.h"
#include "library/LibraryRemoval.h"

#include <optional>
#include <string>
#include <vector>

class DatabaseManager;
struct Settings;

/// What Remove All and Reset All may go on with.
struct AllLibrariesCheck {
    std::size_t count = 0;  ///< libraries registered; 0 with a message when the action stops
    SessionMessage message; ///< why the action stops
};

class LibrarySession {
public:
    /// db is the data layer whose active library follows the session; null keeps only the
    /// session's own state (the registry is still read and written). settings gives the
    /// database folder the libraries' files live in; it is read at each use.
    LibrarySession(DatabaseManager* db, const Settings& settings);

    // ---- the registry
    /// What the registry lists now; nullopt when it could not be read (an unparsable file is
    /// set aside by the reader and nullopt returned once).
    std::optional<LibraryDirectory> Directory() const;
    /// The registered library names in key order; nullopt when the registry is unreadable.
    std::optional<std::vector<std::string>> LibraryNames() const;
    /// A library's "source_folder"; nullopt when it is not registered or the value is not text.
    std::optional<std::string> SourceFolder(const std::string& name) const;
    /// Makes the registry's "_meta" record folder (a malformed "_meta" is replaced); the file is
    /// written only when that changed it. False when the registry could not be read or saved.
    bool RecordDatabaseFolder(const std::string& folder);

    // ---- the active library
    /// The active library ("" when none).
    const std::string& ActiveName() const { return active_; }
    /// The active library's database file in the database folder ("" when none is active).
    std::string ActiveFile() const;
    /// The active library's picture folder from the registry; nullopt when none is active or
    /// the registry does not give one.
    std::optional<std::string> ActiveSourceFolder() const;
    /// The source-folder lookup the show builders use, with the texts they show.
    SessionOutcome ActiveSourceFolderFor(std::string& folder) const;

    /// The user picked name in the selector: it becomes the data layer's and the session's
    /// active library. Refusals and failures leave the previous library active.
    SessionOutcome Select(const std::string& name);
    /// A scan or resume switches to name (already checked by its caller); a data layer that
    /// refuses it is logged and the session follows anyway, as the scan writes by name.
    void Follow(const std::string& name);
    /// Forgets the active library (the data layer's too).
    void ClearActive();
    /// Points the data layer at the active library again after work that walked it over
    /// other libraries; a refusal is logged.
    void Reapply();
    /// Start-up: the first registered library (key order) becomes active; "" when there is
    /// none. A name the data layer refuses throws to the caller.
    std::string ChooseAtStartup();
    /// Start-up with no database file at all: creates the unregistered library "default" and
    /// makes it active. Throws when the data layer cannot create it.
    void UseDefaultLibrary();

    // ---- adding
    /// Checks a name typed for a new library; on success name holds the trimmed name.
    SessionOutcome CheckNewName(const std::string& typed, std::string& name) const;
    /// Creates library name for folder (the chooser's text, "" when cancelled): its database
    /// file, its registry entry and its pending first scan. On success it is active; on a
    /// refusal or failure the previously active library stays active.
    SessionOutcome Add(const std::string& name, const std::string& folder);

    // ---- removing, resetting, deleting the file
    /// Why Remove Database refuses name now (ok when it may go on to the question).
    /// scanLibrary / deleteLibrary: what a running scan or image delete writes into ("" none).
    SessionOutcome CheckRemove(const std::string& name, const std::string& scanLibrary,
                               const std::string& deleteLibrary) const;
    /// Deletes the library's files, its registry entry and its scan-queue entries. A removed
    /// active library is active no longer.
    SessionOutcome Remove(const std::string& name);
    /// Why a reset of name refuses now.
    SessionOutcome CheckReset(const std::string& name, bool scanRunning,
                              const std::string& deleteLibrary) const;
    /// Empties library name (it becomes the active library) and drops its scan-queue entries.
    SessionOutcome Reset(const std::string& name);
    /// Why deleting name's database file refuses now.
    SessionOutcome CheckDeleteFile(const std::string& name, bool scanRunning,
                                   const std::string& deleteLibrary) const;
    /// Deletes library name's own database file; the registry entry stays.
    SessionOutcome DeleteFile(const std::string& name);

    /// What Remove All (reset = false) or Reset All may go on with.
    AllLibrariesCheck CheckAll(bool busy, bool reset) const;
    /// Removes every registered library; the active library is active no longer when it was
    /// among them.
    RemoveAllSummary RemoveAll(const LibraryLoopStep& step);
    /// Empties every registered library and queues its first scan; the active library stays.
    ResetAllSummary ResetAll(const LibraryLoopStep& step);

    // ---- the database folder moved
    /// After the files moved to newFolder: records it in the registry and keeps the active
    /// library active when the registry still lists it (else none is active). True when a
    /// library is active afterwards.
    bool ReconcileAfterFolderMove(const std::string& newFolder);

private:
    /// Makes the data layer's active library follow the session (none when "" is active).
    void ApplyToDataLayer();

    DatabaseManager* db_;
    const Settings& settings_;
    std::string active_;
};
