/*
 * Switches GTK's animation setting off for this process and later hands it back to the desktop.
 * The constructor pauses, and the timer, the destructor or a direct call resumes; the paused flag
 * lets only the first of these act.
 */
#include "platform/StartupAnimations.h"

#include <wx/timer.h>

#include <gtk/gtk.h>

namespace platform {

namespace {
constexpr const char* kAnimations = "gtk-enable-animations";
}

bool ThemeAnimationsOn()
{
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    gboolean enabled = FALSE;
    g_object_get(settings, kAnimations, &enabled, nullptr);
    return enabled;
}

class StartupAnimationPause::Timer : public wxTimer {
public:
    explicit Timer(StartupAnimationPause& owner) : owner_(owner) {}
    void Notify() override { owner_.Resume(); }

private:
    // A plain reference is enough: the owner holds the timer and stops it in its destructor.
    StartupAnimationPause& owner_;
};

StartupAnimationPause::StartupAnimationPause()
{
    // Leaves paused_ false, which turns the later calls into no-ops and keeps a user's own "off"
    // untouched.
    if (!ThemeAnimationsOn()) return;
    g_object_set(gtk_settings_get_default(), kAnimations, FALSE, nullptr);
    paused_ = true;
}

StartupAnimationPause::~StartupAnimationPause()
{
    if (timer_) timer_->Stop();
    Resume();
}

void StartupAnimationPause::ResumeAfter(int milliseconds)
{
    if (!paused_) return;
    if (!timer_) timer_ = std::make_unique<Timer>(*this);
    // Calling again while the timer runs restarts the wait with the new time.
    timer_->StartOnce(milliseconds);
}

void StartupAnimationPause::Resume()
{
    if (!paused_) return;
    paused_ = false;
    // Dropping the value set here, rather than setting TRUE, lets the setting follow the
    // desktop's again, changes made while the program runs included.
    if (GtkSettings* settings = gtk_settings_get_default()) gtk_settings_reset_property(settings, kAnimations);
}

} // namespace platform
