// The audio page's destructive commands on the real window and a real audio library:
// deleting songs to the trash, emptying it, a delete stopped with Cancel Scan, deleting the
// library (Yes, No, Cancel), the refusal while another delete runs, and the '&' fixer
// through its wizard.
#include "AudioLibraryWindowFixture.h"
#include "audio/AudioFilenameFix.h"
#include "audio/UsedSongs.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/FixAudioFilenamesWizard.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/wizard.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using pictavo_test::PumpUntil;

/// Ends a wizard as Finish (wxID_OK) or Cancel would.
class ExpectWizard : public wxExpectModalBase<wxWizard, ExpectWizard> {
public:
    explicit ExpectWizard(int id) : id_(id) {}

protected:
    int OnInvoked(wxWizard*) const override { return id_; }

private:
    int id_;
};

class AudioTrashWindowTest : public pictavo_test::AudioLibraryWindowTest {
protected:
    /// Shows the stored songs in the songs view, one row each.
    void ShowSongs()
    {
        frame->Parts().Audio().LoadAllAudioFromDB();
        frame->Parts().Audio().Browser().ShowView(AudioViewMode::Songs);
        frame->Parts().Audio().ShowAvailableList(false);
    }
    /// The songs behind the rows of the available list, row by row.
    std::vector<AudioTrack> ShownSongs() const
    {
        std::vector<AudioTrack> songs;
        for (unsigned r = 0; r < frame->m_availableAudioList->GetCount(); ++r)
            songs.push_back(*frame->Parts().Audio().Browser().SongAt(static_cast<int>(r)));
        return songs;
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    wxCommandEvent click{wxEVT_BUTTON};
};

TEST_F(AudioTrashWindowTest, SelectedSongsGoToTheTrashAndEmptyTrashPurgesThem)
{
    AddSong("a.mp3");
    AddSong("b.mp3");
    AddSong("c.mp3");
    ShowSongs();
    frame->Parts().Generated().Replace(ShownSongs()); // all three waiting to be copied
    frame->m_availableAudioList->SetSelection(0);
    frame->m_availableAudioList->SetSelection(2);
    frame->Parts().AudioLibrary().DeleteSelectedAudio();
    EXPECT_TRUE(frame->Parts().Prefs().hasAudioTrash);
    EXPECT_EQ(frame->m_emptyAudioTrashButton->GetBackgroundColour(), wxColour(255, 255, 0));

    // A second delete while the first one is held is refused.
    pictavo_test::SeenMessageBox refused;
    wxTEST_DIALOG(pictavo_test::Press(frame->m_emptyAudioTrashButton),
                  pictavo_test::ExpectMessageBox(&refused));
    EXPECT_EQ(refused.message.rfind("Cannot empty the audio trash while an audio delete is running.", 0), 0u)
        << refused.message;

    pictavo_test::SeenMessageBox done;
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !frame->Parts().AudioLibrary().DeleteRunning(); })),
                  pictavo_test::ExpectMessageBox(&done));
    EXPECT_EQ(done.message.rfind("Audio delete operation complete.", 0), 0u) << done.message;
    // The trashed songs are gone from the page at once, not only after Empty Trash.
    const auto names = [](const std::vector<AudioTrack>& tracks) {
        std::vector<std::string> out;
        for (const AudioTrack& t : tracks) out.push_back(t.fileName);
        return out;
    };
    EXPECT_EQ(names(frame->Parts().Generated().Songs()), std::vector<std::string>{"b.mp3"});
    EXPECT_EQ(frame->m_generatedAudioList->GetCount(), 1u);
    EXPECT_EQ(names(frame->Parts().Audio().Browser().Library()), std::vector<std::string>{"b.mp3"});
    EXPECT_EQ(names(ShownSongs()), std::vector<std::string>{"b.mp3"});

    pictavo_test::SeenMessageBox emptied;
    wxTEST_DIALOG(pictavo_test::Press(frame->m_emptyAudioTrashButton),
                  pictavo_test::ExpectMessageBox(&emptied));
    EXPECT_EQ(emptied.message, "Audio trash emptied.\nRemoved 2 item(s).");
    EXPECT_FALSE(frame->Parts().Prefs().hasAudioTrash);
    EXPECT_EQ(db->getAllAudioWithGenres(-1).size(), 1u);
}

