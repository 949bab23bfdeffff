// The Settings page under a real toolkit: folder pickers, moving the database and
// trivia folders with their refusals and their way back, fonts and colours, and
// the application-log viewer. Every box is answered through the testing hook.
#include "core/DatabaseMap.h"
#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/FontColourDialog.h"
#include "dialogs/LogViewerDialog.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "platform/PlatformPaths.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/StandInPlayback.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/evtloop.h>
#include <wx/fontenum.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ExpectMessageBox;
using pictavo_test::PumpUntil;
using pictavo_test::ReadFile;
using pictavo_test::SeenMessageBox;
using pictavo_test::WriteFile;

namespace {

// Runs the Settings page in a real main window against temporary folders. Each test sends picker,
// button or key events to the page's controls, then compares the settings in memory,
// settings.json, the data layer, the files on disk and what the controls show. Modal dialogs are
// answered by expectation objects passed to wxTEST_DIALOG, some of which also record what was
// shown. The fixture redirects the settings folders before it opens the window, and a test that
// needs other start values closes the window, writes the file and opens it again. Folder changes
// are tried through picker events and through typed text, where only Enter or leaving the field
// commits.
json SettingsFile()
{
    return json::parse(ReadFile(pictavo_test::MainSettingsPath()));
}

// Asks the file system whether both names lead to the same folder, so a trailing slash or "."
// makes no difference. The error code form returns false for a path that cannot be examined and
// does not throw.
bool SamePath(const wxString& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(fs::u8path(a.utf8_string()), fs::u8path(b), ec);
}

/// A worker that ends at once; the window still counts it until it is released.
class QuickWorker : public BaseWorkerThread {
public:
    using BaseWorkerThread::BaseWorkerThread;

protected:
    ExitCode Entry() override { return nullptr; }
};

/// Answers the font dialog with OK after letting the test change its pickers.
class AnswerFontDialog : public wxExpectModalBase<FontColourDialog, AnswerFontDialog> {
public:
    // Without an argument the function stays empty and the dialog is confirmed just as it opened.
    explicit AnswerFontDialog(std::function<void(FontColourDialog*)> touch = {}) : touch_(std::move(touch)) {}

protected:
    int OnInvoked(FontColourDialog* dlg) const override
    {
        // Calling an empty std::function would throw, so it is tested first.
        if (touch_) touch_(dlg);
        return wxID_OK;
    }

private:
    std::function<void(FontColourDialog*)> touch_;
};

/// Answers the colour dialog, with OK and a colour or with Cancel.
class AnswerColourDialog : public wxExpectModalBase<wxColourDialog, AnswerColourDialog> {
public:
    explicit AnswerColourDialog(wxColour colour) : colour_(colour) {}

protected:
    int OnInvoked(wxColourDialog* dlg) const override
    {
        // An invalid colour such as wxNullColour stands for the user pressing Cancel.
        if (!colour_.IsOk()) return wxID_CANCEL;
        dlg->GetColourData().SetColour(colour_);
        // The GTK dialog reads its answer back from its widget after OK: put the colour there.
        struct Access : wxColourDialog {
            using wxColourDialog::ColourDataToDialog;
        };
        (dlg->*(&Access::ColourDataToDialog))();
        return wxID_OK;
    }

private:
    wxColour colour_;
};

/// Records what the log viewer showed and closes it.
struct SeenViewer {
    wxString text;
    wxSize size;
    wxSize minSize;
    wxString title;
};
// Copies the viewer's state out while the dialog is still open; the caller reads the copy after it
// has closed.
class ExpectLogViewer : public wxExpectModalBase<LogViewerDialog, ExpectLogViewer> {
public:
    explicit ExpectLogViewer(SeenViewer* seen) : seen_(seen) {}

protected:
    int OnInvoked(LogViewerDialog* dlg) const override
    {
        seen_->text = dlg->GetTextArea()->GetValue();
        seen_->size = dlg->GetSize();
        seen_->minSize = dlg->GetMinSize();
        seen_->title = dlg->GetTitle();
        return wxID_OK;
    }

private:
    // Not owned. It points to the caller's record, which must live until the dialog has been
    // answered.
    SeenViewer* seen_;
};

// Owns one window per test and the event loop it needs. Members are destroyed in reverse order, so
// the loop is deactivated before it goes away, and the temporary folder goes last.
class SettingsPageTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Makes the loop the active one for the whole test, so that code which yields or pumps events
    // finds a running context. It points to loop and must therefore be declared after it.
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        // Must come before Open, because the window reads its settings while it opens.
        pictavo_test::UseSettingsFoldersIn(docs);
        Open();
    }

    void TearDown() override { pictavo_test::DisposeWindow(frame); }

    /// Opens the window; as start-up leaves it, the data layer is on the database folder and
    /// the audio library is in it.
    void Open()
    {
        frame = pictavo_test::OpenMainWindow();
        // The folder is set before the audio library is initialised, because the library is made
        // in whichever folder the data layer is on at that moment.
        frame->Parts().Db()->setDatabaseFolder(Prefs().databaseFolder);
        frame->Parts().Db()->initAudioDB();
        // Takes the messages logged while the window opened, so they are not mixed up with those
        // of the test itself.
        pictavo_test::TakeLoggedMessages();
    }

    /// Opens the window again over settings.json as change leaves the current settings.
    void Reopen(const std::function<void(Settings&)>& change)
    {
        // A copy is needed: Prefs refers into the window, which is disposed of before the settings
        // are written.
        Settings settings = Prefs();
        change(settings);
        pictavo_test::DisposeWindow(frame);
        // Written after the old window is gone, so nothing it saves on its way out can overwrite
        // the changed file.
        pictavo_test::WriteMainSettings(settings);
        Open();
    }

    const Settings& Prefs() const { return frame->Parts().Prefs(); }

    // Builds the event only. The picker's own path stays as it was, which lets a test give it a
    // neutral path first and see later whether the page has reset it.
    static wxFileDirPickerEvent Picked(wxDirPickerCtrl* picker, const std::string& path)
    {
        return wxFileDirPickerEvent(wxEVT_DIRPICKER_CHANGED, picker, picker->GetId(),
                                    wxString::FromUTF8(path));
    }

    /// A folder whose full path is exactly length bytes long.
    std::string FolderOfLength(size_t length)
    {
        std::string path = docs.file("deep");
        while (path.size() < length) {
            // Room left for a name after its separator, capped at 200 because file systems limit a
            // single name. From 64 bytes to 4064, for example, nineteen rounds add 201 bytes each
            // and reach 3883; the last adds a separator and 180 letters.
            const size_t room = length - path.size() - 1;
            path += "/" + std::string(std::min<size_t>(room, 200), 'd');
        }
        fs::create_directories(path);
        return path;
    }

    wxString Status() const { return frame->GetStatusBar()->GetStatusText(0); }
};

