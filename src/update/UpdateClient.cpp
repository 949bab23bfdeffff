/*
 * Asks the release server for the newest version and decides whether the answer may announce an
 * update. checkForUpdate fetches the text with httpGet and hands the whole exchange to
 * evaluateResponse, which sorts it by JSON shape. An answer with a manifest object goes through
 * EvaluateSigned, which rebuilds the canonical text, checks its Ed25519 signature and only then
 * compares versions; flat answers are read but stay marked as unsigned. The payload gathers the
 * outcome along the way: ok says the answer could be read, trusted says its signature held, and
 * failure gives the kind of trouble. Exceptions from the helpers end up as messages in that
 * payload.
 */
#include "update/UpdateClient.h"

#include "core/LoggerUtils.h"
#include "update/CurlLibrary.h"

#include <algorithm>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>

using nlohmann::json;

namespace {

// The public half of the key the release server signs manifests with. Not a secret:
// it only lets the program recognise answers that the holder of the private half made.
const std::string kBuiltInPublicKeyPem = "-----BEGIN PUBLIC KEY-----\n"
                                         "MCowBQYDK2VwAyEAFAAPJtqVW8Ufxh4cSGu3DD0pmYfC0v0xgyZQYGA+pyU=\n"
                                         "-----END PUBLIC KEY-----\n";

// Limits the whole transfer, from name lookup to the last byte, redirects included.
constexpr long kTransferTimeoutSeconds = 15;
constexpr std::size_t kSampleBytes = 512;

// Reads a key as text: absent gives "", a value of another JSON type raises the
// library's type error (which ends the check as a failure).
std::string TextOf(const json& object, const char* key)
{
    // A JSON null counts as present, so "version": null raises the type error instead of giving
    // "".
    auto it = object.find(key);
    if (it == object.end()) return std::string();
    return it->get<std::string>();
}

// A string value when the key holds one, else nothing.
std::optional<std::string> OptionalTextOf(const json& object, const char* key)
{
    // Unlike TextOf, a wrong type is no error here: "published_at": 5 reads as absent, and
    // canonicalManifestFromFields then leaves the key out of the text to verify.
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A number as a 64-bit integer from an integer or a floating value (fraction cut off);
// absent gives 0, any other type is an error.
std::int64_t NumberOf(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>(); // unsigned included
    if (it->is_number_float()) {
        // For example 1536.9 gives 1536. The bound 9.2e18 lies a little under the 64-bit maximum
        // of about 9.223e18, and the negated comparison also catches a NaN, for which every
        // ordinary comparison is false.
        const double value = it->get<double>();
        // Out-of-range floats would be undefined behaviour in the cast.
        if (!(value < 9.2e18)) return INT64_MAX;
        if (!(value > -9.2e18)) return INT64_MIN;
        return static_cast<std::int64_t>(value);
    }
    // The json library would quietly turn a boolean into a number; a size is never one.
    if (it->is_boolean()) throw std::runtime_error("type must be number, but is boolean");
    return it->get<std::int64_t>(); // raises the library's type error
}

// Renders one string as a JSON literal for the canonical text; the same rendering serves keys and
// string values.
std::string QuotedEscaped(const std::string& text)
{
    return "\"" + UpdateClient::jsonEscape(text) + "\"";
}

// Builds the exact bytes the signature is checked against, so a single differing byte makes
// verification fail. The map gives the keys in byte order and no white space is written, for
// example {"size_bytes":10,"version":"1.2"}. Values must arrive already rendered: strings quoted
// and escaped, numbers as bare digits.
std::string WriteCanonical(const std::map<std::string, std::string>& renderedValues)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : renderedValues) {
        if (!first) out += ',';
        first = false;
        out += QuotedEscaped(key);
        out += ':';
        out += value;
    }
    out += '}';
    return out;
}

// What a transfer's failure means to the user: the server out of reach, the connection not
// secure, or the answer refused on the way.
UpdateFailure FailureOfTransfer(CURLcode code)
{
    // Codes not listed count as Internal, so a new libcurl code that means a network or
    // certificate problem needs its own case here to be reported as such.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return UpdateFailure::NoConnection;
    case CURLE_UNSUPPORTED_PROTOCOL: // a redirect away from HTTPS
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return UpdateFailure::InsecureConnection;
    case CURLE_TOO_MANY_REDIRECTS: return UpdateFailure::ServerRefused;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING: return UpdateFailure::UnreadableAnswer;
    default: return UpdateFailure::Internal;
    }
}

