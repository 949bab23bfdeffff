// Judging update answers without a server: shapes, signatures, versions, texts.
#include "support/TestSigner.h"

#include "update/UpdateClient.h"
#include "update/UpdateOutcome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using update_test::Base64;
using update_test::FromHex;
using update_test::TestSigner;

namespace {

// Handed to each judgement and outcome in this file as the running version. kFieldsManifest
// carries the same number and JsonFormManifest the next patch, so a change here flips expected
// updateAvailable values and breaks the literal message texts below.
const std::string kCurrent = "2.10.27";

// The canonical text of the JSON-form manifest below, as the release server signs it.
const std::string kJsonCanonical =
    "{\"channel\":\"stable\",\"download_url\":\"https://dl.pictavo.app/ptv-2.10.28.zip\","
    "\"notes_url\":\"https://pictavo.app/notes\",\"product_code\":\"ptv\","
    "\"published_utc\":\"2025-01-02T03:04:05Z\",\"sha256\":\"abc123\",\"size\":1234,"
    "\"version\":\"2.10.28\"}";

// Same content in another key order, plus keys that the signature does not cover.
std::string JsonFormManifest(const std::string& extra = std::string())
{
    // extra is pasted in just before the closing brace, so it has to start with a comma, as in
    // `,"size_bytes":7`. The keys here run from version to channel while kJsonCanonical starts at
    // channel, so a signature over that text can match only after the client has put the fields in
    // order itself.
    return "{\"version\":\"2.10.28\",\"size\":1234,\"sha256\":\"abc123\",\"product_code\":\"ptv\","
           "\"published_utc\":\"2025-01-02T03:04:05Z\",\"notes_url\":\"https://pictavo.app/notes\","
           "\"download_url\":\"https://dl.pictavo.app/ptv-2.10.28.zip\",\"channel\":\"stable\"" +
           extra + "}";
}

// An older manifest signed over the parsed fields.
const std::string kFieldsCanonical = "{\"published_at\":\"2025-01-01\",\"sha256\":\"ff00\",\"size_bytes\":10,"
                                     "\"url\":\"https://dl.pictavo.app/a.zip\",\"version\":\"2.10.27\"}";
// Same content as kFieldsCanonical with the keys out of order. Its version equals kCurrent, so a
// valid signature here leads to a trusted answer without an update.
const std::string kFieldsManifest =
    "{\"version\":\"2.10.27\",\"url\":\"https://dl.pictavo.app/a.zip\",\"sha256\":\"ff00\","
    "\"size_bytes\":10,\"published_at\":\"2025-01-01\"}";

// Wraps a manifest in the signed envelope. The manifest goes in unquoted and becomes a nested
// object, while signature and keyId are placed between quotes without any escaping, so they must
// not contain quotes or backslashes. Base64 text meets that in both alphabets.
std::string Signed(const std::string& manifest, const std::string& signature, const std::string& keyId = "k1")
{
    return "{\"key_id\":\"" + keyId + "\",\"signature\":\"" + signature + "\",\"manifest\":" + manifest + "}";
}

// One row of the answer table. Rows are filled by position and five bools stand side by side, so
// swapping two of them still compiles and quietly changes what is expected.
struct ShapeCase {
    const char* name;
    // A function and not a finished text, because the signature inside the body depends on the
    // keys of the fixture, which are handed over when the row runs.
    std::function<std::string(const TestSigner&, const TestSigner&)> body; // (server key, other key)
    // ok says that the answer could be read, trusted that its signature matched. The two differ on
    // purpose: a row with a wrong signature expects ok true and trusted false, while a row with a
    // malformed field expects both false.
    bool ok, trusted, updateAvailable, unsignedAnswer, unverifiedNewer;
    std::string message; // exact, or a prefix when messageIsPrefix
    bool messageIsPrefix;
    // An empty text here means that the url is not compared for this row, not that it must be
    // empty.
    std::string url; // expected manifest url
};

// Builds the table from the four kinds of answer: signed envelopes, flat objects, product objects
// and bodies that cannot be used. A new shape needs only a new row, since the test below treats
// them all alike.
std::vector<ShapeCase> ShapeCases()
{
    // The lambdas that use this text capture it by value, because they run after this function has
    // returned; a capture by reference would dangle.
    const std::string flatNewer =
        "{\"version\":\"2.10.28\",\"download_url\":\"https://dl.pictavo.app/x.zip\",\"sha256\":\"aa\","
        "\"size\":5,\"published_utc\":\"2025\"}";
    return {
        {"signed JSON form, newer",
         [](const TestSigner& s, const TestSigner&) {
             return Signed(JsonFormManifest(), s.SignB64(kJsonCanonical));
         },
         true, true, true, false, false, "Update available: 2.10.27 -> 2.10.28", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed JSON form: an unsigned url beside download_url is ignored",
         [](const TestSigner& s, const TestSigner&) {
             // The url and size_bytes added here are not part of kJsonCanonical, so the signature
             // still matches. The expected url then proves that download_url, which is covered by
             // the signature, wins over the uncovered one.
             return Signed(JsonFormManifest(",\"url\":\"https://evil.example/fake.exe\",\"size_bytes\":7"),
                           s.SignB64(kJsonCanonical));
         },
         true, true, true, false, false, "Update available: 2.10.27 -> 2.10.28", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed JSON form with an empty url takes download_url",
         [](const TestSigner& s, const TestSigner&) {
             // An empty url must neither break the signature nor replace the real link, so the row
             // expects the same result as the plain signed answer.
             return Signed(JsonFormManifest(",\"url\":\"\""), s.SignB64(kJsonCanonical));
         },
         true, true, true, false, false, "Update available: 2.10.27 -> 2.10.28", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed fields form, same version, padded standard base64",
         [](const TestSigner& s, const TestSigner&) {
             // The two flags are urlSafe and padded, so this gives the standard alphabet with `=`
             // at the end. A 64-byte Ed25519 signature becomes 86 characters plus two of padding.
             return Signed(kFieldsManifest, Base64(s.Sign(kFieldsCanonical), false, true));
         },
         true, true, false, false, false, "No update available. Current: 2.10.27, Latest: 2.10.27", false,
         "https://dl.pictavo.app/a.zip"},
        {"signed, empty signature",
         [](const TestSigner&, const TestSigner&) { return Signed(JsonFormManifest(), ""); }, true, false,
         false, false, false, "Update check failed: missing signature", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed by another key",
         [](const TestSigner&, const TestSigner& other) {
             // The signed text is right and only the key differs. The check is given the public
             // key of the first signer, so the answer stays readable and its url is filled in, but
             // trusted must be false.
             return Signed(JsonFormManifest(), other.SignB64(kJsonCanonical));
         },
         true, false, false, false, false,
         "Update manifest signature verification failed (untrusted response).", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed, a signed field changed afterwards",
         [](const TestSigner& s, const TestSigner&) {
             std::string m = JsonFormManifest();
             // 15 is the length of `ptv-2.10.28.zip`, so exactly the file name is exchanged and
             // the rest of the JSON stays valid.
             m.replace(m.find("ptv-2.10.28.zip"), 15, "ptv-evil.zip");
             // The signature still belongs to the unchanged canonical text. The client rebuilds
             // its text from the edited manifest, gets another download_url, and the two no longer
             // match.
             return Signed(m, s.SignB64(kJsonCanonical));
         },
         true, false, false, false, false,
         "Update manifest signature verification failed (untrusted response).", false, ""},
        {"signed, signer escaped the slashes differently",
         [](const TestSigner& s, const TestSigner&) {
             std::string canonical = kJsonCanonical;
             // Puts a backslash before each slash. After the insertion the slash sits at p + 1, so
             // the search resumes at p + 2; with a step of one it would find the same slash again
             // and never end. For `a/b`, p is 1, the text becomes `a\/b`, and the search goes on
             // at 3.
             for (std::size_t p = 0; (p = canonical.find('/', p)) != std::string::npos; p += 2)
                 canonical.insert(p, "\\");
             // JSON reads `\/` and `/` as the same character, but a signature covers bytes. The
             // client writes plain slashes, so a signer that escapes them produces a signature
             // that does not match, even though the manifest means the same.
             return Signed(JsonFormManifest(), s.SignB64(canonical));
         },
         true, false, false, false, false,
         "Update manifest signature verification failed (untrusted response).", false,
         "https://dl.pictavo.app/ptv-2.10.28.zip"},
        {"signed, signature not base64",
         [](const TestSigner&, const TestSigner&) { return Signed(JsonFormManifest(), "%%%%"); }, false,
         false, false, false, false, "Update check failed: Base64 decode failed", false, ""},
        {"flat, newer: read but unverified",
         [flatNewer](const TestSigner&, const TestSigner&) { return flatNewer; }, true, false, false, true,
         true,
         "Update answer not signed: the server names version 2.10.28 (current: 2.10.27), but the answer "
         "could not be verified.",
         false, "https://dl.pictavo.app/x.zip"},
        {"flat, same version, leading white space",
         [](const TestSigner&, const TestSigner&) {
             // White space before the root is legal JSON, so the test for a JSON answer has to
             // look past it.
             return std::string(" \r\n\t{\"version\":\"2.10.27\",\"download_url\":\"https://a/b\"}");
         },
         true, false, false, true, false, "Update answer not signed: the server names version 2.10.27", true,
         "https://a/b"},
        {"manifest that is not an object falls through to flat",
         [flatNewer](const TestSigner&, const TestSigner&) {
             // substr(1) drops the opening brace of flatNewer so that the manifest key can be put
             // in front of its fields. As that manifest is text and not an object, the answer must
             // be judged by the flat fields beside it.
             return "{\"manifest\":\"x\"," + flatNewer.substr(1);
         },
         true, false, false, true, true, "Update answer not signed:", true, "https://dl.pictavo.app/x.zip"},
        {"product, newer",
         [](const TestSigner&, const TestSigner&) {
             // 3.0 counts as newer than 2.10.27 because the first parts already decide, 3 against
             // 2. With no signature, that sets unverifiedNewer and leaves updateAvailable false.
             return std::string("{\"product\":\"ptv\",\"channel\":\"beta\",\"version\":\"3.0\","
                                "\"url\":\"https://dl.pictavo.app/p.zip\",\"filename\":\"p.zip\"}");
         },
         true, false, false, true, true, "Update answer not signed: the server names version 3.0", true,
         "https://dl.pictavo.app/p.zip"},
        {"unrecognised object",
         [](const TestSigner&, const TestSigner&) { return std::string("{\"latest\":\"2.10.28\"}"); }, false,
         false, false, false, false, "Update check failed: response JSON not recognized", false, ""},
        {"array root",
         [](const TestSigner&, const TestSigner&) { return std::string("[{\"version\":\"9\"}]"); }, false,
         false, false, false, false, "Update check failed: response JSON not recognized", false, ""},
        {"flat version as a number",
         [](const TestSigner&, const TestSigner&) {
             // Only the start of the message is compared here, because the JSON library goes on to
             // name the type it found.
             return std::string("{\"version\":3,\"download_url\":\"x\"}");
         },
         false, false, false, false, false,
         "Update check failed: [json.exception.type_error.302] type must be string", true, ""},
        {"flat size as a boolean",
         [](const TestSigner&, const TestSigner&) {
             // Unlike the neighbouring type errors, this text carries no library prefix. The url
             // is already filled when the size is rejected, so a failed payload may hold part of a
             // manifest.
             return std::string("{\"version\":\"3\",\"download_url\":\"x\",\"size\":true}");
         },
         false, false, false, false, false, "Update check failed: type must be number, but is boolean", false,
         "x"},
        {"signed size_bytes as text",
         [](const TestSigner& s, const TestSigner&) {
             // The signature over `x` fits no manifest, yet the expected message is the type
             // error: the fields are read before the signature is judged.
             return Signed("{\"version\":\"3\",\"url\":\"https://a/b\",\"size_bytes\":\"12\"}",
                           s.SignB64("x"));
         },
         false, false, false, false, false,
         "Update check failed: [json.exception.type_error.302] type must be number", true, "https://a/b"},
        {"signature of the wrong type",
         [](const TestSigner&, const TestSigner&) {
             // A signature that is present with the wrong type makes the answer unreadable. That
             // differs from an empty signature, where ok stays true and the message says that it
             // is missing.
             return "{\"signature\":42,\"manifest\":" + JsonFormManifest() + "}";
         },
         false, false, false, false, false,
         "Update check failed: [json.exception.type_error.302] type must be string", true, ""},
        {"broken JSON", [](const TestSigner&, const TestSigner&) { return std::string("{\"version\": "); },
         false, false, false, false, false,
         "Update check failed: JSON parse error: [json.exception.parse_error", true, ""},
    };
}

// Holds the two signers for the answer tests. They must have different keys, or the row signed by
// another key would verify. GoogleTest builds a new fixture for each test, so no key state passes
// from one test to the next.
class AnswerShapes : public ::testing::Test {
protected:
    TestSigner server;
    TestSigner other;
};

TEST_F(AnswerShapes, EachShapeIsJudgedAsExpected)
{
    // The range-for keeps the returned vector alive until the loop ends, so c and the texts it
    // points to stay valid. The checks inside are EXPECTs, so one failing row does not hide the
    // rows after it.
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        // A new exchange for each row keeps the content type, address or error of one row out of
        // the next.
        UpdateHttpExchange exchange;
        exchange.body = c.body(server, other);
        exchange.status = 200;
        const UpdateCheckPayload p = UpdateClient::evaluateResponse(exchange, kCurrent, server.PublicPem());
        EXPECT_EQ(p.ok, c.ok);
        EXPECT_EQ(p.trusted, c.trusted);
        EXPECT_EQ(p.updateAvailable, c.updateAvailable);
        EXPECT_EQ(p.unsignedAnswer, c.unsignedAnswer);
        // A newer version in an unsigned answer is reported through this flag and not through
        // updateAvailable, so code that looks at updateAvailable alone does not offer it.
        EXPECT_EQ(p.unverifiedNewerVersion, c.unverifiedNewer);
        // Every answer that is neither trusted nor read as unsigned names its failure.
        EXPECT_EQ(p.failure == UpdateFailure::None, p.ok && (p.trusted || p.unsignedAnswer));
        if (c.messageIsPrefix)
            EXPECT_EQ(p.message.substr(0, c.message.size()), c.message) << p.message;
        else
            EXPECT_EQ(p.message, c.message);
        if (!c.url.empty()) {
            EXPECT_EQ(p.manifest.url, c.url);
        }
    }
}

