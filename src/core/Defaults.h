#pragma once
// Constants every translation unit shares. Each unit gets its own copy, so
// nothing here depends on static initialisation order.

namespace defaults {

/// Load-time defaults of the five folder settings: empty until start-up fills them.
inline constexpr const char* kDatabaseFolder = "";
inline constexpr const char* kExportFolder = "";
inline constexpr const char* kAudioSourceFolder = "";
inline constexpr const char* kAudioDestinationFolder = "";
inline constexpr const char* kImageDestinationFolder = "";

/// Face of every font the program uses until the user picks another.
inline constexpr const char* kFontName = "Arial";

/// Names under <Documents>/Pictavo of the default content folders.
inline constexpr const char* kDocumentsRootName = "Pictavo";
inline constexpr const char* kImageSubfolder = "image";
inline constexpr const char* kAudioSubfolder = "audio";
/// The audio work folder is emptied before every copy, so it must never be the
/// music folder itself: it gets a folder of its own.
inline constexpr const char* kAudioWorkSubfolder = "audio-work";
inline constexpr const char* kExportSubfolder = "export";
inline constexpr const char* kDatabaseSubfolder = "database";

} // namespace defaults
