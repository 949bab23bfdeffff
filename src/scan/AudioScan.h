#pragma once
// The audio scan, free of any window: finds the .mp3, .wav and .flac files under the music
// folder, takes artist and album from the folder names (disc folders folded into the album),
// the title from the file name and the duration from the file's header, and stores one song
// per file. The first scan into an empty library stores every file and then gives the songs
// their genres back from the genre backup; later scans add only the files not stored yet.

#include <string>

class DatabaseManager;

/// Where the audio scan reports, and whether it must stop. Called on the scan's thread.
class AudioScanControl {
public:
    virtual ~AudioScanControl();
    /// True once the scan's thread has been asked to end: the scan returns at once, silently.
    virtual bool StopRequested() = 0;
    /// One progress step: percent, the message and three "HH:MM:SS" texts (elapsed,
    /// estimated total, remaining).
    virtual void Progress(int percent, const std::string& message, const std::string& elapsed,
                          const std::string& estimated, const std::string& remaining) = 0;
    /// A failure for the application log (the window's finisher tells the user from the
    /// scan's result).
    virtual void Error(const std::string& text) = 0;
};

/// The comparison key of a song path: lexically normal, "/" separators (a backslash counts as
/// one), ASCII lower case. Two paths with one key are the same song file.
std::string MakeAudioPathKey(const std::string& utf8Path);

/// Whether a folder name names one disc of an album ("CD 1", "Disc Two", "disk3", "cd"):
/// it starts with "disc", "disk" or "cd" (ASCII case and surrounding blanks ignored) and is
/// that word alone, or holds a digit or a number word from "one" to "ten".
bool IsDiscFolderName(const std::string& name);

/// What the scan stores of one file.
struct AudioSongFields {
    std::string filePath; ///< the path as found, UTF-8
    std::string fileName; ///< its last component
    std::string artist;   ///< "" when no folder gives one
    std::string album;
    std::string title; ///< the file name without its last extension
};

/// The fields of a file path: album from its folder, artist from the folder above; in a disc
/// folder, album "<album folder> - <disc folder>" and the artist from the folder above that.
/// Names come only from the music folder and the folders inside it: a folder above the music
/// folder names nothing, and a song lying directly in the music folder has no artist and no
/// album. An empty musicFolder (or a path outside it) sets no such bound.
AudioSongFields AudioSongFieldsFor(const std::string& utf8Path, const std::string& musicFolder = {});

/// How an audio scan went: the counts its last message reports and how it ended. This is
/// what its worker hands the window's finisher.
struct AudioScanResult {
    bool ran = false;     ///< the scan reached its import (or found nothing to import)
    bool initial = false; ///< the library held no song when the scan began
    int totalOnDisk = 0;  ///< supported files found
    int count = 0;        ///< files to store
    int processed = 0;
    int inserted = 0;
    int failed = 0;
    int alreadyStored = 0; ///< supported files the library held before the scan
    /// Folders and files the scan had to leave out (unreadable, links, names that are not
    /// UTF-8), each named in scan.log.
    int skipped = 0;
    /// Songs stored without their full length: the file ends early, or its header is one no
    /// player reads. Each is named in scan.log.
    int damaged = 0;
    int genrePairs = -1;  ///< assignments restored after a first scan; -1 when none was tried
    bool stopped = false; ///< the scan's thread was asked to end before the scan finished
    /// Why the scan failed ("" when it did not): the audio library could not be opened, the
    /// music folder could not be read, or the scan stopped on an error.
    std::string failure;
};

/// Runs one audio scan of sourceFolder (UTF-8) into db's audio library.
AudioScanResult RunAudioScan(const std::string& sourceFolder, DatabaseManager& db, AudioScanControl& control);