TEST_F(AnswerShapes, SignedAnswerFillsManifestAndKeyId)
{
    UpdateHttpExchange exchange;
    // A key id other than the default `k1` shows that the value is taken from the envelope.
    exchange.body = Signed(JsonFormManifest(), server.SignB64(kJsonCanonical), "release-2025");
    const UpdateCheckPayload p = UpdateClient::evaluateResponse(exchange, kCurrent, server.PublicPem());
    // An ASSERT, because the field checks below say little once the signature has not been
    // accepted.
    ASSERT_TRUE(p.trusted);
    EXPECT_EQ(p.keyId, "release-2025");
    EXPECT_EQ(p.manifest.sha256, "abc123");
    // The JSON form says size and published_utc where the fields form says size_bytes and
    // published_at; both spellings end in the same members of the manifest.
    EXPECT_EQ(p.manifest.sizeBytes, 1234);
    // The fallback `-` turns an absent value into a readable mismatch, where dereferencing an
    // empty optional would be undefined behaviour.
    EXPECT_EQ(p.manifest.publishedAt.value_or("-"), "2025-01-02T03:04:05Z");
    EXPECT_EQ(p.manifest.notesUrl.value_or("-"), "https://pictavo.app/notes");
    // product_code is a signed key of this form but does not fill product, which belongs to the
    // product answer.
    EXPECT_TRUE(p.manifest.product.empty());

    // The built-in key did not sign it: the same answer is not trusted by default.
    const UpdateCheckPayload defaultKey = UpdateClient::evaluateResponse(exchange, kCurrent);
    EXPECT_TRUE(defaultKey.ok);
    EXPECT_FALSE(defaultKey.trusted);
}

