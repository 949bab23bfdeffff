#pragma once
#include <string>
#include <utility>

// Path forms and comparison keys shared by the image and audio data layer. Paths keep the
// case they have on disk; the lower-cased forms here are comparison keys only.

/// Any angle in degrees mapped to the nearest quarter turn: 0, 90, 180 or 270.
int normalizeOrientation(int degrees);
/// The path lexically normalised ("." and ".." resolved, repeated separators collapsed) with
/// forward slashes; backslashes count as separators too.
std::string toGenericPath(const std::string& path);
/// The same normal form as toGenericPath (the name the delete keys use).
std::string toGenericSlashPath(const std::string& path);
/// A path relative to base (resolved through the file system as far as it exists); "" when
/// either is empty or they share no root. A path outside base gives a form beginning with "..".
std::string relativePathUnder(const std::string& base, const std::string& path);
/// Splits a path into (normalised folder, file name).
std::pair<std::string, std::string> splitFolderFilename(const std::string& path);
/// The extension with its dot in ASCII lower case ("" for none or a leading dot only).
std::string lowerExtension(const std::string& path);
/// The genre cache's key of a song path: normalised, forward slashes, ASCII lower case.
std::string normalizeCachePathKey(const std::string& path);
/// Escapes %, _ and the escape character itself for a LIKE pattern using ESCAPE '!'.
std::string escapeLikePattern(const std::string& text);
/// Whether a path is absolute (a root directory, or a Windows drive letter with a separator).
bool isAbsolutePathText(const std::string& path);
