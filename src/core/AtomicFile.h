#pragma once
#include <string>

/// Replaces path with bytes: writes path + tmpSuffix, checks that every byte was
/// written and the file closed, then renames it over path (never deleting the live
/// file first). On failure the previous file stays, the temporary file is removed
/// and error (when given) says why. Safe to call from several threads.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                         const std::string& tmpSuffix = ".tmp");

/// Reads the whole regular file at path (links followed) into text. False, with text
/// untouched, when there is no regular file there or it cannot be opened. The file is
/// closed on return, so a caller can move it aside at once.
bool ReadWholeFile(const std::string& path, std::string& text);
