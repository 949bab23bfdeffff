#pragma once
#include "audio/AudioTrack.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

/// One song of the track-order manifest.
struct TrackManifestEntry {
    std::string sourcePath; // written as "source"
    std::string fileName;   // without order prefix
    std::string artist;
    std::string title;
    std::string display; // title, or "title - artist"
};

/// Name the manifest is written under; readers also accept kLegacyTrackManifestName.
inline constexpr const char* kTrackManifestName = "ptv_tracks.json";
inline constexpr const char* kLegacyTrackManifestName = "tracks.json";

/// "0003_" for position 3; positions from 10000 on take as many digits as they need.
std::string MakeOrderPrefix(size_t position);

/// The manifest entries of the songs in order, filling missing names; a song without a stored
/// path is looked for under musicFolder (any thread).
std::vector<TrackManifestEntry> MakeTrackManifestEntries(const std::vector<AudioTrack>& tracks,
                                                         const std::string& musicFolder);

/// Writes folder/ptv_tracks.json from entries (names get their order prefix; any thread).
bool WriteTrackManifestEntries(const std::string& folder, const std::vector<TrackManifestEntry>& entries);

/// Writes folder/ptv_tracks.json listing each entry under the stored file name paired with
/// it, as given (any thread).
bool WriteTrackManifestNamedEntries(const std::string& folder,
                                    const std::vector<std::pair<std::string, TrackManifestEntry>>& files);

/// Writes folder/ptv_tracks.json for (stored name, source path) pairs, names unchanged.
bool WriteTrackManifestForFiles(const std::string& folder,
                                const std::vector<std::pair<std::string, std::string>>& files);

/// Reads file name -> display text from folder's manifest; true when one name was read.
bool ReadTrackDisplayNames(const std::string& folder, std::map<std::string, std::string>& names);

/// (file, source path) of every entry of folder's manifest ("ptv_tracks.json", else
/// "tracks.json"), in manifest order; source is "" for manifests written without it.
/// Nothing on any failure.
std::vector<std::pair<std::string, std::string>> ReadTrackManifestSources(const std::string& folder);

/// Song order from the manifest under base (or base/audio), else a sorted scan; logs its path.
bool loadTrackOrder(const std::string& base, std::vector<std::string>& names);

/// loadTrackOrder, else the sorted .wav/.mp3 files of base/audio.
bool ListTrackOrder(const std::string& base, std::vector<std::string>& names);
