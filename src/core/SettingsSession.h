#pragma once
// The settings as one owned piece of state: read from settings.json once, changed only
// through the operations below, and written only from here, from the values and never
// from a control. Each operation stores its value, saves at once and returns what the user
// is to be told (as LibrarySession's operations do), so a page gathers input, calls one
// operation and shows its outcome. No toolkit here.
//
// settings.json is read key by key: a key that is missing, null, of a wrong type or out of
// range takes its default (or is held to its range) and is named in one warning, while
// every other key keeps the user's value. Before anything is written over a file that had
// such a key, that file is kept aside once. Keys the program does not know are written back
// as they were. A save that would write what the file already holds writes nothing, so a
// session in which the user changed nothing leaves the file as it was, byte for byte.

#include "core/FileMoves.h"
#include "core/SessionOutcome.h"
#include "core/Settings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

class DatabaseManager;

/// What a settings operation tells the page besides its box and status text.
struct SettingsOutcome : SessionOutcome {
    /// The field that delivered the value goes back to showing the stored setting.
    bool restoreField = false;
};

/// The four areas whose font and colours the user picks.
enum class FontArea { Labels, Tree, AvailableList, GeneratedList };

/// A font (face and point size) with its text colour and, except for the labels, the
/// background colour: "#RRGGBB" texts, "" for none.
struct FontAndColours {
    std::string face;
    int size = 0;
    std::string text;
    std::string background;
};

/// The two background colours picked on their own.
enum class PageColour { Tabs, Panels };

/// What runs while the user picks a new database folder: the change waits for all of it.
struct DatabaseFolderActivity {
    bool playing = false;          ///< a song plays, or is paused
    bool scanRunning = false;      ///< an image, update or audio scan
    bool otherWorkRunning = false; ///< a copy, a delete, an update check or playback's worker
};

/// A database-folder change that passed its checks.
struct DatabaseFolderPlan {
    std::string oldFolder;
    std::string newFolder;
    /// The database files found in the old folder, and every file to move with them.
    std::vector<std::string> databases;
    std::vector<FileMovePair> moves;
};

/// The checks of a database-folder change: a refusal (outcome not ok) or the plan and the
/// question the user answers before anything moves (outcome ok, its message the question).
struct DatabaseFolderCheck {
    SettingsOutcome outcome;
    DatabaseFolderPlan plan;
};

/// The checks of a trivia-folder change: a refusal, or the question to ask.
struct TriviaFolderCheck {
    SettingsOutcome outcome;
    std::string oldBase;
    std::string newBase;
};

class SettingsSession {
public:
    /// folder holds settings.json; start holds the values before anything is loaded (start-up's
    /// documents folders, which folder settings fall back to). workingDir is where an older
    /// version may have left a settings.json ("" for none).
    SettingsSession(std::string folder, Settings start, std::string workingDir = std::string());

    /// The settings. A reference stays valid for the session's life.
    const Settings& Values() const { return values_; }
    /// folder + "/settings.json".
    std::string FilePath() const;

    /// Reads settings.json, once at start: key by key as described above; without a readable
    /// file (an unreadable one is kept aside first) the factory settings, written at once.
    /// Creates the folders the settings name. The outcome's box names the keys that could not
    /// be used, or the unreadable file's new name.
    SessionOutcome Load();
    /// Writes the settings to settings.json (atomically, through a temporary file) when they
    /// differ from what it holds; always when tellUser is set, whose outcome carries the box
    /// telling the result. A failed silent save is logged.
    SessionOutcome Save(bool tellUser = false);

