#pragma once
// The toolkit's log kept in memory, so a test can read what would have been shown.
#include <string>
#include <vector>

namespace pictavo_test {

/// Replaces the toolkit's log target with one that keeps the messages.
void InstallRecordingLog();
/// The messages the recording log has kept since the last call, then clears them.
std::vector<std::string> TakeLoggedMessages();

} // namespace pictavo_test
