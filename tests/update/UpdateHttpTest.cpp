// The real HTTPS request against a TLS server this test runs on 127.0.0.1 with a
// certificate it makes itself.
#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "support/LocalHttpsServer.h"
#include "support/TestEnv.h"
#include "update/UpdateClient.h"
#include "update/UpdateOutcome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace update_test;

TEST_F(HttpsExchange, JsonAnswerIsReturnedWithItsDetails)
{
    // The server's certificate is made by the test, so the request succeeds only because its CA
    // file is passed along; FailuresSayWhy makes the same request without it.
    const Fetched f = Get(server.Url("/latest"), server.caFile());
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.body, SignedLatest(signer, "2.10.28")); // Ed25519 signatures are deterministic
    EXPECT_EQ(f.contentType, "application/json");
    EXPECT_EQ(f.effectiveUrl, server.Url("/latest"));
    // The sample equals the body because this answer is under 512 bytes and has no carriage
    // return; a longer test answer would break this line.
    EXPECT_EQ(f.sample, f.body);

    // The redirect is followed: the status is that of the final answer, and effectiveUrl names the
    // target instead of the address asked for.
    const Fetched moved = Get(server.Url("/moved"), server.caFile());
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.effectiveUrl, server.Url("/latest"));
}

TEST_F(HttpsExchange, FailuresSayWhy)
{
    const Fetched missing = Get(server.Url("/missing"), server.caFile());
    // The text of an error page is not handed on as a body, so it cannot be judged as an answer;
    // it survives only as the sample in the error.
    EXPECT_TRUE(missing.body.empty());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error,
              "HTTP GET returned status 404 | content_type=text/plain | sample=\"Not here\nat all\"");

    const Fetched closed =
        Get("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/latest", server.caFile());
    EXPECT_TRUE(closed.body.empty());
    // 0 means that no HTTP answer arrived, which sets a failed connection apart from an error
    // status such as 404.
    EXPECT_EQ(closed.status, 0);
    // rfind with position 0 matches only at the very start, so this is a test for a prefix. The
    // transfer library adds details after it that differ between systems.
    EXPECT_EQ(closed.error.rfind("HTTP GET failed: Couldn't connect to server", 0), 0u) << closed.error;

    // Without the test's CA the certificate is not trusted.
    const Fetched untrusted = Get(server.Url("/latest"), std::string());
    EXPECT_TRUE(untrusted.body.empty());
    EXPECT_EQ(untrusted.error.rfind("HTTP GET failed: ", 0), 0u) << untrusted.error;

    // Neither the request nor a redirect may leave HTTPS.
    const Fetched downgrade = Get(server.Url("/to-plain-http"), server.caFile());
    EXPECT_TRUE(downgrade.body.empty());
    EXPECT_EQ(downgrade.error.rfind("HTTP GET failed: ", 0), 0u) << downgrade.error;
    // The port is the one the server listens on, so the refusal comes from the scheme and not from
    // a missing listener.
    const Fetched plain =
        Get("http://127.0.0.1:" + std::to_string(server.port()) + "/latest", server.caFile());
    EXPECT_EQ(plain.error.rfind("HTTP GET failed: Unsupported protocol", 0), 0u) << plain.error;

    // An answer over 1 MB, declared or only after decompression, is refused whole.
    for (const char* path : {"/huge", "/bomb"}) {
        const Fetched big = Get(server.Url(path), server.caFile());
        EXPECT_TRUE(big.body.empty()) << path;
        EXPECT_EQ(big.error, "HTTP GET failed: the answer is larger than 1048576 bytes") << path;
    }
    // The same refusal through the whole check. No public key is set, because the check ends
    // before a signature is looked at.
    UpdateClientOptions options;
    options.caFile = server.caFile();
    const UpdateCheckPayload refused = UpdateClient::checkForUpdate(server.Url("/bomb"), kCurrent, options);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(
        DescribeUpdateOutcome(&refused, kCurrent).text.rfind("Unable to check for updates right now.", 0),
        0u);
}

