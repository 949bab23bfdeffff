#pragma once
#include <string>

/// Replaces path with bytes: writes path + tmpSuffix, checks that every byte was
/// written and the file closed, then renames it over path (never deleting the live
/// file first). On failure the previous file stays, the temporary file is removed
/// and error (when given) says why. Safe to call from several threads.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                         const std::string& tmpSuffix = ".tmp");
