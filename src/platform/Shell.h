#pragma once
#include <string>
#include <vector>

namespace platform {

/// Opens a folder, file or URL with the desktop's default application (xdg-open,
/// started with an argument vector). False when the opener could not be started.
bool OpenWithDefaultApp(const std::string& pathOrUrl);

/// Shows a file selected in the file manager (FileManager1.ShowItems over D-Bus);
/// when that is not available, opens the folder that holds it. Returns at once;
/// false when nothing could be started.
bool ShowInFileManager(const std::string& path);

/// path as a file:// URI, every byte outside [A-Za-z0-9/._~-] percent-encoded.
std::string FileUriFromPath(const std::string& path);

/// Starts argv[0] (looked up in PATH) with argv, never through a shell; the child is
/// reaped in the background. Returns the child's pid, or -1 when it could not start.
int SpawnDetached(const std::vector<std::string>& argv);

} // namespace platform
