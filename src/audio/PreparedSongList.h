#pragma once
// The song list's first showing, read and prepared away from the window's thread: reading
// 20,000 songs with their genres and preparing their search and sort keys takes longer than
// a frame, so a worker does it and the window only takes the result.
#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"

#include <cstdint>
#include <string>
#include <vector>

struct PreparedSongList {
    /// The genre box: the stored genres that songs use, with the previous choice kept.
    GenreChoice genres;
    /// The songs of the genre chosen there (every song for "All Genres"), trashed songs left
    /// out, as the genre box's choice loads them, with their keys.
    KeyedSongs songs;
    /// Some song of any genre is stored outside the audio trash.
    bool anySongs = false;
    /// The library file's store revision taken before it was read: the list is current while
    /// the revision stays.
    std::uint64_t revision = 0;
};

/// Reads the audio library at audioDbPath and prepares the list's first showing, with the
/// genre named previousGenre chosen again while songs still use it. An unreadable library
/// gives "All Genres" alone and no songs.
PreparedSongList PrepareSongList(const std::string& audioDbPath, const std::string& previousGenre);