// ---------------------------------------------------------------- database folder

TEST_F(SettingsPageTest, DatabaseFolderRefusalsChangeNothing)
{
    // Copied as a string, so it still holds the first folder if a row were to change the setting.
    const std::string old = Prefs().databaseFolder;
    const std::string neu = docs.file("newdb");
    fs::create_directories(neu);
    WriteFile(old + "/lib.db", "lib");
    WriteFile(neu + "/lib.db", "theirs"); // used by the clash case only
    // Removes the clashing file once the clash row is done; otherwise the row after it would be
    // refused and would not get to the question.
    const auto noClash = [&] { fs::remove(neu + "/lib.db"); };

    struct Case {
        const char* name;
        // Runs just before the event is sent, so a row can bring about the blocking state at the
        // right moment.
        std::function<std::string()> prepare; // returns the picked path
        // Takes that state away again; empty for rows that created none.
        std::function<void()> undo;
        int answer;
        const char* message; // start of the message of the (last) box
        const char* caption;
        long icon;
        // True when the picker must show the stored folder again, false when it must keep the path
        // it had.
        bool pickerReset;
    };
    // The clash row has to precede "answered No", since its clean-up clears the way for it. The
    // playing, scan and worker rows pick the new folder while the clashing file is still in it, so
    // their own messages also show that these refusals are decided before the clash.
    const Case cases[] = {
        {"playing",
         [&] {
             EXPECT_TRUE(pictavo_test::StartStandInPlayback(*frame, docs.file("tone.wav")));
             return neu;
         },
         [&] { frame->Parts().Playback().Stop(false); }, wxID_OK,
         "Stop audio playback before changing the database folder.", "Change Database Folder",
         wxICON_INFORMATION, true},
        {"missing folder",
         [&] { return docs.file("nope"); },
         {},
         wxID_OK,
         "Selected path is invalid.",
         "Change Database Folder",
         wxICON_ERROR,
         true},
        {"a file",
         [&] { return old + "/lib.db"; },
         {},
         wxID_OK,
         "Selected path is invalid.",
         "Change Database Folder",
         wxICON_ERROR,
         true},
        {"same folder spelled otherwise",
         [&] { return old + "/./"; },
         {},
         wxID_OK,
         "The selected folder is already the active database folder.",
         "Change Database Folder",
         wxICON_INFORMATION,
         false},
        {"scan running",
         [&] {
             // Only the session's flag is set. No scan runs, so the row needs no waiting and
             // cannot end early.
             frame->Parts().Scan().Session().SetActive(true);
             return neu;
         },
         [&] { frame->Parts().Scan().Session().SetActive(false); }, wxID_OK,
         "A database or audio scan is in progress. Please wait until it completes.", "Change Database Folder",
         wxICON_WARNING, true},
        {"other worker",
         [&] {
             auto* w = new QuickWorker(frame);
             w->Run();
             // The worker ends almost at once, but the window counts it until it is released. The
             // refusal therefore does not depend on how quickly the thread finishes.
             frame->Parts().Workers().TrackWorker(4242, w);
             return neu;
         },
         [&] { frame->Parts().Workers().ReleaseTrackedWorker(4242); }, wxID_OK, "Other work is still running",
         "Change Database Folder", wxICON_WARNING, true},
        {"clash", [&] { return neu; }, noClash, wxID_OK, "Old Folder:\n", "Change Database Folder",
         wxICON_WARNING, true},
        {"answered No",
         [&] { return neu; },
         {},
         wxID_NO,
         "Old Folder:\n",
         "Confirm Database Folder Change",
         wxICON_QUESTION,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither the old folder nor the picked one, so the check at the end can tell a reset
        // picker from an untouched one.
        frame->m_databaseFolderPicker->SetPath(wxString::FromUTF8(docs.path())); // "what the user picked"
        const std::string picked = c.prepare();
        SeenMessageBox seen;
        wxFileDirPickerEvent ev = Picked(frame->m_databaseFolderPicker, picked);
        // One expectation means one box: a refusal must not be followed by a question.
        wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev),
                      ExpectMessageBox(&seen, c.answer));
        EXPECT_EQ(seen.message.rfind(c.message, 0), 0u) << seen.message;
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(seen.style & c.icon);
        EXPECT_EQ(Prefs().databaseFolder, old);
        // The data layer must stay on the old folder as well, not just the setting.
        EXPECT_TRUE(SamePath(wxString::FromUTF8(frame->Parts().Db()->getDatabaseFolder()), old));
        EXPECT_EQ(ReadFile(old + "/lib.db"), "lib");
        EXPECT_TRUE(SamePath(frame->m_databaseFolderPicker->GetPath(), c.pickerReset ? old : docs.path()));
        // Compared as a std::string, because == on two char pointers would compare addresses.
        if (std::string(c.name) == "clash") {
            EXPECT_NE(seen.message.find("already exist in the new folder:\n  - lib.db\n"), std::string::npos);
            EXPECT_EQ(ReadFile(neu + "/lib.db"), "theirs");
        }
        if (std::string(c.name) == "answered No") {
            // No is the default button, so pressing Enter by reflex does not start a move.
            EXPECT_TRUE(seen.style & wxNO_DEFAULT);
        }
        // Runs after the checks, so the state was still in force while they were made and is gone
        // for the next row.
        if (c.undo) c.undo();
    }
}

