// The available list of a real main window over a real audio library: the view buttons,
// the sort radio boxes, search while typing and Clear, the genre choice, No-Genre mode
// and the artist -> album -> songs drill-down by double-click.
#include "audio/AudioViews.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the available list of the audio page through its own controls and compares what the user
// would see: rows, status text, genre choices and button states. Before each test the fixture
// stores the five songs below, links the genres and only then opens the window, so the first fill
// already finds them. Events are handled before the sending call returns, so a check can follow a
// click directly. Where caching matters, tests compare the page's read count before and after an
// action.
struct Song {
    const char* artist;
    const char* album;
    const char* title;
    double seconds;
    const char* genre; // "" for none
};

// The expected totals follow from these lengths: Band has 200 + 100 + 300 = 600 s (00:10:00), Solo
// 50 + 400 = 450 s (00:07:30), together 1050 s (00:17:30). Beta and Epsilon have no genre, which
// is what No-Genre mode lists. Changing a song here changes the expected rows of nearly every
// test.
const std::vector<Song> kSongs = {
    {"Band", "First", "Alpha Rock", 200.0, "Rock"}, {"Band", "First", "Beta", 100.0, ""},
    {"Band", "Second", "Gamma", 300.0, "Rock"},     {"Solo", "Quiet", "Delta Rock", 50.0, "Pop"},
    {"Solo", "Quiet", "Epsilon", 400.0, ""},
};

using Rows = std::vector<std::string>;

class AudioViewsWindowTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Must be declared after loop: it takes the loop's address, and members are destroyed in
    // reverse order, so the loop is deactivated before it goes away.
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        // The database manager is one instance shared by all tests, so each test points it at its
        // own temporary folder before anything is stored.
        pictavo_test::UseSettingsFoldersIn(docs);
        DatabaseManager* db = DatabaseManager::getInstance();
        db->setDatabaseFolder(docs.file("database"));
        db->initAudioDB();
        for (const Song& s : kSongs) {
            const std::string file = std::string(s.title) + ".mp3";
            // Only the library entry is made; no song file is written, as these tests never open
            // one.
            ASSERT_TRUE(db->addAudio(docs.file("audio") + "/" + s.artist + "/" + s.album + "/" + file, file,
                                     s.artist, s.album, s.title, s.seconds));
        }
        // Storing a song does not hand back its id, so the songs are read again and matched by
        // title. This needs the titles in kSongs to be unique.
        for (const AudioTrackRow& r : db->getAllAudioWithGenres(-1))
            for (const Song& s : kSongs)
                if (r.title == s.title && *s.genre) {
                    int id = 0;
                    ASSERT_TRUE(db->getOrCreateGenreId(s.genre, id));
                    ASSERT_TRUE(db->addGenreToTracks({r.id}, id));
                }
        // Opened last, after songs and genres are stored; otherwise the first fill would show an
        // incomplete library.
        frame = pictavo_test::OpenMainWindow();
        pictavo_test::TakeLoggedMessages();
    }

    void TearDown() override
    {
        // An ASSERT that fails in SetUp leaves frame null, and TearDown still runs then.
        if (frame) pictavo_test::DisposeWindow(frame);
    }

    // Copies the texts as displayed, top to bottom, so a comparison checks order, wording and time
    // format together.
    Rows ListRows() const
    {
        Rows out;
        for (unsigned i = 0; i < frame->m_availableAudioList->GetCount(); ++i)
            out.push_back(frame->m_availableAudioList->GetString(i).utf8_string());
        return out;
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    /// Delivers a control's event through the window's own event handling, as a click,
    /// a choice or a double-click by the user does.
    void Send(wxWindow* control, wxEventType type)
    {
        // Programmatic selection changes raise no event in wxWidgets, so callers set a control's
        // state first and then send the event that a user's action would have raised.
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    void Click(wxButton* button) { Send(button, wxEVT_BUTTON); }
    // Selects the first row that begins with the text, after dropping any earlier selection so
    // that only one row is picked. When none matches, the failure is recorded but the test goes on
    // with nothing selected.
    void SelectRow(const std::string& startsWith)
    {
        frame->m_availableAudioList->SetSelection(wxNOT_FOUND);
        const Rows rows = ListRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rfind(startsWith, 0) == 0) {
                frame->m_availableAudioList->SetSelection(static_cast<int>(i));
                return;
            }
        ADD_FAILURE() << "no row starts with " << startsWith;
    }
    // The event carries no row number, so the window has to take the row from the list's
    // selection: call SelectRow first.
    void DoubleClick() { Send(frame->m_availableAudioList, wxEVT_LISTBOX_DCLICK); }
};

} // namespace

