#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// One song row of the audio library as the name lookup needs it.
struct LibraryNameRow {
    std::string filePath;
    std::string fileName;
    std::string artist;
    std::string title;
};

/// Reads every song row of the audio library (deleted rows too); throws when unavailable.
using LibraryRowsLoader = std::function<std::vector<LibraryNameRow>()>;

/// Replaces where the cache reads its rows from (the data layer by default); the names read
/// so far are forgotten.
void SetLibraryRowsLoader(LibraryRowsLoader loader);
/// The default loader: DatabaseManager's audio library, in one query.
std::vector<LibraryNameRow> LoadLibraryRowsFromDatabase();
/// The audio library file of the data layer's folder now ("" while it has none). The names
/// read stand while this file and its store revision stay: a scan, a trash, a rename, a
/// deleted library and a switch of database folder all move one of them.
std::string LibraryRowsStore();

/// Title and artist the audio library gives a song file (by path, then by name, then without
/// its order prefix). Both outs are emptied first; true on a hit.
bool LookupLibraryArtistTitle(const std::string& path, std::string& artist, std::string& title);

/// Key of the path index: lexical normal form ("/" and "\" separate), "/" joined, ASCII lower case.
std::string MakeLibraryPathKey(const std::string& path);

/// Removes a leading run of four or more digits and one "_", "-" or blank after it.
std::string StripOrderPrefix(const std::string& name);

/// (artist, title) from the folder layout: the folder two levels up and the file's stem.
std::pair<std::string, std::string> ArtistTitleFromPath(const std::string& path);

/// "title - artist" from the library, else "stem - folder two levels up", else the stem.
std::string DisplayNameForAudioFile(const std::string& path);

/// File name without its last extension ("" stays ""; ".x" keeps ".x").
std::string FileStemOf(const std::string& path);