TEST_F(SettingsPageTest, DatabaseFolderMovesDatabasesWithCompanionsAndSwitchesOver)
{
    const std::string old = Prefs().databaseFolder;
    const std::string neu = docs.file("newdb");
    fs::create_directories(neu);
    WriteFile(old + "/lib.db", "lib");
    // SQLite keeps committed data in the -wal file until it is written back, so the database must
    // not be moved without it.
    WriteFile(old + "/lib.db-wal", "wal");
    // A file that is no database, to show that the move picks its files and does not empty the
    // folder.
    WriteFile(old + "/notes.txt", "stays");
    // A registry with one library and no "_meta" record; the move has to add the record and leave
    // the library's entry as it is.
    WriteFile(GetDatabaseMapPath(), R"({"lib": {"filename": "lib.db", "source_folder": "/pics"}})");
    // Makes the library active before the move, so the end of the test can show that the selection
    // survives it.
    frame->Parts().Image().FollowLibrary("lib");

    SeenMessageBox confirm, done;
    wxFileDirPickerEvent ev = Picked(frame->m_databaseFolderPicker, neu);
    // The boxes are answered in order: Yes to the question, then OK to the report of success.
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&done, wxID_OK));
    EXPECT_NE(confirm.message.find("  - lib.db\n"), std::string::npos) << confirm.message;
    // This test does not write the audio library; the fixture created it when it opened the
    // window.
    EXPECT_NE(confirm.message.find("  - audio_library.db\n"), std::string::npos);
    EXPECT_EQ(done.message, "Database folder changed successfully.");

    // Each name is checked on both sides, so neither a copy that stays behind nor a file that gets
    // lost would pass.
    for (const char* f : {"lib.db", "lib.db-wal", "audio_library.db"}) {
        EXPECT_TRUE(fs::exists(neu + "/" + f)) << f;
        EXPECT_FALSE(fs::exists(old + "/" + f)) << f;
    }
    EXPECT_EQ(ReadFile(old + "/notes.txt"), "stays");
    EXPECT_EQ(Prefs().databaseFolder, neu);
    // Setting, data layer and file are compared one by one, because a switch that missed one of
    // them would leave the program working on two folders.
    EXPECT_EQ(frame->Parts().Db()->getDatabaseFolder(), neu);
    EXPECT_EQ(SettingsFile()["databaseFolder"], neu);
    const json registry = json::parse(ReadFile(GetDatabaseMapPath()));
    // A registry without "_meta" gets the whole record, as at start-up.
    EXPECT_EQ(registry["_meta"], json({{"database_folder", neu}, {"version", 1}}));
    // The entry holds only the file name, so it stays valid in the new folder without a change.
    EXPECT_EQ(registry["lib"], json({{"filename", "lib.db"}, {"source_folder", "/pics"}}));
    EXPECT_EQ(Status(), "Database folder moved to: " + neu);
    // The library active before the move is still the active one, and the selector shows it.
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "lib");
    EXPECT_EQ(frame->Parts().Db()->getActiveDbName(), "lib");
    EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "lib");
}

TEST_F(SettingsPageTest, TheSongsListedBeforeADatabaseFolderMoveAreListedAfterIt)
{
    // Adds entries to the library only; no sound files are written for them.
    for (const char* title : {"Alpha", "Beta"})
        ASSERT_TRUE(frame->Parts().Db()->addAudio(Prefs().audioSourceFolder + "/" + title + ".mp3",
                                        std::string(title) + ".mp3", "Band", "Album", title, 100.0));
    // Clicks the button that fills the list. It is called before and after the move, so the two
    // lists are made in the same way.
    const auto showSongs = [&] {
        wxCommandEvent click(wxEVT_BUTTON, frame->m_songsViewButton->GetId());
        click.SetEventObject(frame->m_songsViewButton);
        frame->m_songsViewButton->ProcessWindowEvent(click);
    };
    showSongs();
    // The starting point must hold, or an empty list afterwards would prove nothing.
    ASSERT_EQ(frame->m_availableAudioList->GetCount(), 2u);

    // The library file moves as it is: the same content, size, time and commits.
    SeenMessageBox confirm, done;
    wxFileDirPickerEvent ev = Picked(frame->m_databaseFolderPicker, docs.file("newdb"));
    // The event only carries the path, so it is enough for the folder to exist by the time the
    // event is delivered.
    fs::create_directories(docs.file("newdb"));
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&done, wxID_OK));
    ASSERT_EQ(done.message, "Database folder changed successfully.");
    // Looked at before the button is pressed again: the move itself must not leave the list empty.
    EXPECT_EQ(frame->m_availableAudioList->GetCount(), 2u);
    showSongs();
    // Asking for the songs again must read them from the moved library and give the same two.
    EXPECT_EQ(frame->m_availableAudioList->GetCount(), 2u);
}

TEST_F(SettingsPageTest, AfterADatabaseFolderMoveTheExportNamesSongsFromTheLibraryThere)
{
    // The old folder's library knows "Alpha", and the export's name lookup has read it.
    const std::string alpha = frame->Parts().Prefs().audioSourceFolder + "/Alpha.mp3";
    ASSERT_TRUE(frame->Parts().Db()->addAudio(alpha, "Alpha.mp3", "Band", "Album", "Alpha", 100.0));
    std::string artist, title;
    // Makes the lookup read the old library once. A result remembered from here would still answer
    // for Alpha after the move, which the end of the test rules out.
    ASSERT_TRUE(LookupLibraryArtistTitle(alpha, artist, title));
    // The new folder holds a library of its own, and the old one has none left to move.
    const std::string old = frame->Parts().Prefs().databaseFolder;
    const std::string neu = docs.file("newdb");
    fs::create_directories(neu);
    const std::string beta = frame->Parts().Prefs().audioSourceFolder + "/Beta.mp3";
    // Puts the data layer on the new folder for a moment to build a library there that knows only
    // Beta.
    frame->Parts().Db()->setDatabaseFolder(neu);
    frame->Parts().Db()->initAudioDB();
    ASSERT_TRUE(frame->Parts().Db()->addAudio(beta, "Beta.mp3", "Other Band", "Album", "Beta", 100.0));
    // Back to the old folder, so that the move starts from the state the settings describe.
    frame->Parts().Db()->setDatabaseFolder(old);
    // With an audio library in both folders the check would refuse the move as a clash, so the old
    // one is removed.
    fs::remove(fs::u8path(frame->Parts().Db()->getAudioDbPath()));

    SeenMessageBox confirm, done;
    wxFileDirPickerEvent ev = Picked(frame->m_databaseFolderPicker, neu);
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&done, wxID_OK));
    ASSERT_EQ(done.message, "Database folder changed successfully.");
    // Alpha is unknown to the library in the new folder, so finding it would mean that the old
    // content is still in use.
    EXPECT_FALSE(LookupLibraryArtistTitle(alpha, artist, title));
    ASSERT_TRUE(LookupLibraryArtistTitle(beta, artist, title));
    // The artist comes from the new library, so the lookup has read that file and not merely
    // forgotten the old one.
    EXPECT_EQ(artist, "Other Band");
}