TEST_F(AudioViewsWindowTest, FirstFillShowsEverySongAndTheGenresInUse)
{
    pictavo_test::CountingDialogHook dialogs;
    EXPECT_EQ(frame->Parts().Audio().Browser().Library().size(), kSongs.size());
    // Sorted by title, not by artist, so Gamma of Band comes after Solo's songs. Alpha Rock's 200
    // s are shown as 00:03:20.
    EXPECT_EQ(ListRows(),
              (Rows{"Alpha Rock - Band (00:03:20)", "Beta - Band (00:01:40)", "Delta Rock - Solo (00:00:50)",
                    "Epsilon - Solo (00:06:40)", "Gamma - Band (00:05:00)"}));
    EXPECT_EQ(frame->Parts().Audio().Browser().RowCount(), kSongs.size());
    // Item 0 stands for all genres; the two genres in use follow by name.
    ASSERT_EQ(frame->m_genreCombo->GetCount(), 3u);
    EXPECT_EQ(frame->m_genreCombo->GetString(1), "Pop");
    EXPECT_EQ(frame->m_genreCombo->GetString(2), "Rock");
    EXPECT_TRUE(frame->m_noGenreButton->IsEnabled());
    EXPECT_EQ(dialogs.shown, 0);
    // The window's thread read nothing itself: the list and the genres came from its worker.
    EXPECT_EQ(frame->Parts().Audio().Loaded().ReadCount(), 0u);
}

TEST_F(AudioViewsWindowTest, AListPreparedBeforeTheWindowReadTheLibraryItselfIsDropped)
{
    // The window from SetUp has already been filled, so a new one is built by hand to get between
    // the worker's reading and the delivery of its list.
    pictavo_test::DisposeWindow(frame);
    frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages(); // the worker starts; its list waits for the window's loop
    frame->Show();
    // The pause lets the worker read before Zeta is stored. The event loop does not run meanwhile,
    // so the worker's list cannot arrive early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // it has read five songs
    DatabaseManager* db = DatabaseManager::getInstance();
    ASSERT_TRUE(
        db->addAudio(docs.file("audio") + "/Solo/Quiet/Zeta.mp3", "Zeta.mp3", "Solo", "Quiet", "Zeta", 60.0));
    frame->Parts().Audio().LoadAllAudioFromDB(); // the window reads the library itself meanwhile

    // Waits until the worker's list has been dealt with. Had it replaced the newer one, Zeta would
    // be missing and only five rows would remain.
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().Audio().SongListPending(); }, 10000));
    const Rows rows = ListRows();
    ASSERT_EQ(rows.size(), kSongs.size() + 1);
    EXPECT_EQ(rows.back(), "Zeta - Solo (00:01:00)");
    ASSERT_EQ(frame->m_genreCombo->GetCount(), 3u);
}