// Looks only at the first character that is not white space, so an HTML error page starting with
// '<' is turned away with a clear message before the parser sees it. Bare JSON values such as 42
// or "1.0" are refused too, as is an empty or blank body.
bool StartsWithJson(const std::string& body)
{
    const auto first = body.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return false;
    return body[first] == '{' || body[first] == '[';
}

// The optional diagnostic tail shared by the non-JSON and the parse-error messages.
std::string ExchangeDetails(const UpdateHttpExchange& exchange)
{
    // Each part starts with its own separator, so the result can be appended straight to a
    // message; empty parts are left out, while the status is written even when it is 0.
    std::string out = " | http=" + std::to_string(exchange.status);
    if (!exchange.contentType.empty()) out += " | content_type=" + exchange.contentType;
    if (!exchange.effectiveUrl.empty()) out += " | effective_url=" + exchange.effectiveUrl;
    const std::string sample = UpdateClient::makeResponseSample(exchange.body);
    if (!sample.empty()) out += " | sample=\"" + sample + "\"";
    return out;
}

// Expects payload.manifest and payload.unsignedAnswer to be set already. Both branches compare the
// versions in the same way, but only a signed answer can set updateAvailable; an unsigned one sets
// unverifiedNewerVersion instead. Equal versions, or a server version older than the current one,
// count as no update.
void CompareAndDescribe(UpdateCheckPayload& payload, const std::string& currentVersion)
{
    const std::string& latest = payload.manifest.version;
    const bool newer = UpdateClient::compareVersions(currentVersion, latest) < 0;
    if (payload.unsignedAnswer) {
        // The version is reported, but nothing makes it believable.
        payload.unverifiedNewerVersion = newer;
        payload.updateAvailable = false;
        payload.message = "Update answer not signed: the server names version " + latest +
                          " (current: " + currentVersion + "), but the answer could not be verified.";
        return;
    }
    payload.updateAvailable = newer;
    payload.message = newer ? "Update available: " + currentVersion + " -> " + latest
                            : "No update available. Current: " + currentVersion + ", Latest: " + latest;
}

// Manifests that carry any of these keys are signed over their own keys.
bool UsesJsonCanonicalForm(const json& manifest)
{
    // Presence alone decides, whatever the value's type. A manifest with version, url, sha256 and
    // size_bytes takes the field form; adding "channel" to it switches to the JSON form, which
    // signs a different set of keys.
    for (const char* key : {"download_url", "published_utc", "size", "product_code", "channel"})
        if (manifest.contains(key)) return true;
    return false;
}

