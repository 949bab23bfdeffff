#pragma once
// The genre names the user made, kept in user_genres.json so they are offered even while
// no song carries them. Toolkit-free; the window holds the list.

#include <string>
#include <vector>

/// user_genres.json in the per-user folder (the folder is made to exist).
std::string UserGenresFilePath();

/// The names of a user_genres.json text: the "genres" array of the object form, or a
/// top-level array; only non-empty strings count, in order, repeats kept. Anything that
/// does not parse gives the names read so far (none for a malformed document).
std::vector<std::string> ParseUserGenresJson(const std::string& text);
/// The file's text: {"genres": [...], "version": 1}, two-space indentation.
std::string UserGenresJson(const std::vector<std::string>& names);

/// Reads the file; a missing or unreadable file gives no names, without a report.
std::vector<std::string> LoadUserGenresFile(const std::string& path);
/// Writes the file atomically; false (nothing changed on disk) when it could not be written.
bool SaveUserGenresFile(const std::string& path, const std::vector<std::string>& names);
