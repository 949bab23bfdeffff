#pragma once
#include <string>
#include <vector>

/// One song as the audio page, playback and the show builders hold it.
struct AudioTrack {
    int id = -1;          // row id in the audio library; -1 when not from a stored row
    std::string filePath; // UTF-8
    std::string fileName; // UTF-8
    std::string artist;
    std::string album;
    std::string title;     // the loader puts fileName here when the stored title is empty
    double duration = 0.0; // seconds
    std::vector<int> genreIds;
    std::vector<std::string> genreNames;
};

/// ASCII lower case, white space trimmed at both ends, inner runs of white space collapsed to one blank.
std::string NormalizeKeyText(const std::string& text);

/// Generated-list identity: "id:<id>", "at:<artist>|<title>" or "fn:<file name>" (never empty).
std::string MakeTrackKey(const AudioTrack& track);

/// Name of a song for the used-song file key: fileName, else the last component of filePath.
std::string UsedSongName(const AudioTrack& track);
/// "id:<id>" when id >= 1, else empty.
std::string MakeUsedSongIdKey(const AudioTrack& track);
/// "norm:<artist>|<title>", formed even when both are empty.
std::string MakeUsedSongNormKey(const AudioTrack& track);
/// "file:<normalised name>", empty when the song has no name.
std::string MakeUsedSongFileKey(const AudioTrack& track);
/// The one used-song key: id key, else norm key (artist or title set), else file key, else empty.
std::string MakeUsedSongKey(const AudioTrack& track);

/// "MM:SS" under one hour, else "HH:MM:SS"; negative and not-a-number count 0, halves round up.
std::string FormatDurationShort(double seconds);
/// Always "HH:MM:SS", rounded like FormatDurationShort.
std::string FormatDurationHms(double seconds);
/// "MM:SS" under one hour, else "H:MM:SS" (hours unpadded), from seconds + 0.5 truncated.
std::string FormatDurationCompact(double seconds);
/// Sum of the durations in seconds.
double SumTrackDurations(const std::vector<AudioTrack>& tracks);

/// -1/0/1 comparing ASCII-lower-cased copies byte by byte; a proper prefix orders first.
int CompareTextNoCase(const std::string& a, const std::string& b);
/// Same comparison under the name the show builders use.
int CompareIgnoringAsciiCase(const std::string& a, const std::string& b);

/// Splits "Artist - Album - ..." row texts back into names; false when the row does not parse.
bool SplitArtistAlbumLine(const std::string& rowText, bool wantAlbum, std::string& artist,
                          std::string& album);

/// Full loader rule: ids split at commas, trimmed, empty dropped, parsed like strtol (bad ones skipped).
std::vector<int> ParseGenreIdsFull(const std::string& csv);
/// Full loader rule for names: split at commas, trimmed, empty dropped.
std::vector<std::string> ParseGenreNamesFull(const std::string& csv);
/// Genre-filter loader rule: untrimmed pieces, ids sorted ascending without repeats.
std::vector<int> ParseGenreIdsGenreRule(const std::string& csv);
/// Genre-filter loader rule for names: untrimmed pieces, empty dropped.
std::vector<std::string> ParseGenreNamesGenreRule(const std::string& csv);

/// Song list row: "title - artist (HH:MM:SS)", "title (..)" or "fileName (..)", plus " (Used)".
std::string FormatSongListLine(const AudioTrack& track, bool used);
/// Artist row: "artist - (HH:MM:SS)" plus " (Used: HH:MM:SS)" when unique songs are on.
std::string FormatArtistRowText(const std::string& artist, double totalSeconds, double usedSeconds,
                                bool uniqueSongs);
/// Album row: "first - second (HH:MM:SS)" (" - second" only when set) plus the used part.
std::string FormatAlbumRowText(const std::string& first, const std::string& second, double totalSeconds,
                               double usedSeconds, bool uniqueSongs);
/// "Available Songs: N (HH:MM:SS)" with the hidden/used-in-view suffix when used > 0.
std::string FormatAvailableSongsStatusText(int shown, double shownSeconds, int used, double usedSeconds,
                                           bool hideUsed);

/// Finds a song's file: its stored path, else under the given music source folder; empty when
/// not found.
std::string ResolveAudioTrackPathIn(const AudioTrack& track, const std::string& sourceFolder);
