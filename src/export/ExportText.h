#pragma once
#include <cstddef>
#include <string>

/// Writes text as the whole content of path (created or truncated); false when any of it
/// could not be written or the file not closed cleanly.
bool WriteWholeTextFile(const std::string& path, const std::string& text);

/// A song's running number as the EDL events and the summary lines show it: at least
/// three digits, zero-padded ("001", "042", "1000").
std::string MarkerNumber(std::size_t number);
