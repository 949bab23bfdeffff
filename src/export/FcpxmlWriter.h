#pragma once
#include "export/SongLength.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One FCPXML 1.9 timeline: stills on the spine, songs on lane 1.
struct FcpxmlTimelineInput {
    std::string projectFolder; // receives <projectName>.fcpxml
    std::string projectName;
    std::string imageFolder; // projectFolder/image
    std::string audioFolder; // projectFolder/audio
    std::vector<std::string> imageNames;
    std::vector<std::string> audioNames;
    std::map<std::string, long long> audioFrames; // frames at 30 fps, 0 when unreadable
    /// Optional full path of each audio name (same order); empty means audioFolder/name.
    std::vector<std::string> audioPaths;
    long long imageFrames = 150;
    long long transitionFrames = 0;
    bool transitionsOn = false;
    int width = 1920;
    int height = 1080;
};

/// Sorted image and song names of projectFolder/image and projectFolder/audio. Throws on I/O errors.
void ListProjectMedia(const std::string& projectFolder, std::vector<std::string>& imageNames,
                      std::vector<std::string>& audioNames);

/// Frames (length / rate * 30, truncated) of each song in audioFolder; returns the total.
long long ReadAudioFrameCounts(const std::string& audioFolder, const std::vector<std::string>& audioNames,
                               std::map<std::string, long long>& audioFrames,
                               const SongLengthReader& readLength);

/// "file://localhost" + the percent-encoded absolute path ("/home/a b" -> "file://localhost/home/a%20b").
std::string MakeFileUrl(const std::string& path);

/// Attribute text: &, <, > and " as entities, characters XML forbids (and stray bytes) dropped.
std::string XmlAttributeText(const std::string& text);

/// The complete document text (header and body) of a timeline.
std::string BuildFcpxmlDocument(const FcpxmlTimelineInput& input);

/// Writes projectFolder/projectName.fcpxml; false when it cannot be opened.
bool WriteFcpxmlTimeline(const FcpxmlTimelineInput& input);
