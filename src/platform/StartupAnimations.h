#pragma once

#include <memory>

namespace platform {

/// Whether the toolkit animates its theme in this process now.
bool ThemeAnimationsOn();

/// Keeps the toolkit's theme animations off while the main window opens.
///
/// A new window starts out drawn as unfocused; when it gets the focus the theme fades
/// every button, field and label to its focused look, and the whole page is repainted
/// on every display frame for about 300 ms. The first look does not need the fade, and
/// a window busy repainting answers its first click late. The pause changes nothing
/// outside this process; where the user has turned animations off it does nothing.
class StartupAnimationPause {
public:
    /// Pauses the animations (when they are on).
    StartupAnimationPause();
    /// Gives the animations back if they are still paused.
    ~StartupAnimationPause();
    StartupAnimationPause(const StartupAnimationPause&) = delete;
    StartupAnimationPause& operator=(const StartupAnimationPause&) = delete;

    /// Gives the animations back milliseconds from now, once.
    void ResumeAfter(int milliseconds);
    /// Gives the animations back now: they follow the desktop's setting again.
    void Resume();
    bool Paused() const { return paused_; }

private:
    class Timer;
    std::unique_ptr<Timer> timer_;
    bool paused_ = false;
};

} // namespace platform