// The caller has checked that root holds a manifest object. The manifest's values are copied into
// the payload before the signature is checked, so after a failed check they are still there, and
// trusted is what tells the two cases apart.
void EvaluateSigned(const json& root, UpdateCheckPayload& payload, const std::string& currentVersion,
                    const std::string& publicKeyPem)
{
    const json& m = root.at("manifest");
    UpdateManifestInfo& info = payload.manifest;
    // Decided once and used twice, for choosing the URL and for choosing the canonical text, so
    // that both follow the same form.
    const bool jsonForm = UsesJsonCanonicalForm(m);

    info.version = TextOf(m, "version");
    if (jsonForm) {
        // Only signed fields may point the user somewhere: the JSON form signs
        // "download_url" and not "url", so a "url" beside it is ignored.
        info.url = TextOf(m, "download_url");
    } else {
        info.url = TextOf(m, "url");
        if (info.url.empty()) info.url = TextOf(m, "download_url");
    }
    info.sha256 = TextOf(m, "sha256");
    info.sizeBytes = NumberOf(m, "size_bytes");
    if (info.sizeBytes < 1) info.sizeBytes = NumberOf(m, "size");
    info.publishedAt = OptionalTextOf(m, "published_at");
    if (!info.publishedAt) info.publishedAt = OptionalTextOf(m, "published_utc");
    info.notesUrl = OptionalTextOf(m, "notes_url");

    payload.keyId = TextOf(root, "key_id");
    const std::string signature = TextOf(root, "signature");
    // Without a signature there is nothing to verify, so the key is not even loaded. The answer
    // still counts as read: ok is true and trusted is false.
    if (signature.empty()) {
        payload.ok = true;
        payload.trusted = false;
        payload.failure = UpdateFailure::Unverified;
        payload.message = "Update check failed: missing signature";
        return;
    }

    // The signature covers this rebuilt text and not the bytes received, so spacing and key order
    // in the answer do not matter. The field form renders the values from info, which is why info
    // has to be filled before this point.
    const std::string canonical = jsonForm ? UpdateClient::canonicalManifestFromJson(m)
                                           : UpdateClient::canonicalManifestFromFields(info);
    // A signature that does not even decode verifies nothing; a key that does not load is
    // this program's own fault.
    payload.failure = UpdateFailure::Unverified;
    const auto signatureBytes = UpdateClient::decodeBase64Url(signature);
    // The kind is set ahead of the calls because an exception from them leaves this function, and
    // the std::exception handler in evaluateResponse keeps what it finds. After a valid signature
    // evaluateResponse puts it back to None.
    payload.failure = UpdateFailure::Internal;
    const EvpPkeyPtr key = UpdateClient::loadPublicKey(publicKeyPem);
    const bool valid = UpdateClient::verifyEd25519(key.get(), canonical, signatureBytes);

    payload.ok = true;
    payload.trusted = valid;
    if (!valid) {
        payload.failure = UpdateFailure::Unverified;
        payload.message = "Update manifest signature verification failed (untrusted response).";
        return;
    }
    CompareAndDescribe(payload, currentVersion);
}

} // namespace

// Lets EvpPkeyPtr give the key back through OpenSSL, which counts references and accepts null.
void EvpPkeyDeleter::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

std::string UpdateCheckUrl()
{
    return std::string(kUpdateServerHost) + kUpdateLatestPath;
}

// Called by libcurl for each piece of the body as it arrives. Returning fewer bytes than were
// offered makes libcurl abort the transfer, and that is how the limit is enforced. The overflowed
// flag lets httpGet tell this abort from other write errors.
std::size_t CurlWriteToString(void* data, std::size_t size, std::size_t count, BoundedBody* target)
{
    const std::size_t bytes = size * count;
    if (!target || !data || !bytes) return bytes;
    // Compares with the room left instead of adding sizes, so the sum cannot wrap. With a limit of
    // 100 and 80 bytes held, 20 more are taken and 21 are refused. The min keeps the subtraction
    // from going below zero.
    if (bytes > target->limit - std::min(target->limit, target->text.size())) {
        target->overflowed = true;
        return 0;
    }
    target->text.append(static_cast<const char*>(data), bytes);
    return bytes;
}

const std::string& UpdateClient::builtInPublicKeyPem()
{
    return kBuiltInPublicKeyPem;
}

// Cuts to 512 bytes before dropping carriage returns, so the sample can come out shorter than the
// limit even for a long body. The parameter is taken by value because it is shortened in place.
std::string UpdateClient::makeResponseSample(std::string body)
{
    if (body.size() > kSampleBytes) body.resize(kSampleBytes);
    std::string out;
    out.reserve(body.size());
    for (char c : body)
        if (c != '\r') out += c;
    return out;
}