TEST_F(SettingsPageTest, DatabaseFolderFailuresPutEveryFileBack)
{
    // 1. Half way: the database moves, its journal's new path is too long for the system.
    const std::string old = docs.file("olddb");
    fs::create_directories(old);
    // The window has to start with this folder, so that the files written next lie in its active
    // database folder.
    Reopen([&](Settings& s) { s.databaseFolder = old; });
    const std::string name = "library-with-a-long-name.db";
    WriteFile(old + "/" + name, "db");
    WriteFile(old + "/" + name + "-journal", "journal");
    // The name has 27 bytes, so the database's new path is 4064 + 1 + 27 = 4092 bytes long.
    // "-journal" adds 8 and makes 4100, which is over the limit.
    const std::string deep = FolderOfLength(4064); // + "/" + name fits in 4095, the journal does not
    SeenMessageBox confirm, failed;
    wxFileDirPickerEvent ev = Picked(frame->m_databaseFolderPicker, deep);
    // Yes to the question, then the report of the failure: the problem shows only during the move
    // and not in the check before it.
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&failed, wxID_OK));
    // The cause after "Copy failed: " is the system's own text, so the comparison stops in front
    // of it.
    EXPECT_EQ(
        failed.message.rfind("Some files failed to move:\n  - " + name + "-journal -> Copy failed: ", 0), 0u)
        << failed.message;
    EXPECT_NE(failed.message.find("Every database file is in the old folder:\n" + old), std::string::npos);
    EXPECT_TRUE(failed.style & wxICON_ERROR);
    // The database could be moved on its own, so finding it here shows that a partial move is
    // taken back. A database parted from its journal could not be recovered after an interrupted
    // write.
    EXPECT_EQ(ReadFile(old + "/" + name), "db");
    EXPECT_EQ(ReadFile(old + "/" + name + "-journal"), "journal");
    EXPECT_FALSE(fs::exists(deep + "/" + name));
    EXPECT_EQ(Prefs().databaseFolder, old);
    EXPECT_EQ(frame->Parts().Db()->getDatabaseFolder(), old);

    // 2. After the move: the new folder's audio library cannot be opened.
    WriteFile(old + "/audio_library.db", std::string(4096, 'x'));
    const std::string neu = docs.file("newdb");
    fs::create_directories(neu);
    SeenMessageBox confirm2, failed2;
    wxFileDirPickerEvent ev2 = Picked(frame->m_databaseFolderPicker, neu);
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_databaseFolderPicker, ev2),
                  ExpectMessageBox(&confirm2, wxID_YES), ExpectMessageBox(&failed2, wxID_OK));
    // A different message from the first part: here the files had arrived and the switch to the
    // new folder failed.
    EXPECT_EQ(failed2.message.rfind("Database folder internal update failed:\n", 0), 0u) << failed2.message;
    EXPECT_NE(failed2.message.find("Every database file is back in the old folder:\n" + old),
              std::string::npos);
    // Includes the files of the first part, which are still in the old folder and take part in
    // this move too. All of them must be back, not just the one that caused the failure.
    for (const std::string& f : {name, name + "-journal", std::string("audio_library.db")}) {
        EXPECT_TRUE(fs::exists(old + "/" + f)) << f;
        EXPECT_FALSE(fs::exists(neu + "/" + f)) << f;
    }
    EXPECT_EQ(Prefs().databaseFolder, old);
    EXPECT_EQ(frame->Parts().Db()->getDatabaseFolder(), old);
    // The failed folder must not reach settings.json, or the next start would look for the
    // databases there.
    EXPECT_NE(SettingsFile()["databaseFolder"], neu);
}

// ---------------------------------------------------------------- trivia folder

TEST_F(SettingsPageTest, TriviaFolderRefusalsAndAMoveThatLeavesClashesBehind)
{
    const std::string oldBase = docs.file("tb"), newBase = docs.file("nb");
    fs::create_directories(oldBase);
    // Restarts on a base folder of the test's own, before any trivia files are written to it.
    Reopen([&](Settings& s) { s.triviaBaseFolder = oldBase; });
    // quiz.txt is in both trees with different content, while sky.png is only in the old one. The
    // move can therefore bring over one file and must leave one behind.
    WriteFile(oldBase + "/Trivia/quiz.txt", "mine");
    WriteFile(oldBase + "/Trivia/Images/BG/sky.png", "png");
    WriteFile(newBase + "/Trivia/quiz.txt", "theirs");

    struct Case {
        const char* name;
        std::string picked;
        int answer;
        const char* message;
        // As in the database test: false where the picked path already names the active folder.
        bool pickerReset;
    };
    // No row changes the base folder, so the order is free and each starts from the same state.
    const Case cases[] = {
        {"missing", docs.file("nope"), wxID_OK, "Selected path is invalid.", true},
        {"same base", oldBase + "/", wxID_OK, "The selected folder is already the active trivia base folder.",
         false},
        {"answered No", newBase, wxID_NO, "Old Base:\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A neutral path, so that a reset of the picker can be seen.
        frame->m_triviaFolderPicker->SetPath(wxString::FromUTF8(docs.path()));
        SeenMessageBox seen;
        wxFileDirPickerEvent ev = Picked(frame->m_triviaFolderPicker, c.picked);
        wxTEST_DIALOG(pictavo_test::Deliver(frame->m_triviaFolderPicker, ev),
                      ExpectMessageBox(&seen, c.answer));
        EXPECT_EQ(seen.message.rfind(c.message, 0), 0u) << seen.message;
        EXPECT_EQ(Prefs().triviaBaseFolder, oldBase);
        EXPECT_TRUE(SamePath(frame->m_triviaFolderPicker->GetPath(), c.pickerReset ? oldBase : docs.path()));
    }

    SeenMessageBox confirm, result;
    wxFileDirPickerEvent ev = Picked(frame->m_triviaFolderPicker, newBase);
    // The clash is not a reason to refuse here, unlike with the database folder: after Yes the
    // move runs and reports what it could not take.
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_triviaFolderPicker, ev),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&result, wxID_OK));
    EXPECT_EQ(confirm.caption, "Confirm Trivia Folder Change");
    // The question names the Trivia folder inside the new base, which is where the files will
    // really go.
    EXPECT_NE(confirm.message.find("New Trivia Root:\n" + newBase + "/Trivia/"), std::string::npos);
    EXPECT_EQ(result.message.rfind("Trivia folder move complete.\nMoved: 1\nFailed: 1", 0), 0u)
        << result.message;
    EXPECT_EQ(ReadFile(newBase + "/Trivia/Images/BG/sky.png"), "png");
    // The file already in the new folder wins, and the old one stays in its place below, so
    // neither content is lost.
    EXPECT_EQ(ReadFile(newBase + "/Trivia/quiz.txt"), "theirs");
    EXPECT_EQ(ReadFile(oldBase + "/Trivia/quiz.txt"), "mine");
    // The base changes although one file stayed behind; a partial move counts as done.
    EXPECT_EQ(Prefs().triviaBaseFolder, newBase);
    EXPECT_EQ(SettingsFile()["triviaBaseFolder"], newBase);
    EXPECT_EQ(Status(), "Trivia base folder moved to: " + newBase);
}

// ---------------------------------------------------------------- plain settings

