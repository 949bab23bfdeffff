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
