#pragma once
#include "update/UpdateTypes.h"

#include <nlohmann/json_fwd.hpp>
#include <openssl/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Host of the project's update server (scheme included, no trailing slash).
inline constexpr const char* kUpdateServerHost = "https://updates.pictavo.app";
/// Path of the latest-release answer on the update server.
inline constexpr const char* kUpdateLatestPath = "/api/downloads/ptv/latest";
/// The version this build reports when it asks for updates.
inline constexpr const char* kPictavoRunningVersion = PICTAVO_VERSION_STRING;

/// The full request URL of the latest-release answer.
std::string UpdateCheckUrl();

/// The most of an answer the client keeps, counted after decompression: a release
/// manifest is a few hundred bytes, and a hostile server must not fill the memory.
inline constexpr std::size_t kMaxUpdateAnswerBytes = 1024 * 1024;

/// An answer body being received, with the limit it may not pass.
struct BoundedBody {
    std::string text;
    std::size_t limit = kMaxUpdateAnswerBytes;
    bool overflowed = false;
};

/// libcurl write callback: appends size*count bytes to target; returns 0 (which ends the
/// transfer) when the body would pass its limit.
std::size_t CurlWriteToString(void* data, std::size_t size, std::size_t count, BoundedBody* target);

/// Frees an OpenSSL key held by a unique_ptr.
struct EvpPkeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyDeleter>;

/// Everything one HTTP exchange leaves behind, as the answer evaluation needs it.
struct UpdateHttpExchange {
    std::string body;         ///< the response body; empty on any failure
    int status = 0;           ///< HTTP status, 0 until a response code is known
    std::string error;        ///< why the body is empty (transport or status failure)
    std::string contentType;  ///< the response's content type, empty when none
    std::string effectiveUrl; ///< the URL after redirects, empty when none
    std::string sample;       ///< the first 512 bytes of the body without carriage returns
    /// The kind of failure error describes.
    UpdateFailure failure = UpdateFailure::None;
};

/// Knobs of one check. Empty values mean the program's built-in choices.
struct UpdateClientOptions {
    std::string publicKeyPem; ///< Ed25519 public key (PEM SubjectPublicKeyInfo); empty: built-in key
    std::string caFile;       ///< CA bundle to trust instead of the system store (tests only)
};

/// Asks the update server for the latest release and judges the answer. Keeps no state.
class UpdateClient {
public:
    /// The built-in Ed25519 public key that release manifests are signed for.
    static const std::string& builtInPublicKeyPem();

    /// One blocking HTTPS GET plus evaluation; never throws. An outcome that is not a trusted
    /// answer is written to the application log with its technical reason.
    static UpdateCheckPayload checkForUpdate(const std::string& url, const std::string& currentVersion,
                                             const UpdateClientOptions& options = {});

    /// Judges an answer already fetched (shape, signature, versions); never throws.
    static UpdateCheckPayload evaluateResponse(const UpdateHttpExchange& exchange,
                                               const std::string& currentVersion,
                                               const std::string& publicKeyPem = builtInPublicKeyPem());

    /// HTTPS GET; returns the body of a 2xx answer, else "" with error saying why (and, when
    /// given, failure saying what kind of failure that is).
    static std::string httpGet(const std::string& url, int& status, std::string& error,
                               std::string& contentType, std::string& effectiveUrl, std::string& sample,
                               const std::string& caFile = std::string(), UpdateFailure* failure = nullptr);

    /// The first 512 bytes of a body with every carriage return removed, for messages.
    static std::string makeResponseSample(std::string body);

    /// Escapes a text for the canonical manifest (control bytes, quote, backslash only).
    static std::string jsonEscape(const std::string& text);

    /// Canonical signed text built from the parsed fields (older manifests without download_url).
    static std::string canonicalManifestFromFields(const UpdateManifestInfo& info);
    /// Canonical signed text built from the manifest object's own keys.
    static std::string canonicalManifestFromJson(const nlohmann::json& manifest);

    /// Decodes base64 in the URL-safe or standard alphabet, padded or not; throws on bad input.
    static std::vector<unsigned char> decodeBase64Url(const std::string& text);

    /// Loads an Ed25519 public key from PEM text (the built-in key by default); throws on failure.
    static EvpPkeyPtr loadPublicKey(const std::string& pem = builtInPublicKeyPem());

    /// True when signature is a valid pure-Ed25519 signature of message under key.
    static bool verifyEd25519(EVP_PKEY* key, const std::string& message,
                              const std::vector<unsigned char>& signature);

    /// True for a non-empty text of decimal digits and dots only.
    static bool isNumericVersion(const std::string& version);
    /// The dot-separated numbers of a version ("1..2" gives 1, 0, 2).
    static std::vector<int> parseVersionParts(const std::string& version);
    /// -1, 0 or 1 as current is below, equal to or above latest.
    static int compareVersions(const std::string& current, const std::string& latest);
};
