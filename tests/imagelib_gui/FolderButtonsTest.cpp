// The buttons that open a folder in the file manager, pressed on the real window with a
// stand-in for the desktop's opener: the window says a folder was opened only when the
// opener took it, and says it failed (with the opener's reason in app.log) when it did not.
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "support/ImageLibraryFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

// Puts a folder of its own at the front of PATH, so that the xdg-open the window starts is the
// script Opener wrote there. PATH belongs to the whole process, so it is put back before the
// window is taken down and later tests find it as it was.
class FolderButtonsTest : public pictavo_test::ImageLibraryWindowFixture {
protected:
    void SetUp() override
    {
        ImageLibraryWindowFixture::SetUp();
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.path() + ":" + oldPath_).c_str(), 1);
        // The test reads app.log back to check the reason, so logging is pointed at a folder of
        // its own.
        LoggerUtils::Init(logs.path());
    }
    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        ImageLibraryWindowFixture::TearDown();
    }
    /// The stand-in opener: exit 0, or exit 3 saying what xdg-open says without a handler.
    void Opener(bool works)
    {
        // The same file is rewritten on each call, so one test can switch the opener from failing
        // to working. The exit status and the line on stderr are what the test later looks for in
        // the logged reason.
        pictavo_test::WriteFile(
            bin.file("xdg-open"),
            works ? "#!/bin/sh\nexit 0\n"
                  : "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                    "exit 3\n");
        // A freshly written file is not executable, and without this it could not be started as a
        // program.
        fs::permissions(bin.file("xdg-open"), fs::perms::owner_all);
    }
    static void Press(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // The opener's result does not come back from the click itself: events must be pumped until
    // the frame reports nothing pending. A false answer means the wait ran out.
    bool VerdictIn()
    {
        return pictavo_test::PumpUntil([&] { return !frame->FolderOpenPending(); });
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    pictavo_test::TempDir bin;
    pictavo_test::TempDir logs;
    std::string oldPath_;
};

} // namespace

// Presses four buttons twice each, first with an opener that fails and then with one that works.
// Libraries and folders are set up beforehand, because the table takes the expected folder of each
// button when it is built.
TEST_F(FolderButtonsTest, AFolderIsSaidOpenedOnlyWhenTheOpenerTookIt)
{
    const std::string pictures = docs.file("Pictures/Trips");
    fs::create_directories(pictures);
    pictavo_test::RegisterImageLibrary(dbm, "Trips", pictures);
    ASSERT_TRUE(frame->Parts().Image().SelectLibrary("Trips").ok);
    const std::string music = docs.file("music");
    fs::create_directories(music);
    ASSERT_TRUE(frame->Parts().PrefsSession().SetAudioSourceFolder(music).ok);

    const struct {
        const char* name;
        wxButton* button;
        std::string folder;
        const char* opened; ///< the status once opened ("": the status is left alone)
        const char* failedBox;
        const char* logged;
    } cases[] = {
        {"library folder", frame->m_openLibraryFolderButton, pictures, "Opened library folder: ",
         "Failed to open the library folder.", "Failed to open the library folder: "},
        {"audio source folder", frame->m_openAudioSourceFolderButton, music,
         "Opened audio source folder: ", "Failed to open the audio source folder.",
         "Failed to open the audio source folder: "},
        {"audio work folder", frame->m_openAudioWorkFolderButton, frame->Parts().Prefs().audioDestinationFolder, "",
         "Failed to open audio destination folder.", "Failed to open the audio destination folder: "},
        {"image work folder", frame->m_openImageWorkFolderButton, frame->Parts().Prefs().imageDestinationFolder,
         "Opened image destination folder: ", "Failed to open the image destination folder.",
         "Failed to open the image destination folder: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opener(false);
        // A known text, so that a status left alone can be told from one that was written again.
        frame->SetStatusText("before", 0);
        SeenMessageBox failed;
        // Waiting belongs inside the macro along with the press, since the failure box appears
        // while events are being pumped. Outside it there would be nobody to answer the box.
        wxTEST_DIALOG(
            {
                Press(c.button);
                ASSERT_TRUE(VerdictIn());
            },
            ExpectMessageBox(&failed));
        EXPECT_EQ(failed.message, c.failedBox);
        EXPECT_TRUE(failed.style & wxICON_ERROR);
        EXPECT_EQ(Status(), "before"); // nothing was opened, so nothing says it was
        const std::string log = pictavo_test::ReadFile(LoggerUtils::GetLogFilePath());
        // The expected entry joins the handler's own text, the folder, the exit status and the
        // script's stderr line. The folder shows up twice, the second time as the $1 the script
        // was given, which proves that the right path reached the opener.
        EXPECT_NE(
            log.find(std::string(c.logged) + c.folder +
                     " | reason=xdg-open ended with status 3: xdg-open: no method available for opening '" +
                     c.folder + "'"),
            std::string::npos)
            << log;

        Opener(true);
        // Success must stay silent, so this hook records the boxes instead of expecting one. It
        // ends with the loop's body, before the next button needs its own dialog expectation.
        pictavo_test::RecordingDialogHook boxes;
        Press(c.button);
        ASSERT_TRUE(VerdictIn());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        // A first character of zero marks a button that reports no success. For the audio work
        // folder the status therefore has to be "before" still.
        EXPECT_EQ(Status(), *c.opened ? c.opened + c.folder : std::string("before"));
    }
}
