// "Check For Update" under a real toolkit: the button, its progress dialog, a second
// click while the check runs, and the box each outcome ends in.
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "support/MessageBoxExpect.h"
#include "frame/settings/SettingsController.h"
#include "update/UpdateClient.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateTypes.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using pictavo_test::CountingDialogHook;
using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;

/// Answers one message box and checks its caption, text and icon on the way.
class ExpectBox : public wxExpectModal<wxMessageDialog> {
public:
    ExpectBox(int answer, wxString caption, wxString text, long icon, bool textIsPrefix = false)
        : wxExpectModal<wxMessageDialog>(answer), caption_(caption), text_(text), icon_(icon),
          prefix_(textIsPrefix)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetCaption(), caption_);
        if (prefix_)
            EXPECT_TRUE(dlg->GetMessage().StartsWith(text_)) << dlg->GetMessage();
        else
            EXPECT_EQ(dlg->GetMessage(), text_);
        EXPECT_EQ(dlg->GetMessageDialogStyle() & wxICON_MASK, icon_);
        const bool yesNo = (dlg->GetMessageDialogStyle() & wxYES_NO) != 0;
        EXPECT_EQ(yesNo, m_id == wxID_YES || m_id == wxID_NO);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString caption_, text_;
    long icon_;
    bool prefix_;
};

UpdateCheckPayload Trusted(bool newer, const std::string& url)
{
    UpdateCheckPayload p;
    p.ok = true;
    p.trusted = true;
    p.updateAvailable = newer;
    p.manifest.version = newer ? "2.10.28" : "2.10.27";
    p.manifest.url = url;
    return p;
}

const wxString kNewerText =
    "A newer version is available.\n\nCurrent version: 2.10.27\nLatest version: 2.10.28\n\n"
    "Would you like to download the latest version now?";

class CheckForUpdateTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        pictavo_test::UseSettingsFoldersIn(docs);
        frame = pictavo_test::OpenMainWindow();
    }
    void TearDown() override { pictavo_test::DisposeWindow(frame); }
    void ClickCheckForUpdate() { pictavo_test::Press(frame->m_checkForUpdateButton); }
    /// Ends a check with this answer (nothing: the check failed in itself), as its job does.
    void Complete(std::optional<UpdateCheckPayload> answer)
    {
        frame->Parts().SettingsPage().FinishUpdateCheck(std::move(answer));
    }
};

TEST_F(CheckForUpdateTest, ButtonRunsOneCheckBehindAPulsingDialog)
{
    ASSERT_NE(frame->m_checkForUpdateButton, nullptr);
    EXPECT_EQ(frame->m_checkForUpdateButton->GetLabel(), "Check For Update");

    ClickCheckForUpdate();
    wxProgressDialog* dialog = frame->Parts().SettingsPage().UpdateCheckDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(frame->Parts().SettingsPage().UpdateCheckRunning());
    EXPECT_EQ(dialog->GetTitle(), "Check for Update");
    EXPECT_TRUE(frame->Parts().SettingsPage().UpdateCheckTimer().IsRunning());
    EXPECT_EQ(frame->Parts().SettingsPage().UpdateCheckTimer().GetInterval(), 120);
    // The shutdown counts it with the other work.
    EXPECT_GE(frame->Parts().Workers().TrackedWorkerCount(), 1u);

    // A second click while the check runs changes nothing.
    ClickCheckForUpdate();
    EXPECT_EQ(frame->Parts().SettingsPage().UpdateCheckDialog(), dialog);
    EXPECT_TRUE(frame->Parts().SettingsPage().UpdateCheckRunning());

    // No update server answers this test: the check ends as a failure (here the name does
    // not resolve; elsewhere the transport or the answer fails), told in words; the
    // transfer's own text is for the log.
    pictavo_test::SeenMessageBox said;
    auto ended = [&] { return !frame->Parts().SettingsPage().UpdateCheckRunning(); };
    wxTEST_DIALOG(ASSERT_TRUE(PumpUntil(ended, 40000)), pictavo_test::ExpectMessageBox(&said));
    EXPECT_EQ(said.caption, "Check for Update");
    EXPECT_EQ(said.style & wxICON_MASK, wxICON_ERROR);
    EXPECT_EQ(said.message.rfind("Unable to check for updates right now.", 0), 0u) << said.message;
    EXPECT_EQ(said.message.find("HTTP GET"), std::string::npos) << said.message;
    EXPECT_EQ(frame->Parts().SettingsPage().UpdateCheckDialog(), nullptr);
    EXPECT_FALSE(frame->Parts().SettingsPage().UpdateCheckTimer().IsRunning());

    // Idle again: the next click starts a new check, which ends the same way.
    ClickCheckForUpdate();
    EXPECT_NE(frame->Parts().SettingsPage().UpdateCheckDialog(), nullptr);
    EXPECT_TRUE(frame->Parts().SettingsPage().UpdateCheckRunning());
    wxTEST_DIALOG(ASSERT_TRUE(PumpUntil(ended, 40000)),
                  ExpectBox(wxID_OK, "Check for Update", "Unable to check for updates right now.",
                            wxICON_ERROR, true));
    EXPECT_EQ(frame->Parts().SettingsPage().UpdateCheckDialog(), nullptr);
}