TEST_F(SettingsPageTest, PlainFolderPickersTakeFoldersAndRefuseTheRest)
{
    WriteFile(docs.file("file.txt"), "x");
    struct Case {
        wxDirPickerCtrl* picker;
        // A pointer to a data member, so one loop can read a different setting for each row.
        std::string Settings::*setting;
        // For the export folder this is "assetFolder", the second key it is saved under. Its other
        // key is checked after the loop.
        const char* key;
        const char* status;
    };
    const Case cases[] = {
        {frame->m_imageWorkFolderPicker, &Settings::imageDestinationFolder, "imageDestinationFolder",
         "Image destination folder updated to: "},
        {frame->m_audioWorkFolderPicker, &Settings::audioDestinationFolder, "audioDestinationFolder",
         "Audio destination folder updated to: "},
        {frame->m_exportFolderPicker, &Settings::exportFolder, "assetFolder", "Asset folder updated to: "},
        {frame->m_audioSourceFolderPicker, &Settings::audioSourceFolder, "audioSourceFolder",
         "Audio source folder updated to: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A folder of its own each: the export folder may not be a work folder.
        const std::string folder = docs.file(std::string("picked-") + c.key);
        fs::create_directories(folder);
        const std::string before = Prefs().*c.setting;
        SeenMessageBox seen;
        wxFileDirPickerEvent bad = Picked(c.picker, docs.file("file.txt"));
        // The page must answer the bad pick with one box and leave the setting as it was.
        wxTEST_DIALOG(pictavo_test::Deliver(c.picker, bad), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.message, "The selected path is not a valid directory.");
        EXPECT_EQ(Prefs().*c.setting, before);

        wxFileDirPickerEvent good = Picked(c.picker, folder);
        // Sent without any expectation, because a good pick shows no box and reports only in the
        // status bar.
        pictavo_test::Deliver(c.picker, good);
        EXPECT_EQ(Prefs().*c.setting, folder);
        EXPECT_EQ(SettingsFile()[c.key], folder);
        EXPECT_EQ(Status(), c.status + folder);
    }
    // The folder's name ends in "assetFolder" because the loop builds it from the row's key.
    EXPECT_EQ(SettingsFile()["exportFolder"], docs.file("picked-assetFolder"));
}

TEST_F(SettingsPageTest, ExportFolderPickerRefusesFoldersHoldingTheUsersFiles)
{
    const std::string kept = docs.file("export");
    fs::create_directories(kept);
    // The refusals below are judged against this start value, so the test stops if the fixture
    // ever sets another.
    ASSERT_EQ(Prefs().exportFolder, kept);
    const std::string library = docs.file("Pictures");
    fs::create_directories(library);
    WriteFile(library + "/Day 1/a.jpg", "picture");
    nlohmann::json map = MakeFreshDatabaseMap(Prefs().databaseFolder);
    // The registry entry is what makes this folder a library's source; by its name and place alone
    // it would be an ordinary folder.
    map["Trip"] = {{"filename", "Trip.db"}, {"source_folder", library}};
    ASSERT_TRUE(SaveDatabaseMap(map));
    // Created so that the pick is refused for being the music folder and not for being missing.
    fs::create_directories(Prefs().audioSourceFolder);
    fs::create_directories(docs.file("links"));
    // A second name for the library's folder, which shares no text with the real path. A
    // comparison of strings would let it through.
    fs::create_directory_symlink(library, docs.file("links/pictures"));

    // The same few folders reached in different ways, so the check has to resolve links, ".." and
    // trailing separators before it compares.
    const std::string picks[] = {
        Prefs().audioSourceFolder,       // the music folder
        library,                         // a library's source
        library + "/Day 1/",             // inside it, trailing separator
        docs.file("links/pictures"),     // through a link
        docs.file("export/../Pictures"), // through ".."
        Prefs().databaseFolder,          // the database folder
        Prefs().audioDestinationFolder,  // a work folder
        platform::HomeDir(),             // home
        "/",                             // a file-system root
    };
    for (const std::string& pick : picks) {
        SCOPED_TRACE(pick);
        SeenMessageBox seen;
        wxFileDirPickerEvent ev = Picked(frame->m_exportFolderPicker, pick);
        // Goes to the picker's own event handler, with the event object already set by Picked.
        wxTEST_DIALOG(frame->m_exportFolderPicker->GetEventHandler()->ProcessEvent(ev),
                      ExpectMessageBox(&seen));
        // Matched anywhere in the text, because the reason differs from pick to pick; the phrase
        // still rules out the plain "not a valid directory" refusal.
        EXPECT_NE(seen.message.find("The export folder"), std::string::npos) << seen.message;
        EXPECT_EQ(seen.caption, "Export Folder");
        EXPECT_EQ(Prefs().exportFolder, kept);
        EXPECT_EQ(SettingsFile()["exportFolder"], kept);
        // The text must be the stored path itself, so plain equality is used here and not
        // SamePath.
        EXPECT_EQ(frame->m_exportFolderPicker->GetPath().utf8_string(), kept);
    }
    // The refused library's picture is still there with its content.
    EXPECT_EQ(pictavo_test::ReadFile(library + "/Day 1/a.jpg"), "picture");
}

TEST_F(SettingsPageTest, TransitionModeSwitchesTheDurationSpin)
{
    // Set through the session, so the duration differs from the usual one and can be recognised in
    // the status texts.
    frame->Parts().PrefsSession().SetTransitionSeconds(1.5);
    const struct {
        int mode;
        bool enabled;
        // The effective duration is 0.00 while the mode is off and 1.50 once it is on again.
        // Switching off therefore hides the stored 1.5 seconds without losing them.
        const char* status;
    } cases[] = {{0, false, "Transition mode updated to: 0 (OFF, eff=0.00s)"},
                 {1, true, "Transition mode updated to: 1 (ON, eff=1.50s)"}};
    for (const auto& c : cases) {
        // Setting the selection from code sends no event, so the change event is delivered
        // separately below.
        frame->m_transitionModeRadio->SetSelection(c.mode);
        wxCommandEvent ev(wxEVT_RADIOBOX, frame->m_transitionModeRadio->GetId());
        pictavo_test::Deliver(frame->m_transitionModeRadio, ev);
        EXPECT_EQ(frame->m_transitionDurationSpin->IsEnabled(), c.enabled);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(SettingsFile()["transitionMode"], c.mode);
    }
}

TEST_F(SettingsPageTest, AudioPageRemindsOfTheTrashOnEverySwitch)
{
    pictavo_test::TempDir logs;
    // A log folder of its own, so the message looked for at the end can only come from this test.
    LoggerUtils::Init(logs.path());
    frame->Parts().PrefsSession().SetAudioTrash(true);
    // Two rounds, because the reminder must return on each switch and not be shown just once.
    for (int round = 0; round < 2; ++round) {
        // The new page is 1 and the old one 0. The handler is called directly, so the notebook
        // itself does not turn its page.
        wxBookCtrlEvent ev(wxEVT_NOTEBOOK_PAGE_CHANGED, frame->m_notebook->GetId(), 1, 0);
        ev.SetEventObject(frame->m_notebook);
        SeenMessageBox seen;
        wxTEST_DIALOG(frame->OnNotebookPageChanged(ev), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.message,
                  "There are audio items in the trash.\nUse 'Empty Audio Trash' to remove them.");
        EXPECT_EQ(seen.caption, "Audio Trash");
    }
    EXPECT_EQ(frame->m_emptyAudioTrashButton->GetBackgroundColour(), wxColour(255, 255, 0));

    // An event from anything but the notebook is logged and not passed on.
    wxBookCtrlEvent stray(wxEVT_NOTEBOOK_PAGE_CHANGED, wxID_ANY, 2, 0);
    stray.SetEventObject(frame->m_saveSettingsButton);
    frame->OnNotebookPageChanged(stray);
    // The handler returns without Skip, so the stray event is not handed to further handlers.
    EXPECT_FALSE(stray.GetSkipped());
    EXPECT_NE(ReadFile(LoggerUtils::GetLogFilePath()).find("Failed to get the notebook from the event."),
              std::string::npos);
}

// ---------------------------------------------------------------- fonts and colours

TEST_F(SettingsPageTest, MissingFaceFallsBackToAnInstalledOneAndKeepsItsName)
{
    // Taken before the labels' font changes, to show at the end of this part that the tree is not
    // affected.
    const wxFont treeBefore = frame->m_imageTree->GetFont();
    ASSERT_TRUE(frame->Parts().PrefsSession()
                    .SetFontAndColours(FontArea::Labels, {"No Such Face Pictavo", 11, "#000000", ""})
                    .ok);
    // The session only stores the font; the page has to be told to put it on the controls.
    frame->Parts().SettingsPage().ApplyAllFonts();
    for (wxWindow* w : {static_cast<wxWindow*>(frame->m_saveSettingsButton),
                        static_cast<wxWindow*>(frame->m_viewAppLogButton)}) {
        const wxFont f = w->GetFont();
        EXPECT_EQ(f.GetPointSize(), 11);
        // The face in use must be one that is installed, while the setting further down still
        // holds the name that was asked for.
        EXPECT_TRUE(wxFontEnumerator::IsValidFacename(f.GetFaceName())) << f.GetFaceName();
    }
    // Keeping the name means that the chosen face comes back by itself once it is installed.
    EXPECT_EQ(Prefs().font, "No Such Face Pictavo");
    EXPECT_EQ(frame->m_imageTree->GetFont(), treeBefore); // the tree keeps its own font

    // The dialog shows the stand-in; confirming it unchanged stores the asked face.
    Reopen([](Settings& s) {
        s.font = "";
        s.fontSize = 10;
        s.labelsFontColor = "";
    });
    // Nothing is touched in the dialog, yet the empty face and colour are replaced by "Arial" and
    // "#000000", so this confirmation counts as a change.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_labelsButtonsFontButton), AnswerFontDialog());
    EXPECT_EQ(Prefs().font, "Arial");
    EXPECT_EQ(Prefs().fontSize, 10);
    EXPECT_EQ(Prefs().labelsFontColor, "#000000");
    EXPECT_EQ(Status(), "Updated labels/buttons font & color.");
    EXPECT_EQ(SettingsFile()["font"], "Arial");

    // The values are complete now, so the same confirmation finds nothing to store.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_labelsButtonsFontButton), AnswerFontDialog());
    EXPECT_EQ(Status(), "No changes to labels/buttons font & color.");

    // Confirmed unchanged, a colour is stored in the program's own form.
    ASSERT_TRUE(frame->Parts().PrefsSession().SetFontAndColours(FontArea::Labels, {"Arial", 10, "#ff8000", ""}).ok);
    wxTEST_DIALOG(pictavo_test::Press(frame->m_labelsButtonsFontButton), AnswerFontDialog());
    // The dialog hands the colour back as 255, 128, 0, which is written with capital letters. The
    // text differs from the stored "#ff8000", so an update is reported although the colour is the
    // same.
    EXPECT_EQ(Prefs().labelsFontColor, "#FF8000");
    EXPECT_EQ(Status(), "Updated labels/buttons font & color.");
    EXPECT_EQ(frame->m_saveSettingsButton->GetForegroundColour(), wxColour(255, 128, 0));
}

TEST_F(SettingsPageTest, TreeColoursAndPageBackgroundsAreStoredAndApplied)
{
    // The dialog's pickers are changed while it is open, as a user would do before pressing OK.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_treeViewFontButton), AnswerFontDialog([](FontColourDialog* d) {
                      d->GetTextPicker()->SetColour(wxColour(0x10, 0x20, 0x30));
                      d->GetBackgroundPicker()->SetColour(wxColour(0x40, 0x50, 0x60));
                  }));
    EXPECT_EQ(Prefs().treeFontColor, "#102030");
    EXPECT_EQ(Prefs().treeBgColor, "#405060");
    // The colour must be on the tree at once, not only in the settings.
    EXPECT_EQ(frame->m_imageTree->GetBackgroundColour(), wxColour(0x40, 0x50, 0x60));
    EXPECT_EQ(Status(), "Updated tree font & colors.");
    EXPECT_EQ(SettingsFile()["treeBgColor"], "#405060");

    // Panels are coloured before tabs, so the single status check below belongs to the tabs.
    wxTEST_DIALOG(pictavo_test::Press(frame->m_panelsColorButton),
                  AnswerColourDialog(wxColour(0x11, 0x22, 0x33)));
    wxTEST_DIALOG(pictavo_test::Press(frame->m_tabsColorButton),
                  AnswerColourDialog(wxColour(0xAA, 0xBB, 0xCC)));
    EXPECT_EQ(Prefs().panelBgColor, "#112233");
    EXPECT_EQ(Prefs().tabsBgColor, "#AABBCC");
    EXPECT_EQ(Status(), "Tabs background updated.");
    // The tab colour goes to the notebook's pages and the panel colour to the preview panel; two
    // distinct colours make a mix-up visible.
    EXPECT_EQ(frame->m_notebook->GetPage(0)->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(frame->Parts().Image().PreviewPanel()->GetBackgroundColour(), wxColour(0x11, 0x22, 0x33));
    // The window holding a late page's controls covers that page: it shows the page's colour.
    EXPECT_EQ(frame->m_settingsPageBody->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(frame->m_audioPageBody->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));

    // A planted text: it must still be there after Cancel, which shows that a cancelled dialog
    // does not even report.
    frame->SetStatusText("untouched", 0);
    wxTEST_DIALOG(pictavo_test::Press(frame->m_tabsColorButton), AnswerColourDialog(wxNullColour));
    EXPECT_EQ(Prefs().tabsBgColor, "#AABBCC");
    EXPECT_EQ(Status(), "untouched");
}

