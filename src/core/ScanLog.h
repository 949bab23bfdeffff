#pragma once
#include <cstddef>
#include <string>
#include <vector>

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

/// A scan log held for a filter typed key by key: every line is folded through FoldCase once,
/// when the log is taken in, so each search folds only itself.
class FoldedScanLog {
public:
    FoldedScanLog() = default;
    explicit FoldedScanLog(std::string text);
    /// What FilterScanLogText(text, search) gives for the log taken in.
    std::string Filter(const std::string& search) const;

private:
    struct Line {
        std::size_t start = 0;
        std::size_t length = 0;
        std::string folded;
    };
    std::string text_;
    std::vector<Line> lines_;
};
