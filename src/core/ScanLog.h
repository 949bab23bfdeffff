#pragma once
#include <string>

/// Local date and time as "%Y-%m-%d %H:%M:%S".
std::string GetScanLogTimestamp();
/// <per-user folder>/scan.log (creates the per-user folder).
std::string GetScanLogPath();
/// Appends "[timestamp] message"; false when the file cannot be opened.
bool AppendScanLog(const std::string& message);
/// Fills out with the whole file; false (out empty) when it cannot be opened.
bool ReadScanLog(std::string& out);
/// Truncates scan.log (creating it when missing); false when it cannot be opened.
bool ClearScanLog();

/// The lines of a scan log that contain search (trimmed, case ignored through FoldCase), each followed
/// by "\n", in their order; the whole text unchanged when search is blank.
std::string FilterScanLogText(const std::string& text, const std::string& search);
