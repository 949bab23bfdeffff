// The available list's context menu on a real window over a real audio library: the
// menu's items, its commands through their ids (play, mark used, genres, file manager),
// "Manage Genres..." answered through the testing hook, and the used-songs viewer.
#include "audio/AvailableAudioMenu.h"
#include "audio/UsedSongs.h"
#include "audio/UserGenres.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/GenreEditorDialog.h"
#include "dialogs/UsedSongsDialog.h"
#include "dialogs/ViewGenresDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/ModalAnswers.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

/// Answers a dialog of type D by running a step on it, then closing it with wxID_OK.
template <typename D>
class ExpectDialogDoing : public wxExpectModalBase<D, ExpectDialogDoing<D>> {
public:
    // Keeps a copy of the step, because it runs only later, when the expected dialog is about to
    // open. Steps may capture a test's locals by reference, as wxTEST_DIALOG finishes within its
    // own statement.
    explicit ExpectDialogDoing(std::function<void(D*)> step) : step_(std::move(step)) {}

protected:
    // Called by the testing hook in place of showing the dialog, so the step works on a fully
    // built dialog that waits for no user. The value returned becomes the result of ShowModal.
    int OnInvoked(D* dialog) const override
    {
        step_(dialog);
        return wxID_OK;
    }

private:
    std::function<void(D*)> step_;
};

// Opens the window over four songs of one album, each 60 s long, and offers helpers that select
// rows, send menu commands by id and read back the result. Genres are read from the database and
// selections from the page, so a test sees what was stored and not just what the list displays.
class AudioMenuWindowTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Declared after loop, whose address it takes, so that it is destroyed first.
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* db = nullptr;

    void SetUp() override
    {
        pictavo_test::UseSettingsFoldersIn(docs);
        std::error_code ec;
        // Used songs and user genres live in files of their own; removing them keeps one test's
        // marks and genres out of the next. With the error code argument a failed removal does not
        // throw.
        fs::remove(UsedSongsFilePath(), ec);
        fs::remove(UserGenresFilePath(), ec);
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(docs.file("database"));
        db->initAudioDB();
        // Three songs with files, one whose file is gone; "Alpha" is Rock.
        for (const char* title : {"Alpha", "Beta", "Gamma", "Gone"}) {
            const std::string path = docs.file("audio") + "/Band/First/" + title + ".mp3";
            fs::create_directories(fs::u8path(path).parent_path());
            // "Gone" is stored in the library but gets no file. The others hold a single letter,
            // enough for checks that a file exists but not for playback.
            if (std::string(title) != "Gone") std::ofstream(path) << "x";
            ASSERT_TRUE(db->addAudio(path, std::string(title) + ".mp3", "Band", "First", title, 60.0));
        }
        int rock = 0;
        ASSERT_TRUE(db->getOrCreateGenreId("Rock", rock));
        // The id is looked up by title because addAudio does not return it.
        ASSERT_TRUE(db->addGenreToTracks({IdOf("Alpha")}, rock));
        frame = pictavo_test::OpenMainWindow();
        pictavo_test::TakeLoggedMessages();
    }
    void TearDown() override
    {
        if (frame) pictavo_test::DisposeWindow(frame);
    }

    // Reads the library anew at each call; gives -1 for an unknown title.
    int IdOf(const std::string& title)
    {
        for (const AudioTrackRow& r : db->getAllAudioWithGenres(-1))
            if (r.title == title) return r.id;
        return -1;
    }
    Rows ListRows() const
    {
        Rows out;
        for (unsigned i = 0; i < frame->m_availableAudioList->GetCount(); ++i)
            out.push_back(frame->m_availableAudioList->GetString(i).utf8_string());
        return out;
    }
    // Replaces the selection with every row that starts with one of the prefixes. A prefix without
    // a match is passed over silently, so a misspelt title leaves the selection empty.
    void Select(const Rows& prefixes)
    {
        frame->m_availableAudioList->DeselectAll();
        const Rows rows = ListRows();
        for (const std::string& p : prefixes)
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].rfind(p, 0) == 0)
                    frame->m_availableAudioList->SetSelection(static_cast<int>(i), true);
    }
    // Asks the page for its selected rows, the same view of the selection the page itself offers,
    // and turns them into texts.
    Rows Selected() const
    {
        Rows out;
        for (const int r : frame->Parts().Audio().SelectedAvailableRows())
            out.push_back(frame->m_availableAudioList->GetString(static_cast<unsigned>(r)).utf8_string());
        return out;
    }
    void Command(int id)
    {
        // As the list's context menu sends its command: to the window it popped up over.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // The names come as one comma-separated text, so a song with two genres still gives one
    // element and a song with none gives an empty result. Check the text, not the size, to tell
    // one genre from two.
    Rows GenresOf(const std::string& title)
    {
        for (const AudioTrackRow& r : db->getAllAudioWithGenres(-1))
            if (r.title == title) return r.allGenreNamesCSV.empty() ? Rows{} : Rows{r.allGenreNamesCSV};
        return {};
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
};

// The label comes back without mnemonic marks. A missing item gives a text no real label matches,
// so the comparison fails readably instead of crashing.
std::string ItemLabel(wxMenu& menu, int id)
{
    wxMenuItem* item = menu.FindItem(id);
    return item ? item->GetItemLabelText().utf8_string() : std::string("<missing>");
}

} // namespace

