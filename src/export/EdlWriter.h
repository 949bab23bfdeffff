#pragma once
#include <map>
#include <string>
#include <vector>

/// Writes the EDL: one one-frame event and one coloured marker per song, at its first frame.
/// displayNames may be null; names missing there come from the library lookup, and a song the
/// library does not know is named after the project: projectFolder, where the EDL will be found
/// (a build writes it in a temporary folder first), or the EDL's own folder when empty.
bool WriteEdl(const std::string& edlPath, const std::string& title,
              const std::vector<std::string>& audioNames, const std::map<std::string, long long>& audioFrames,
              const std::string& colorToken, const std::map<std::string, std::string>* displayNames = nullptr,
              const std::string& projectFolder = std::string());

/// Writes <projectName>.EDL into folder, naming the songs from the track manifest there, and
/// when it is written the session summary <projectName>-sum.txt beside it. projectFolder is
/// as for WriteEdl. The status-bar text: "EDL generated: <projectName>.EDL" or "Failed to
/// generate EDL file.".
std::string WriteEdlWithSummary(const std::string& folder, const std::string& projectName,
                                const std::vector<std::string>& audioNames,
                                const std::map<std::string, long long>& audioFrames,
                                const std::string& colorToken,
                                const std::string& projectFolder = std::string());

/// HH:MM:SS:FF at 30 fps, non-drop; negative counts as 0; hours grow past two digits.
std::string FramesToTimecode(long long frames);

/// Marker text safe for one EDL line: CR, LF and other control characters become blanks,
/// and "|", which would start a field of its own, becomes "/".
std::string SanitizeMarkerName(const std::string& name);

/// Lower case (beyond ASCII too) as UTF-8, every ASCII white-space byte removed.
std::string LowerNoSpaces(const std::string& utf8Text);

/// Resolve colour token for a colour name such as "Red" (blue when none matches).
std::string MarkerColorTokenForText(const std::string& utf8Selection);

/// The marker colours the user picks from, in the order they are offered; the first is
/// the choice until the user or settings.json picks another.
const std::vector<std::string>& MarkerColorChoices();

/// The offered colour a stored name stands for, compared without letter case and without
/// white space at either end; empty when it names none of them.
std::string MarkerColorChoiceFor(const std::string& utf8Name);
