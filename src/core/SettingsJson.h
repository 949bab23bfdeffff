#pragma once
// settings.json as a document: a Settings value read from it key by key and written to it,
// through one table of keys with their fallbacks and ranges. The file itself is read and
// written by the settings session (core/SettingsSession.h). No toolkit here.

#include "core/Settings.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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

/// The exact text written to settings.json: sorted keys, four-space indent, no final
/// line break. Throws nlohmann::json::exception for text that is not valid UTF-8.
std::string SettingsWrittenForm(const nlohmann::json& doc);

} // namespace settingsjson
