#pragma once
// The settings model: process-wide values named after their settings.json keys.
// Written and read on the user-interface thread only.

#include <array>
#include <string>
#include <unordered_set>

extern int imageDuration;
extern int transitionDuration;
/// 0 no transitions, 1 cross fade.
extern int transitionMode;
extern std::string databaseFolder;
extern std::string font;
extern int fontSize;
extern std::string exportFolder;
extern std::string audioSourceFolder;
/// The audio work folder (emptied before each copy).
extern std::string audioDestinationFolder;
extern int defaultVideoDurationHours;
extern int defaultVideoDurationMinutes;
extern int defaultVideoDurationSeconds;
extern int defaultImageDuration;
extern bool scanAudioOnStartup;
extern int resolutionWidth;
extern int resolutionHeight;
extern std::string imageDestinationFolder;
extern bool useTransitions;
extern double transitionDurationSecondsSetting;
extern std::string treeFont;
extern int treeFontSize;
extern std::string listBoxFont;
extern int listBoxFontSize;
extern std::string generatedListBoxFont;
extern int generatedListBoxFontSize;
extern bool showSplashScreen;
extern std::string treeFontColor;
extern std::string listBoxFontColor;
extern std::string panelBgColor;
extern std::string tabsBgColor;
extern std::string labelsFontColor;
extern std::string generatedListFontColor;
extern std::string treeBgColor;
extern std::string listBoxBgColor;
extern std::string generatedListBgColor;
extern bool useUniqueSongs;
extern int triviaBgPercent;
extern bool hasAudioTrash;
/// Names of the image libraries that have images in the image trash.
extern std::unordered_set<std::string> imageTrashByDb;
extern std::string triviaBaseFolder;

/// Transition overlap in seconds the show builders use (0 when transitions are off).
extern double EffectiveTransitionSeconds;
extern bool CrossFadeEnabled;

/// Sort column and direction of the audio lists; not saved.
extern std::string audioSortField;
extern std::string audioSortDirection;

/// The built-in genre names in their fixed order.
extern const std::array<const char*, 21> kBuiltInGenres;

/// Puts the factory defaults in place (used when no settings file can be read).
void ApplyDefaultSettings();
/// base + "/" + name, created with its parents when missing (failure not reported).
std::string MakeDocumentsSubfolder(const std::string& base, const std::string& name);
/// Derives EffectiveTransitionSeconds and CrossFadeEnabled from the transition settings.
void RecomputeEffectiveTransition();
/// <Documents>/Pictavo, the base of every default content folder.
std::string DocumentsPictavoFolder();
