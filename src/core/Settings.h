#pragma once
// The settings: one value holding every key of settings.json, owned by the settings session
// (core/SettingsSession.h), which loads it once and changes it only through its operations.
// Code that needs a setting is handed the value (or the session); nothing else keeps a copy.

#include "core/Defaults.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <string>

/// Every setting settings.json holds, each under its key's name, with the value it has
/// before anything is loaded. What a key takes when settings.json lacks it (or holds
/// something unusable), and the range it is held to, are in one table in SettingsJson.cpp.
struct Settings {
    int imageDuration = 10;
    int transitionDuration = 2;
    /// 0 no transitions, 1 cross fade.
    int transitionMode = 1;
    std::string databaseFolder = defaults::kDatabaseFolder;
    /// The labels-and-buttons font: face and point size.
    std::string font = defaults::kFontName;
    int fontSize = 10;
    /// Where projects are made; saved under "exportFolder" and again under "assetFolder".
    std::string exportFolder = defaults::kExportFolder;
    /// The music folder.
    std::string audioSourceFolder = defaults::kAudioSourceFolder;
    /// The audio work folder (emptied before each copy).
    std::string audioDestinationFolder = defaults::kAudioDestinationFolder;
    int defaultVideoDurationHours = 0;
    int defaultVideoDurationMinutes = 0;
    int defaultVideoDurationSeconds = 0;
    /// Seconds each slide shows.
    int defaultImageDuration = 10;
    bool scanAudioOnStartup = false;
    int resolutionWidth = 1920;
    int resolutionHeight = 1080;
    /// The image work folder.
    std::string imageDestinationFolder = defaults::kImageDestinationFolder;
    bool useTransitions = true;
    /// The transition length as chosen, in seconds.
    double transitionDurationSecondsSetting = 0.5;
    std::string treeFont = defaults::kFontName;
    int treeFontSize = 10;
    std::string listBoxFont = defaults::kFontName;
    int listBoxFontSize = 10;
    std::string generatedListBoxFont = defaults::kFontName;
    int generatedListBoxFontSize = 10;
    bool showSplashScreen = true;
    /// Colours are "#RRGGBB" texts; an empty one means the control keeps its own colour.
    std::string treeFontColor = "#000000";
    std::string listBoxFontColor = "#000000";
    std::string panelBgColor = "#FFFFFF";
    std::string tabsBgColor = "#FFFFFF";
    std::string labelsFontColor = "#000000";
    std::string generatedListFontColor = "#000000";
    std::string treeBgColor = "#FFFFFF";
    std::string listBoxBgColor = "#FFFFFF";
    std::string generatedListBgColor = "#FFFFFF";
    /// The audio output device ("" when none was chosen) and the playback volume, 0..1.
    std::string audioDeviceType;
    std::string audioDeviceName;
    double audioVolume = 0.8;
    bool useUniqueSongs = false;
    /// Share of blank backgrounds among generated trivia slides, 1..50 percent.
    int triviaBgPercent = 30;
    /// Whether a show writes an EDL and its summary, and the colour of the EDL's markers
    /// (one of the offered colour names).
    bool exportEDL = true;
    std::string edlMarkerColor = "Blue";
    /// Whether the audio trash holds songs (the audio page's "Empty Trash" reminder).
    bool hasAudioTrash = false;
    /// The image libraries whose image trash holds images (the image page's reminder).
    std::set<std::string> imageTrashByDb;
    /// The folder that holds the Trivia tree.
    std::string triviaBaseFolder;
    /// Keys of settings.json this program does not use: written back as they were read.
    nlohmann::json otherKeys = nlohmann::json::object();

    /// The transition overlap the show builders use: the chosen length capped at 30 seconds,
    /// or 0 when transitions are off (switched off, mode 0, or no length).
    double EffectiveTransitionSeconds() const;
    /// Whether that overlap is a cross fade.
    bool CrossFadeEnabled() const;
};

/// The built-in genre names in their fixed order.
extern const std::array<const char*, 21> kBuiltInGenres;

/// <Documents>/Pictavo, the base of every default content folder.
std::string DocumentsPictavoFolder();
/// The settings before anything is loaded: the initial values, with the five content folders
/// and the trivia folder under <Documents>/Pictavo (the folders are not created here).
Settings DocumentsStartSettings();