TEST_F(AnswerShapes, ProductAnswerFillsItsFields)
{
    UpdateHttpExchange exchange;
    // Mixes fields that this shape takes over with a notes_url of the wrong type and two keys it
    // must leave alone. The status is not set, so the body is judged although no 200 is reported.
    exchange.body = "{\"product\":\"ptv\",\"channel\":\"beta\",\"version\":\"3.0\",\"url\":\"https://a/p\","
                    "\"filename\":\"p.zip\",\"release_json_url\":\"https://a/r.json\",\"published_at\":\"d\","
                    "\"notes_url\":5,\"sha256\":\"ignored\",\"key_id\":\"ignored\"}";
    const UpdateCheckPayload p = UpdateClient::evaluateResponse(exchange, kCurrent);
    EXPECT_EQ(p.manifest.product, "ptv");
    EXPECT_EQ(p.manifest.channel, "beta");
    EXPECT_EQ(p.manifest.filename, "p.zip");
    EXPECT_EQ(p.manifest.releaseJsonUrl, "https://a/r.json");
    EXPECT_EQ(p.manifest.publishedAt.value_or("-"), "d");
    // An optional field of the wrong type is dropped and the check goes on, unlike the flat
    // version given as a number, which ends it.
    EXPECT_FALSE(p.manifest.notesUrl.has_value());
    EXPECT_TRUE(p.manifest.sha256.empty());
    EXPECT_TRUE(p.keyId.empty());
}

