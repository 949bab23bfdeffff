#include "core/SettingsJson.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Defaults.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;
using nlohmann::json;

namespace settingsjson {

namespace {

// Every key Pictavo writes; used to recognise a settings file of ours.
const char* const kOurKeys[] = {"imageDuration",
                                "transitionDuration",
                                "transitionMode",
                                "databaseFolder",
                                "font",
                                "fontSize",
                                "exportFolder",
                                "audioSourceFolder",
                                "audioDestinationFolder",
                                "defaultVideoDurationHours",
                                "defaultVideoDurationMinutes",
                                "defaultVideoDurationSeconds",
                                "defaultImageDuration",
                                "scanAudioOnStartup",
                                "resolutionWidth",
                                "resolutionHeight",
                                "imageDestinationFolder",
                                "useTransitions",
                                "transitionDurationSecondsSetting",
                                "treeFont",
                                "treeFontSize",
                                "listBoxFont",
                                "listBoxFontSize",
                                "generatedListBoxFont",
                                "generatedListBoxFontSize",
                                "showSplashScreen",
                                "treeFontColor",
                                "listBoxFontColor",
                                "panelBgColor",
                                "tabsBgColor",
                                "labelsFontColor",
                                "generatedListFontColor",
                                "treeBgColor",
                                "listBoxBgColor",
                                "generatedListBgColor",
                                "audioDeviceType",
                                "audioDeviceName",
                                "audioVolume",
                                "useUniqueSongs",
                                "triviaBgPercent",
                                "exportEDL",
                                "edlMarkerColor",
                                "hasAudioTrash",
                                "imageTrashByDb",
                                "triviaBaseFolder",
                                "assetFolder"};

int ReadInt(const json& doc, const char* key, int whenMissing)
{
    auto it = doc.find(key);
    if (it == doc.end()) return whenMissing;
    if (it->is_number_float()) {
        // A fraction is cut toward zero; values outside int are held at its ends
        // instead of overflowing.
        const double d = it->get<double>();
        if (std::isnan(d)) return whenMissing;
        if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const std::int64_t v = it->get<std::int64_t>();
        if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    return it->get<int>(); // booleans give 1/0; other types throw the library's type error
}

double ReadDouble(const json& doc, const char* key, double whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<double>();
}

bool ReadBool(const json& doc, const char* key, bool whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<bool>();
}

std::string ReadString(const json& doc, const char* key, const std::string& whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<std::string>();
}

bool ReadWholeFile(const std::string& path, std::string& out, bool& opened)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    opened = static_cast<bool>(in);
    if (!opened) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

enum class ReadOutcome { Absent, Loaded, Unparsable };

ReadOutcome ReadJsonFile(const std::string& path, json& doc, std::string& parseError)
{
    std::string text;
    bool opened = false;
    if (!ReadWholeFile(path, text, opened)) {
        if (!opened) return ReadOutcome::Absent;
        parseError = "read error";
        return ReadOutcome::Unparsable;
    }
    try {
        doc = json::parse(text);
        return ReadOutcome::Loaded;
    } catch (const json::exception& e) {
        parseError = e.what();
        return ReadOutcome::Unparsable;
    }
}

void CreateTriviaFolders()
{
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images/BG");
}

} // namespace

std::string SettingsFilePath(const std::string& folder)
{
    return folder + "/settings.json";
}

bool LooksLikeOurSettings(const json& doc)
{
    if (!doc.is_object()) return false;
    int found = 0;
    for (const char* key : kOurKeys)
        if (doc.contains(key)) ++found;
    return found >= 3;
}

bool ApplySettingsDocument(const json& doc, SettingsWindowValues& win, std::string& error)
{
    const std::string keptImageDestination = imageDestinationFolder;
    const std::string keptExport = exportFolder;
    const std::string keptDatabase = databaseFolder;
    const std::string keptAudioSource = audioSourceFolder;
    const std::string keptAudioDestination = audioDestinationFolder;
    std::string audioDestinationAsGiven;

    try {
        if (!doc.is_object()) (void)doc.value("imageDuration", 0); // raises the library's own type error

        imageDuration = ReadInt(doc, "imageDuration", 10);
        transitionDuration = ReadInt(doc, "transitionDuration", 2);
        transitionMode = ReadInt(doc, "transitionMode", 1);
        databaseFolder = ReadString(doc, "databaseFolder", defaults::kDatabaseFolder);
        font = ReadString(doc, "font", defaults::kFontName);
        fontSize = ReadInt(doc, "fontSize", 10);
        exportFolder = ReadString(doc, "exportFolder", defaults::kExportFolder);
        audioSourceFolder = ReadString(doc, "audioSourceFolder", defaults::kAudioSourceFolder);
        audioDestinationFolder = ReadString(doc, "audioDestinationFolder", defaults::kAudioDestinationFolder);
        audioDestinationAsGiven = audioDestinationFolder;
        // Values shown in spin controls are held to the controls' ranges, so no later
        // arithmetic on them can overflow.
        defaultVideoDurationHours = std::clamp(ReadInt(doc, "defaultVideoDurationHours", 0), 0, 24);
        defaultVideoDurationMinutes = std::clamp(ReadInt(doc, "defaultVideoDurationMinutes", 0), 0, 60);
        defaultVideoDurationSeconds = std::clamp(ReadInt(doc, "defaultVideoDurationSeconds", 0), 0, 60);
        defaultImageDuration = std::clamp(ReadInt(doc, "defaultImageDuration", 10), 0, 20);
        scanAudioOnStartup = ReadBool(doc, "scanAudioOnStartup", false);
        resolutionWidth = ReadInt(doc, "resolutionWidth", 1920);
        resolutionHeight = ReadInt(doc, "resolutionHeight", 1080);
        imageDestinationFolder = ReadString(doc, "imageDestinationFolder", defaults::kImageDestinationFolder);
        useTransitions = ReadBool(doc, "useTransitions", true);
        transitionDurationSecondsSetting = ReadDouble(doc, "transitionDurationSecondsSetting", 0.5);
        treeFont = ReadString(doc, "treeFont", font);
        treeFontSize = ReadInt(doc, "treeFontSize", fontSize);
        listBoxFont = ReadString(doc, "listBoxFont", font);
        listBoxFontSize = ReadInt(doc, "listBoxFontSize", fontSize);
        generatedListBoxFont = ReadString(doc, "generatedListBoxFont", listBoxFont);
        if (generatedListBoxFont.empty()) generatedListBoxFont = listBoxFont;
        generatedListBoxFontSize = ReadInt(doc, "generatedListBoxFontSize", listBoxFontSize);
        if (generatedListBoxFontSize < 1) generatedListBoxFontSize = listBoxFontSize;
        showSplashScreen = ReadBool(doc, "showSplashScreen", true);
        treeFontColor = ReadString(doc, "treeFontColor", "#000000");
        listBoxFontColor = ReadString(doc, "listBoxFontColor", "#000000");
        panelBgColor = ReadString(doc, "panelBgColor", "");
        tabsBgColor = ReadString(doc, "tabsBgColor", "");
        labelsFontColor = ReadString(doc, "labelsFontColor", "#000000");
        generatedListFontColor = ReadString(doc, "generatedListFontColor",
                                            listBoxFontColor.empty() ? "#000000" : listBoxFontColor);
        treeBgColor = ReadString(doc, "treeBgColor", "");
        listBoxBgColor = ReadString(doc, "listBoxBgColor", "");
        generatedListBgColor = ReadString(doc, "generatedListBgColor", "");
        win.audioDeviceType = ReadString(doc, "audioDeviceType", "");
        win.audioDeviceName = ReadString(doc, "audioDeviceName", "");
        const double volume = ReadDouble(doc, "audioVolume", 0.8);
        win.audioVolume = (volume >= 0.0 && volume <= 1.0) ? volume : 0.8; // NaN fails both tests
        useUniqueSongs = ReadBool(doc, "useUniqueSongs", false);
        const int percent = ReadInt(doc, "triviaBgPercent", 30);
        triviaBgPercent = percent < 1 ? 1 : (percent > 50 ? 50 : percent);
        win.exportEDL = ReadBool(doc, "exportEDL", false);
        win.edlMarkerColor = ReadString(doc, "edlMarkerColor", "");
        hasAudioTrash = ReadBool(doc, "hasAudioTrash", false);
        imageTrashByDb.clear();
        auto trash = doc.find("imageTrashByDb");
        if (trash != doc.end() && trash->is_array())
            for (const auto& name : *trash)
                if (name.is_string()) imageTrashByDb.insert(name.get<std::string>());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }

    RecomputeEffectiveTransition();

    // A folder the file leaves empty keeps the folder known before the load.
    if (imageDestinationFolder.empty() && !keptImageDestination.empty())
        imageDestinationFolder = keptImageDestination;
    if (exportFolder.empty() && !keptExport.empty()) exportFolder = keptExport;
    if (databaseFolder.empty() && !keptDatabase.empty()) databaseFolder = keptDatabase;
    if (audioSourceFolder.empty() && !keptAudioSource.empty()) audioSourceFolder = keptAudioSource;
    if (audioDestinationFolder.empty() && !keptAudioDestination.empty())
        audioDestinationFolder = keptAudioDestination;

    if (!imageDestinationFolder.empty()) CheckAndCreateFolder(imageDestinationFolder);
    if (!databaseFolder.empty()) CheckAndCreateFolder(databaseFolder);
    if (!exportFolder.empty()) CheckAndCreateFolder(exportFolder);
    if (!audioSourceFolder.empty()) CheckAndCreateFolder(audioSourceFolder);
    if (!audioDestinationAsGiven.empty()) CheckAndCreateFolder(audioDestinationAsGiven);
    return true;
}

bool ReadTriviaBaseFolder(const json& doc, std::string& folder, std::string& error)
{
    folder.clear();
    if (!doc.is_object()) return true; // already reported by the apply step
    try {
        folder = ReadString(doc, "triviaBaseFolder", "");
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        folder.clear();
        return false;
    }
}

json BuildSettingsDocument(const SettingsWindowValues& win)
{
    json doc = json::object();
    doc["imageDuration"] = imageDuration;
    doc["transitionDuration"] = transitionDuration;
    doc["transitionMode"] = transitionMode;
    doc["databaseFolder"] = databaseFolder;
    doc["font"] = font;
    doc["fontSize"] = fontSize;
    doc["exportFolder"] = exportFolder;
    doc["assetFolder"] = exportFolder;
    doc["audioSourceFolder"] = audioSourceFolder;
    doc["audioDestinationFolder"] = audioDestinationFolder;
    doc["defaultVideoDurationHours"] = defaultVideoDurationHours;
    doc["defaultVideoDurationMinutes"] = defaultVideoDurationMinutes;
    doc["defaultVideoDurationSeconds"] = defaultVideoDurationSeconds;
    doc["defaultImageDuration"] = defaultImageDuration;
    doc["scanAudioOnStartup"] = scanAudioOnStartup;
    doc["resolutionWidth"] = resolutionWidth;
    doc["resolutionHeight"] = resolutionHeight;
    doc["imageDestinationFolder"] = imageDestinationFolder;
    doc["useTransitions"] = useTransitions;
    doc["transitionDurationSecondsSetting"] = transitionDurationSecondsSetting;
    doc["treeFont"] = treeFont;
    doc["treeFontSize"] = treeFontSize;
    doc["listBoxFont"] = listBoxFont;
    doc["listBoxFontSize"] = listBoxFontSize;
    doc["generatedListBoxFont"] = generatedListBoxFont;
    doc["generatedListBoxFontSize"] = generatedListBoxFontSize;
    doc["showSplashScreen"] = showSplashScreen;
    doc["treeFontColor"] = treeFontColor;
    doc["listBoxFontColor"] = listBoxFontColor;
    doc["panelBgColor"] = panelBgColor;
    doc["tabsBgColor"] = tabsBgColor;
    doc["labelsFontColor"] = labelsFontColor;
    doc["generatedListFontColor"] = generatedListFontColor;
    doc["treeBgColor"] = treeBgColor;
    doc["listBoxBgColor"] = listBoxBgColor;
    doc["generatedListBgColor"] = generatedListBgColor;
    doc["audioDeviceType"] = win.audioDeviceType;
    doc["audioDeviceName"] = win.audioDeviceName;
    doc["audioVolume"] = win.audioVolume;
    doc["useUniqueSongs"] = useUniqueSongs;
    doc["triviaBgPercent"] = triviaBgPercent;
    doc["exportEDL"] = win.exportEDL.value_or(false);
    doc["edlMarkerColor"] = win.edlMarkerColor.value_or(std::string());
    doc["hasAudioTrash"] = hasAudioTrash;
    json trash = json::array();
    for (const auto& name : imageTrashByDb) trash.push_back(name);
    doc["imageTrashByDb"] = std::move(trash);
    doc["triviaBaseFolder"] = triviaBaseFolder;
    return doc;
}

std::string SettingsWrittenForm(const json& doc)
{
    // nlohmann's object keeps its keys in ascending byte order.
    return doc.dump(4);
}

SettingsLoadResult LoadSettingsFromFolder(const std::string& folder, const std::string& workingDir,
                                          SettingsWindowValues& win)
{
    SettingsLoadResult result;
    {
        std::error_code ec;
        fs::create_directories(fs::u8path(folder), ec);
        if (!fs::is_directory(fs::u8path(folder), ec))
            LoggerUtils::LogError("Failed to create settings folder at: " + folder);
    }
    const std::string path = SettingsFilePath(folder);

    json doc;
    std::string parseError;
    switch (ReadJsonFile(path, doc, parseError)) {
    case ReadOutcome::Loaded: result.loaded = true; break;
    case ReadOutcome::Unparsable:
        LoggerUtils::LogError("Failed to load settings from AppData: " + parseError);
        // The defaults are saved over it next: keep the user's file first.
        result.keptUnreadableAs = KeepCorruptFileAside(path);
        if (!result.keptUnreadableAs.empty())
            LoggerUtils::LogWarning("Unreadable settings kept as " + result.keptUnreadableAs);
        break;
    case ReadOutcome::Absent: break;
    }

    // One-time take-over of a settings.json left in the working directory by an
    // older version. Only a file that is plainly ours is copied; the original is
    // never removed, because the working directory may be anybody's folder.
    if (!result.loaded && !workingDir.empty()) {
        const std::string local = SettingsFilePath(workingDir);
        std::error_code ec;
        if (fs::is_regular_file(fs::u8path(local), ec) &&
            fs::weakly_canonical(fs::u8path(local), ec) != fs::weakly_canonical(fs::u8path(path), ec)) {
            json localDoc;
            std::string localError;
            const ReadOutcome outcome = ReadJsonFile(local, localDoc, localError);
            if (outcome == ReadOutcome::Unparsable) {
                LoggerUtils::LogError("Failed to load settings from local file: " + localError);
            } else if (outcome == ReadOutcome::Loaded) {
                if (LooksLikeOurSettings(localDoc)) {
                    doc = std::move(localDoc);
                    result.loaded = true;
                    try {
                        if (::WriteFileAtomically(path, SettingsWrittenForm(doc)))
                            LoggerUtils::LogInfo("Copied settings.json from the working directory: " + local,
                                                 true);
                        else
                            LoggerUtils::LogWarning(
                                "Could not copy settings.json from the working directory to: " + path);
                    } catch (const std::exception& e) {
                        LoggerUtils::LogWarning(
                            std::string("Could not copy settings.json from the working directory: ") +
                            e.what());
                    }
                } else {
                    LoggerUtils::LogWarning(
                        "Ignored settings.json in the working directory (not a Pictavo settings file): " +
                        local);
                }
            }
        }
    }

    if (result.loaded) {
        std::string error;
        result.applied = ApplySettingsDocument(doc, win, error);
        if (!result.applied) {
            LoggerUtils::LogError("Error applying settings: " + error);
            result.errors.push_back(error);
            ApplyDefaultSettings();
            RecomputeEffectiveTransition();
        }
        std::string trivia;
        if (!ReadTriviaBaseFolder(doc, trivia, error)) {
            LoggerUtils::LogError("Error applying settings: " + error);
            result.errors.push_back(error);
        }
        triviaBaseFolder = trivia.empty() ? DocumentsPictavoFolder() : trivia;
        CreateTriviaFolders();
    } else {
        ApplyDefaultSettings();
        transitionDurationSecondsSetting = 0.5;
        useTransitions = true;
        RecomputeEffectiveTransition();
        win.audioDeviceType.clear();
        win.audioDeviceName.clear();
        win.audioVolume = 0.8;
        generatedListBoxFont = listBoxFont;
        generatedListBoxFontSize = listBoxFontSize;
        hasAudioTrash = false;
        imageTrashByDb.clear();
    }
    return result;
}

SettingsSaveResult SaveSettingsToFolder(const std::string& folder, const SettingsWindowValues& win)
{
    SettingsSaveResult result;
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    try {
        const std::string text = SettingsWrittenForm(BuildSettingsDocument(win));
        result.ok = ::WriteFileAtomically(SettingsFilePath(folder), text);
    } catch (const std::exception& e) {
        result.exceptionText = e.what();
        result.ok = false;
    }
    return result;
}

} // namespace settingsjson
