#pragma once
#include <string>
#include <utility>
#include <vector>

/// One song line of a session summary as the EDL Edit Helper shows it.
struct EdlHelperLine {
    std::string label;  // the line after its number, as written
    std::string title;  // cleaned, underscores as blanks
    std::string artist; // underscores as blanks
};

/// True when the export folder holds a folder or a "*-sum.txt" file directly inside.
/// A listing error ends the search with what was found so far.
bool ExportFolderHasExports(const std::string& exportFolder);

/// The newest "*-sum.txt" directly in folder (latest write time, first met on ties).
/// Throws std::filesystem::filesystem_error when the folder cannot be listed.
bool FindNewestSummaryFile(const std::string& folder, std::string& outPath);

/// Empty (after trimming) or one of the two summary header lines.
bool IsSummaryHeaderLine(const std::string& line);

/// Splits at the last " - ": (title, artist); no separator gives (text, "").
std::pair<std::string, std::string> SplitTitleArtist(const std::string& text);

/// Removes a leading track number ("05 - Title", "1-05 Title") from a listed title.
std::string CleanListTitle(const std::string& title);

/// Song lines of a summary text (lines end at "\n"; a "\r" before it stays in the line).
std::vector<EdlHelperLine> ParseSummaryLines(const std::string& text);

/// Reads a summary file's song lines; false when it cannot be opened.
bool ReadSummaryFile(const std::string& path, std::vector<EdlHelperLine>& lines);

/// Enabled state of "<< Previous" and "Next >>" for n tracks and selected row s (-1 none).
struct EdlNavState {
    bool previous = false;
    bool next = false;
};
EdlNavState ComputeEdlNavState(int trackCount, int selected);