TEST_F(AudioTrashWindowTest, AnArtistRowTakesOnlyTheSongsShownBehindIt)
{
    AddSong("a.mp3");
    AddSong("b.mp3");
    AddSong("c.mp3"); // all three by "Artist"
    int rock = 0;
    ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
    std::vector<int> tagged;
    for (const AudioTrackRow& row : db->getAllAudioWithGenres(-1))
        if (row.fileName != "b.mp3") tagged.push_back(row.id);
    ASSERT_TRUE(db->addGenreToTracks(tagged, rock));
    // The artists view of the genre Rock: one row standing for a.mp3 and c.mp3.
    frame->Parts().Audio().Browser().SetLibrary(
        TracksFromRows(db->getAllAudioWithGenres(rock), GenreListRule::Genre));
    frame->Parts().Audio().Browser().ShowView(AudioViewMode::Artists);
    frame->Parts().Audio().ShowAvailableList(false);
    ASSERT_EQ(frame->m_availableAudioList->GetCount(), 1u);
    frame->m_availableAudioList->SetSelection(0);
    frame->Parts().AudioLibrary().DeleteSelectedAudio();
    pictavo_test::SeenMessageBox done;
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !frame->Parts().AudioLibrary().DeleteRunning(); })),
                  pictavo_test::ExpectMessageBox(&done));
    std::vector<std::string> trashed;
    for (const AudioTrackRow& row : db->getAllAudioWithGenres(-1))
        if (row.deleted) trashed.push_back(row.fileName);
    std::sort(trashed.begin(), trashed.end());
    EXPECT_EQ(trashed, (std::vector<std::string>{"a.mp3", "c.mp3"})); // b.mp3 of no genre stays
}

TEST_F(AudioTrashWindowTest, DeleteAudioDatabaseAnsweredCancelNoAndYes)
{
    AddSong("a.mp3");
    const fs::path file = fs::u8path(db->getAudioDbPath());
    const fs::path cache = fs::u8path(db->getGenreCachePath());

    wxTEST_DIALOG(pictavo_test::Press(frame->m_deleteAudioDbButton),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL).Describe("Delete Audio Database"));
    EXPECT_TRUE(fs::exists(file));

    // No: a full delete, and the genre cache goes with it.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_deleteAudioDbButton),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Describe("Delete Audio Database"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().Store().SaveFrozen());
    EXPECT_EQ(Status(), "Audio database deleted. Waiting for rescan to reconcile Used Songs.");

    // Yes: the cache is refreshed first and kept for the next scan.
    db->initAudioDB();
    AddSong("b.mp3");
    pictavo_test::SeenMessageBox report;
    wxTEST_DIALOG(pictavo_test::Press(frame->m_deleteAudioDbButton),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Delete Audio Database"),
                  pictavo_test::ExpectMessageBox(&report));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(cache));
    EXPECT_EQ(report.message.rfind("Audio database deleted.\n\nGenre recovery cache refresh: OK", 0), 0u)
        << report.message;

    // Both waits are on disk: a restart before the rescan still restores and reconciles.
    EXPECT_TRUE(db->isGenreRestorePending());
    EXPECT_TRUE(fs::exists(fs::u8path(UsedSongsHoldFilePath())));
    pictavo_test::DisposeWindow(frame);
    frame = pictavo_test::OpenMainWindow();
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().Store().ReconcilePending());
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().Store().SaveFrozen());
    std::error_code ec;
    fs::remove(fs::u8path(UsedSongsHoldFilePath()), ec); // later tests start without a hold
}