TEST(AnswerTransport, FailuresBeforeJsonCarryTheExchangeDetails)
{
    UpdateHttpExchange failed;
    // A transfer error is decided before the body is looked at, and its text follows the common
    // prefix unchanged.
    failed.error = "HTTP GET returned status 404 | content_type=text/plain";
    failed.status = 404;
    EXPECT_EQ(UpdateClient::evaluateResponse(failed, kCurrent).message,
              "Update check failed: HTTP GET returned status 404 | content_type=text/plain");

    // No body and no error leaves nothing to report after the prefix. An empty body must therefore
    // stay apart from one of white space, which further down gets the non-JSON message with its
    // details.
    UpdateHttpExchange emptyOk;
    emptyOk.status = 204;
    EXPECT_EQ(UpdateClient::evaluateResponse(emptyOk, kCurrent).message, "Update check failed: ");

    UpdateHttpExchange html;
    html.status = 200;
    html.contentType = "text/html";
    html.effectiveUrl = "https://updates.pictavo.app/login";
    // The carriage return in this body is missing from the sample in the expected message, while
    // the line feed stays.
    html.body = "<html>\r\n<body>hi</body></html>";
    const UpdateCheckPayload p = UpdateClient::evaluateResponse(html, kCurrent);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(
        p.message,
        "Update check failed: server returned non-JSON response | http=200 | content_type=text/html"
        " | effective_url=https://updates.pictavo.app/login | sample=\"<html>\n<body>hi</body></html>\"");

    // Content type and address are not set here, so their segments are left out of the message.
    // The status segment is still written, with the default of 0.
    UpdateHttpExchange blank;
    blank.body = " \n ";
    EXPECT_EQ(UpdateClient::evaluateResponse(blank, kCurrent).message,
              "Update check failed: server returned non-JSON response | http=0 | sample=\" \n \"");
}