std::string UpdateClient::jsonEscape(const std::string& text)
{
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    // The unsigned type matters: where char is signed, UTF-8 bytes would be negative and fall
    // under the control-character test below.
    for (unsigned char c : text) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The four fixed keys are written even when empty, while the two optional ones are left out when
// absent, not written as null. The order of the assignments has no effect, because the map sorts:
// notes_url, published_at, sha256, size_bytes, url, version.
std::string UpdateClient::canonicalManifestFromFields(const UpdateManifestInfo& info)
{
    std::map<std::string, std::string> values;
    values["sha256"] = QuotedEscaped(info.sha256);
    values["size_bytes"] = std::to_string(info.sizeBytes);
    values["url"] = QuotedEscaped(info.url);
    values["version"] = QuotedEscaped(info.version);
    if (info.publishedAt) values["published_at"] = QuotedEscaped(*info.publishedAt);
    if (info.notesUrl) values["notes_url"] = QuotedEscaped(*info.notesUrl);
    return WriteCanonical(values);
}

// Works from the received JSON so that a key which is absent, or holds no string, stays out of the
// text instead of appearing as "". Keys outside this list do not take part in the signed text at
// all.
std::string UpdateClient::canonicalManifestFromJson(const json& manifest)
{
    if (!manifest.is_object()) return "{}";
    std::map<std::string, std::string> values;
    for (const char* key :
         {"product_code", "channel", "version", "download_url", "sha256", "published_utc", "notes_url"}) {
        auto it = manifest.find(key);
        if (it != manifest.end() && it->is_string()) values[key] = QuotedEscaped(it->get<std::string>());
    }
    auto size = manifest.find("size");
    if (size != manifest.end()) {
        // Unsigned is tested first because is_number_integer is true for unsigned values as well,
        // and one above the signed 64-bit maximum would not survive the signed branch. A size with
        // a fraction, or one given as a string, is left out.
        if (size->is_number_unsigned())
            values["size"] = std::to_string(size->get<std::uint64_t>());
        else if (size->is_number_integer())
            values["size"] = std::to_string(size->get<std::int64_t>());
    }
    return WriteCanonical(values);
}

// Turns the URL alphabet into the standard one and restores the dropped padding, since the block
// decoder needs whole groups of four. Text already in standard Base64 passes as well. A 64-byte
// signature arrives as 86 characters, is padded to 88, decodes to 66 bytes and loses 2 for the
// padding.
std::vector<unsigned char> UpdateClient::decodeBase64Url(const std::string& text)
{
    std::string padded = text;
    for (char& c : padded) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (padded.size() % 4 != 0) padded += '=';
    // A group never holds fewer than two data characters ("Z" or "Z==="), which the
    // block decoder would otherwise turn into a stray byte.
    if (padded.size() >= 3 && padded.compare(padded.size() - 3, 3, "===") == 0)
        throw std::runtime_error("Base64 decode failed");

    // Every four characters give three bytes; the extra three are slack. For 88 characters the
    // buffer holds 69 bytes, of which 66 are written.
    std::vector<unsigned char> out(padded.size() * 3 / 4 + 3, 0);
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(padded.data()),
                                        static_cast<int>(padded.size()));
    // The decoder returns a negative count for characters outside the alphabet or a bad length.
    if (decoded < 0) throw std::runtime_error("Base64 decode failed");
    int length = decoded;
    // The block decoder counts padding as zero bytes; take them off again.
    for (std::size_t i = padded.size() >= 2 ? padded.size() - 2 : 0; i < padded.size(); ++i)
        if (padded[i] == '=') --length;
    if (length < 0) throw std::runtime_error("Base64 decode failed");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Never returns null: each failure is thrown. The memory BIO reads pem in place without copying
// it, so it is freed here, while pem is certain to be alive.
EvpPkeyPtr UpdateClient::loadPublicKey(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) throw std::runtime_error("BIO_new_mem_buf failed");
    EvpPkeyPtr key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    if (!key) {
        // OpenSSL queues errors per thread; clearing them keeps a later call on this thread from
        // reporting this one.
        ERR_clear_error();
        throw std::runtime_error("PEM_read_bio_PUBKEY failed (bad embedded PEM?)");
    }
    // Any other key type would make the verification below mean something else.
    if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error("Update public key is not an Ed25519 key");
    return key;
}

// Returns false for a signature that does not match, including one of the wrong length, and throws
// only when OpenSSL cannot set up the check. The caller relies on that split: false is reported as
// Unverified, an exception as Internal.
bool UpdateClient::verifyEd25519(EVP_PKEY* key, const std::string& message,
                                 const std::vector<unsigned char>& signature)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) throw std::runtime_error("EVP_MD_CTX_new failed");
    // The digest argument is null because Ed25519 does its own hashing; naming a digest would make
    // the call fail. For the same reason the message goes in whole, in one call, and not piece by
    // piece.
    if (EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) <= 0) {
        EVP_MD_CTX_free(ctx);
        ERR_clear_error();
        throw std::runtime_error("EVP_DigestVerifyInit failed");
    }
    const int result =
        EVP_DigestVerify(ctx, signature.data(), signature.size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(ctx);
    ERR_clear_error(); // a failed verification leaves entries on this thread's queue
    // Only 1 means a match; 0 and negative results both count as not valid.
    return result == 1;
}

