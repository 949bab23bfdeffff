#pragma once
// Reads of one audio library file named by its path. Each opens a connection of its own and
// touches no state of the data layer, so a worker may run them while the window's thread
// goes on using DatabaseManager.
#include "database/DatabaseManager.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace audiolibrary {

/// Songs with their genres ordered by lower-cased title: every song when genreId < 0, else
/// the songs carrying genreId; trashed songs included (flagged). Empty when the file cannot
/// be read.
std::vector<AudioTrackRow> ReadSongsWithGenres(const std::string& audioDbPath, int genreId);
/// Every genre as (id, name), ordered by name ignoring case.
std::vector<std::pair<int, std::string>> ReadGenres(const std::string& audioDbPath);
/// The ids (1 or more) of the genres assigned to a stored song, trashed songs included.
std::unordered_set<int> ReadAssignedGenreIds(const std::string& audioDbPath);

} // namespace audiolibrary
