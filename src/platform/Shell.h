#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// Opens a folder, file or URL with the desktop's default application (xdg-open,
/// started with an argument vector). False when the opener could not be started.
bool OpenWithDefaultApp(const std::string& pathOrUrl);

/// How the desktop's opener took a request.
struct OpenOutcome {
    enum class Result {
        Opened,     ///< it handed the path to an application (or is still starting one)
        Failed,     ///< it ended with an error: nothing was opened
        NotStarted, ///< it could not be started at all
    };
    Result result = Result::NotStarted;
    int exitCode = -1; ///< Failed: the opener's exit status (-1 when a signal ended it)
    std::string said;  ///< Failed: the end of what it wrote to its error output, trimmed
};

/// How long OpenWithDefaultAppAndWait waits for the opener's verdict by default.
inline constexpr std::chrono::milliseconds kOpenerPatience{5000};

/// Opens like OpenWithDefaultApp, then waits for the opener's verdict: xdg-open ends with an
/// error when no application takes the path ("no method available"). An opener still
/// running after patience has started an application in the foreground and counts as
/// Opened; it is left running. Blocks up to patience; stop, asked every few milliseconds,
/// ends the wait early (the outcome is then Opened, and nobody should read it).
OpenOutcome OpenWithDefaultAppAndWait(const std::string& pathOrUrl,
                                      std::chrono::milliseconds patience = kOpenerPatience,
                                      const std::function<bool()>& stop = {});

/// The reason of a failed open for the application log: "xdg-open could not be started", or
/// "xdg-open ended with status 3: <what it said>".
std::string DescribeOpenFailure(const OpenOutcome& outcome);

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