TEST(ResponseSample, KeepsAtMost512BytesWithoutCarriageReturns)
{
    EXPECT_EQ(UpdateClient::makeResponseSample("a\r\nb\r"), "a\nb");
    // Shows the order of the two steps. Cutting first keeps 511 x and the carriage return, 512
    // bytes, and removing the return leaves 511. Removing it first would let the line feed in and
    // give 512.
    const std::string longBody = std::string(511, 'x') + "\r\nyyyy";
    EXPECT_EQ(UpdateClient::makeResponseSample(longBody), std::string(511, 'x'));
    EXPECT_EQ(UpdateClient::makeResponseSample(std::string(600, 'z')).size(), 512u);
}

TEST(CanonicalText, BuildersSortCompactAndFilter)
{
    // Even an untouched manifest yields four keys, with empty texts and a zero size. notes_url and
    // published_at appear only once their optionals hold a value.
    UpdateManifestInfo info;
    EXPECT_EQ(UpdateClient::canonicalManifestFromFields(info),
              "{\"sha256\":\"\",\"size_bytes\":0,\"url\":\"\",\"version\":\"\"}");
    info.version = "1.2";
    info.url = "https://x/\"q\"";
    info.sizeBytes = -5;
    info.notesUrl = "n";
    info.publishedAt = "p";
    // product is not among the signed fields, so setting it must leave the text unchanged; one
    // extra key would break each signature made over this form.
    info.product = "not signed";
    EXPECT_EQ(UpdateClient::canonicalManifestFromFields(info),
              "{\"notes_url\":\"n\",\"published_at\":\"p\",\"sha256\":\"\",\"size_bytes\":-5,"
              "\"url\":\"https://x/\\\"q\\\"\",\"version\":\"1.2\"}");

    using nlohmann::json;
    // Both added keys are filtered out and the others sorted, which gives back exactly the text
    // that the signed rows above sign.
    EXPECT_EQ(
        UpdateClient::canonicalManifestFromJson(json::parse(JsonFormManifest(",\"url\":\"u\",\"x\":1"))),
        kJsonCanonical);
    // A listed key with an unsuitable type is left out without an error: size must be a whole
    // number and version a text, so only channel remains.
    EXPECT_EQ(UpdateClient::canonicalManifestFromJson(
                  json::parse("{\"size\":1.5,\"version\":2,\"channel\":\"c\"}")),
              "{\"channel\":\"c\"}");
    // This is 2^64 - 1, beyond the signed 64-bit range. Passing it through a signed integer would
    // write -1 and change the signed text.
    EXPECT_EQ(UpdateClient::canonicalManifestFromJson(json::parse("{\"size\":18446744073709551615}")),
              "{\"size\":18446744073709551615}");
    // A root that is not an object has no keys to pick from and gives an empty object instead of
    // an exception.
    EXPECT_EQ(UpdateClient::canonicalManifestFromJson(json::parse("[1]")), "{}");
    EXPECT_EQ(UpdateClient::canonicalManifestFromJson(json::parse("\"text\"")), "{}");
}