TEST_F(AudioTrashWindowTest, DeleteAudioDatabaseLeavesTheExportNoStaleSongNames)
{
    const std::string song = AddSong("Band/Album/a.mp3");
    std::string artist, title;
    ASSERT_TRUE(LookupLibraryArtistTitle(song, artist, title)); // the lookup has read the library
    EXPECT_EQ(artist, "Artist");

    wxTEST_DIALOG(pictavo_test::Press(frame->m_deleteAudioDbButton),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Describe("Delete Audio Database"));
    EXPECT_FALSE(LookupLibraryArtistTitle(song, artist, title));
    EXPECT_TRUE(artist.empty());
}

TEST_F(AudioTrashWindowTest, DeleteAudioDatabaseYesShowsOnlyItsOwnReport)
{
    pictavo_test::TempDir logs;
    LoggerUtils::Init(logs.path());
    AddSong("a.mp3");
    std::error_code ec;
    fs::remove(fs::u8path(db->getGenreCachePath()), ec); // the delete notes there was no cache
    // The program's own window log: any record it would show is a box the hook sees.
    pictavo_test::WindowProgramLog programLog;
    pictavo_test::RecordingDialogHook boxes({wxID_YES, wxID_OK, wxID_OK});
    wxCommandEvent press(wxEVT_BUTTON, frame->m_deleteAudioDbButton->GetId());
    press.SetEventObject(frame->m_deleteAudioDbButton);
    frame->m_deleteAudioDbButton->ProcessWindowEvent(press);
    programLog.Flush();
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.shown.back();
    EXPECT_EQ(boxes.shown[0].rfind("Delete the audio database?", 0), 0u) << boxes.shown[0];
    EXPECT_EQ(boxes.shown[1].rfind("Audio database deleted.", 0), 0u) << boxes.shown[1];
    // The note is kept where the log viewer shows it.
    EXPECT_NE(pictavo_test::ReadFile(LoggerUtils::GetLogFilePath()).find("Genre cache not found"),
              std::string::npos);
}

TEST_F(AudioTrashWindowTest, FixAudioFilenamesRenamesAfterTheWizardAndReportsTheCounts)
{
    const std::string amp = AddSong("Band/Salt & Pepper.mp3");
    AddSong("Band/Plain.mp3");
    pictavo_test::SeenMessageBox summary;
    // The wizard is finished, the summary read; the update scan that follows may ask or
    // refuse on its own, which a further OK answers.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_fixAudioFilenamesButton), ExpectWizard(wxID_OK),
                  pictavo_test::ExpectMessageBox(&summary),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    EXPECT_EQ(
        summary.message,
        "Rename complete.\n\nTotal: 1\nRenamed: 1\nSkipped (no change): 0\nCollisions (existing name): 0\n"
        "Failed: 0");
    EXPECT_FALSE(fs::exists(fs::u8path(amp)));
    EXPECT_TRUE(fs::exists(fs::u8path(docs.file("audio") + "/Band/Salt and Pepper.mp3")));
    // The update scan that follows reports its end in a box of its own.
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !frame->Parts().AudioLibrary().AudioScanRunning(); }, 10000)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());

    // The wizard says what happens to the renamed songs' entries now.
    FixAudioFilenamesWizard wizard(frame, {});
    bool saysInPlace = false;
    for (wxWindow* child : wizard.introPage->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            saysInPlace = saysInPlace || text->GetLabel().Contains("updated in place");
    EXPECT_TRUE(saysInPlace);

    // Cancelled wizard: nothing changes.
    const std::string other = AddSong("Band/Tom & Jerry.mp3");
    wxTEST_DIALOG(pictavo_test::Press(frame->m_fixAudioFilenamesButton), ExpectWizard(wxID_CANCEL));
    EXPECT_TRUE(fs::exists(fs::u8path(other)));
}

