#pragma once
// While the program's rooms move from the process-wide settings values to the settings
// session, the session's values are copied into those globals after every change.
#include "core/Settings.h"

/// Copies every setting into its process-wide value.
void PublishSettingsGlobals(const Settings& settings);
/// The process-wide values as a Settings value (start-up's folders before the first load).
Settings SettingsFromGlobals();
