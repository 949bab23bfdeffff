/*
 * Derives the transition values from the stored settings and builds the starting folders under the
 * user's documents folder.
 */
#include "core/Settings.h"

#include "show/ShowDurations.h"

#include "platform/PlatformPaths.h"

// The header repeats the size, so both change together; a count larger than the list would leave
// null pointers at the end.
const std::array<const char*, 21> kBuiltInGenres = {
    "Rock",       "Pop",     "Jazz",  "Blues",   "Country",    "Folk",         "Classical",
    "Electronic", "Hip-Hop", "RnB",   "Metal",   "Punk",       "Reggae",       "Latin",
    "Funk",       "Gospel",  "World", "Ambient", "Soundtrack", "Experimental", "Show Tunes"};

double Settings::EffectiveTransitionSeconds() const
{
    return EffectiveTransitionFor(useTransitions, transitionMode, transitionDurationSecondsSetting);
}

bool Settings::CrossFadeEnabled() const
{
    // The mode alone is not enough: with useTransitions off the length is 0, so mode 1 still gives
    // false.
    return EffectiveTransitionSeconds() > 0 && transitionMode == 1;
}

std::string DocumentsPictavoFolder()
{
    return platform::DocumentsDir() + "/" + defaults::kDocumentsRootName;
}

// ReadSettings falls back to its start value for folder keys that are missing or empty.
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
    // The base itself, not a subfolder.
    start.triviaBaseFolder = base;
    return start;
}