TEST_F(CheckForUpdateTest, EachOutcomeShowsItsBox)
{
    // A check that failed in itself hands over nothing; the status line is left alone.
    frame->SetStatusText("before", 0);
    wxTEST_DIALOG(Complete(std::nullopt), ExpectBox(wxID_OK, "Check for Update",
                                            "Unable to check for updates right now.", wxICON_ERROR));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");

    UpdateCheckPayload failed;
    failed.ok = true;
    failed.failure = UpdateFailure::Unverified;
    failed.message = "Update check failed: missing signature";
    wxTEST_DIALOG(
        Complete(failed),
        ExpectBox(wxID_OK, "Check for Update",
                  "Unable to check for updates right now.\n\nThe update server's answer could not be "
                  "verified, so it was not used.",
                  wxICON_ERROR));

    UpdateCheckPayload unverified;
    unverified.ok = true;
    unverified.unsignedAnswer = true;
    unverified.unverifiedNewerVersion = true;
    unverified.manifest.version = "2.10.28";
    unverified.manifest.url = "https://evil.example/x";
    wxTEST_DIALOG(
        Complete(unverified),
        ExpectBox(wxID_OK, "Check for Update",
                  "The update server names version 2.10.28 (current version: 2.10.27), but its answer "
                  "could not be verified.\n\nNo download link is opened from an unverified answer.",
                  wxICON_WARNING));

    const UpdateCheckPayload same = Trusted(false, "https://dl.pictavo.app/x.zip");
    wxTEST_DIALOG(Complete(same), ExpectBox(wxID_OK, "Check for Update",
                                                 "You already have the latest version.", wxICON_INFORMATION));

    const UpdateCheckPayload newer = Trusted(true, "https://dl.pictavo.app/x.zip");
    wxTEST_DIALOG(Complete(newer),
                  ExpectBox(wxID_NO, "Update Available", kNewerText, wxICON_INFORMATION));

    // Yes on an empty or non-https link opens nothing and says so.
    for (const std::string link : {"", "http://dl.pictavo.app/x.zip"}) {
        const UpdateCheckPayload p = Trusted(true, link);
            wxTEST_DIALOG(
            Complete(p), ExpectBox(wxID_YES, "Update Available", kNewerText, wxICON_INFORMATION),
            ExpectBox(wxID_OK, "Update Available", "Failed to open the download link.", wxICON_ERROR));
    }
}

