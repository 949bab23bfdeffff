#pragma once
// The window's background jobs that hand their typed result over on the window's thread:
// each body is one call into its feature room, each result reaches its finisher once, and
// none after the window has dropped it.
#include "core/TextUtil.h"
#include "gui/BackgroundResult.h"
#include "library/ImageTrash.h"

#include <chrono>
#include <string>

struct FrameJobs {
    BackgroundResult<TrashOutcome> imageDelete;
    /// The library the running image delete writes into.
    std::string imageDeleteLibrary;
};

/// The time since a job started, "HH:MM:SS", as its end tells it.
inline std::string ElapsedHms(std::chrono::steady_clock::time_point started)
{
    return FormatHms(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
}
