#pragma once
#include "export/SongLength.h"

#include <map>
#include <string>
#include <vector>

/// The settings and Settings-page state Generate XML reads at the click.
struct GenerateXmlOptions {
    int resolutionWidth = 1920;
    int resolutionHeight = 1080;
    int imageSeconds = 10; // defaultImageDuration
    bool useTransitions = true;
    int transitionMode = 1;         // 0: no transitions
    double transitionSeconds = 0.5; // transitionDurationSecondsSetting; the overlap caps it at 30 s
    bool exportEdl = false;         // "Export EDL" check box as it stands
    std::string colorToken = "ResolveColorBlue";
    SongLengthReader readSongLength; // song lengths; none known without it
};

enum class GenerateXmlStatus {
    Exported,   // timeline written (EDL outcome in edlStatus)
    NoContent,  // neither image/audio subfolder nor a song in the folder
    NoMedia,    // nothing to describe
    OpenFailed, // timeline file could not be opened
    Failed,     // an exception in the guarded steps; text in error
    CheckFailed // the folder could not even be examined; text in error
};

/// What one Generate XML run did, for the handler to report.
struct GenerateXmlResult {
    GenerateXmlStatus status = GenerateXmlStatus::Failed;
    std::string timelinePath;     // full path of <N>.fcpxml
    std::string timelineFileName; // <N>.fcpxml
    std::string edlStatus;        // status-bar text of the EDL step; empty when no EDL was tried
    std::string error;
    std::vector<std::string> imageNames;
    std::vector<std::string> audioNames;
    std::map<std::string, long long> audioFrames;
    long long totalAudioFrames = 0;
};

/// Frames of image and transition lengths at 30 fps, rounded half away from zero.
struct GenerateXmlTiming {
    long long imageFrames = 1;
    long long transitionFrames = 0;
    bool transitionsOn = false;
    int width = 1920;
    int height = 1080;
};

/// Applies the defaults and rounding of Generate XML to the settings.
GenerateXmlTiming ComputeGenerateXmlTiming(const GenerateXmlOptions& options);

/// Frames of a song length, rounded half away from zero, never negative.
long long RoundedAudioFrames(long long lengthInSamples, double sampleRate);

/// Adds the songs directly in folder to index (file name -> full path). Throws on I/O errors.
void IndexFolderFiles(std::map<std::string, std::string>& index, const std::string& folder);

/// Creates the export folder when missing; false with the reason in error.
bool EnsureExportBaseFolder(const std::string& folder, std::string& error);

/// Describes an assets folder: writes <N>.fcpxml and, when asked, <N>.EDL and <N>-sum.txt.
/// Changes nothing else in the folder. Logs its own failures; never throws.
GenerateXmlResult GenerateXmlForFolder(const std::string& baseFolder, const GenerateXmlOptions& options);
