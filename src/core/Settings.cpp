#include "core/Settings.h"

#include "show/ShowDurations.h"

#include "core/AppFolders.h"
#include "core/Defaults.h"
#include "platform/PlatformPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

int imageDuration = 10;
int transitionDuration = 2;
int transitionMode = 1;
std::string databaseFolder = defaults::kDatabaseFolder;
std::string font = defaults::kFontName;
int fontSize = 10;
std::string exportFolder = defaults::kExportFolder;
std::string audioSourceFolder = defaults::kAudioSourceFolder;
std::string audioDestinationFolder = defaults::kAudioDestinationFolder;
int defaultVideoDurationHours = 0;
int defaultVideoDurationMinutes = 0;
int defaultVideoDurationSeconds = 0;
int defaultImageDuration = 10;
bool scanAudioOnStartup = false;
int resolutionWidth = 1920;
int resolutionHeight = 1080;
std::string imageDestinationFolder = defaults::kImageDestinationFolder;
bool useTransitions = true;
double transitionDurationSecondsSetting = 0.5;
std::string treeFont = defaults::kFontName;
int treeFontSize = 10;
std::string listBoxFont = defaults::kFontName;
int listBoxFontSize = 10;
std::string generatedListBoxFont = defaults::kFontName;
int generatedListBoxFontSize = 10;
bool showSplashScreen = true;
std::string treeFontColor = "#000000";
std::string listBoxFontColor = "#000000";
std::string panelBgColor = "#FFFFFF";
std::string tabsBgColor = "#FFFFFF";
std::string labelsFontColor = "#000000";
std::string generatedListFontColor = "#000000";
std::string treeBgColor = "#FFFFFF";
std::string listBoxBgColor = "#FFFFFF";
std::string generatedListBgColor = "#FFFFFF";
bool useUniqueSongs = false;
int triviaBgPercent = 30;
bool hasAudioTrash = false;
std::unordered_set<std::string> imageTrashByDb;
std::string triviaBaseFolder;

double EffectiveTransitionSeconds = 0.5;
bool CrossFadeEnabled = false;

const std::array<const char*, 21> kBuiltInGenres = {
    "Rock",       "Pop",     "Jazz",  "Blues",   "Country",    "Folk",         "Classical",
    "Electronic", "Hip-Hop", "RnB",   "Metal",   "Punk",       "Reggae",       "Latin",
    "Funk",       "Gospel",  "World", "Ambient", "Soundtrack", "Experimental", "Show Tunes"};

namespace {
void CreateQuietly(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(fs::u8path(path), ec);
}
} // namespace

std::string DocumentsPictavoFolder()
{
    return platform::DocumentsDir() + "/" + defaults::kDocumentsRootName;
}

Settings DocumentsStartSettings()
{
    const std::string base = DocumentsPictavoFolder();
    Settings start;
    start.imageDestinationFolder = base + "/" + defaults::kImageSubfolder;
    start.exportFolder = base + "/" + defaults::kExportSubfolder;
    start.databaseFolder = base + "/" + defaults::kDatabaseSubfolder;
    start.audioSourceFolder = base + "/" + defaults::kAudioSubfolder;
    // The work folder is emptied before each copy: a folder of its own, never the music folder.
    start.audioDestinationFolder = base + "/" + defaults::kAudioWorkSubfolder;
    start.triviaBaseFolder = base;
    return start;
}

std::string MakeDocumentsSubfolder(const std::string& base, const std::string& name)
{
    const std::string path = base + "/" + name;
    std::error_code ec;
    if (!fs::exists(fs::u8path(path), ec)) CreateQuietly(path);
    return path;
}

void ApplyDefaultSettings()
{
    imageDuration = 10;
    transitionDuration = 2;
    transitionMode = 1;
    font = defaults::kFontName;
    fontSize = 10;
    defaultVideoDurationHours = 0;
    defaultVideoDurationMinutes = 0;
    defaultVideoDurationSeconds = 0;
    defaultImageDuration = 10;
    scanAudioOnStartup = false;
    resolutionWidth = 1920;
    resolutionHeight = 1080;
    showSplashScreen = true;

    const std::string base = DocumentsPictavoFolder();
    CreateQuietly(base);

    if (databaseFolder.empty()) databaseFolder = MakeDocumentsSubfolder(base, defaults::kDatabaseSubfolder);
    if (exportFolder.empty()) exportFolder = MakeDocumentsSubfolder(base, defaults::kExportSubfolder);
    if (imageDestinationFolder.empty())
        imageDestinationFolder = MakeDocumentsSubfolder(base, defaults::kImageSubfolder);
    // The work folder is emptied before each copy; defaulting it to the music
    // folder would delete the user's songs.
    if (audioDestinationFolder.empty())
        audioDestinationFolder = MakeDocumentsSubfolder(base, defaults::kAudioWorkSubfolder);
    if (!audioSourceFolder.empty()) {
        std::error_code ec;
        if (!fs::exists(fs::u8path(audioSourceFolder), ec)) CreateQuietly(audioSourceFolder);
    }

    if (treeFont.empty()) treeFont = font;
    if (treeFontSize < 1) treeFontSize = fontSize;
    if (listBoxFont.empty()) listBoxFont = font;
    if (listBoxFontSize < 1) listBoxFontSize = fontSize;

    if (triviaBaseFolder.empty()) triviaBaseFolder = base;
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images/BG");

    useUniqueSongs = false;
}

double Settings::EffectiveTransitionSeconds() const
{
    return EffectiveTransitionFor(useTransitions, transitionMode, transitionDurationSecondsSetting);
}

bool Settings::CrossFadeEnabled() const
{
    return EffectiveTransitionSeconds() > 0 && transitionMode == 1;
}

