// "Scan Music" and "Update Music" on the real main window: their refusals in order, a real
// audio scan started, run and completed into the audio library, and the export's name lookup
// reading the library anew afterwards.
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/StandInPlayback.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/testing.h>

#include <filesystem>
#include <string>

using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

class MusicScanTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        pictavo_test::UseSettingsFoldersIn(docs);
        frame = pictavo_test::OpenMainWindow();
        DatabaseManager::getInstance()->setDatabaseFolder(frame->Parts().Prefs().databaseFolder);
    }
    void TearDown() override
    {
        frame->Parts().Playback().Stop(false);
        pictavo_test::DisposeWindow(frame);
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    void Click(bool scanMusic)
    {
        pictavo_test::Press(scanMusic ? frame->m_scanMusicButton : frame->m_updateMusicButton);
    }
    /// Runs the event loop until the window has handled the audio scan's completion.
    bool AwaitCompletion(SeenMessageBox& done)
    {
        bool finished = false;
        wxTEST_DIALOG(finished = pictavo_test::PumpUntil(
                          [&] { return !frame->Parts().AudioLibrary().AudioScanRunning(); }, 20000),
                      ExpectMessageBox(&done));
        return finished;
    }
};

} // namespace

TEST_F(MusicScanTest, RefusalsComeInOrderAndChangeNothing)
{
    // The settings always name a music folder (an empty one takes start-up's); it can still
    // be gone by the time a scan is asked for.
    const std::string missing = frame->Parts().Prefs().audioSourceFolder;
    const struct {
        const char* name;
        bool scanMusic;
        bool playing;
        std::string folder;
        const char* caption;
        std::string text;
    } cases[] = {
        {"playing, scan", true, true, "", "Scan", "Stop audio playback before starting a scan."},
        {"playing, update", false, true, "", "Scan", "Stop audio playback before starting a scan."},
        {"missing folder, scan", true, false, missing, "Audio Scan",
         "The configured Audio Source folder does not exist or is not a directory:\n\n" + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.playing)
            ASSERT_TRUE(pictavo_test::StartStandInPlayback(*frame, docs.file("tone.wav")));
        else
            frame->Parts().Playback().Stop(false);
        if (!c.folder.empty()) std::filesystem::remove_all(c.folder);
        SeenMessageBox seen;
        wxTEST_DIALOG(Click(c.scanMusic), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.message, c.text);
        EXPECT_FALSE(frame->Parts().AudioLibrary().AudioScanRunning());
    }
}

TEST_F(MusicScanTest, ScanMusicFillsTheLibraryAndTheNameLookupSeesIt)
{
    const std::string music = docs.file("audio");
    const std::string song = music + "/Some Band/Their Album/CD 1/01 Opening.wav";
    ASSERT_TRUE(pictavo_test::WriteWav(song, pictavo_test::WavFile{}));
    ASSERT_EQ(frame->Parts().Prefs().audioSourceFolder, music);
    std::string artist, title;
    EXPECT_FALSE(LookupLibraryArtistTitle(song, artist, title)); // the lookup caches the empty library

    SeenMessageBox started;
    wxTEST_DIALOG(Click(true), ExpectMessageBox(&started));
    EXPECT_EQ(started.caption, "Info");
    EXPECT_EQ(started.message, "Audio scan started for the configured folder:\n\n" + music);

    // A second start while the first is held is refused.
    SeenMessageBox refused;
    if (frame->Parts().AudioLibrary().AudioScanRunning()) {
        wxTEST_DIALOG(Click(false), ExpectMessageBox(&refused));
        EXPECT_EQ(refused.caption, "Update Music");
        EXPECT_EQ(refused.message, "Audio scan already running.");
    }

    SeenMessageBox done;
    ASSERT_TRUE(AwaitCompletion(done));
    EXPECT_EQ(done.caption, "Audio Scan");
    EXPECT_EQ(done.message.rfind("Audio scan complete.\n\nStored: 1\nAlready in the library: 0\nSkipped: 0\n"
                                 "Errors: 0\n\nElapsed Time: ",
                                 0),
              0u)
        << done.message;
    const auto rows = DatabaseManager::getInstance()->getAllAudio();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].album, "Their Album - CD 1");
    EXPECT_NEAR(rows[0].duration, 1.0, 1e-9);
    EXPECT_TRUE(LookupLibraryArtistTitle(song, artist, title));
    EXPECT_EQ(artist, "Some Band");
    EXPECT_EQ(title, "01 Opening");
}

TEST_F(MusicScanTest, UpdateMusicStartsEvenForAMissingFolderAndReportsInTheStatusBar)
{
    std::filesystem::remove_all(frame->Parts().Prefs().audioSourceFolder);
    Click(false);
    EXPECT_EQ(Status(), "Audio update scan started...");
    SeenMessageBox done;
    ASSERT_TRUE(AwaitCompletion(done));
    EXPECT_EQ(done.caption, "Audio Scan");
    // The scan found no folder to read: it says so instead of "complete".
    EXPECT_EQ(Status().rfind("Audio scan failed: the music folder could not be read", 0), 0u) << Status();
    EXPECT_EQ(done.message.rfind(Status() + "\n\nElapsed Time: ", 0), 0u) << done.message;
}