TEST_F(AudioMenuWindowTest, MenuFollowsTheViewAndTheSelection)
{
    pictavo_test::Press(frame->m_artistsViewButton);
    std::unique_ptr<wxMenu> menu = frame->Parts().Audio().BuildAvailableAudioMenu();
    EXPECT_EQ(ItemLabel(*menu, kMenuSelectAll), "Select All");
    // Playing and opening a location need a selected song; here the view lists artists and nothing
    // is selected.
    EXPECT_FALSE(menu->IsEnabled(kMenuPlaySong));
    EXPECT_FALSE(menu->IsEnabled(kMenuOpenLocation));
    // With no user genres these are the built-in ones; the number changes when a built-in genre is
    // added or removed.
    EXPECT_EQ(frame->Parts().Audio().GenreMenuNames().size(), 21u);
    EXPECT_EQ(ItemLabel(*menu, kMenuFirstGenre), "Ambient");

    pictavo_test::Press(frame->m_songsViewButton);
    Select({"Beta"});
    // UserGenres gives a reference, so this changes the page's own list directly. The next menu
    // built has to take it up.
    frame->Parts().Audio().UsedSongs().UserGenres() = {"rock", "Chill"};
    menu = frame->Parts().Audio().BuildAvailableAudioMenu();
    EXPECT_EQ(ItemLabel(*menu, kMenuSelectAll), "Select All Songs");
    EXPECT_TRUE(menu->IsEnabled(kMenuPlaySong));
    EXPECT_EQ(frame->Parts().Audio().GenreMenuNames().size(), 22u); // "rock" folds into the built-in Rock

    Command(kMenuSelectAll);
    EXPECT_EQ(Selected().size(), 4u);
    Command(kMenuDeselectAll);
    EXPECT_TRUE(Selected().empty());
    pictavo_test::SeenMessageBox box;
    // wxTEST_DIALOG also fails when no dialog appears, so the command may not simply do nothing on
    // an empty selection.
    wxTEST_DIALOG(Command(kMenuDeleteSelected), pictavo_test::ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "No selection to delete.");
}