// Allows just digits and dots, so "1.2.3" passes while "1.2-rc1", "v1.2" and the empty string do
// not. compareVersions uses it to choose between comparing numbers and comparing text.
bool UpdateClient::isNumericVersion(const std::string& version)
{
    if (version.empty()) return false;
    for (char c : version)
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Splits at dots; an empty part counts as 0, but a final dot adds nothing: "1..2." gives 1, 0, 2.
std::vector<int> UpdateClient::parseVersionParts(const std::string& version)
{
    // Leading digits of a part as a number (0 when none), held at INT_MAX
    // so that an absurdly long part cannot overflow.
    auto toNumber = [](const std::string& part) {
        // The wider type holds the step before the check: value is at most INT_MAX when multiplied
        // by ten, which fits easily in long long.
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') break;
            value = value * 10 + (c - '0');
            if (value > INT_MAX) return INT_MAX;
        }
        return static_cast<int>(value);
    };
    std::vector<int> parts;
    std::string current;
    for (char c : version) {
        if (c == '.') {
            parts.push_back(current.empty() ? 0 : toNumber(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(toNumber(current));
    return parts;
}

// Negative means current is older than latest, zero that they are equal. Parts are compared as
// numbers, so 1.9 comes before 1.10. If either version holds anything but digits and dots, both
// are compared as plain text, byte by byte.
int UpdateClient::compareVersions(const std::string& current, const std::string& latest)
{
    if (isNumericVersion(current) && isNumericVersion(latest)) {
        std::vector<int> a = parseVersionParts(current);
        std::vector<int> b = parseVersionParts(latest);
        const std::size_t n = std::max(a.size(), b.size());
        // Fills the shorter version with zeros, so that 1.2 and 1.2.0 are equal and the loop can
        // index both up to n.
        a.resize(n, 0);
        b.resize(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] < b[i]) return -1;
            if (a[i] > b[i]) return 1;
        }
        return 0;
    }
    // The library may return any positive or negative number, so the result is brought down to -1,
    // 0 or 1.
    const int c = current.compare(latest);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

// Returns the body for a 2xx status and an empty string for everything else, with error and
// failure saying why. A 2xx answer that has no body also returns an empty string but leaves error
// empty and the kind None; evaluateResponse deals with that case. Blocks until the transfer ends
// or times out.
std::string UpdateClient::httpGet(const std::string& url, int& status, std::string& error,
                                  std::string& contentType, std::string& effectiveUrl, std::string& sample,
                                  const std::string& caFile, UpdateFailure* failure)
{
    // Results are cleared first, so an early return leaves nothing from an earlier call in the
    // caller's variables.
    status = 0;
    error.clear();
    contentType.clear();
    effectiveUrl.clear();
    sample.clear();
    UpdateFailure ignored = UpdateFailure::None;
    // Gives the code below one place to write to, whether or not the caller asked for the kind.
    UpdateFailure& kind = failure ? *failure : ignored;
    kind = UpdateFailure::None;

    std::string whyNoCurl;
    const update::CurlLibrary* const lib = update::OpenCurlLibrary(whyNoCurl);
    if (!lib) {
        error = "HTTP GET failed: " + whyNoCurl;
        kind = UpdateFailure::Internal;
        return std::string();
    }
    // libcurl counts these calls, so each one that succeeds needs one globalCleanup. The two exits
    // after this point, a failed easyInit and the normal end of the transfer, each make that call.
    const CURLcode globalCode = lib->globalInit(CURL_GLOBAL_ALL);
    if (globalCode != CURLE_OK) {
        error = std::string("curl_global_init failed: ") + lib->easyStrerror(globalCode);
        kind = UpdateFailure::Internal;
        return std::string();
    }
    CURL* curl = lib->easyInit();
    if (!curl) {
        lib->globalCleanup();
        error = "curl_easy_init failed";
        kind = UpdateFailure::Internal;
        return std::string();
    }

    BoundedBody received;
    // libcurl keeps a pointer to this list and does not copy it, so it may be freed only after the
    // transfer.
    curl_slist* headers = lib->slistAppend(nullptr, "Accept: application/json");

    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    // easy_setopt is variadic and reads numeric options as long, hence the L suffixes and casts; a
    // plain int would be read with the wrong size where the two differ.
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easySetopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, &CurlWriteToString);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &received);
    // Refuses a declared size over the limit before anything arrives; the write
    // callback holds the limit for compressed and undeclared answers.
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(received.limit));
    lib->easySetopt(curl, CURLOPT_USERAGENT, "Pictavo/UpdateClient");
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib->easySetopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // The two checks go together: the first requires a certificate chain leading to a known
    // authority, the second that the certificate names this host. With the first alone, a valid
    // certificate for any other site would do.
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request and every redirect stay on HTTPS: a redirect to plain HTTP would
    // hand the answer to anyone on the path.
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Runs on a worker thread: no signals for name-resolution time-outs.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A given file replaces libcurl's default CA bundle; without one the default stays in force.
    if (!caFile.empty()) lib->easySetopt(curl, CURLOPT_CAINFO, caFile.c_str());

    const CURLcode code = lib->easyPerform(curl);

    // The transfer details are read before code is examined, so that failures can report them too.
    // Without a response the status stays 0.
    long responseCode = 0;
    if (lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode) == CURLE_OK)
        status = static_cast<int>(responseCode);
    char* type = nullptr;
    // These strings belong to the curl handle and die with it, so they are copied here, ahead of
    // easyCleanup.
    if (lib->easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) contentType = type;
    char* effective = nullptr;
    if (lib->easyGetinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        effectiveUrl = effective;
    const std::string& body = received.text;
    sample = makeResponseSample(body);

    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    lib->globalCleanup();

    // Tested before the general case because an abort by the write callback shows up as a plain
    // write error, whose text would not mention the size.
    if (received.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        error = "HTTP GET failed: the answer is larger than " + std::to_string(received.limit) + " bytes";
        kind = UpdateFailure::UnreadableAnswer;
        return std::string();
    }
    if (code != CURLE_OK) {
        error = std::string("HTTP GET failed: ") + lib->easyStrerror(code);
        if (!effectiveUrl.empty()) error += " | effective_url=" + effectiveUrl;
        kind = FailureOfTransfer(code);
        return std::string();
    }
    // Redirects have already been followed, so a 3xx status that is still here counts as a
    // refusal, like a 404 or 500. The body of such an answer is not returned, only its sample
    // inside error.
    if (status >= 200 && status <= 299) return body;

    kind = UpdateFailure::ServerRefused;
    error = "HTTP GET returned status " + std::to_string(status);
    if (!contentType.empty()) error += " | content_type=" + contentType;
    if (!sample.empty()) error += " | sample=\"" + sample + "\"";
    return std::string();
}