TEST_F(AudioViewsWindowTest, AViewReadsTheLibraryAgainOnlyOnceSomethingWasStored)
{
    // Counts are compared with this starting value, so the test does not depend on how many reads
    // opening the window took.
    const std::uint64_t reads = frame->Parts().Audio().Loaded().ReadCount();
    Click(frame->m_artistsViewButton);
    Click(frame->m_songsViewButton);
    EXPECT_EQ(frame->Parts().Audio().Loaded().ReadCount(), reads); // nothing stored since: the loaded songs stand
    EXPECT_EQ(ListRows().size(), kSongs.size());

    // Stored straight in the database, past the window, so the next click on a view button has to
    // notice the change by itself.
    ASSERT_TRUE(DatabaseManager::getInstance()->addAudio(docs.file("audio") + "/Solo/Quiet/Zeta.mp3",
                                                         "Zeta.mp3", "Solo", "Quiet", "Zeta", 60.0));
    Click(frame->m_songsViewButton);
    EXPECT_EQ(frame->Parts().Audio().Loaded().ReadCount(), reads + 1);
    ASSERT_EQ(ListRows().size(), kSongs.size() + 1);
    EXPECT_EQ(ListRows().back(), "Zeta - Solo (00:01:00)");
}

TEST_F(AudioViewsWindowTest, AllGenresChosenAgainTakesBackItsSongsUntilSomethingIsStored)
{
    // Picks a combo item as a user would: 0 is All Genres, 2 is Rock.
    const auto choose = [&](int item) {
        frame->m_genreCombo->SetSelection(item);
        Send(frame->m_genreCombo, wxEVT_COMBOBOX);
    };
    const std::uint64_t reads = frame->Parts().Audio().Loaded().ReadCount();
    choose(2); // Rock
    EXPECT_EQ(ListRows(), (Rows{"Alpha Rock - Band (00:03:20)", "Gamma - Band (00:05:00)"}));
    choose(0); // All Genres: the songs put aside come back
    // The single extra read is the one for Rock; going back to All Genres costs none.
    EXPECT_EQ(frame->Parts().Audio().Loaded().ReadCount(), reads + 1);
    EXPECT_EQ(ListRows().size(), kSongs.size());
    EXPECT_EQ(Status(), "Genre: All Genres - Total 00:17:30 (Total Songs=5)");

    choose(2);
    ASSERT_TRUE(DatabaseManager::getInstance()->addAudio(docs.file("audio") + "/Solo/Quiet/Zeta.mp3",
                                                         "Zeta.mp3", "Solo", "Quiet", "Zeta", 60.0));
    choose(0); // put aside before the song was stored: read again
    // Three reads in all: Rock, Rock again, and All Genres once more because Zeta made the songs
    // put aside outdated.
    EXPECT_EQ(frame->Parts().Audio().Loaded().ReadCount(), reads + 3);
    ASSERT_EQ(ListRows().size(), kSongs.size() + 1);
    EXPECT_EQ(ListRows().back(), "Zeta - Solo (00:01:00)");
}