TEST_F(HttpsExchange, EveryFailureIsToldInPlainWordsAndLoggedWithItsReason)
{
    pictavo_test::TempDir logs;
    // Must come before the first check, since the warnings are read back from the log file in this
    // directory.
    LoggerUtils::Init(logs.path());
    const std::string closed = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/latest";
    const struct {
        const char* name;
        std::string url;
        // When false, caFile stays unset and the test certificate is refused.
        bool useTestCa;
        // When false, publicKeyPem stays empty, the built-in key is used, and a well-formed answer
        // ends as Unverified.
        bool useTestKey;
        UpdateFailure failure;
        const char* words;  ///< what the box says after its first sentence
        const char* logged; ///< the technical reason app.log keeps
    } cases[] = {
        {"no server", closed, true, true, UpdateFailure::NoConnection, "No connection to the update server.",
         "HTTP GET failed: Couldn't connect to server"},
        {"certificate not trusted", server.Url("/latest"), false, true, UpdateFailure::InsecureConnection,
         "could not be reached over a secure connection", "HTTP GET failed: "},
        {"redirect to plain http", server.Url("/to-plain-http"), true, true,
         UpdateFailure::InsecureConnection, "could not be reached over a secure connection",
         "HTTP GET failed: "},
        {"error status", server.Url("/missing"), true, true, UpdateFailure::ServerRefused,
         "could not answer just now", "HTTP GET returned status 404"},
        {"web page", server.Url("/page"), true, true, UpdateFailure::UnreadableAnswer,
         "answer could not be read", "server returned non-JSON response | http=200"},
        {"too large", server.Url("/bomb"), true, true, UpdateFailure::UnreadableAnswer,
         "answer could not be read", "the answer is larger than 1048576 bytes"},
        {"signed by another key", server.Url("/latest"), true, false, UpdateFailure::Unverified,
         "answer could not be verified", "signature verification failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a CA file or key from the row before cannot turn an expected
        // failure into a success.
        UpdateClientOptions options;
        if (c.useTestCa) options.caFile = server.caFile();
        if (c.useTestKey) options.publicKeyPem = signer.PublicPem();
        const UpdateCheckPayload payload = UpdateClient::checkForUpdate(c.url, kCurrent, options);
        EXPECT_EQ(payload.failure, c.failure);
        const UpdateOutcomeMessage box = DescribeUpdateOutcome(&payload, kCurrent);
        EXPECT_EQ(box.text.rfind("Unable to check for updates right now.\n\n", 0), 0u) << box.text;
        EXPECT_NE(box.text.find(c.words), std::string::npos) << box.text;
        // None of the transfer's or the answer's jargon reaches the box.
        for (const char* jargon : {"HTTP", "http", "|", "curl", "JSON", "effective_url"})
            EXPECT_EQ(box.text.find(jargon), std::string::npos) << jargon << " in " << box.text;
        const std::string log = pictavo_test::ReadFile(LoggerUtils::GetLogFilePath());
        // The message may hold line feeds, as the sample of the 404 answer does, and the log
        // stores it escaped on one line. The expected text must go through the same escaping to be
        // found.
        EXPECT_NE(log.find("] WARNING: UpdateClient: " + EscapeLogLineText(payload.message)), std::string::npos) << log;
        // Together with the check above this ties the reason to the log: the reason is in the
        // message, and the message is in the file.
        EXPECT_NE(payload.message.find(c.logged), std::string::npos) << payload.message;
    }
    // A trusted answer is no failure and leaves no warning.
    UpdateClientOptions options;
    options.caFile = server.caFile();
    options.publicKeyPem = signer.PublicPem();
    // The file already holds the warnings of the rows above, so the test compares its whole
    // content before and after instead of expecting it to be empty.
    const std::string before = pictavo_test::ReadFile(LoggerUtils::GetLogFilePath());
    const UpdateCheckPayload latest = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_EQ(latest.failure, UpdateFailure::None);
    EXPECT_EQ(pictavo_test::ReadFile(LoggerUtils::GetLogFilePath()), before);
}

TEST_F(HttpsExchange, WholeCheckAgainstTheServer)
{
    UpdateClientOptions options;
    options.publicKeyPem = signer.PublicPem();
    options.caFile = server.caFile();

    const UpdateCheckPayload latest = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_TRUE(latest.ok);
    EXPECT_TRUE(latest.trusted);
    EXPECT_TRUE(latest.updateAvailable);
    EXPECT_EQ(latest.message, "Update available: 2.10.27 -> 2.10.28");
    EXPECT_EQ(latest.manifest.url, "https://dl.pictavo.app/ptv.zip");

    // The transfer itself succeeds with status 200, so this failure comes from judging the body.
    // The expected text is put together at run time because the address contains the port of the
    // test server.
    const UpdateCheckPayload page = UpdateClient::checkForUpdate(server.Url("/page"), kCurrent, options);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.message,
              "Update check failed: server returned non-JSON response | http=200 | content_type=text/html; "
              "charset=utf-8 | effective_url=" +
                  server.Url("/page") +
                  " | sample=\"<!DOCTYPE html>\n<html><body>Maintenance</body></html>\"");

    const UpdateCheckPayload missing =
        UpdateClient::checkForUpdate(server.Url("/missing"), kCurrent, options);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message,
              "Update check failed: HTTP GET returned status 404 | content_type=text/plain | "
              "sample=\"Not here\nat all\"");

    // The built-in key did not sign the test's answer.
    options.publicKeyPem.clear();
    // The CA file is still set, so the connection works and only the signature fails. The version
    // named is newer, yet updateAvailable must stay false without a matching signature.
    const UpdateCheckPayload builtIn = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_TRUE(builtIn.ok);
    EXPECT_FALSE(builtIn.trusted);
    EXPECT_FALSE(builtIn.updateAvailable);
}

} // namespace