TEST(CanonicalText, JsonEscapeTouchesOnlyControlsQuoteAndBackslash)
{
    // The control characters are built with explicit lengths because a plain literal ends at its
    // first NUL and would test an empty text. The last row holds the limits: a slash, 0x7f and
    // UTF-8 bytes pass through unchanged, which the canonical texts with their plain slashes rely
    // on.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},      {std::string("\x01\x1f", 2), "\\u0001\\u001f"},
        {std::string(1, '\0'), "\\u0000"},      {"\"\\", "\\\"\\\\"},
        {"a/b\x7f\xc3\xa9", "a/b\x7f\xc3\xa9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UpdateClient::jsonEscape(in), out) << in;
}

TEST(Base64Url, PaddedUnpaddedAndBothAlphabetsAgree)
{
    struct Case {
        std::string text;
        std::string hex;
    };
    // `-_8` traced: the characters stand for 62, 63 and 60, in bits 111110 111111 111100. The
    // first 16 bits are fb ff and the last two are dropped. `+/8=` has the same values in the
    // standard alphabet.
    const std::vector<Case> cases = {
        {"", ""},           {"Zg", "66"},    {"Zg==", "66"},   {"Zm8", "666f"},  {"Zm8=", "666f"},
        {"Zm9v", "666f6f"}, {"-_8", "fbff"}, {"+/8=", "fbff"}, {"-_8=", "fbff"}, {"Zm9vYg", "666f6f62"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update_test::ToHex(UpdateClient::decodeBase64Url(c.text)), c.hex) << c.text;

    // Two kinds of bad input: a lone character after the last full group, which holds 6 bits and
    // cannot make a byte, and characters outside both alphabets, in the first group or a later
    // one.
    for (const std::string bad : {"Zm9vY", "Zm$v", "Z===", "Zm9v!A=="})
        EXPECT_THROW(
            {
                try {
                    UpdateClient::decodeBase64Url(bad);
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Base64 decode failed");
                    // Thrown again so that the outer EXPECT_THROW still sees the exception; the
                    // inner catch is there to compare the text.
                    throw;
                }
            },
            std::runtime_error)
            << bad;

    // A real signature round-trips in all four spellings.
    TestSigner signer;
    // The short samples above cannot stand for a whole signature, so 64 real bytes go through each
    // mix of alphabet and padding.
    const auto sig = signer.Sign("payload");
    for (bool urlSafe : {false, true})
        for (bool padded : {false, true})
            EXPECT_EQ(UpdateClient::decodeBase64Url(Base64(sig, urlSafe, padded)), sig);
}

// RFC 8032, section 7.1, tests 1 to 3.
struct Rfc8032Vector {
    const char* secret;
    const char* publicKey;
    // Hex like the other members: `72` is the single byte 0x72, not two characters.
    const char* message;
    const char* signature;
};
const Rfc8032Vector kRfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f"
     "0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2ea"
     "eb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e"
     "9716ed28dc027beceea1ec40a"},
};

// Signer and client take the message as a string while FromHex returns bytes. Copying by range
// keeps zero bytes, which a conversion through a C string would cut off.
std::string Bytes(const std::vector<unsigned char>& v)
{
    return std::string(v.begin(), v.end());
}

TEST(Ed25519, Rfc8032VectorsVerifyAndTamperingFails)
{
    for (const auto& v : kRfc8032) {
        SCOPED_TRACE(v.publicKey);
        // Building the signer from the published secret lets the test compare the derived key and
        // the signature before it relies on either.
        const TestSigner signer(FromHex(v.secret));
        // An ASSERT, since with a wrong key the checks below would fail for a reason that has
        // nothing to do with verification. It ends the whole test, so later vectors are not run.
        ASSERT_EQ(update_test::ToHex(signer.RawPublic()), v.publicKey);
        const std::string message = Bytes(FromHex(v.message));
        const auto signature = FromHex(v.signature);
        // Ed25519 uses no random value when signing, so the same key and message give the same
        // bytes and can be compared directly.
        ASSERT_EQ(update_test::ToHex(signer.Sign(message)), v.signature);

        // Through the client's own PEM loader, as the check does it.
        const EvpPkeyPtr key = UpdateClient::loadPublicKey(signer.PublicPem());
        EXPECT_TRUE(UpdateClient::verifyEd25519(key.get(), message, signature));
        EXPECT_FALSE(UpdateClient::verifyEd25519(key.get(), message + "x", signature));
        auto flipped = signature;
        // Changes one bit and keeps the length, so the refusal has to come from the mathematics
        // and not from a size check.
        flipped[10] ^= 0x01;
        EXPECT_FALSE(UpdateClient::verifyEd25519(key.get(), message, flipped));
        // 63 bytes instead of 64. A wrong length, like the empty signature below, must return
        // false and not throw, because it comes from the answer and is an ordinary failed
        // verification.
        EXPECT_FALSE(
            UpdateClient::verifyEd25519(key.get(), message, {signature.begin(), signature.end() - 1}));
        EXPECT_FALSE(UpdateClient::verifyEd25519(key.get(), message, {}));
    }
}

TEST(Ed25519, KeyLoading)
{
    const std::string& builtIn = UpdateClient::builtInPublicKeyPem();
    // The size of an Ed25519 public key in PEM form: 27 bytes of header line, 61 for the 60 base64
    // characters and their line feed, 25 of footer line.
    EXPECT_EQ(builtIn.size(), 113u);
    EXPECT_EQ(builtIn.find("PRIVATE"), std::string::npos);
    EXPECT_NE(UpdateClient::loadPublicKey().get(), nullptr);

    try {
        UpdateClient::loadPublicKey("-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n");
        // Reached only when nothing was thrown. Without it the test would pass for a loader that
        // accepts the broken text.
        ADD_FAILURE() << "a broken PEM loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PEM_read_bio_PUBKEY failed (bad embedded PEM?)");
    }

    // A key of another type is refused instead of being used with other rules.
    EVP_PKEY* x25519 = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    ASSERT_NE(x25519, nullptr);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, x25519);
    char* data = nullptr;
    // data points into the buffer owned by the BIO and has no terminating zero, so the returned
    // length is needed and the copy must be made before BIO_free.
    const long n = BIO_get_mem_data(bio, &data);
    const std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    EVP_PKEY_free(x25519);
    // This PEM is well formed and can be read as a public key, so the refusal has to come from
    // looking at the key type.
    EXPECT_THROW(UpdateClient::loadPublicKey(pem), std::runtime_error);

    // A missing key ends the check as a failure, not a crash.
    EXPECT_THROW(UpdateClient::verifyEd25519(nullptr, "m", std::vector<unsigned char>(64)),
                 std::runtime_error);
}