void RecomputeEffectiveTransition()
{
    EffectiveTransitionSeconds =
        EffectiveTransitionFor(useTransitions, transitionMode, transitionDurationSecondsSetting);
    CrossFadeEnabled = EffectiveTransitionSeconds > 0 && transitionMode == 1;
}

void PublishSettingsGlobals(const Settings& s)
{
    ::imageDuration = s.imageDuration;
    ::transitionDuration = s.transitionDuration;
    ::transitionMode = s.transitionMode;
    ::databaseFolder = s.databaseFolder;
    ::font = s.font;
    ::fontSize = s.fontSize;
    ::exportFolder = s.exportFolder;
    ::audioSourceFolder = s.audioSourceFolder;
    ::audioDestinationFolder = s.audioDestinationFolder;
    ::defaultVideoDurationHours = s.defaultVideoDurationHours;
    ::defaultVideoDurationMinutes = s.defaultVideoDurationMinutes;
    ::defaultVideoDurationSeconds = s.defaultVideoDurationSeconds;
    ::defaultImageDuration = s.defaultImageDuration;
    ::scanAudioOnStartup = s.scanAudioOnStartup;
    ::resolutionWidth = s.resolutionWidth;
    ::resolutionHeight = s.resolutionHeight;
    ::imageDestinationFolder = s.imageDestinationFolder;
    ::useTransitions = s.useTransitions;
    ::transitionDurationSecondsSetting = s.transitionDurationSecondsSetting;
    ::treeFont = s.treeFont;
    ::treeFontSize = s.treeFontSize;
    ::listBoxFont = s.listBoxFont;
    ::listBoxFontSize = s.listBoxFontSize;
    ::generatedListBoxFont = s.generatedListBoxFont;
    ::generatedListBoxFontSize = s.generatedListBoxFontSize;
    ::showSplashScreen = s.showSplashScreen;
    ::treeFontColor = s.treeFontColor;
    ::listBoxFontColor = s.listBoxFontColor;
    ::panelBgColor = s.panelBgColor;
    ::tabsBgColor = s.tabsBgColor;
    ::labelsFontColor = s.labelsFontColor;
    ::generatedListFontColor = s.generatedListFontColor;
    ::treeBgColor = s.treeBgColor;
    ::listBoxBgColor = s.listBoxBgColor;
    ::generatedListBgColor = s.generatedListBgColor;
    ::useUniqueSongs = s.useUniqueSongs;
    ::triviaBgPercent = s.triviaBgPercent;
    ::hasAudioTrash = s.hasAudioTrash;
    ::triviaBaseFolder = s.triviaBaseFolder;
    ::imageTrashByDb.clear();
    ::imageTrashByDb.insert(s.imageTrashByDb.begin(), s.imageTrashByDb.end());
    RecomputeEffectiveTransition();
}

Settings SettingsFromGlobals()
{
    Settings s;
    s.imageDuration = ::imageDuration;
    s.transitionDuration = ::transitionDuration;
    s.transitionMode = ::transitionMode;
    s.databaseFolder = ::databaseFolder;
    s.font = ::font;
    s.fontSize = ::fontSize;
    s.exportFolder = ::exportFolder;
    s.audioSourceFolder = ::audioSourceFolder;
    s.audioDestinationFolder = ::audioDestinationFolder;
    s.defaultVideoDurationHours = ::defaultVideoDurationHours;
    s.defaultVideoDurationMinutes = ::defaultVideoDurationMinutes;
    s.defaultVideoDurationSeconds = ::defaultVideoDurationSeconds;
    s.defaultImageDuration = ::defaultImageDuration;
    s.scanAudioOnStartup = ::scanAudioOnStartup;
    s.resolutionWidth = ::resolutionWidth;
    s.resolutionHeight = ::resolutionHeight;
    s.imageDestinationFolder = ::imageDestinationFolder;
    s.useTransitions = ::useTransitions;
    s.transitionDurationSecondsSetting = ::transitionDurationSecondsSetting;
    s.treeFont = ::treeFont;
    s.treeFontSize = ::treeFontSize;
    s.listBoxFont = ::listBoxFont;
    s.listBoxFontSize = ::listBoxFontSize;
    s.generatedListBoxFont = ::generatedListBoxFont;
    s.generatedListBoxFontSize = ::generatedListBoxFontSize;
    s.showSplashScreen = ::showSplashScreen;
    s.treeFontColor = ::treeFontColor;
    s.listBoxFontColor = ::listBoxFontColor;
    s.panelBgColor = ::panelBgColor;
    s.tabsBgColor = ::tabsBgColor;
    s.labelsFontColor = ::labelsFontColor;
    s.generatedListFontColor = ::generatedListFontColor;
    s.treeBgColor = ::treeBgColor;
    s.listBoxBgColor = ::listBoxBgColor;
    s.generatedListBgColor = ::generatedListBgColor;
    s.useUniqueSongs = ::useUniqueSongs;
    s.triviaBgPercent = ::triviaBgPercent;
    s.hasAudioTrash = ::hasAudioTrash;
    s.triviaBaseFolder = ::triviaBaseFolder;
    s.imageTrashByDb.insert(::imageTrashByDb.begin(), ::imageTrashByDb.end());
    const Settings documents = DocumentsStartSettings();
    for (std::string Settings::*folder :
         {&Settings::imageDestinationFolder, &Settings::exportFolder, &Settings::databaseFolder,
          &Settings::audioSourceFolder, &Settings::audioDestinationFolder, &Settings::triviaBaseFolder})
        if ((s.*folder).empty()) s.*folder = documents.*folder;
    return s;
}
