#pragma once
#include <string>
#include <vector>

/// Session name line of a summary file: its stem without "-sum", plus ".fcpxml".
std::string SummarySessionName(const std::string& summaryPath);

/// Writes the copy-and-paste summary: header lines, then "NNN display" per song in EDL order.
/// A song neither the manifest nor the library names is named after the project:
/// projectFolder, where the summary will be found, or the summary's own folder when empty.
bool WriteSessionSummary(const std::string& summaryPath, const std::vector<std::string>& audioNames,
                         const std::string& projectFolder = std::string());
