#pragma once
#include <string>

/// Whether a library name can become a database file name inside the database folder.
/// Refuses empty names, "." and "..", path separators, NUL and other control characters and
/// the characters : * ? " < > |. When refused and reason is given, it receives a short
/// explanation fit for the user.
bool IsValidLibraryName(const std::string& name, std::string* reason = nullptr);
