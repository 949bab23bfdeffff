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

/// Why a check gave no trusted answer, as far as the user is told: the technical reason
/// stays in the payload's message and the application log.
enum class UpdateFailure {
    None,               ///< the check got an answer it could judge (trusted or reported as unsigned)
    NoConnection,       ///< no name resolution, no connection, no answer in time, or it broke off
    InsecureConnection, ///< the connection could not be made secure (certificate, TLS, not HTTPS)
    ServerRefused,      ///< the server answered with an error status (or redirected without end)
    UnreadableAnswer,   ///< an answer that is not a release manifest (not JSON, unknown, too large)
    Unverified,         ///< a signed answer whose signature is missing or does not verify
    Internal,           ///< the check itself could not run here (no libcurl, a key or decoding fault)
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
    std::string message; ///< the outcome in technical terms, for the application log
    /// Why the check failed, for the words the user reads (None when it did not).
    UpdateFailure failure = UpdateFailure::None;
    std::string keyId;
    UpdateManifestInfo manifest;
};