    // ---- the Settings page: each stores the value and saves at once
    /// The plain folder fields: an existing folder is stored; anything else is refused and
    /// the setting stays (the field keeps showing what was picked). The export folder is
    /// also refused where projects must not go (the user's own folders), and its field then
    /// shows the stored folder again.
    SettingsOutcome SetImageWorkFolder(const std::string& path);
    SettingsOutcome SetAudioWorkFolder(const std::string& path);
    SettingsOutcome SetExportFolder(const std::string& path);
    SettingsOutcome SetAudioSourceFolder(const std::string& path);
    /// The slide-show defaults, held to their fields' ranges.
    SessionOutcome SetDefaultVideoHours(int hours);
    SessionOutcome SetDefaultVideoMinutes(int minutes);
    SessionOutcome SetDefaultVideoSeconds(int seconds);
    SessionOutcome SetDefaultImageDuration(int seconds);
    /// 0 switches transitions off, 1 cross fades.
    SessionOutcome SetTransitionMode(int mode);
    SessionOutcome SetTransitionSeconds(double seconds);
    /// Held to 1..50.
    SessionOutcome SetTriviaBgPercent(int percent);
    SessionOutcome SetShowSplashScreen(bool on);
    SessionOutcome SetExportEdl(bool on);
    /// A colour not offered keeps the stored one.
    SessionOutcome SetEdlMarkerColor(const std::string& name);
    SessionOutcome SetUniqueSongs(bool on);

    // ---- fonts and colours
    /// What an area's font and colours are stored as.
    FontAndColours FontOf(FontArea area) const;
    /// What the area's dialog starts from where FontOf leaves a part unset.
    FontAndColours FontDefaultsOf(FontArea area) const;
    /// Stores what the user picked for an area; ok only when anything changed (and was saved).
    SessionOutcome SetFontAndColours(FontArea area, const FontAndColours& picked);
    /// Stores a background colour ("#RRGGBB"), also when it is the same again.
    SessionOutcome SetPageColour(PageColour which, const std::string& colourText);

    // ---- the audio page
    /// The output device that opened; saved at once.
    void SetAudioDevice(const std::string& type, const std::string& name);
    /// The playback volume, held to 0..1; saved when save is set (not for each step of a drag).
    void SetAudioVolume(double volume, bool save);

    // ---- the trash reminders, saved as soon as they change so that a kill cannot lose them
    /// A library's image trash holds images.
    void MarkImageTrash(const std::string& library);
    /// A library's image trash was emptied (or holds nothing after all).
    void ClearImageTrash(const std::string& library);
    bool ImageTrashHolds(const std::string& library) const;
    void SetAudioTrash(bool holdsSongs);

    // ---- the database folder
    /// Whether the database folder may move to newFolder now; on success the plan and the
    /// "Confirm Database Folder Change" question.
    DatabaseFolderCheck CheckDatabaseFolderChange(const std::string& newFolder,
                                                  const DatabaseFolderActivity& activity) const;
    /// Moves the plan's files, switches db to the new folder and stores it. A file that will
    /// not move, or a data layer that will not switch, puts back what moved and keeps the old
    /// folder. progress (optional) follows each file.
    SettingsOutcome MoveDatabaseFolder(const DatabaseFolderPlan& plan, DatabaseManager& db,
                                       const MoveProgress& progress);

    // ---- the trivia folder
    /// Whether the trivia base may move to newBase; on success the question.
    TriviaFolderCheck CheckTriviaFolderChange(const std::string& newBase) const;
    /// Moves the old Trivia tree's files under the new base and stores the new base, also when
    /// some files failed (they stay where they were, and the box says so).
    SettingsOutcome MoveTriviaFolder(const TriviaFolderCheck& check, const MoveProgress& progress);

private:
    /// Saves silently and returns an outcome carrying status.
    SessionOutcome Stored(std::string status);
    SettingsOutcome StoredFolder(std::string Settings::*setting, const std::string& path, const char* status);

    std::string folder_;
    std::string workingDir_;
    Settings start_;
    Settings values_;
    /// The document settings.json holds as far as this session knows (none: no file yet).
    std::optional<nlohmann::json> onDisk_;
    /// The file on disk had keys that could not be used: keep it aside before replacing it.
    bool keepAsideBeforeSave_ = false;
};
