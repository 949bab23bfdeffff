#pragma once
// What a session operation hands back to the page that called it: the box to show (if
// any) and the status-bar text. The page only shows it; the session decided it.

#include <string>

/// A message box the window shows: text, caption and icon ("" text: nothing to show).
struct SessionMessage {
    enum class Icon { Information, Warning, Error };
    std::string text;
    std::string caption;
    Icon icon = Icon::Information;
};

/// The outcome of a session operation or check.
struct SessionOutcome {
    bool ok = true;
    SessionMessage message; ///< shown when its text is not empty
    std::string status;     ///< the status-bar text ("" = leave the status bar alone)
};
