#pragma once
// The toolkit's log kept in memory, so a test can read what would have been shown.
#include <string>
#include <vector>

namespace pictavo_test {

/// Replaces the toolkit's log target with one that keeps the messages.
void InstallRecordingLog();
/// The messages the recording log has kept since the last call, then clears them.
std::vector<std::string> TakeLoggedMessages();

/// While alive, the toolkit's log is the one a window program has (wxLogGui): whatever it
/// would show the user as a box, it shows as a modal dialog when flushed. The recording log
/// comes back afterwards.
class WindowProgramLog {
public:
    WindowProgramLog();
    ~WindowProgramLog();
    WindowProgramLog(const WindowProgramLog&) = delete;
    WindowProgramLog& operator=(const WindowProgramLog&) = delete;
    /// Shows what was logged so far, from every thread, as the program does when it is idle.
    void Flush();
};

} // namespace pictavo_test
