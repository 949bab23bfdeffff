#pragma once
#include <string>

/// Makes a title safe as a folder name: the nine forbidden characters become "_"; "Untitled" when empty.
std::string SanitizeFolderName(std::string text);
/// Removes order prefixes, disc/track numbers and bracketed remarks from a song title.
std::string CleanTrackTitle(std::string text);
/// Removes ASCII white space at both ends.
void TrimWhitespace(std::string& text);
/// Replaces every run of white space by one blank (runs at the ends included).
void CollapseWhitespace(std::string& text);
/// Cuts the text before its first "[" or "(" unless that is at position 0.
void CutAtBracket(std::string& text);
/// Removes a disc-and-track prefix such as "1-05 "; true when removed and text remains.
bool StripDiscTrackPrefix(std::string& text);
/// Removes a track-number prefix such as "07 - "; true when removed and text remains.
bool StripTrackNumberPrefix(std::string& text);
