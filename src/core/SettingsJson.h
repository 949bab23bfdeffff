#pragma once
// settings.json: reading it into the settings values, writing them back.
// No toolkit here: the main window supplies the few values that live in its
// members and controls through SettingsWindowValues, and shows the outcomes.

#include "core/Settings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

/// The settings that live in the main window (members and Settings-page controls).
struct SettingsWindowValues {
    std::string audioDeviceType;
    std::string audioDeviceName;
    double audioVolume = 0.8;
    /// Set by a load only when the key was reached (the check box keeps its state otherwise).
    std::optional<bool> exportEDL;
    /// Set by a load only when the key was reached; empty means "keep the selection".
    std::optional<std::string> edlMarkerColor;
};

/// What LoadSettingsFromFolder did.
struct SettingsLoadResult {
    /// A settings file was read (false: the factory defaults were applied and should be saved).
    bool loaded = false;
    /// Every key was applied without a type error (the window may then sync its data layer
    /// and folder picker with databaseFolder).
    bool applied = false;
    /// The type errors met, each already logged as "Error applying settings: " + text.
    std::vector<std::string> errors;
    /// Where a settings file that did not parse was kept (the defaults replace it); empty
    /// when there was none. The window tells the user once.
    std::string keptUnreadableAs;
};

/// What SaveSettingsToFolder did.
struct SettingsSaveResult {
    bool ok = false;
    /// Non-empty when the JSON library refused a value (for example text that is not UTF-8).
    std::string exceptionText;
};

namespace settingsjson {

/// The blank-background share a first start stores: where the Settings page's control starts.
inline constexpr int kFirstStartTriviaBgPercent = 50;

/// One key of settings.json that could not be used as it stood.
struct KeyProblem {
    std::string key;
    /// "missing", "null", "wrong type" or "out of range".
    std::string what;
    bool operator==(const KeyProblem& other) const { return key == other.key && what == other.what; }
};

/// What reading a settings document gave.
struct SettingsRead {
    Settings values;
    /// The keys that were missing or could not be used, in the table's order. Each took its
    /// default, or was held to its range where the key is clamped; every other key has the
    /// document's value.
    std::vector<KeyProblem> problems;
};

/// Reads a settings document (a JSON object) key by key. start holds the values before the
/// load: the five folders and the trivia folder fall back to it. Keys this program does not
/// use are kept in otherKeys. Never throws.
SettingsRead ReadSettings(const nlohmann::json& doc, const Settings& start);

/// The document settings.json holds for values: every key, "assetFolder" (the export folder
/// again) and the unknown keys kept from the file.
nlohmann::json SettingsDocumentOf(const Settings& values);

/// The settings of a first start (no settings file anywhere): the factory values, with the
/// folders start gives (start-up's documents folders).
Settings FactorySettings(const Settings& start);

/// "fontSize (wrong type), useUniqueSongs (wrong type)".
std::string DescribeProblems(const std::vector<KeyProblem>& problems);

/// folder + "/settings.json".
std::string SettingsFilePath(const std::string& folder);

/// True for a document that is plainly a Pictavo settings file: an object holding
/// at least three of the keys Pictavo writes.
bool LooksLikeOurSettings(const nlohmann::json& doc);

/// Reads every settings key of doc into the settings globals and win, in the loader's
/// key order, with the loader's fall-backs and clamps; restores the five folder settings
/// the file left empty and creates the folders it names. Stops at the first key of a
/// wrong type (or at once for a root that is not an object) and returns false with the
/// JSON library's text in error; the keys read until then keep their file values.
bool ApplySettingsDocument(const nlohmann::json& doc, SettingsWindowValues& win, std::string& error);

/// The triviaBaseFolder of doc ("" when missing or when the root is not an object);
/// false with the library's text in error when the value is not text.
bool ReadTriviaBaseFolder(const nlohmann::json& doc, std::string& folder, std::string& error);

/// Builds the whole settings object from the globals and win; exportEDL/edlMarkerColor
/// are taken as given (false / "" when unset).
nlohmann::json BuildSettingsDocument(const SettingsWindowValues& win);

/// The exact text written to settings.json: sorted keys, four-space indent, no final
/// line break. Throws nlohmann::json::exception for text that is not valid UTF-8.
std::string SettingsWrittenForm(const nlohmann::json& doc);

/// Loads settings.json from folder (creating the folder; a copy of a Pictavo settings
/// file in workingDir is taken over once when folder has none, never deleted), applies
/// it, or on no file applies the factory defaults. Logs its own failures.
SettingsLoadResult LoadSettingsFromFolder(const std::string& folder, const std::string& workingDir,
                                          SettingsWindowValues& win);

/// Writes the current settings to folder/settings.json (creating folder). triviaBgPercent
/// is expected to be taken from its control by the caller. Logs nothing.
SettingsSaveResult SaveSettingsToFolder(const std::string& folder, const SettingsWindowValues& win);

} // namespace settingsjson
