#pragma once
// The genre names the user made, kept in user_genres.json so they are offered even while
// no song carries them. Toolkit-free; the window holds the list.

#include <string>
#include <vector>

/// user_genres.json in the per-user folder (the folder is made to exist).
std::string UserGenresFilePath();

/// The names of a user_genres.json text: the "genres" array of the object form, or a
/// top-level array; only non-empty strings count, in order, repeats kept. Anything that
/// does not parse gives the names read so far (none for a malformed document); unreadable
/// (when given) tells whether the text was not JSON or neither an object nor an array.
std::vector<std::string> ParseUserGenresJson(const std::string& text, bool* unreadable = nullptr);
/// The file's text: {"genres": [...], "version": 1}, two-space indentation.
std::string UserGenresJson(const std::vector<std::string>& names);

/// Reads the file; a missing file gives no names. An unreadable one gives no names and is
/// kept aside as path.corrupt (numbered, never replacing an earlier copy) so the next save
/// cannot lose it; keptAsideAs (when given) receives where, "" otherwise.
std::vector<std::string> LoadUserGenresFile(const std::string& path, std::string* keptAsideAs = nullptr);
/// Writes the file atomically; false (nothing changed on disk) when it could not be written.
bool SaveUserGenresFile(const std::string& path, const std::vector<std::string>& names);