// ---------------------------------------------------------------- log viewer

TEST_F(SettingsPageTest, LogViewerShowsTheTailOfALargeLogAndClears)
{
    pictavo_test::TempDir logs;
    // The large log is written over this log's file, so it has to be in a folder of the test's
    // own.
    LoggerUtils::Init(logs.path());
    const std::string path = LoggerUtils::GetLogFilePath();
    // Removed after Init, so the viewer button meets a log that is set up but not there.
    fs::remove(path);
    SeenMessageBox missing;
    wxTEST_DIALOG(pictavo_test::Press(frame->m_viewAppLogButton), ExpectMessageBox(&missing));
    EXPECT_EQ(missing.message, "Log file not found. Perform an operation to generate logs first.");
    EXPECT_EQ(missing.caption, "View Log");

    // 300000 bytes; the tail starts on the second byte of an "é", and one byte is Latin-1.
    std::string log(300000, 'a');
    // 200 * 1024 bytes are shown, so the tail begins at 300000 - 204800 = 95200. The first byte of
    // the "é" is at 95199, outside the tail, and its second byte is the first one inside.
    const size_t cut = log.size() - 204800;
    log[cut - 1] = '\xC3';
    log[cut] = '\xA9';
    // A marker: once the orphaned byte is dropped, this line break must be the first character
    // after the truncation line.
    log[cut + 1] = '\n';
    // 0xE9 followed by a plain letter is not valid UTF-8, so it must appear as a replacement
    // character and not empty the whole text.
    log[cut + 100] = '\xE9';
    WriteFile(path, log);
    SeenViewer seen;
    wxTEST_DIALOG(pictavo_test::Press(frame->m_viewAppLogButton), ExpectLogViewer(&seen));
    EXPECT_EQ(seen.title, "Application Log");
    const wxString truncation = "[... truncated output showing last 200KB ...]\n";
    // ASSERT, because the next check reads a character at a position that exists only if this text
    // is there.
    ASSERT_TRUE(seen.text.StartsWith(truncation)) << seen.text.Left(80);
    EXPECT_EQ(seen.text[truncation.length()], '\n'); // the cut "é" is gone
    EXPECT_NE(seen.text.Find(wxUniChar(0xFFFD)), wxNOT_FOUND);
    // Close to the full 204800 bytes: the bad bytes must not cost more than themselves.
    EXPECT_GT(seen.text.length(), 204000u);
    const wxSize client = frame->GetClientSize();
    // Uses the same function as the table in the size tests, so only the use of the client area is
    // checked here and not the arithmetic.
    const ViewerSize expected = LogViewerSize(client.GetWidth(), client.GetHeight());
    EXPECT_EQ(seen.size, wxSize(expected.width, expected.height));
    EXPECT_EQ(seen.minSize, wxSize(500, 300));

    // Created on the stack and not shown; its handlers are called directly. The text differs from
    // the log, so it is plain when the text area is filled anew.
    LogViewerDialog dialog(frame, wxString::FromUTF8(path), "old text");
    wxCommandEvent ev;
    SeenMessageBox ask;
    wxTEST_DIALOG(dialog.OnClearLog(ev), ExpectMessageBox(&ask, wxID_NO));
    EXPECT_EQ(ask.message, "Clear the log file? This cannot be undone.");
    EXPECT_TRUE(ask.style & wxICON_WARNING);
    EXPECT_EQ(dialog.GetTextArea()->GetValue(), "old text");
    // After No the file still has its 300000 bytes, so the question comes before anything is cut.
    EXPECT_EQ(fs::file_size(path), log.size());

    wxTEST_DIALOG(dialog.OnClearLog(ev), ExpectMessageBox(&ask, wxID_YES));
    EXPECT_EQ(dialog.GetTextArea()->GetValue(), "Log cleared.\n");
    dialog.OnRefresh(ev);
    // The view shows a fixed text right after clearing; a refresh reads the file, where the
    // clearing itself has been logged.
    EXPECT_NE(dialog.GetTextArea()->GetValue().Find("Log cleared by user."), wxNOT_FOUND);
    // Little more than that one entry may be left of the large log.
    EXPECT_LT(fs::file_size(path), 200u);
}

