#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// The release an update answer describes.
struct UpdateManifestInfo {
    std::string product;
    std::string channel;
    std::string filename;
    std::string releaseJsonUrl;
    std::string version;
    std::string url;
    std::string sha256;
    std::int64_t sizeBytes = 0;
    std::optional<std::string> publishedAt;
    std::optional<std::string> notesUrl;
};

/// The result of one update check, carried by value from the worker to the window.
struct UpdateCheckPayload {
    bool ok = false;              ///< a recognised answer was received
    bool trusted = false;         ///< the answer's signature verified
    bool updateAvailable = false; ///< a trusted answer names a newer version than the running one
    /// The answer came in an unsigned form: its version was compared, but it proves nothing,
    /// so it is never trusted and no link from it is opened.
    bool unsignedAnswer = false;
    /// An unsigned answer names a newer version than the running one.
    bool unverifiedNewerVersion = false;
    std::string message;
    std::string keyId;
    UpdateManifestInfo manifest;
};
