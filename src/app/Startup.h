#pragma once
// Start-up helpers of the application object, kept apart so tests can call them.

#include <wx/bitmap.h>
#include <wx/string.h>

#include <string>

namespace platform {
class SingleInstanceGuard;
}

/// The text shown when another instance holds the single-instance lock.
inline constexpr const char* kAlreadyRunningMessage =
    "Pictavo is already running.\nOnly one instance may run at a time.";

/// Whether to show the splash: "showSplashScreen" of settings.json when it holds a boolean,
/// else true. Only peeks at the one key (the settings are read once, by the window); reports
/// nothing and never fails.
bool SplashScreenWanted();
/// Reads "showSplashScreen" from the settings file at path into value; false (value
/// unchanged) when the file is missing, unreadable, not JSON or the key is not a boolean.
bool ReadSplashScreenSetting(const std::string& path, bool& value);
/// Starts decoding the embedded splash image on a thread of its own, so that the window's
/// thread finds it decoded when it needs it. Called first thing in main, before the toolkit
/// starts; without it LoadSplashBitmap decodes the image itself.
void BeginSplashDecode();
/// The splash image from the embedded file table; an invalid bitmap when it is
/// missing, empty or cannot be decoded.
wxBitmap LoadSplashBitmap();
/// <Documents>/Pictavo, or <Documents>/Pictavo/<sub>, created on the way (failures ignored).
std::string GetDocumentsSubfolder(const wxString& sub);
/// False when another instance runs: then shows the "already running" box (and
/// writes the text to stderr). An unavailable lock lets start-up go on.
bool CheckSingleInstance(const platform::SingleInstanceGuard& guard);