TEST_F(AudioTrashWindowTest, FixAudioFilenamesIsFollowedByOneUpdateScan)
{
    AddSong("Band/Rock & Roll.mp3");
    // Only the wizard and the summary appear: a second start of the scan would be refused
    // in a box of its own.
    const auto pressFix = [this] {
        wxCommandEvent press(wxEVT_BUTTON, frame->m_fixAudioFilenamesButton->GetId());
        press.SetEventObject(frame->m_fixAudioFilenamesButton);
        frame->m_fixAudioFilenamesButton->ProcessWindowEvent(press);
    };
    wxTEST_DIALOG(pressFix(), ExpectWizard(wxID_OK),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("rename summary"));
    EXPECT_TRUE(frame->Parts().AudioLibrary().AudioScanRunning());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Audio update scan started...");
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !frame->Parts().AudioLibrary().AudioScanRunning(); }, 10000)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
}

TEST_F(AudioTrashWindowTest, ARenameCutShortIsFinishedWhenTheProgramStartsAgain)
{
    const std::string amp = AddSong("Band/Money & Money.flac");
    const std::string renamed = docs.file("audio") + "/Band/Money and Money.flac";
    const int id = db->getAllAudioWithGenres(-1).front().id;
    AudioTrack song;
    song.id = id;
    song.filePath = amp;
    song.fileName = "Money & Money.flac";
    struct Killed {};
    EXPECT_THROW(RunAudioFilenameFixes(
                     PlanAudioFilenameFixes({song}), docs.file("audio"), db, AudioRenameJournalPath(),
                     [](const AudioFilenameFixItem&, const std::string&) { throw Killed{}; }),
                 Killed);
    ASSERT_TRUE(fs::exists(fs::u8path(renamed)));
    ASSERT_EQ(db->getAllAudioWithGenres(-1).front().filePath, amp);

    pictavo_test::DisposeWindow(frame);
    frame = pictavo_test::OpenMainWindow();
    const auto rows = db->getAllAudioWithGenres(-1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id, id);
    EXPECT_EQ(rows.front().filePath, renamed);
    EXPECT_EQ(rows.front().title, "Money and Money");
    EXPECT_FALSE(fs::exists(fs::u8path(AudioRenameJournalPath())));
}

TEST_F(AudioTrashWindowTest, CancelScanStopsARunningAudioDelete)
{
    for (int i = 0; i < 100; ++i) AddSong("song" + std::to_string(i) + ".mp3");
    ShowSongs();
    for (unsigned row = 0; row < frame->m_availableAudioList->GetCount(); ++row)
        frame->m_availableAudioList->SetSelection(static_cast<int>(row));
    // The library's write lock is held, so the first of the four batches (25 songs each)
    // waits while the user presses Cancel Scan.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(db->getAudioDbPath().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    frame->SetControlsBusy(false); // as after an image scan: Cancel Scan is disabled
    wxButton* cancel = frame->m_cancelScanButton;
    ASSERT_FALSE(cancel->IsEnabled());
    frame->Parts().AudioLibrary().DeleteSelectedAudio();
    EXPECT_TRUE(cancel->IsEnabled());
    // The delete has begun: its first report is on the window.
    EXPECT_TRUE(PumpUntil([&] { return Status() == "audio-delete: 0/100 (0%)"; }, 15000)) << Status();
    wxCommandEvent press(wxEVT_BUTTON, cancel->GetId());
    press.SetEventObject(cancel);
    cancel->ProcessWindowEvent(press);
    EXPECT_EQ(Status(), "Scan cancellation requested.");
    EXPECT_EQ(sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(lock);

    pictavo_test::SeenMessageBox done;
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !frame->Parts().AudioLibrary().DeleteRunning(); }, 15000)),
                  pictavo_test::ExpectMessageBox(&done));
    // The cancel was taken at a batch's end: the box names exactly the songs now in the trash
    // (the batch under way when it came, as a rule), never all of them.
    const int moved = db->purgeDeletedAudio();
    EXPECT_LT(moved, 100);
    EXPECT_EQ(done.message.rfind("Audio delete cancelled.\n\nSongs moved to the trash before the cancel: " +
                                     std::to_string(moved) + "\n",
                                 0),
              0u)
        << done.message;
    EXPECT_EQ(Status(), "Audio delete cancelled.");
    EXPECT_FALSE(cancel->IsEnabled());
}

} // namespace
