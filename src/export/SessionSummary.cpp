/*
 * Writes the plain-text song list that goes with a timeline. The caller's list sets the order and
 * the numbering, which starts at 1. Each display name comes from the manifest beside the summary
 * or, failing that, from the library or the path. Exceptions end as a false result.
 */
#include "export/SessionSummary.h"

#include "export/ExportText.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

std::string SummarySessionName(const std::string& summaryPath)
{
    try {
        std::string stem = fs::u8path(summaryPath).stem().u8string();
        if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, "-sum") == 0) stem.erase(stem.size() - 4);
        return stem + ".fcpxml";
    } catch (...) {
        return "session.fcpxml";
    }
}

bool WriteSessionSummary(const std::string& summaryPath, const std::vector<std::string>& audioNames,
                         const std::string& projectFolder)
{
    try {
        const fs::path summary = fs::u8path(summaryPath);
        std::string text = "Session: " + SummarySessionName(summaryPath) + "\n";
        text += "This is a copy and paste helper summary for the user. The first column are the "
                "marker numbers.\n\n";
        const fs::path folder = summary.parent_path();
        std::map<std::string, std::string> names;
        ReadTrackDisplayNames(folder.u8string(), names); // whatever was read is used
        // The path serves naming only and no song is opened through it. For a song the library
        // lacks, "/P/Show/audio/x.wav" gives "x - Show", because the folder two levels up is the
        // project.
        const fs::path audioFolder = (projectFolder.empty() ? folder : fs::u8path(projectFolder)) / "audio";
        size_t j = 0;
        for (const auto& file : audioNames) {
            const auto it = names.find(file);
            const std::string display =
                it != names.end() ? it->second
                                  : DisplayNameForAudioFile((audioFolder / fs::u8path(file)).u8string());
            text += MarkerNumber(++j) + " " + display + "\n";
        }
        return WriteWholeTextFile(summaryPath, text);
    } catch (...) {
        return false;
    }
}
