#pragma once
// Opening a folder with the desktop's opener without holding up the window: the opener's
// verdict is waited for on a thread of its own and handed back on the window's thread, so
// the window says "opened" only when something was opened, and says so when nothing was.
#include "gui/BackgroundResult.h"
#include "platform/Shell.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

class DesktopOpener {
public:
    using Verdict = std::function<void(const platform::OpenOutcome&)>;

    /// Asks the opener for path; verdict runs later on the window's thread. A newer Open, or
    /// the end of this object, drops a verdict still on its way (the opener runs on).
    void Open(const std::string& path, Verdict verdict)
    {
        const auto stop = [this] { return wait_.StopRequested(); };
        const auto wait = [path, stop] {
            return platform::OpenWithDefaultAppAndWait(path, platform::kOpenerPatience, stop);
        };
        const auto deliver = [verdict](std::optional<platform::OpenOutcome> outcome) {
            verdict(outcome ? *outcome : platform::OpenOutcome());
        };
        if (!wait_.Start(wait, deliver)) verdict(platform::OpenOutcome());
    }
    /// Whether a verdict is on its way.
    bool Waiting() const { return wait_.Running(); }

private:
    BackgroundResult<platform::OpenOutcome> wait_;
};
