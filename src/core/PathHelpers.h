#pragma once
#include <filesystem>
#include <string>

/// Whether folder directly holds a regular file whose extension (".db") matches exactly; a
/// missing folder logs a warning and gives false.
bool FolderHasFilesWithExtension(const std::string& folder, const std::string& extension);
/// Whether a file counts as a picture for the scans: ".jpg", ".jpeg" or ".png", ASCII case ignored.
bool IsImageFile(const std::filesystem::path& path);
/// Whether a folder (or a link to one) is there; "" and a failing status query say no.
bool IsExistingDirectory(const std::string& folder);
/// True when a and b differ after ASCII lower-casing and turning '\' into '/'.
bool PathsDifferIgnoringCase(const std::string& a, const std::string& b);