TEST_F(SettingsPageTest, LogWhoseStateCannotBeReadIsReportedNotFatal)
{
    pictavo_test::TempDir logs;
    LoggerUtils::Init(logs.path());
    const std::string path = LoggerUtils::GetLogFilePath();
    // Sends a click to whichever button is given, so the page's button and the viewer's refresh
    // button are pressed in the same way.
    const auto click = [](wxButton* button) {
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ev);
    };

    // A viewer opened on a good log; then app.log becomes a link to itself.
    LogViewerDialog dialog(frame, wxString::FromUTF8(path), "good text");
    fs::remove(path);
    // The link's target is its own name, so the system gives up on resolving it. Even asking
    // whether the file exists then ends in an error, which is a different case from a missing
    // file.
    fs::create_symlink("app.log", path);

    SeenMessageBox seen;
    wxTEST_DIALOG(click(frame->m_viewAppLogButton), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.caption, "View Log");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    // The heading is fixed; the cause follows after the blank line.
    EXPECT_EQ(seen.message.rfind("Failed to read the log file.\n\n", 0), 0u) << seen.message;
    EXPECT_NE(seen.message.find("cannot be read"), std::string::npos) << seen.message;

    SeenMessageBox refresh;
    wxTEST_DIALOG(click(dialog.GetRefreshButton()), ExpectMessageBox(&refresh));
    EXPECT_EQ(refresh.caption, "Log");
    EXPECT_EQ(refresh.message.rfind("Failed to refresh log.\n\n", 0), 0u) << refresh.message;
    // A failed refresh keeps the text shown before, so the user does not lose what was already
    // read.
    EXPECT_EQ(dialog.GetTextArea()->GetValue(), "good text");
    // Takes the looping link away before the temporary folder is cleaned up.
    fs::remove(path);
}

// ---------------------------------------------------------------- typed folders

/// Selects the field's whole text and types text over it as keystrokes arrive: one
/// change event per character ("/", "/t", "/tm", ...).
void TypeOver(wxTextCtrl* field, const std::string& text)
{
    field->SelectAll();
    // The first character replaces the selection and the others follow it. It writes byte by byte,
    // so the text should be plain ASCII to arrive intact.
    for (char c : text) field->WriteText(wxString(c));
}