TEST_F(AudioMenuWindowTest, GenreNamesWithAmpersandsKeepThemInTheMenu)
{
    // In a menu label a single ampersand marks the shortcut letter and is not displayed, so the
    // name has to be escaped when the menu is built.
    frame->Parts().Audio().UsedSongs().UserGenres() = {"Drum & Bass"};
    std::unique_ptr<wxMenu> menu = frame->Parts().Audio().BuildAvailableAudioMenu();
    const auto& names = frame->Parts().Audio().GenreMenuNames();
    const auto at = std::find(names.begin(), names.end(), "Drum & Bass");
    ASSERT_NE(at, names.end());
    // Genre items are numbered from kMenuFirstGenre in the order of GenreMenuNames; the position
    // in that list gives the command id.
    EXPECT_EQ(ItemLabel(*menu, kMenuFirstGenre + static_cast<int>(at - names.begin())), "Drum & Bass");
}

TEST_F(AudioMenuWindowTest, GenreCommandsAssignCreateViewAndRemove)
{
    // Built for its side effect: the genre ids used below refer to the names this menu lists.
    frame->Parts().Audio().BuildAvailableAudioMenu();
    Select({"Beta", "Gamma"});
    const auto& names = frame->Parts().Audio().GenreMenuNames();
    const int jazz =
        kMenuFirstGenre + static_cast<int>(std::find(names.begin(), names.end(), "Jazz") - names.begin());
    Command(jazz);
    EXPECT_EQ(Status(), "Assigned genre 'Jazz' to 2 track(s).");
    EXPECT_EQ(GenresOf("Beta"), Rows{"Jazz"});
    EXPECT_EQ(Selected().size(), 0u); // the list was rebuilt

    // Create Genre: a spelling of an existing genre takes that genre, the typed name is kept.
    Select({"Alpha"});
    // The blanks are trimmed and case is ignored, so Alpha gets the existing Jazz beside its Rock.
    wxTEST_DIALOG(Command(kMenuCreateGenre), pictavo_test::ExpectTextEntry("  jazz "));
    // One element holding both names, as GenresOf does not split them.
    EXPECT_EQ(GenresOf("Alpha").size(), 1u);
    EXPECT_NE(GenresOf("Alpha")[0].find("Jazz"), std::string::npos);
    EXPECT_EQ(frame->Parts().Audio().UsedSongs().UserGenres(), Rows{"jazz"});
    // The file must agree with the list in memory, otherwise the new genre would be lost at the
    // next start.
    EXPECT_EQ(LoadUserGenresFile(UserGenresFilePath()), Rows{"jazz"});

    // View Genre shows the names behind the selection.
    Select({"Alpha"});
    Rows shown;
    wxTEST_DIALOG(Command(kMenuViewGenre), ExpectDialogDoing<ViewGenresDialog>([&](ViewGenresDialog* d) {
                      for (unsigned i = 0; d->list && i < d->list->GetCount(); ++i)
                          shown.push_back(d->list->GetString(i).utf8_string());
                  }));
    // Rock comes from SetUp and Jazz from the command before; they are shown by name, not in the
    // order assigned.
    EXPECT_EQ(shown, (Rows{"Jazz", "Rock"}));

    // Remove Genre with one genre on the selection asks nothing.
    Select({"Gamma"});
    // No dialog is expected here, so none is answered: Gamma has only Jazz, which leaves nothing
    // to choose.
    Command(kMenuRemoveGenre);
    EXPECT_EQ(Status(), "Removed genre 'Jazz' from 1 track(s).");
    EXPECT_TRUE(GenresOf("Gamma").empty());

    // A selection without genres says so.
    Select({"Gamma"});
    pictavo_test::SeenMessageBox box;
    wxTEST_DIALOG(Command(kMenuRemoveGenre), pictavo_test::ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "No genres found on the selected items.");
    EXPECT_EQ(box.caption, "Remove Genre");
}