TEST_F(CheckForUpdateTest, YesHandsTheLinkToTheOpenerAsOneArgument)
{
    // A stand-in opener on PATH records the arguments it was given.
    pictavo_test::TempDir bin;
    const std::string record = bin.file("args.txt");
    const std::string opener = bin.file("xdg-open");
    pictavo_test::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + "'\n");
    chmod(opener.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);

    const std::string link = "https://dl.pictavo.app/ptv 2.10.28.zip;touch /tmp/x";
    const UpdateCheckPayload unsafe = Trusted(true, link);
    // White space makes it no plain https link: refused before any opener runs.
    wxTEST_DIALOG(Complete(unsafe),
                  ExpectBox(wxID_YES, "Update Available", kNewerText, wxICON_INFORMATION),
                  ExpectBox(wxID_OK, "Update Available", "Failed to open the download link.", wxICON_ERROR));

    const UpdateCheckPayload newer = Trusted(true, "https://dl.pictavo.app/ptv-2.10.28.zip?a=1&b=$(id)");
    wxTEST_DIALOG(Complete(newer),
                  ExpectBox(wxID_YES, "Update Available", kNewerText, wxICON_INFORMATION));
    EXPECT_TRUE(PumpUntil([&] { return !pictavo_test::ReadFile(record).empty(); }, 5000));
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(pictavo_test::ReadFile(record), "1\nhttps://dl.pictavo.app/ptv-2.10.28.zip?a=1&b=$(id)\n");
}

/// A local server that takes connections and says nothing, hanging up after holdMs:
/// with it as the HTTPS proxy, an update check stays busy for that long.
class SilentServer {
public:
    explicit SilentServer(int holdMs) : holdMs_(holdMs)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentServer()
    {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    int accepted() const { return accepted_; }

private:
    void Serve()
    {
        std::vector<std::thread> held;
        while (!stop_) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) break;
            ++accepted_;
            held.emplace_back([this, client] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs_);
                while (!stop_ && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                close(client);
            });
        }
        for (auto& t : held) t.join();
    }
    int holdMs_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

TEST_F(CheckForUpdateTest, ClosingOrDestroyingTheWindowDuringACheckNeitherCrashesNorHangs)
{
    SilentServer server(1500);
    const std::string proxy = "http://127.0.0.1:" + std::to_string(server.port());
    setenv("https_proxy", proxy.c_str(), 1);
    setenv("HTTPS_PROXY", proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    CountingDialogHook boxes;

    // Destroy (no close procedure) and Close (the user's close) both meet a check in flight.
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "Close" : "Destroy");
        const int acceptedBefore = server.accepted();
        ClickCheckForUpdate();
        ASSERT_NE(frame->Parts().SettingsPage().UpdateCheckDialog(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return server.accepted() > acceptedBefore; }, 10000));
        PumpFor(300); // a few pulses of the dialog
        ASSERT_TRUE(frame->Parts().SettingsPage().UpdateCheckRunning());

        wxWeakRef<PictavoBaseFrame> window(frame);
        wxWeakRef<wxProgressDialog> dialog(frame->Parts().SettingsPage().UpdateCheckDialog());
        const auto start = std::chrono::steady_clock::now();
        if (viaClose)
            frame->Close();
        else
            frame->Destroy();
        EXPECT_TRUE(PumpUntil([&] { return !window && !dialog; }, 20000));
        const auto took = std::chrono::steady_clock::now() - start;
        // The check gives up when the server hangs up; closing waits for no more than that.
        EXPECT_LT(took, std::chrono::seconds(5));
        PumpFor(100);
        EXPECT_EQ(boxes.shown, 0) << "no outcome box for a window that is gone";
        // The loop the pump yields in outlives the dialog: a dialog that had made
        // its own loop would have deleted it, from inside that loop's yield.
        EXPECT_NE(wxEventLoopBase::GetActive(), nullptr);

        frame = pictavo_test::OpenMainWindow(); // for the next round and TearDown
    }
    unsetenv("https_proxy");
    unsetenv("HTTPS_PROXY");
}

} // namespace
