#pragma once
#include "core/UserFileCommand.h"
#include "export/SongLength.h"

#include <optional>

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

/// What an assets folder holds for its timeline, read without writing anything.
struct GenerateXmlInventory {
    /// Exported: ready to be written; otherwise why there is nothing to write.
    GenerateXmlStatus status = GenerateXmlStatus::Failed;
    std::string error;
    std::string baseFolder;
    std::string projectName; ///< N: the folder's own name
    std::vector<std::string> imageNames;
    std::vector<std::string> audioNames;      ///< in timeline order (the manifest's, else by name)
    std::map<std::string, std::string> index; ///< song file name -> its file
};

/// Lists an assets folder's images and songs (in the manifest's order). Logs its own
/// failures; never throws.
GenerateXmlInventory InventoryGenerateXml(const std::string& baseFolder);

/// The file names a run writes into the folder: <N>.fcpxml, and with Export EDL and songs
/// <N>.EDL and <N>-sum.txt.
std::vector<std::string> GenerateXmlOutputs(const GenerateXmlInventory& inventory,
                                            const GenerateXmlOptions& options);

/// Writes <N>.fcpxml and, when asked, <N>.EDL and <N>-sum.txt for an inventory that is ready.
/// Changes nothing else in the folder. Logs its own failures; never throws.
GenerateXmlResult WriteGenerateXml(const GenerateXmlInventory& inventory, const GenerateXmlOptions& options);

/// Describes an assets folder: the inventory, then the files.
GenerateXmlResult GenerateXmlForFolder(const std::string& baseFolder, const GenerateXmlOptions& options);

struct GenerateXmlCommandInput {
    std::string exportFolder; ///< where the chooser opens
    GenerateXmlOptions options;
};

/// Generate XML as a command: the chosen folder must pass the assets guard and hold media;
/// a timeline, EDL or summary already there is replaced without asking only in a project
/// Pictavo built, and otherwise only after Yes to a question that names them.
class GenerateXmlCommand : public UserFileCommand {
public:
    explicit GenerateXmlCommand(GenerateXmlCommandInput input);
    std::string LogName() const override { return "OnGenerateXmlClick"; }
    std::string Caption() const override { return "Export XML"; }
    CommandPlan Plan() override;
    CommandMessage PrepareInput() override;
    void Take(const std::string& input) override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;

private:
    GenerateXmlCommandInput in_;
    std::optional<std::string> base_;
    std::optional<GenerateXmlInventory> inventory_;
};