// Sends the key-down event straight to the field; its effect can be checked as soon as this
// returns.
void PressEnter(wxTextCtrl* field)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(key);
}

// Sends the loss of focus without moving the real focus, then pumps events briefly, so that work
// put off to the event loop is done before the caller checks.
void LeaveField(wxTextCtrl* field)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(lost);
    pictavo_test::PumpFor(30);
}

TEST_F(SettingsPageTest, TypedFolderIsTakenOnlyWhenCommitted)
{
    const std::string folder = docs.file("typed");
    fs::create_directories(folder);
    // Writes settings.json up front, so there is a current file for the comparison with each row's
    // earlier text.
    frame->Parts().SettingsPage().Save(false);
    struct Case {
        wxDirPickerCtrl* picker;
        std::string Settings::*setting;
        const char* key;
        const char* status;
        // Both ways of committing are spread over the rows, so each is tried on more than one
        // picker.
        bool byEnter; // commit with Enter, else by leaving the field
    };
    const Case cases[] = {
        {frame->m_exportFolderPicker, &Settings::exportFolder, "assetFolder",
         "Asset folder updated to: ", true},
        {frame->m_imageWorkFolderPicker, &Settings::imageDestinationFolder, "imageDestinationFolder",
         "Image destination folder updated to: ", false},
        {frame->m_audioWorkFolderPicker, &Settings::audioDestinationFolder, "audioDestinationFolder",
         "Audio destination folder updated to: ", true},
        {frame->m_audioSourceFolderPicker, &Settings::audioSourceFolder, "audioSourceFolder",
         "Audio source folder updated to: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        wxTextCtrl* field = c.picker->GetTextCtrl();
        // Only a picker made with a text field has one; without it the rest of the row could not
        // run.
        ASSERT_NE(field, nullptr);
        const std::string before = Prefs().*c.setting;
        // The full text of the file, so any write while typing is noticed, whichever key it
        // changes.
        const std::string fileBefore = ReadFile(pictavo_test::MainSettingsPath());
        {
            // Select the whole text and type the new path over it, key by key: "/", "/t", ...
            pictavo_test::CountingDialogHook boxes;
            TypeOver(field, folder);
            EXPECT_EQ(field->GetValue().utf8_string(), folder);
            // Half-typed paths such as "/" and "/t" must not cause a refusal. The counting hook
            // lives in this block only, so it is gone before a box is expected again.
            EXPECT_EQ(boxes.shown, 0);
        }
        // Typing the complete path is not enough either: the setting waits for the commit,
        // although the folder exists.
        EXPECT_EQ(Prefs().*c.setting, before);
        EXPECT_EQ(ReadFile(pictavo_test::MainSettingsPath()), fileBefore);

        if (c.byEnter)
            PressEnter(field);
        else
            LeaveField(field);
        // Enter and leaving the field must lead to the same result, so the checks are shared.
        EXPECT_EQ(Prefs().*c.setting, folder);
        EXPECT_EQ(SettingsFile()[c.key], folder);
        EXPECT_EQ(Status(), c.status + folder);
        if (c.picker == frame->m_exportFolderPicker) {
            EXPECT_EQ(SettingsFile()["exportFolder"], folder);
        }

        // A path that is no folder: one refusal at the commit, none when the field is left again.
        TypeOver(field, docs.file("nope"));
        SeenMessageBox seen;
        wxTEST_DIALOG(PressEnter(field), ExpectMessageBox(&seen));
        EXPECT_EQ(seen.message, "The selected path is not a valid directory.");
        EXPECT_EQ(Prefs().*c.setting, folder);
        // Counts boxes from here on. The field still holds the refused text, and neither leaving
        // it nor pressing Enter again may repeat the refusal.
        pictavo_test::CountingDialogHook again;
        LeaveField(field);
        PressEnter(field);
        EXPECT_EQ(again.shown, 0);
    }

    // A window on its way out takes no folder from the field that loses the focus with it.
    wxTextCtrl* field = frame->m_exportFolderPicker->GetTextCtrl();
    const std::string kept = Prefs().exportFolder;
    // An existing folder that was not typed before, so the hidden window is what keeps it from
    // being taken or refused.
    TypeOver(field, docs.path());
    // Hiding stands in for a window that is closing, where the focus is lost without the user
    // having finished.
    frame->Hide();
    LeaveField(field);
    EXPECT_EQ(Prefs().exportFolder, kept);
    // Shown again, so that TearDown gets the window in its usual state.
    frame->Show();
}

TEST_F(SettingsPageTest, TypedDatabaseAndTriviaFoldersAskOnlyWhenCommitted)
{
    const std::string oldDb = Prefs().databaseFolder;
    const std::string neu = docs.file("newdb");
    fs::create_directories(neu);
    // The picker starts on the stored folder, so that the typed text is a real change and No has a
    // folder to return to.
    frame->m_databaseFolderPicker->SetPath(wxString::FromUTF8(oldDb));
    const std::string oldTrivia = Prefs().triviaBaseFolder;
    frame->m_triviaFolderPicker->SetPath(wxString::FromUTF8(oldTrivia));

    struct Case {
        wxDirPickerCtrl* picker;
        const char* confirmCaption;
        std::string old;
    };
    const Case cases[] = {
        {frame->m_databaseFolderPicker, "Confirm Database Folder Change", oldDb},
        {frame->m_triviaFolderPicker, "Confirm Trivia Folder Change", oldTrivia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmCaption);
        wxTextCtrl* field = c.picker->GetTextCtrl();
        {
            pictavo_test::CountingDialogHook boxes;
            TypeOver(field, neu);
            // Checked inside the block, while the hook is still counting.
            EXPECT_EQ(boxes.shown, 0); // no "invalid", no confirmation for "/", "/t", ...
        }
        SeenMessageBox confirm;
        // ExpectMessageBox answers No, so one new folder can serve both rows: nothing is moved
        // into it.
        wxTEST_DIALOG(PressEnter(field), ExpectMessageBox(&confirm, wxID_NO));
        EXPECT_EQ(confirm.caption, c.confirmCaption);
        EXPECT_TRUE(SamePath(c.picker->GetPath(), c.old)); // answered No: back to the old folder
        // Picker and text field are compared separately, since a field that kept the typed path
        // would offer it again at the next commit.
        EXPECT_TRUE(SamePath(field->GetValue(), c.old));
        pictavo_test::CountingDialogHook again;
        LeaveField(field);
        // The field is back on the old folder, so leaving it is no new commit and must not ask a
        // second time.
        EXPECT_EQ(again.shown, 0);
    }
    EXPECT_EQ(Prefs().databaseFolder, oldDb);
    EXPECT_EQ(Prefs().triviaBaseFolder, oldTrivia);
}

} // namespace
