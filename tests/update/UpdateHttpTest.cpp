// The real HTTPS request against a TLS server this test runs on 127.0.0.1 with a
// certificate it makes itself.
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
    const Fetched f = Get(server.Url("/latest"), server.caFile());
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.body, SignedLatest(signer, "2.10.28")); // Ed25519 signatures are deterministic
    EXPECT_EQ(f.contentType, "application/json");
    EXPECT_EQ(f.effectiveUrl, server.Url("/latest"));
    EXPECT_EQ(f.sample, f.body);

    const Fetched moved = Get(server.Url("/moved"), server.caFile());
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.effectiveUrl, server.Url("/latest"));
}

TEST_F(HttpsExchange, FailuresSayWhy)
{
    const Fetched missing = Get(server.Url("/missing"), server.caFile());
    EXPECT_TRUE(missing.body.empty());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error,
              "HTTP GET returned status 404 | content_type=text/plain | sample=\"Not here\nat all\"");

    const Fetched closed =
        Get("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/latest", server.caFile());
    EXPECT_TRUE(closed.body.empty());
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.error.rfind("HTTP GET failed: Couldn't connect to server", 0), 0u) << closed.error;

    // Without the test's CA the certificate is not trusted.
    const Fetched untrusted = Get(server.Url("/latest"), std::string());
    EXPECT_TRUE(untrusted.body.empty());
    EXPECT_EQ(untrusted.error.rfind("HTTP GET failed: ", 0), 0u) << untrusted.error;

    // Neither the request nor a redirect may leave HTTPS.
    const Fetched downgrade = Get(server.Url("/to-plain-http"), server.caFile());
    EXPECT_TRUE(downgrade.body.empty());
    EXPECT_EQ(downgrade.error.rfind("HTTP GET failed: ", 0), 0u) << downgrade.error;
    const Fetched plain =
        Get("http://127.0.0.1:" + std::to_string(server.port()) + "/latest", server.caFile());
    EXPECT_EQ(plain.error.rfind("HTTP GET failed: Unsupported protocol", 0), 0u) << plain.error;

    // An answer over 1 MB, declared or only after decompression, is refused whole.
    for (const char* path : {"/huge", "/bomb"}) {
        const Fetched big = Get(server.Url(path), server.caFile());
        EXPECT_TRUE(big.body.empty()) << path;
        EXPECT_EQ(big.error, "HTTP GET failed: the answer is larger than 1048576 bytes") << path;
    }
    UpdateClientOptions options;
    options.caFile = server.caFile();
    const UpdateCheckPayload refused = UpdateClient::checkForUpdate(server.Url("/bomb"), kCurrent, options);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(
        DescribeUpdateOutcome(&refused, kCurrent).text.rfind("Unable to check for updates right now.", 0),
        0u);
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
    const UpdateCheckPayload builtIn = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_TRUE(builtIn.ok);
    EXPECT_FALSE(builtIn.trusted);
    EXPECT_FALSE(builtIn.updateAvailable);
}

} // namespace
