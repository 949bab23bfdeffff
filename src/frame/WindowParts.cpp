/*
 * Keeps the window's shared references and forwards settings reads to the settings controller.
 */
#include "frame/WindowParts.h"

#include "frame/settings/SettingsController.h"

#include <utility>

WindowParts::WindowParts(BaseFrame& view, WorkerSet& workers, FrameJobs& jobs, WindowPartsLinks links)
    : view_(view), workers_(workers), jobs_(jobs), links_(std::move(links))
{
}

// settings_ starts null, so the window must set it before either accessor runs.
const Settings& WindowParts::Prefs() const
{
    return settings_->Current();
}

SettingsSession& WindowParts::PrefsSession() const
{
    return settings_->Session();
}