TEST_F(AudioViewsWindowTest, ViewButtonsAndSortRadios)
{
    struct Case {
        // A pointer to member, because the table names a button without a window; it is applied to
        // frame when the case runs.
        wxButton* PictavoBaseFrame::*button;
        int sortBy;    // 0 Duration, 1 Name
        int direction; // 0 Ascending, 1 Descending
        Rows rows;
        const char* status;
    };
    // By duration ascending Solo (450 s) comes before Band (600 s), the reverse of the name order.
    // The albums last 300 s for First, 300 s for Second and 450 s for Quiet.
    const std::vector<Case> cases = {
        {&PictavoBaseFrame::m_artistsViewButton,
         1,
         0,
         {"Band - (00:10:00)", "Solo - (00:07:30)"},
         "Genre: All Genres - Total 00:17:30 (Total Artists=2)"},
        {&PictavoBaseFrame::m_artistsViewButton,
         0,
         0,
         {"Solo - (00:07:30)", "Band - (00:10:00)"},
         "Genre: All Genres - Total 00:17:30 (Total Artists=2)"},
        {&PictavoBaseFrame::m_albumsViewButton,
         1,
         1,
         {"Second - Band (00:05:00)", "Quiet - Solo (00:07:30)", "First - Band (00:05:00)"},
         "Genre: All Genres - Total 00:17:30 (Total Albums=3)"},
        {&PictavoBaseFrame::m_songsViewButton,
         0,
         1,
         {"Epsilon - Solo (00:06:40)", "Gamma - Band (00:05:00)", "Alpha Rock - Band (00:03:20)",
          "Beta - Band (00:01:40)", "Delta Rock - Solo (00:00:50)"},
         "Genre: All Genres - Total 00:17:30 (Total Songs=5)"},
    };
    for (const Case& c : cases) {
        frame->m_sortByRadio->SetSelection(c.sortBy);
        frame->m_sortDirectionRadio->SetSelection(c.direction);
        // One event serves both radio boxes: the direction box sends none, yet its new choice must
        // be picked up too.
        Send(frame->m_sortByRadio, wxEVT_RADIOBOX);
        EXPECT_EQ(frame->Parts().Audio().Browser().SortsByDuration(), c.sortBy == 0);
        EXPECT_EQ(frame->Parts().Audio().Browser().SortsDescending(), c.direction == 1);
        Click(frame->*c.button);
        EXPECT_EQ(ListRows(), c.rows);
        EXPECT_EQ(Status(), c.status);
        // Mode 0 lists songs and has no group rows to check. In the other views the groups must
        // stand in the order shown: a row starts with its album, or with its artist when the album
        // is empty, as in "Solo - (00:07:30)".
        if (frame->Parts().Audio().Browser().ModeNumber() != 0) {
            ASSERT_EQ(frame->Parts().Audio().Browser().GroupRows().size(), c.rows.size());
            EXPECT_EQ(c.rows[0].rfind(frame->Parts().Audio().Browser().GroupRows()[0].album.empty()
                                          ? frame->Parts().Audio().Browser().GroupRows()[0].artist
                                          : frame->Parts().Audio().Browser().GroupRows()[0].album,
                                      0),
                      0u);
        }
    }
    // The last case clicked Songs, which is mode 0.
    EXPECT_EQ(frame->Parts().Audio().LastViewMode(), 0);
}

TEST_F(AudioViewsWindowTest, SearchWhileTypingAndClear)
{
    // Starts in the artists view to show that typing switches to songs.
    Click(frame->m_artistsViewButton);
    frame->m_audioSearchText->SetValue("rock"); // raises the text event as typing does
    EXPECT_EQ(frame->Parts().Audio().Browser().ModeNumber(), 0);
    // Case does not matter, and search rows show minutes and seconds without hours.
    EXPECT_EQ(ListRows(), (Rows{"Alpha Rock - Band (03:20)", "Delta Rock - Solo (00:50)"}));
    EXPECT_EQ(Status(), "Search 'rock': 2 match(es).");
    frame->m_audioSearchText->SetValue("rock s");
    // The title alone does not decide: "rock s" keeps Delta Rock by Solo and drops Alpha Rock by
    // Band.
    EXPECT_EQ(ListRows(), (Rows{"Delta Rock - Solo (00:50)"}));
    // A shorter text must bring rows back, so the search cannot work on the already narrowed list.
    frame->m_audioSearchText->SetValue("ro");
    EXPECT_EQ(ListRows().size(), 2u);
    EXPECT_EQ(frame->Parts().Audio().Browser().RowCount(), 2u);
    // Blanks alone count as no search.
    frame->m_audioSearchText->SetValue("   ");
    EXPECT_EQ(Status(), "Search cleared: showing all songs.");

    // ChangeValue raises no text event, so no search runs here and the result below comes from the
    // Clear button alone.
    frame->m_audioSearchText->ChangeValue("epsilon");
    Click(frame->m_clearAudioSearchButton);
    EXPECT_TRUE(frame->m_audioSearchText->GetValue().empty());
    EXPECT_EQ(ListRows().size(), kSongs.size());
    EXPECT_EQ(Status(), "Search cleared: showing all songs.");
}

