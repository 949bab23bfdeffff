// An update check run as the window runs it, as a background job, against a TLS server
// this test runs on 127.0.0.1: its answer reaches the window's thread once.
#include "gui/BackgroundResult.h"
#include "support/LocalHttpsServer.h"
#include "update/UpdateClient.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace update_test;

TEST_F(HttpsExchange, ACheckRunAsAJobHandsItsAnswerOverOnce)
{
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    UpdateClientOptions options;
    options.publicKeyPem = signer.PublicPem();
    options.caFile = server.caFile();

    int delivered = 0;
    std::optional<UpdateCheckPayload> answer;
    const std::thread::id windowThread = std::this_thread::get_id();
    bool onWindowThread = false;
    BackgroundResult<UpdateCheckPayload> check;
    ASSERT_TRUE(check.Start([url = server.Url("/latest"),
                             options] { return UpdateClient::checkForUpdate(url, kCurrent, options); },
                            [&](std::optional<UpdateCheckPayload> payload) {
                                ++delivered;
                                onWindowThread = std::this_thread::get_id() == windowThread;
                                answer = std::move(payload);
                            }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The window's loop hands over what was queued to its handlers; here the test does.
    while (delivered == 0 && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        if (delivered == 0) wxMilliSleep(2);
    }
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(onWindowThread);
    EXPECT_FALSE(check.Running());
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->trusted);
    EXPECT_TRUE(answer->updateAvailable);
    EXPECT_EQ(answer->manifest.version, "2.10.28");
}

} // namespace