// Does no network access and lets no exception out, so the outcome depends on the exchange, the
// current version and the key alone. The checks run from coarse to fine: empty body, not JSON,
// parse error, not an object, then the known shapes.
UpdateCheckPayload UpdateClient::evaluateResponse(const UpdateHttpExchange& exchange,
                                                  const std::string& currentVersion,
                                                  const std::string& publicKeyPem)
{
    UpdateCheckPayload payload;
    try {
        if (exchange.body.empty()) {
            payload.message = "Update check failed: " + exchange.error;
            // A 2xx answer without a body is no manifest either.
            payload.failure =
                exchange.failure == UpdateFailure::None ? UpdateFailure::UnreadableAnswer : exchange.failure;
            return payload;
        }
        // From here on, whatever fails is the answer itself.
        payload.failure = UpdateFailure::UnreadableAnswer;
        if (!StartsWithJson(exchange.body)) {
            payload.message =
                "Update check failed: server returned non-JSON response" + ExchangeDetails(exchange);
            return payload;
        }

        json root;
        // Parse errors have their own handler, apart from the general JSON one below, because here
        // the exchange details help to show what the server really sent.
        try {
            root = json::parse(exchange.body);
        } catch (const json::parse_error& e) {
            payload.ok = false;
            payload.message =
                std::string("Update check failed: JSON parse error: ") + e.what() + ExchangeDetails(exchange);
            return payload;
        }

        // An array gets past StartsWithJson and the parser, but cannot hold the keys looked up
        // below.
        if (!root.is_object()) {
            payload.message = "Update check failed: response JSON not recognized";
            return payload;
        }
        const auto manifest = root.find("manifest");
        // A "manifest" that is not an object is passed over, and the flat shapes below are tried
        // instead.
        if (manifest != root.end() && manifest->is_object()) {
            EvaluateSigned(root, payload, currentVersion, publicKeyPem);
            // EvaluateSigned leaves the kind of its last step behind, even on success, so it is
            // cleared here.
            if (payload.ok && payload.trusted) payload.failure = UpdateFailure::None;
            return payload;
        }

        UpdateManifestInfo& info = payload.manifest;
        // Two flat shapes are known, told apart by their keys. Only the presence of the keys is
        // tested; a wrong type then raises an error in TextOf or NumberOf. With both
        // "download_url" and "url" present, the first shape wins.
        if (root.contains("version") && root.contains("download_url")) {
            info.version = TextOf(root, "version");
            info.url = TextOf(root, "download_url");
            info.sha256 = TextOf(root, "sha256");
            info.sizeBytes = NumberOf(root, "size");
            info.publishedAt = OptionalTextOf(root, "published_utc");
        } else if (root.contains("product") && root.contains("channel") && root.contains("version") &&
                   root.contains("url")) {
            info.product = TextOf(root, "product");
            info.channel = TextOf(root, "channel");
            info.filename = TextOf(root, "filename");
            info.releaseJsonUrl = TextOf(root, "release_json_url");
            info.version = TextOf(root, "version");
            info.url = TextOf(root, "url");
            info.publishedAt = OptionalTextOf(root, "published_at");
            info.notesUrl = OptionalTextOf(root, "notes_url");
        } else {
            payload.message = "Update check failed: response JSON not recognized";
            return payload;
        }
        // Anyone between here and the server can write an unsigned answer, so it is
        // read and reported, but never trusted.
        payload.ok = true;
        payload.trusted = false;
        payload.unsignedAnswer = true;
        payload.failure = UpdateFailure::None; // read and reported, as unsigned
        payload.keyId.clear();
        CompareAndDescribe(payload, currentVersion);
    } catch (const json::exception& e) {
        // A key of the wrong type: the answer is no manifest this version reads.
        payload.ok = false;
        // This handler has to stand before the std::exception one, since the library's exceptions
        // derive from that class. It overrides the kind, because EvaluateSigned may already have
        // set another.
        payload.failure = UpdateFailure::UnreadableAnswer;
        payload.message = std::string("Update check failed: ") + e.what();
    } catch (const std::exception& e) {
        // The failure names the step that threw.
        payload.ok = false;
        payload.message = std::string("Update check failed: ") + e.what();
    } catch (...) {
        payload.ok = false;
        payload.failure = UpdateFailure::Internal;
        payload.message = "Update check failed: unknown error";
    }
    return payload;
}