TEST_F(AudioViewsWindowTest, DoubleClickDrillsFromArtistToAlbumToSongs)
{
    Click(frame->m_artistsViewButton);
    SelectRow("Band");
    DoubleClick();
    EXPECT_EQ(frame->Parts().Audio().Browser().ModeNumber(), 2);
    // With value_or a missing filter fails the comparison instead of being dereferenced.
    EXPECT_EQ(frame->Parts().Audio().Browser().ArtistFilter().value_or(""), "Band");
    EXPECT_EQ(ListRows(), (Rows{"First - Band (00:05:00)", "Second - Band (00:05:00)"}));
    EXPECT_EQ(Status(), "Viewing albums for artist: Band");

    SelectRow("Second");
    DoubleClick();
    EXPECT_EQ(frame->Parts().Audio().Browser().ModeNumber(), 0);
    EXPECT_EQ(frame->Parts().Audio().Browser().AlbumFilter().value_or(""), "Second");
    // Both filters apply now: Gamma is the only song on Band's album Second.
    EXPECT_EQ(ListRows(), (Rows{"Gamma - Band (00:05:00)"}));
    EXPECT_EQ(Status(), "Viewing songs for album: Band - Second");

    // A view button drops the filters again.
    Click(frame->m_albumsViewButton);
    EXPECT_FALSE(frame->Parts().Audio().Browser().ArtistFilter());
    EXPECT_EQ(ListRows().size(), 3u);
}

TEST_F(AudioViewsWindowTest, GenreChoiceAndNoGenreMode)
{
    frame->m_genreCombo->SetSelection(2); // Rock
    Send(frame->m_genreCombo, wxEVT_COMBOBOX);
    EXPECT_EQ(ListRows(), (Rows{"Alpha Rock - Band (00:03:20)", "Gamma - Band (00:05:00)"}));
    // Alpha Rock and Gamma: 200 + 300 = 500 s, or 00:08:20.
    EXPECT_EQ(Status(), "Genre: Rock - Total 00:08:20 (Total Songs=2)");
    EXPECT_EQ(frame->Parts().Audio().SelectedGenreName(), "Rock");
    EXPECT_FALSE(frame->m_noGenreButton->IsEnabled()); // every song of the genre has one

    frame->m_genreCombo->SetSelection(0);
    Send(frame->m_genreCombo, wxEVT_COMBOBOX);
    // The id list has no entry for All Genres, so Rock is at 1 here but at 2 in the combo box. The
    // combo shows All Genres at this point, which makes the return to Rock below prove that the
    // remembered genre is used.
    frame->Parts().Audio().SetRememberedGenre(frame->Parts().Audio().GenreComboIds()[1]); // remembered: Rock
    Click(frame->m_noGenreButton);
    EXPECT_TRUE(frame->Parts().Audio().Browser().NoGenre());
    EXPECT_FALSE(frame->m_genreCombo->IsEnabled());
    EXPECT_EQ(ListRows(), (Rows{"Beta - Band (00:01:40)", "Epsilon - Solo (00:06:40)"}));
    EXPECT_EQ(frame->m_noGenreButton->GetBackgroundColour(), wxColour(0, 230, 0));

    // A view button changes the view but leaves No-Genre mode on.
    Click(frame->m_artistsViewButton);
    EXPECT_EQ(Status(), "Viewing artists with unassigned songs (Total Artists=2)");
    SelectRow("Solo");
    DoubleClick();
    EXPECT_EQ(frame->Parts().Audio().Browser().ModeNumber(), 2);
    EXPECT_EQ(Status(), "Editing genres: albums for 'Solo' with unassigned songs");

    Click(frame->m_noGenreButton);
    EXPECT_FALSE(frame->Parts().Audio().Browser().NoGenre());
    EXPECT_TRUE(frame->m_genreCombo->IsEnabled());
    EXPECT_EQ(frame->m_genreCombo->GetSelection(), 2); // back to the genre chosen before
    EXPECT_EQ(Status(), "No-Genre mode OFF");
    // The same view, without the drill-down, of the genre's songs.
    EXPECT_EQ(frame->Parts().Audio().LastViewMode(), 2);
    EXPECT_FALSE(frame->Parts().Audio().Browser().ArtistFilter());
    // Only songs of the genre count: First shows Alpha Rock's 200 s without Beta's 100 s, so
    // 00:03:20 instead of 00:05:00.
    EXPECT_EQ(ListRows(), (Rows{"First - Band (00:03:20)", "Second - Band (00:05:00)"}));
}
