#pragma once
// The counts a running image-side scan shows in the window's labels ("New Files",
// "Total Folders"). They travel beside the scan's progress text, never inside it: the
// text is for the user only.

#include <optional>

/// The counters one progress step of a scan reports (nothing: the labels stay as they are).
struct ScanCounters {
    std::optional<int> files;   ///< an update scan's new files
    std::optional<int> folders; ///< the scan's folders (an update scan's new folders)
};
