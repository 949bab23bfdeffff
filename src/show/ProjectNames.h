#pragma once
// Names of project folders: the name a user types for a show, the name a song gives its
// own project, and the check that a project folder stays inside the export folder before
// anything there is created or removed.

#include "audio/AudioTrack.h"

#include <map>
#include <string>

/// Colon, vertical bar, double quote, asterisk, less-than, greater-than and question mark
/// each become "_"; slashes stay (they make nested folders).
std::string ReplaceReservedNameCharacters(std::string name);

/// A typed project name, checked.
struct ProjectNameCheck {
    bool ok = false;
    /// Trimmed, reserved characters replaced, "\" turned into "/" (when ok).
    std::string name;
    std::string message; ///< why not (when !ok)
};

/// Trims and cleans a typed name, then refuses one that is empty, absolute, or has an empty,
/// blank, "." or ".." component ("/" and "\" both separate components).
ProjectNameCheck CheckProjectName(const std::string& typed);

/// Where a project goes, checked against its export folder.
struct ProjectFolderCheck {
    bool ok = false;
    std::string message;
    std::string name;       ///< the cleaned name
    std::string folder;     ///< exportFolder/name
    std::string folderName; ///< the folder's own name (the last component), N of <N>.fcpxml
    bool exists = false;    ///< something of that path is there already
};

/// CheckProjectName, then makes sure exportFolder/name, with links resolved, lies strictly
/// inside the resolved export folder. Creates and removes nothing.
ProjectFolderCheck CheckProjectFolder(const std::string& exportFolder, const std::string& typedName);

/// Whether folder is a project Pictavo built, the only kind "Overwrite?" may replace: a real
/// folder (not a link) holding the timeline named after it, <N>.fcpxml, and the track
/// manifest in its "audio" subfolder ("ptv_tracks.json", or "tracks.json" of older builds).
/// Projects of every earlier version have both; a folder of the user's has not.
bool IsPictavoProjectFolder(const std::string& folder);

/// The refusal for an existing folder of the project's name that Pictavo did not build.
std::string NotAProjectMessage(const std::string& folder);

/// A song's name for its project: its title, else its file name without the extension, else "Untitled".
std::string SongDisplayName(const AudioTrack& song);

/// A song's project folder name: the cleaned title made safe as a folder name; a result of
/// only dots and blanks (which would name the folder itself or its parent) becomes "Untitled".
std::string SongProjectFolderName(const AudioTrack& song);

/// The batch numbering: counts the uses of name; the second use gives name_2, the third name_3.
std::string NumberedFolderName(std::map<std::string, int>& uses, const std::string& name);

/// The first of name_2 .. name_5000 with nothing of that path under exportFolder; "" when all
/// are taken.
std::string FirstFreeFolderName(const std::string& exportFolder, const std::string& name);