TEST_F(AudioMenuWindowTest, PlayMarkUsedAndOpenFileLocation)
{
    // No sound card here: the only file-less pick is refused before any playback starts.
    Select({"Gone"});
    pictavo_test::SeenMessageBox box;
    wxTEST_DIALOG(Command(kMenuPlaySong), pictavo_test::ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "None of the selected files could be resolved on disk.");
    EXPECT_TRUE(frame->Parts().Playback().Queue().empty());

    Select({"Beta", "Gamma"});
    Command(kMenuAddToUsed);
    EXPECT_EQ(frame->Parts().Audio().UsedSongs().Store().Entries().size(), 2u);
    // Row 1 is Beta in name order; the mark must show in the list at once, without a change of
    // view.
    EXPECT_NE(ListRows()[1].find("(Used)"), std::string::npos) << ListRows()[1];

    // The file manager is reached through the platform layer; stand-ins record the call.
    pictavo_test::TempDir bin;
    for (const char* tool : {"gdbus", "xdg-open"}) {
        std::ofstream(bin.file(tool))
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << bin.file(tool) << ".args\"\n";
        // A script needs the execute permission to be started by name.
        fs::permissions(bin.file(tool), fs::perms::owner_all);
    }
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    Select({"Beta"});
    Command(kMenuOpenLocation);
    Select({"Gone"});
    pictavo_test::SeenMessageBox missing;
    wxTEST_DIALOG(Command(kMenuOpenLocation), pictavo_test::ExpectMessageBox(&missing));
    // The albums view covers the case where the selected row is an album and not a single file.
    pictavo_test::Press(frame->m_albumsViewButton);
    Select({"First"});
    Command(kMenuOpenLocation);
    // The tools run as processes of their own, so their files may appear only after the commands
    // have returned.
    const bool called = pictavo_test::PumpUntil(
        [&] { return fs::exists(bin.file("gdbus.args")) && fs::exists(bin.file("xdg-open.args")); });
    // Restored before the ASSERT, which would leave the test at once and pass the changed PATH on
    // to later tests in this process.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(called);
    EXPECT_NE(pictavo_test::ReadFile(bin.file("gdbus.args")).find("Beta.mp3"), std::string::npos);
    EXPECT_EQ(missing.message.rfind("File does not exist:\n", 0), 0u);
    EXPECT_EQ(missing.caption, "Open File Location");
}

TEST_F(AudioMenuWindowTest, ManageGenresRefreshesAndKeepsTheSelection)
{
    Select({"Beta", "Gamma"});
    std::string statusInside;
    // The expectations are met in the order given: the editor opens first, and its step then
    // raises the text entry that the second one answers.
    wxTEST_DIALOG(Command(kMenuManageGenres), ExpectDialogDoing<GenreEditorDialog>([&](GenreEditorDialog* d) {
                      wxCommandEvent click(wxEVT_BUTTON);
                      d->OnAddGenre(click); // answered by the text entry below
                      // Read while the editor is still open, so the page must refresh on each
                      // change and not only after the dialog closes.
                      statusInside = Status();
                  }),
                  pictavo_test::ExpectTextEntry("Shoegaze"));
    EXPECT_EQ(statusInside, "Genres updated.");
    EXPECT_EQ(frame->Parts().Audio().UsedSongs().UserGenres(), Rows{"Shoegaze"});
    EXPECT_EQ(LoadUserGenresFile(UserGenresFilePath()), Rows{"Shoegaze"});
    // The list is refreshed here too, but unlike after assigning a genre, the selection has to
    // survive.
    EXPECT_EQ(Selected(), (Rows{"Beta - Band (00:01:00)", "Gamma - Band (00:01:00)"}));
}