TEST(Versions, CompareAsTable)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"2.10.27", "2.10.28", -1},
        {"2.10.27", "2.11", -1},
        {"2.10.27", "2.10.27.0", 0},
        {"2.10.27", "2.9.99", 1},
        {"2.10.27", "2.10.27", 0},
        {"2.10.27", "v2.10.28", -1},
        {"2.10.27", "", 1},
        {"", "", 0},
        {"1..2", "1.0.2", 0},
        {"3.", "3", 0},
        {".5", "0.5", 0},
        {"10", "9", 1},
        {"2.10.27", "2.10.27-beta", -1},
        {"99999999999999", "1", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateClient::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(Versions, NumericTestAndParts)
{
    EXPECT_TRUE(UpdateClient::isNumericVersion("2.10.27"));
    // The test looks at characters only, digits and dots, so a lone dot passes; an empty text does
    // not.
    EXPECT_TRUE(UpdateClient::isNumericVersion("."));
    EXPECT_FALSE(UpdateClient::isNumericVersion(""));
    EXPECT_FALSE(UpdateClient::isNumericVersion("2.10.27 "));
    EXPECT_FALSE(UpdateClient::isNumericVersion("v2"));
    using V = std::vector<int>;
    EXPECT_EQ(UpdateClient::parseVersionParts("2.10.27"), (V{2, 10, 27}));
    EXPECT_EQ(UpdateClient::parseVersionParts("1..2"), (V{1, 0, 2}));
    EXPECT_EQ(UpdateClient::parseVersionParts(".5"), (V{0, 5}));
    // A dot at the end adds no part, while an empty part at the start or in the middle counts as
    // 0, as the two lines above show.
    EXPECT_EQ(UpdateClient::parseVersionParts("3."), (V{3}));
    // Digits are read up to the first other character, so `4a` gives 4, and a part without leading
    // digits gives 0.
    EXPECT_EQ(UpdateClient::parseVersionParts("4a.b"), (V{4, 0}));
}

TEST(UpdateUrl, IsTheLatestPathOnTheUpdateHost)
{
    EXPECT_EQ(UpdateCheckUrl(), "https://updates.pictavo.app/api/downloads/ptv/latest");
    // Tied to kCurrent by value: a new release number has to be changed here and there together.
    EXPECT_STREQ(kPictavoRunningVersion, "2.10.27");
}

// ---- what the user is told

UpdateCheckPayload Payload(bool ok, bool trusted, bool available, const std::string& version,
                           const std::string& url, const std::string& message = std::string())
{
    // Members without a parameter, such as failure and unsignedAnswer, keep their defaults; a test
    // that needs a failure sets it on the result.
    UpdateCheckPayload p;
    p.ok = ok;
    p.trusted = trusted;
    p.updateAvailable = available;
    p.manifest.version = version;
    p.manifest.url = url;
    p.message = message;
    return p;
}

TEST(Outcome, EachOutcomeGetsItsBox)
{
    // A null payload is a legal argument and gets the general error box, without a sentence about
    // the cause.
    const UpdateOutcomeMessage none = DescribeUpdateOutcome(nullptr, kCurrent);
    EXPECT_EQ(none.caption, "Check for Update");
    EXPECT_EQ(none.text, "Unable to check for updates right now.");
    EXPECT_EQ(none.icon, UpdateOutcomeIcon::Error);
    EXPECT_FALSE(none.askToOpenLink);

    // The technical reason stays out of the box; the user reads what happened.
    auto failed = Payload(false, false, false, "", "",
                          "Update check failed: HTTP GET failed: Couldn't resolve host name");
    // The sentence in the box is chosen by this value and not by parsing the message.
    failed.failure = UpdateFailure::NoConnection;
    const UpdateOutcomeMessage f = DescribeUpdateOutcome(&failed, kCurrent);
    EXPECT_EQ(f.text, "Unable to check for updates right now.\n\nNo connection to the update server. Check "
                      "that this computer is online, then try again.");
    EXPECT_EQ(f.icon, UpdateOutcomeIcon::Error);

    // Version and link would both qualify for an offer, but the signature did not match. The box
    // must neither name the version nor pass on the link.
    auto badSig = Payload(true, false, false, "9.9", "https://a/b",
                          "Update manifest signature verification failed (untrusted response).");
    badSig.failure = UpdateFailure::Unverified;
    const UpdateOutcomeMessage b = DescribeUpdateOutcome(&badSig, kCurrent);
    EXPECT_EQ(b.text, "Unable to check for updates right now.\n\n"
                      "The update server's answer could not be verified, so it was not used.");
    EXPECT_FALSE(b.askToOpenLink);
    EXPECT_TRUE(b.link.empty());

    const auto newer = Payload(true, true, true, "2.10.28", "https://dl.pictavo.app/x.zip");
    const UpdateOutcomeMessage n = DescribeUpdateOutcome(&newer, kCurrent);
    EXPECT_EQ(n.caption, "Update Available");
    EXPECT_EQ(n.text, "A newer version is available.\n\nCurrent version: 2.10.27\nLatest version: 2.10.28\n\n"
                      "Would you like to download the latest version now?");
    EXPECT_EQ(n.icon, UpdateOutcomeIcon::Information);
    EXPECT_TRUE(n.askToOpenLink);
    EXPECT_EQ(n.link, "https://dl.pictavo.app/x.zip");

    // A trusted answer with a link that is not https: still asked, but Yes opens nothing.
    for (const std::string url : {"", "http://dl.pictavo.app/x.zip", "file:///etc/passwd", "--help"}) {
        const auto p = Payload(true, true, true, "2.10.28", url);
        const UpdateOutcomeMessage m = DescribeUpdateOutcome(&p, kCurrent);
        // The question and the link are separate results, so whoever shows the box has to check
        // that link is not empty before opening it.
        EXPECT_TRUE(m.askToOpenLink) << url;
        EXPECT_TRUE(m.link.empty()) << url;
    }

    const auto same = Payload(true, true, false, "2.10.27", "https://a/b");
    const UpdateOutcomeMessage s = DescribeUpdateOutcome(&same, kCurrent);
    EXPECT_EQ(s.caption, "Check for Update");
    EXPECT_EQ(s.text, "You already have the latest version.");
    EXPECT_EQ(s.icon, UpdateOutcomeIcon::Information);
}

TEST(Outcome, UnsignedAnswersNameTheVersionButOfferNoLink)
{
    UpdateHttpExchange exchange;
    exchange.body = "{\"version\":\"2.10.28\",\"download_url\":\"https://evil.example/x.exe\"}";
    // The payload comes from the real judge and not from Payload(), so the test also covers that
    // the unsigned flags it sets are the ones the box text depends on.
    const UpdateCheckPayload p = UpdateClient::evaluateResponse(exchange, kCurrent);
    const UpdateOutcomeMessage m = DescribeUpdateOutcome(&p, kCurrent);
    EXPECT_EQ(m.caption, "Check for Update");
    EXPECT_EQ(m.icon, UpdateOutcomeIcon::Warning);
    EXPECT_EQ(m.text, "The update server names version 2.10.28 (current version: 2.10.27), but its answer "
                      "could not be verified.\n\nNo download link is opened from an unverified answer.");
    EXPECT_FALSE(m.askToOpenLink);
    EXPECT_TRUE(m.link.empty());

    // The product shape this time, naming the running version: the box still warns that the answer
    // is unverified, but its last sentence changes.
    exchange.body = "{\"product\":\"p\",\"channel\":\"c\",\"version\":\"2.10.27\",\"url\":\"https://a/b\"}";
    const UpdateCheckPayload same = UpdateClient::evaluateResponse(exchange, kCurrent);
    const UpdateOutcomeMessage sm = DescribeUpdateOutcome(&same, kCurrent);
    EXPECT_EQ(sm.text, "The update server names version 2.10.27 (current version: 2.10.27), but its answer "
                       "could not be verified.\n\nNo newer version is named.");
    EXPECT_FALSE(sm.askToOpenLink);
}

TEST(Outcome, OnlyHttpsLinksMayBeOpened)
{
    // The scheme is matched without regard to case and must start at the first character, so a
    // leading space or dash is refused. A host must follow the slashes, and a space or line feed
    // in the link rules it out.
    const std::pair<const char*, bool> cases[] = {
        {"https://dl.pictavo.app/x.zip", true},
        {"HTTPS://dl.pictavo.app/x", true},
        {"http://dl.pictavo.app/x.zip", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"javascript:alert(1)", false},
        {"file:///tmp/x", false},
        {"-https://a", false},
        {"", false},
        {" https://a", false},
    };
    for (const auto& [link, ok] : cases) EXPECT_EQ(IsOpenableDownloadLink(link), ok) << link;
}

} // namespace