// Blocks for the length of the transfer, so it belongs on a worker thread. Errors come back in the
// payload and not as exceptions, and an empty publicKeyPem in the options selects the built-in
// key.
UpdateCheckPayload UpdateClient::checkForUpdate(const std::string& url, const std::string& currentVersion,
                                                const UpdateClientOptions& options)
{
    UpdateCheckPayload payload;
    try {
        UpdateHttpExchange exchange;
        exchange.body = httpGet(url, exchange.status, exchange.error, exchange.contentType,
                                exchange.effectiveUrl, exchange.sample, options.caFile, &exchange.failure);
        payload =
            evaluateResponse(exchange, currentVersion,
                             options.publicKeyPem.empty() ? builtInPublicKeyPem() : options.publicKeyPem);
    } catch (const std::exception& e) {
        // Starts from a fresh payload, so nothing half filled is mixed with the error.
        payload = UpdateCheckPayload();
        payload.failure = UpdateFailure::Internal;
        payload.message = std::string("Update check failed: ") + e.what();
    } catch (...) {
        payload = UpdateCheckPayload();
        payload.failure = UpdateFailure::Internal;
        payload.message = "Update check failed: unknown error";
    }
    // The user reads plain words; the technical reason is kept where it can be looked up.
    if (!payload.ok || !payload.trusted) LoggerUtils::LogWarning("UpdateClient: " + payload.message);
    return payload;
}