TEST_F(AudioMenuWindowTest, UsedSongsViewerSearchesRemovesAndClears)
{
    std::vector<AudioTrack> songs;
    // "Gone" stays unused, which leaves three used songs out of four.
    for (const AudioTrack& t : frame->Parts().Audio().Browser().Library())
        if (t.title != "Gone") songs.push_back(t);
    frame->Parts().Audio().UsedSongs().MarkSongsUsed(songs);
    ASSERT_EQ(frame->Parts().Audio().UsedSongs().Store().Entries().size(), 3u);
    // A copy, taken so that the song can still be asked about after its entry is removed.
    const AudioTrack gamma = songs[2];
    ASSERT_EQ(gamma.title, "Gamma");

    Rows filtered;
    wxCommandEvent click(wxEVT_BUTTON);
    wxTEST_DIALOG(pictavo_test::Press(frame->m_viewUsedSongsButton),
                  ExpectDialogDoing<UsedSongsDialog>([&](UsedSongsDialog* d) {
                      // SetValue raises the text event, so the filter runs as it does while
                      // typing; blanks around the text and its case are ignored.
                      d->searchField->SetValue("  GAMMA ");
                      for (unsigned i = 0; i < d->listBox->GetCount(); ++i)
                          filtered.push_back(d->listBox->GetString(i).utf8_string());
                      // Row 0 of the filtered list, not of all used songs: removal has to find the
                      // right entry behind the displayed row.
                      d->listBox->SetSelection(0);
                      d->OnRemoveSelected(click);
                  }));
    EXPECT_EQ(filtered, Rows{"Gamma - Band (01:00)"});
    // Every key of the removed song goes, so it is no longer used at once.
    EXPECT_FALSE(frame->Parts().Audio().UsedSongs().IsSongUsed(gamma));
    EXPECT_EQ(frame->Parts().Audio().UsedSongs().Store().Entries().size(), 2u);
    EXPECT_EQ(Status(), "Used Songs: 2 of 4 (50.0% used, 50.0% free)");
    // A separate store read from disk shows that the removal was saved and not merely made in
    // memory.
    UsedSongsStore saved;
    saved.Load(UsedSongsFilePath());
    EXPECT_EQ(saved.Entries().size(), 2u);

    wxTEST_DIALOG(pictavo_test::Press(frame->m_viewUsedSongsButton),
                  ExpectDialogDoing<UsedSongsDialog>([&](UsedSongsDialog* d) { d->OnClearAll(click); }));
    // Loads into the store that still holds two entries, so it ends empty only if loading replaces
    // the old content.
    saved.Load(UsedSongsFilePath());
    EXPECT_TRUE(saved.Entries().empty());
    EXPECT_EQ(Status(), "Used Songs: 0 of 4 (0.0% used, 100.0% free)");
}

TEST_F(AudioMenuWindowTest, NoGenreAssignReturnsToTheNormalViewAndFailuresAreBoxed)
{
    pictavo_test::Press(frame->m_noGenreButton);
    ASSERT_TRUE(frame->Parts().Audio().Browser().NoGenre());
    // Alpha is Rock, so the other three songs are listed.
    EXPECT_EQ(ListRows().size(), 3u);
    frame->Parts().Audio().BuildAvailableAudioMenu();
    Command(kMenuSelectAll);
    // All three songs get the genre, so none without one is left and the mode has to end by
    // itself, bringing back all four rows.
    Command(kMenuFirstGenre); // "Ambient"
    EXPECT_FALSE(frame->Parts().Audio().Browser().NoGenre());
    EXPECT_EQ(Status(), "Genre assigned. No-Genre list is empty; returning to normal view.");
    EXPECT_EQ(ListRows().size(), 4u);

    // A library that cannot be opened any more: the command reports it instead of throwing.
    fs::create_directories(docs.file("gone"));
    // The order matters: the folder exists while it is set and is removed afterwards, so the next
    // attempt to open the database fails.
    db->setDatabaseFolder(docs.file("gone"));
    fs::remove(docs.file("gone"));
    // Works without the database, since the rows are already in the list.
    Select({"Beta"});
    pictavo_test::SeenMessageBox box;
    wxTEST_DIALOG(Command(kMenuFirstGenre), pictavo_test::ExpectMessageBox(&box));
    // Put back before the checks, so that the window is closed over a library that can be opened.
    db->setDatabaseFolder(docs.file("database"));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.message.find("Failed to open database"), std::string::npos) << box.message;
}
