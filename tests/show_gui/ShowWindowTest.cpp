// The show builders on a real main window: a library of generated pictures scanned into
// a real image library, generated songs on disk, and every question answered through
// wxTEST_DIALOG. Random Slide Show end to end, a refused project name, Random Single Song
// over three songs with Pause and Finish with Selected, Create a Slide Show on its worker
// (and the refusal of a second run while it copies) followed by Move to Export Folder.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/BatchNextActionDialog.h"
#include "export/TrackManifest.h"
#include "frame/PictavoBaseFrame.h"
#include "platform/PlatformPaths.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"
#include "support/AudioFixtures.h"
#include "support/ImageFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/ModalAnswers.h"
#include "audio/UsedSongs.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <functional>
#include <fstream>
#include <atomic>
#include <set>

namespace fs = std::filesystem;
using pictavo_test::ExpectMessageBox;
using pictavo_test::ExpectTextEntry;
using pictavo_test::SeenMessageBox;

namespace {

// Scan control for the scan that SetUp runs directly. It never asks to stop and drops progress and
// error reports, so a scan that went wrong shows only in the count of added pictures that SetUp
// checks afterwards.
class QuietScan : public ScanControl {
public:
    bool CancelRequested() override { return false; }
    void Progress(int, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
    }
    void Error(const std::string&) override {}
};

/// Answers the between-songs question of a Random Single Song batch with a button id.
class ExpectNextAction : public wxExpectModalBase<BatchNextActionDialog, ExpectNextAction> {
public:
    explicit ExpectNextAction(int id) : id_(id) {}

protected:
    // The id becomes the dialog's result. As the pause test uses them, wxID_YES leaves the batch
    // paused and wxID_NO runs the remaining songs without asking again.
    int OnInvoked(BatchNextActionDialog*) const override { return id_; }

private:
    int id_;
};

// Gives the scan four fixed bytes for each picture instead of decoding it. No test here checks
// thumbnail content, so the bytes need not form an image.
std::vector<unsigned char> NoThumbnail(const std::string&, bool)
{
    return {1, 2, 3, 4};
}

/// Names of the entries directly in folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code overloads end the loop on an error instead of throwing. A missing folder
    // therefore gives an empty list, and an empty result alone does not prove that the folder
    // exists.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().u8string());
    // Directory order is unspecified. Sorting lets the tests compare whole lists and take the
    // front entry as the lowest name.
    std::sort(out.begin(), out.end());
    return out;
}

/// Every entry below folder (relative, sorted): what a refused run must leave as it was.
std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    // Lists files and folders at every depth, but only by name. A file rewritten in place gives
    // the same list, so tests that care about content also read the file.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), folder).generic_u8string());
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t CountPrefixed(const std::vector<std::string>& names, const std::string& prefix)
{
    // Calling rfind with position 0 can match only at the start, so a name that has the prefix
    // further in is not counted.
    return static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

/// Presses Cancel in the first progress dialog it sees, as the user would. A timer, because
/// the dialog's own updates run the toolkit's timers but not the queued calls.
class PressProgressCancel : public wxTimer {
public:
    bool pressed = false;

    void Notify() override
    {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* progress = dynamic_cast<wxGenericProgressDialog*>(w);
            // Hidden progress dialogs are passed over. The pressed flag keeps a second dialog
            // found in the same pass from being cancelled too, because the loop goes on after
            // Stop.
            if (!progress || !progress->IsShown() || pressed) continue;
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(progress);
            // The handler runs inside this call, so the dialog has dealt with its Cancel before
            // pressed is set and the timer stops.
            progress->ProcessWindowEvent(cancel);
            pressed = true;
            Stop();
        }
    }
};

/// Answers one message box with OK after running check while it is open: what is on disk then
/// is what a kill while the user reads the box would leave.
class ExpectMessageBoxWhileOpen : public wxExpectModalBase<wxMessageDialog, ExpectMessageBoxWhileOpen> {
public:
    // Only the pointer to seen is kept, and check usually captures locals by reference. Both must
    // outlive the wxTEST_DIALOG statement that uses this expectation.
    ExpectMessageBoxWhileOpen(SeenMessageBox* seen, std::function<void()> check)
        : seen_(seen), check_(std::move(check))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        seen_->message = dlg->GetMessage().utf8_string();
        seen_->caption = dlg->GetCaption().utf8_string();
        seen_->style = dlg->GetMessageDialogStyle();
        // Runs before the box returns its answer, so the code that opened the box has not gone on
        // yet. Whatever check finds on disk was written before the box appeared.
        check_();
        return wxID_OK;
    }

private:
    SeenMessageBox* seen_;
    std::function<void()> check_;
};

/// Clicks a button the way the toolkit delivers the click: through the button's own handler.
void ClickButton(wxButton* button)
{
    // The event is processed at once, not queued. Modal dialogs opened by the handler are thus
    // answered before ClickButton returns, which is why the calls stand inside wxTEST_DIALOG.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Gives each test a temporary folder with a scanned picture library, three songs and an open main
// window. The members are destroyed in reverse order, so the folder, declared first, outlives the
// event loop and its activator.
class ShowWindowTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Makes loop the active event loop for the whole test. It must be declared after loop, because
    // it refers to it and has to let go of it before loop is destroyed.
    wxEventLoopActivator activeLoop{&loop};
    // Null means that no window is open. SetUp, Reopen and TearDown rely on this, so any code that
    // disposes of the window must also clear the pointer.
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* dbm = nullptr;
    // The ids 1 to 3 set in SetUp are provisional; Open replaces them with the row ids of the
    // audio library.
    std::vector<AudioTrack> songs;

    void SetUp() override
    {
        pictavo_test::UseSettingsFoldersIn(docs);
        dbm = DatabaseManager::getInstance();
        dbm->setDatabaseFolder(docs.file("database"));
        std::error_code ec;
        // A database map or scan queue left by an earlier test must not reach this one. With the
        // error_code overload a file that is not there is no failure.
        fs::remove(GetDatabaseMapPath(), ec);
        fs::remove(ScanQueuePath(), ec);

        // Six pictures in two folders, scanned into a real image library.
        const std::string pics = docs.file("Pics");
        // Pictures 0 to 2 go to Spring and 3 to 5 to Summer, and odd numbers become PNG. For i = 3
        // the file is Summer/p3.png, for i = 4 it is Summer/p4.jpg.
        for (int i = 0; i < 6; ++i)
            pictavo_test::WriteImageFile(pics + (i < 3 ? "/Spring/" : "/Summer/") + "p" + std::to_string(i) +
                                             (i % 2 ? ".png" : ".jpg"),
                                         32, 24, i % 2 == 1, i);
        nlohmann::json map = MakeFreshDatabaseMap(docs.file("database"));
        map["Shows"] = {{"filename", "Shows.db"}, {"source_folder", pics}};
        // The map with the "Shows" entry is saved before the database of that name is opened and
        // made active. ASSERT only leaves SetUp; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(SaveDatabaseMap(map));
        dbm->initImageDB("Shows");
        dbm->setActiveDatabase("Shows");
        ImageScanRequest scan;
        scan.sourceFolder = pics;
        scan.dbName = "Shows";
        scan.db = dbm;
        scan.startNanos = ScanClockNanos();
        QuietScan control;
        FunctionThumbnailer thumbnails{NoThumbnail};
        // The scan runs to its end inside this call. Fewer than six pictures would make the slide
        // counts of later tests fail for the wrong reason, so setup stops here.
        ASSERT_EQ(RunImageScan(scan, control, thumbnails).addedCount, 6);

        // Three real songs of 4, 5 and 6 seconds.
        fs::create_directories(docs.file("audio"));
        const char* titles[] = {"First Light", "Second Wind", "Third Time"};
        for (int i = 0; i < 3; ++i) {
            AudioTrack t;
            t.id = i + 1;
            t.title = titles[i];
            t.artist = "Band";
            t.fileName = "song" + std::to_string(i + 1) + ".wav";
            t.filePath = docs.file("audio") + "/" + t.fileName;
            // The lengths 4, 5 and 6 seconds carry several tests: only 4 + 5 makes 9, and all
            // three together last 15, too short for a video of 60 seconds.
            t.duration = 4.0 + i;
            // The file really lasts as long as the stored duration says, so it makes no difference
            // whether a builder goes by the library or by the audio file.
            ASSERT_TRUE(pictavo_test::WriteWavTone(t.filePath, t.duration, 8000.0));
            songs.push_back(t);
        }

        // Two-second slides with half-second cross fades.
        Settings settings = pictavo_test::SettingsIn(docs);
        // RandomSlideShowBuildsTheWholeProjectFromTheTreeAndTheLibrary repeats the 2 and 0.5
        // seconds in its own timeline settings. Change them in both places, or its expected slide
        // count no longer fits.
        settings.defaultImageDuration = 2;
        settings.transitionMode = 1;
        settings.transitionDurationSecondsSetting = 0.5;
        Open(settings);
    }

    /// Opens the window over these settings, with the "Shows" library active and shown.
    void Open(const Settings& settings)
    {
        // Written before the window opens, because the window takes its settings from this file
        // when it starts.
        pictavo_test::WriteMainSettings(settings);
        frame = pictavo_test::OpenMainWindow();
        frame->Parts().Image().FollowLibrary("Shows");
        frame->Parts().Image().PopulateImageTree("Shows");
        // The builders take the songs from the audio library as stored.
        DatabaseManager* db = DatabaseManager::getInstance();
        db->initAudioDB();
        // Taken by reference, so that the id found below lands in the fixture's own list. Reopen
        // runs this loop again for the same three files and reads their ids afresh.
        for (AudioTrack& t : songs) {
            ASSERT_TRUE(db->addAudio(t.filePath, t.fileName, t.artist, "", t.title, t.duration));
            // The row is recognised by its file path, the one value that fixture and library share
            // before the id is known.
            for (const AudioTrackRow& row : db->getAllAudioWithGenres(-1))
                if (row.filePath == t.filePath) t.id = row.id;
        }
        frame->Parts().Audio().LoadAllAudioFromDB();
    }

    /// Opens the window again over settings.json as change leaves the current settings (as if
    /// the user had edited the file by hand between two starts).
    void Reopen(const std::function<void(Settings&)>& change)
    {
        // A copy, not a reference: the settings belong to the window, which is disposed of before
        // they are written for the next one.
        Settings settings = frame->Parts().Prefs();
        change(settings);
        pictavo_test::DisposeWindow(frame);
        // Cleared before Open, so that a failure in there cannot leave TearDown with a window
        // already disposed of.
        frame = nullptr;
        Open(settings);
    }

    void TearDown() override
    {
        // The window may be missing when SetUp stopped early at an ASSERT, since TearDown runs
        // even then.
        if (frame) {
            // Workers have to be gone before the window they report to. Pumping, not just waiting,
            // lets their queued completions run on this thread.
            pictavo_test::PumpUntil([&] { return frame->Parts().Workers().TrackedWorkerCount() == 0; });
            pictavo_test::DisposeWindow(frame);
        }
    }

    /// Selects both picture folders in the tree.
    void SelectFolders()
    {
        wxTreeCtrl* tree = frame->m_imageTree;
        tree->UnselectAll();
        // Walks the tree depth first with its own stack. Items whose data is missing or of another
        // type are not selected, but their children are still visited.
        std::vector<wxTreeItemId> stack{tree->GetRootItem()};
        while (!stack.empty()) {
            const wxTreeItemId item = stack.back();
            stack.pop_back();
            auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
            if (data && !data->IsFile()) tree->SelectItem(item, true);
            wxTreeItemIdValue cookie;
            // The cookie holds the position among the children of one parent, so each popped item
            // starts with a fresh one.
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie))
                stack.push_back(c);
        }
        wxArrayTreeItemIds selected;
        // Spring and Summer must both be selected. More is allowed, because any other folder item
        // on the way to them is selected too.
        ASSERT_GE(tree->GetSelections(selected), 2u);
    }

    void SetVideoSeconds(int seconds)
    {
        // Splits the length over the three spin controls: 9 gives 0, 0 and 9, while 60 gives 0
        // hours, 1 minute and 0 seconds.
        frame->m_videoHoursSpin->SetValue(seconds / 3600);
        frame->m_videoMinutesSpin->SetValue((seconds % 3600) / 60);
        frame->m_videoSecondsSpin->SetValue(seconds % 60);
    }
};

TEST_F(ShowWindowTest, RandomSlideShowBuildsTheWholeProjectFromTheTreeAndTheLibrary)
{
    SelectFolders();
    SetVideoSeconds(9);
    frame->Parts().PrefsSession().SetUniqueSongs(true); // the songs of this show count as used afterwards
    SeenMessageBox done;
    // wxTEST_DIALOG wants the dialogs in exactly this order: first the name question, then the
    // completion box. A dialog too many, too few or of another kind fails the test.
    wxTEST_DIALOG(ClickButton(frame->m_randomSlideShowButton), ExpectTextEntry("My Show"), ExpectMessageBox(&done));

    const std::string project = docs.file("export") + "/My Show";
    EXPECT_EQ(done.caption, "Random Slide Show");
    EXPECT_EQ(done.message, "Random Slide Show created in:\n" + project);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Random Slide Show complete.");

    const auto root = Names(project);
    // The exact list also proves that no temporary entry stays in the project. Names are sorted by
    // byte: '-' comes before '.', capitals before small letters, hence -sum.txt, then .EDL, then
    // .fcpxml, then the two folders.
    EXPECT_EQ(root, (std::vector<std::string>{"My Show-sum.txt", "My Show.EDL", "My Show.fcpxml", "audio",
                                              "image"}));
    const auto audioFiles = Names(project + "/audio");
    // Fatal on purpose: the checks below count and loop over these songs, and an empty list would
    // let the loop pass without testing anything.
    ASSERT_FALSE(frame->Parts().Generated().Songs().empty());
    const std::size_t n = frame->Parts().Generated().Songs().size();
    // One numbered copy for each song plus the manifest, so a show of two songs has three entries
    // in its audio folder.
    EXPECT_EQ(audioFiles.size(), n + 1);
    // Digits sort before letters, so the front entry is the first numbered song and not the
    // manifest.
    EXPECT_EQ(audioFiles.front().substr(0, 5), "0001_");
    EXPECT_EQ(std::count(audioFiles.begin(), audioFiles.end(), std::string(kTrackManifestName)), 1);
    EXPECT_TRUE(pictavo_test::IsWellFormedXml(pictavo_test::ReadFile(project + "/My Show.fcpxml"), "fcpxml"));
    // With unique songs on, the songs that reached the project count as used from now on.
    for (const AudioTrack& song : frame->Parts().Generated().Songs())
        EXPECT_TRUE(frame->Parts().Audio().UsedSongs().IsSongUsed(song)) << song.title;

    // The slides follow the songs chosen: enough of them to last the music.
    const auto slides = Names(project + "/image");
    EXPECT_EQ(slides.front().substr(0, 10), "Slide-0001");
    // The expected count is worked out from the songs actually chosen, since the choice is random.
    // The number of slides written must match what the same timing gives for their total length.
    ShowTimelineSettings timeline;
    timeline.imageSeconds = 2;
    timeline.transitionSeconds = 0.5;
    EXPECT_EQ(static_cast<int>(slides.size()),
              SlidesToCover(SumTrackDurations(frame->Parts().Generated().Songs()), ComputeShowTiming(timeline)));
    // The builder writes its result back into the controls: the slide count here, and below the
    // rounded length of the chosen songs in place of the nine seconds asked for.
    EXPECT_EQ(frame->m_imagesNeededSpin->GetValue(), static_cast<int>(slides.size()));
    // The hours are left out because all three songs together last only 15 seconds.
    EXPECT_EQ(frame->m_videoSecondsSpin->GetValue() + 60 * frame->m_videoMinutesSpin->GetValue(),
              static_cast<int>(RoundedSeconds(SumTrackDurations(frame->Parts().Generated().Songs()))));
    // The random show must leave nothing behind in the two work folders, which belong to the
    // step-by-step way through Create a Slide Show and Move to Export Folder.
    EXPECT_TRUE(Names(docs.file("audio-work")).empty());
    EXPECT_TRUE(Names(docs.file("image")).empty());
}

TEST_F(ShowWindowTest, RefusedProjectNamesLeaveTheExportFolderUntouched)
{
    SelectFolders();
    SetVideoSeconds(9);
    // Gives the export folder something to lose; an empty folder would look the same before and
    // after a wrong deletion.
    pictavo_test::WriteFile(docs.file("export") + "/Old/keep.txt", "kept");
    // Joins the listings of the export folder and both work folders in a fixed order, so that a
    // single comparison covers all the places a builder writes to.
    auto snapshot = [this] {
        auto all = Tree(docs.file("export"));
        for (const auto& work : {Tree(docs.file("audio-work")), Tree(docs.file("image"))})
            all.insert(all.end(), work.begin(), work.end());
        return all;
    };
    const auto before = snapshot();
    // ".." and "../x" lead out of the export folder, "." is the folder itself, the spaces hold no
    // name at all, and "a/./b" hides a dot between good parts. A slash alone is no reason to
    // refuse: "Manual/Set One" is accepted further down.
    for (const char* name : {"..", ".", "../x", "   ", "a/./b"}) {
        SCOPED_TRACE(name);
        SeenMessageBox refused;
        wxTEST_DIALOG(ClickButton(frame->m_randomSlideShowButton), ExpectTextEntry(name),
                      ExpectMessageBox(&refused));
        EXPECT_EQ(refused.caption, "Random Slide Show");
        EXPECT_TRUE(refused.style & wxICON_ERROR);
        EXPECT_EQ(snapshot(), before);
        // The generated list stays empty, so a refused name does not leave a song choice from the
        // abandoned run.
        EXPECT_TRUE(frame->Parts().Generated().Songs().empty());
    }
}

TEST_F(ShowWindowTest, RandomSlideShowRefusalsCarryTheirIconsAndCancelSaysNothing)
{
    wxTreeCtrl* tree = frame->m_imageTree;
    // Each row breaks one condition and meets the other: the first has a length but no pictures,
    // the second has pictures but no length. The box can then have only the cause that the row
    // names.
    const struct {
        const char* message;
        bool rootOnly;
        int seconds;
        long icon;
    } refusals[] = {
        {"No images found in the current selection.", true, 9, wxICON_ERROR},
        {"Video duration is zero. Set a video duration first.", false, 0, wxICON_WARNING},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        if (r.rootOnly) {
            tree->UnselectAll();
            tree->SelectItem(tree->GetRootItem());
        } else {
            SelectFolders();
        }
        SetVideoSeconds(r.seconds);
        // Nothing to build: refused before the name is asked.
        SeenMessageBox box;
        wxTEST_DIALOG(ClickButton(frame->m_randomSlideShowButton), ExpectMessageBox(&box));
        EXPECT_EQ(box.caption, "Random Slide Show");
        EXPECT_EQ(box.message, r.message);
        // The mask keeps only the icon bits, as the style also carries the buttons. Comparing for
        // equality fails on a wrong icon as well as on two icons at once.
        EXPECT_EQ(box.style & (wxICON_ERROR | wxICON_WARNING | wxICON_INFORMATION), r.icon);
    }

    // Cancel in the progress dialog: the run ends without a box and without a status line.
    SelectFolders();
    SetVideoSeconds(9);
    frame->SetStatusText("before", 0);
    PressProgressCancel cancel;
    // Started before the click, because ClickButton does not return until the run has ended. The
    // timer then fires while the progress dialog updates itself.
    cancel.Start(1);
    // Only the name question is expected, so any box after the cancel, even a friendly one, fails
    // the test.
    wxTEST_DIALOG(ClickButton(frame->m_randomSlideShowButton), ExpectTextEntry("Show"));
    cancel.Stop();
    EXPECT_TRUE(cancel.pressed);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");
    EXPECT_FALSE(fs::exists(docs.file("export") + "/Show"));
}

TEST_F(ShowWindowTest, RandomSingleSongPausesThenFinishesWithTheSelection)
{
    SelectFolders();
    // The batch works through the generated list in this order: First Light, Second Wind, Third
    // Time.
    frame->Parts().Generated().Replace(songs);
    // The batch renames the button while it is paused. The label is kept here to check that the
    // button gets its own text back at the end.
    const wxString ownLabel = frame->m_randomSingleSongButton->GetLabel();

    SeenMessageBox first;
    wxTEST_DIALOG(ClickButton(frame->m_randomSingleSongButton), ExpectMessageBox(&first),
                  ExpectNextAction(wxID_YES));
    EXPECT_EQ(first.message, "Export created in:\n" + docs.file("export") + "/First Light");
    EXPECT_EQ(frame->m_randomSingleSongButton->GetLabel(), "Continue Next Song");
    const std::string paused = frame->GetStatusBar()->GetStatusText(0).utf8_string();
    // Names the second song with its 5 seconds as 00:05. The compared prefix stops before the
    // number of images, which the test leaves open.
    EXPECT_EQ(paused.rfind("Paused. Next: Second Wind - Band | Dur: 00:05 | Images: ", 0), 0u) << paused;
    // Two songs of three are left. 2 / 3 is 66.67 percent, and the status line cuts it to 66
    // instead of rounding up.
    EXPECT_NE(paused.find("Remaining: 2 of 3 (66%)"), std::string::npos) << paused;
    EXPECT_TRUE(frame->Parts().Shows().SingleSongBatch().active);

    // Finish with Selected: the rest goes without questions, only the last song's box shows.
    SeenMessageBox second, last;
    // The second song still shows its box and the question. After wxID_NO only Third Time is left,
    // so its box is the last one and no further question follows.
    wxTEST_DIALOG(ClickButton(frame->m_randomSingleSongButton), ExpectMessageBox(&second),
                  ExpectNextAction(wxID_NO), ExpectMessageBox(&last));
    EXPECT_EQ(second.message, "Export created in:\n" + docs.file("export") + "/Second Wind");
    EXPECT_EQ(last.message, "Export created in:\n" + docs.file("export") + "/Third Time");
    EXPECT_FALSE(frame->Parts().Shows().SingleSongBatch().active);
    EXPECT_EQ(frame->m_randomSingleSongButton->GetLabel(), ownLabel);
    EXPECT_TRUE(frame->Parts().Generated().Songs().empty());

    for (int i = 0; i < 3; ++i) {
        const std::string project = docs.file("export") + "/" + songs[i].title;
        SCOPED_TRACE(project);
        const auto audioFiles = Names(project + "/audio");
        // Numbering starts again in each project: every one holds a single song, so all three have
        // the prefix 0001_.
        EXPECT_EQ(audioFiles,
                  (std::vector<std::string>{"0001_" + songs[i].fileName, std::string(kTrackManifestName)}));
        // Only a lower bound, as the exact number depends on the song's length. Even the shortest
        // song, 4 seconds, needs more than one slide of 2 seconds.
        EXPECT_GE(CountPrefixed(Names(project + "/image"), "Slide-"), 2u);
        EXPECT_TRUE(fs::exists(project + "/" + songs[i].title + ".fcpxml"));
        EXPECT_TRUE(fs::exists(project + "/" + songs[i].title + ".EDL"));
    }
}

TEST_F(ShowWindowTest, RandomSingleSongNeverReplacesAFolderPictavoDidNotBuild)
{
    SelectFolders();
    pictavo_test::WriteFile(docs.file("export") + "/First Light/p1.jpg", "the user's picture");
    // A single song, so the batch ends after it and no question between songs has to be answered.
    frame->Parts().Generated().Replace({songs[0]});

    // Cancel stops; OK builds the song's project in a folder of its own.
    SeenMessageBox refused, offered, done;
    wxTEST_DIALOG(ClickButton(frame->m_randomSingleSongButton), ExpectMessageBox(&refused, wxID_CANCEL));
    EXPECT_EQ(
        refused.message.rfind("The folder \"" + docs.file("export") + "/First Light\" already exists", 0), 0u)
        << refused.message;
    // Names lists hidden entries too, so this also shows that the cancelled run left no half-built
    // folder beside the user's.
    EXPECT_EQ(Names(docs.file("export")), (std::vector<std::string>{"First Light"}));
    // Filled again so that the second run starts from the same song, whatever the cancelled run
    // did with the list.
    frame->Parts().Generated().Replace({songs[0]});
    wxTEST_DIALOG(ClickButton(frame->m_randomSingleSongButton), ExpectMessageBox(&offered, wxID_OK),
                  ExpectMessageBox(&done));
    // The song's own folder name is taken, so the project gets the suffix _2 and the user's folder
    // keeps its single picture, as checked next.
    EXPECT_EQ(done.message, "Export created in:\n" + docs.file("export") + "/First Light_2");
    EXPECT_EQ(Names(docs.file("export") + "/First Light"), (std::vector<std::string>{"p1.jpg"}));
    EXPECT_EQ(pictavo_test::ReadFile(docs.file("export") + "/First Light/p1.jpg"), "the user's picture");
}

TEST_F(ShowWindowTest, CreateSlideShowOnItsWorkerThenMoveToExportFolder)
{
    SelectFolders();
    frame->m_imagesNeededSpin->SetValue(5);
    frame->m_imageCountSpin->SetValue(5);
    // A work folder that is not empty brings up the question about clearing it. The exact count of
    // five slides later shows that this file was really removed.
    pictavo_test::WriteFile(docs.file("image") + "/leftover.jpg", "old");

    // The second click comes while the first copy is still held: it is refused.
    SeenMessageBox clear, busy, complete;
    // The block must contain the pumping as well as both clicks: the box about clearing and the
    // refusal come up during the clicks, the completion box only once the worker's end is handled
    // on this thread.
    wxTEST_DIALOG(
        {
            ClickButton(frame->m_createSlideShowButton);
            EXPECT_TRUE(frame->Parts().Shows().SlideCopyRunning());
            ClickButton(frame->m_createSlideShowButton);
            pictavo_test::PumpUntil([&] { return !frame->Parts().Shows().SlideCopyRunning(); });
        },
        ExpectMessageBox(&clear, wxID_YES), ExpectMessageBox(&busy), ExpectMessageBox(&complete));
    // The copy's end was told once and nothing of it is held any more.
    EXPECT_EQ(frame->Parts().Workers().TrackedWorkerCount(), 0u);
    EXPECT_EQ(clear.caption, "Clear Destination Folder");
    EXPECT_EQ(busy.message, "Please wait for active scans or copy operations to finish.");
    EXPECT_EQ(complete.caption, "Slide Show");
    EXPECT_EQ(complete.message.rfind("Slide show creation complete.", 0), 0u);
    const auto slides = Names(docs.file("image"));
    // Fatal and exact: five slides and nothing else, so the old file is gone and the refused
    // second click added nothing.
    ASSERT_EQ(slides.size(), 5u);
    EXPECT_EQ(CountPrefixed(slides, "slide-0"), 5u);

    // What an audio copy leaves in the audio work folder: the song and its manifest.
    fs::copy_file(songs[1].filePath, docs.file("audio-work") + "/0001_" + songs[1].fileName);
    // The manifest ties the numbered copy to its library song. After the move, SongsOfProject must
    // find exactly that one song in the project.
    ASSERT_TRUE(WriteTrackManifestEntries(docs.file("audio-work"), MakeTrackManifestEntries({songs[1]}, "")));

    SeenMessageBox moved;
    // moved.message stays empty until the completion box has been answered, so it serves as the
    // signal for the end, whether the box came up during the click or while pumping.
    wxTEST_DIALOG(
        {
            ClickButton(frame->m_moveToExportFolderButton);
            pictavo_test::PumpUntil([&] { return !moved.message.empty(); });
        },
        ExpectTextEntry("Manual/Set One"), ExpectMessageBox(&moved));
    const std::string project = docs.file("export") + "/Manual/Set One";
    EXPECT_EQ(moved.caption, "Resolve Assets");
    EXPECT_EQ(frame->Parts().Shows().LastMovedExportName(), "Manual/Set One");
    // The move brings the two asset folders and nothing more; unlike the random builders it writes
    // no timeline files here.
    EXPECT_EQ(Names(project), (std::vector<std::string>{"audio", "image"}));
    EXPECT_EQ(Names(project + "/audio"),
              (std::vector<std::string>{"0001_" + songs[1].fileName, std::string(kTrackManifestName)}));
    EXPECT_EQ(Names(project + "/image"), slides);
    EXPECT_TRUE(Names(docs.file("image")).empty());
    EXPECT_EQ(SongsOfProject(project, frame->Parts().Audio().Browser().Library()).size(), 1u);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Resolve Assets move complete.");
}

TEST_F(ShowWindowTest, CreateSlideShowStopsAtAWorkFolderEntryThatWillNotGo)
{
    SelectFolders();
    frame->m_imagesNeededSpin->SetValue(3);
    frame->m_imageCountSpin->SetValue(3);
    pictavo_test::UndeletableFile stuck(docs.file("image") + "/stuck.jpg", "left by an earlier run");
    // Where the flag cannot be set the file could simply be deleted, and the test would prove
    // nothing.
    if (!stuck.ok()) GTEST_SKIP() << "the file system's immutable flag cannot be set here";

    SeenMessageBox clear, failed;
    wxCommandEvent click(wxEVT_BUTTON, frame->m_createSlideShowButton->GetId());
    click.SetEventObject(frame->m_createSlideShowButton);
    // The user agrees to clear the folder, so the failure comes from the deletion itself, and its
    // box takes the place of a completion box.
    wxTEST_DIALOG(frame->m_createSlideShowButton->ProcessWindowEvent(click),
                  ExpectMessageBox(&clear, wxID_YES), ExpectMessageBox(&failed));
    EXPECT_EQ(failed.caption, "Delete Error");
    EXPECT_EQ(failed.message, "Failed to delete: " + stuck.path() + "\nError: Operation not permitted");
    EXPECT_TRUE(failed.style & wxICON_ERROR);
    // The run stopped there: no worker, no slide beside the leftover.
    EXPECT_EQ(frame->Parts().Workers().TrackedWorkerCount(), 0u);
    EXPECT_EQ(Names(docs.file("image")), (std::vector<std::string>{"stuck.jpg"}));
}

TEST_F(ShowWindowTest, ASlideCopyThatFailedStillResetsTheWindow)
{
    struct Case {
        const char* name;
        SlideCopyOutcome outcome;
        const char* box;
        const char* status;
        long icon;
    };
    // The outcomes are made by hand and passed straight to FinishSlideCopy, so both endings are
    // tested without a worker or a real disk error.
    SlideCopyOutcome complete;
    complete.copied = 5;
    // 62 seconds is one minute and two seconds, shown as 00:01:02 in the box.
    complete.elapsedSeconds = 62;
    SlideCopyOutcome failed;
    failed.copied = 1;
    failed.elapsedSeconds = 1;
    // The failure text decides the ending: one slide was copied, yet the result is reported as
    // failed.
    failed.failure = "disk on fire";
    const Case cases[] = {
        {"complete", complete, "Slide show creation complete.\n\nElapsed Time: 00:01:02",
         "Slide show creation complete. (100%)", wxICON_INFORMATION},
        {"failed", failed, "Slide show creation failed:\ndisk on fire", "Slide show creation failed.",
         wxICON_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any value but zero will do; it makes the reset to 0 visible after either ending.
        frame->m_imageGauge->SetValue(40);
        SeenMessageBox box;
        wxTEST_DIALOG(frame->Parts().Shows().FinishSlideCopy(c.outcome), ExpectMessageBox(&box));
        EXPECT_EQ(box.caption, "Slide Show");
        EXPECT_EQ(box.message, c.box);
        EXPECT_TRUE(box.style & c.icon);
        EXPECT_EQ(frame->m_imageGauge->GetValue(), 0);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), c.status);
    }
}

TEST_F(ShowWindowTest, RandomSelectAudioFillsTheGeneratedListFromTheSelectedSongs)
{
    frame->Parts().Audio().Browser().SetLibrary(songs);
    frame->Parts().Audio().Browser().ShowView(AudioViewMode::Songs);
    frame->Parts().Audio().ShowAvailableList(false);
    VirtualListBox* list = frame->m_availableAudioList;
    // Fatal because the rows are selected by index below: one row for each of the three songs.
    ASSERT_EQ(list->GetCount(), songs.size());

    // Refusals first: they leave the generated list alone.
    const struct {
        int seconds;
        bool select;
        const char* message;
    } refusals[] = {
        {0, true, "Video duration is zero. Set a video duration first."},
        {9, false, "No audio items selected. Select songs/artists/albums first."},
        {60, true,
         "Not enough unique songs in the current selection to meet the video duration.\nYou can:\n - Select "
         "more music (songs/artists/albums),\n - Remove songs from the Used list, or\n - Disable Unique "
         "Songs "
         "in Settings."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        SetVideoSeconds(r.seconds);
        // Clears the selection left by the row before. The calls that follow add one row each,
        // since the list allows several selected rows.
        list->SetSelection(wxNOT_FOUND);
        if (r.select)
            for (unsigned i = 0; i < list->GetCount(); ++i) list->SetSelection(static_cast<int>(i));
        SeenMessageBox box;
        wxTEST_DIALOG(ClickButton(frame->m_randomSelectAudioButton), ExpectMessageBox(&box));
        EXPECT_EQ(box.caption, "Random Select Audio");
        EXPECT_EQ(box.message, r.message);
        EXPECT_TRUE(frame->Parts().Generated().Songs().empty());
    }

    // 4 + 5 s is the only pair that meets 9 s exactly; the search finds it.
    SetVideoSeconds(9);
    for (unsigned i = 0; i < list->GetCount(); ++i) list->SetSelection(static_cast<int>(i));
    ClickButton(frame->m_randomSelectAudioButton);
    // Checks the sum and not the order, since the two songs may be picked either way round. The
    // other combinations give 10, 11 or 15, and a single song at most 6.
    EXPECT_DOUBLE_EQ(SumTrackDurations(frame->Parts().Generated().Songs()), 9.0);
    EXPECT_EQ(
        frame->GetStatusBar()->GetStatusText(0).utf8_string().rfind("Random match: 2 songs, total 9 sec", 0),
        0u);
}

TEST_F(ShowWindowTest, MoveToExportFolderKeepsAnExistingProjectUnlessTheUserAgrees)
{
    // A project an earlier build left: its timeline and the manifest beside its songs.
    pictavo_test::WriteFile(docs.file("export") + "/Kept/audio/old.wav", "old");
    pictavo_test::WriteFile(docs.file("export") + "/Kept/audio/ptv_tracks.json", "{\"files\":[]}");
    pictavo_test::WriteFile(docs.file("export") + "/Kept/Kept.fcpxml", "<fcpxml/>");
    pictavo_test::WriteFile(docs.file("image") + "/slide-01.jpg", "new");
    const auto before = Tree(docs.file("export"));
    SeenMessageBox question;
    // The spaces around the name are trimmed before the folder is looked up: the question speaks
    // of 'Kept', and it would not come up at all for a folder not found.
    wxTEST_DIALOG(ClickButton(frame->m_moveToExportFolderButton), ExpectTextEntry(" Kept "),
                  ExpectMessageBox(&question, wxID_NO));
    EXPECT_EQ(question.message, "The folder 'Kept' already exists. Overwrite?");
    pictavo_test::PumpFor(50); // no completion was queued: nothing more is shown
    EXPECT_EQ(Tree(docs.file("export")), before);
    EXPECT_EQ(Names(docs.file("image")), (std::vector<std::string>{"slide-01.jpg"}));

    // Yes: the new project replaces the old one only once it is complete.
    SeenMessageBox yes, done;
    wxTEST_DIALOG(
        {
            ClickButton(frame->m_moveToExportFolderButton);
            pictavo_test::PumpUntil([&] { return !done.message.empty(); });
        },
        ExpectTextEntry("Kept"), ExpectMessageBox(&yes, wxID_YES), ExpectMessageBox(&done));
    // The old song and its manifest are gone, so the project was replaced as a whole and not
    // merged with the new one.
    EXPECT_EQ(Names(docs.file("export") + "/Kept/audio"), std::vector<std::string>{});
    EXPECT_EQ(Names(docs.file("export") + "/Kept/image"), (std::vector<std::string>{"slide-01.jpg"}));
    // Only the finished project remains, with no hidden copy of the old one and no staging folder
    // beside it.
    EXPECT_EQ(Names(docs.file("export")), (std::vector<std::string>{"Kept"}));
}

TEST_F(ShowWindowTest, BuildersNeverReplaceAFolderPictavoDidNotBuild)
{
    pictavo_test::WriteFile(docs.file("export") + "/Day 1/p1.jpg", "the user's picture");
    pictavo_test::WriteFile(docs.file("image") + "/slide-01.jpg", "new");
    SelectFolders();
    SetVideoSeconds(9);
    // Covers the whole test folder, databases and settings included, so that a refused builder may
    // not add or remove a file anywhere in it.
    const auto before = Tree(docs.path());
    const std::string refusal = "The folder \"" + docs.file("export") + "/Day 1\" already exists";
    SeenMessageBox moveBox, showBox;
    wxTEST_DIALOG(ClickButton(frame->m_moveToExportFolderButton), ExpectTextEntry("Day 1"),
                  ExpectMessageBox(&moveBox));
    EXPECT_EQ(moveBox.message.rfind(refusal, 0), 0u) << moveBox.message;
    wxTEST_DIALOG(ClickButton(frame->m_randomSlideShowButton), ExpectTextEntry("Day 1"), ExpectMessageBox(&showBox));
    EXPECT_EQ(showBox.message.rfind(refusal, 0), 0u) << showBox.message;
    // Gives a completion queued by mistake the time to run and show itself before the folder is
    // compared.
    pictavo_test::PumpFor(50);
    EXPECT_EQ(Tree(docs.path()), before);

    // An audio work folder set to the home folder: nothing of home is moved into a project.
    const std::string keptWork = docs.file("audio-work");
    pictavo_test::WriteFile(platform::HomeDir() + "/notes.txt", "the user's notes");
    Reopen([](Settings& s) { s.audioDestinationFolder = platform::HomeDir(); });
    SeenMessageBox workBox;
    // No name question is expected: the work folder is checked before the user is asked for
    // anything.
    wxTEST_DIALOG(ClickButton(frame->m_moveToExportFolderButton), ExpectMessageBox(&workBox));
    EXPECT_NE(workBox.message.find("The work folder"), std::string::npos) << workBox.message;
    EXPECT_EQ(pictavo_test::ReadFile(platform::HomeDir() + "/notes.txt"), "the user's notes");
    // The comparison still holds after Reopen, because Tree lists names only and settings.json was
    // merely rewritten.
    EXPECT_EQ(Tree(docs.path()), before);

    // A settings.json edited by hand to name the music folder: every command refuses it.
    Reopen([&](Settings& s) {
        // The proper work folder is put back, so that the export folder is the only thing left to
        // refuse.
        s.audioDestinationFolder = keptWork;
        s.exportFolder = s.audioSourceFolder;
    });
    // Pointers to members let one loop press all three buttons. None of them may ask for a name
    // before refusing.
    for (wxButton* BaseFrame::*button :
         {&BaseFrame::m_moveToExportFolderButton, &BaseFrame::m_randomSlideShowButton,
          &BaseFrame::m_randomSingleSongButton}) {
        SeenMessageBox box;
        wxTEST_DIALOG(ClickButton(frame->*button), ExpectMessageBox(&box));
        EXPECT_NE(box.message.find("is the music source folder"), std::string::npos) << box.message;
    }
    EXPECT_EQ(Tree(docs.path()), before);
}

TEST_F(ShowWindowTest, BuildersWaitForARunningAudioCopy)
{
    SelectFolders();
    SetVideoSeconds(9);
    // Pictures, length, slide count and songs are all set, so the running copy is the only reason
    // left for any of the four builders to refuse.
    frame->m_imagesNeededSpin->SetValue(3);
    frame->Parts().Generated().Replace(songs);
    // An audio copy still writing into the audio work folder.
    std::atomic<bool> release{false};
    // Holds the copy job open until release is set. The worker reads the flag through a reference,
    // so release must outlive the job.
    ASSERT_TRUE(frame->Parts().AudioLibrary().CopyJob().Start(
        [&](JobControl&) {
            while (!release) wxMilliSleep(1);
            return AudioCopyOutcome();
        },
        [](std::optional<AudioCopyOutcome>) {}, nullptr));
    const auto before = Tree(docs.file("export"));

    const struct {
        const char* name;
        wxButton* BaseFrame::*button;
    } builders[] = {
        {"Random Slide Show", &BaseFrame::m_randomSlideShowButton},
        {"Random Single Song", &BaseFrame::m_randomSingleSongButton},
        {"Create a Slide Show", &BaseFrame::m_createSlideShowButton},
        {"Move to Export Folder", &BaseFrame::m_moveToExportFolderButton},
    };
    for (const auto& b : builders) {
        SCOPED_TRACE(b.name);
        SeenMessageBox box;
        wxTEST_DIALOG(ClickButton(frame->*b.button), ExpectMessageBox(&box));
        EXPECT_EQ(box.message, "Please wait for active scans or copy operations to finish.");
        EXPECT_EQ(Tree(docs.file("export")), before);
    }
    // The refused click started no batch, and the next check shows that the songs waiting in the
    // generated list were not used up.
    EXPECT_FALSE(frame->Parts().Shows().SingleSongBatch().active);
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), songs.size());
    // Must come before Cancel: the worker's loop looks only at this flag and not at the job
    // control, so a cancel request by itself would not end it.
    release = true;
    frame->Parts().AudioLibrary().CopyJob().Cancel();
}

TEST_F(ShowWindowTest, OpenAssetExportFolderRefusesAMissingFolder)
{
    // The export folder taken away behind the window's back.
    const std::string gone = frame->Parts().Prefs().exportFolder;
    fs::remove_all(gone);
    SeenMessageBox box;
    wxTEST_DIALOG(ClickButton(frame->m_openAssetExportFolderButton), ExpectMessageBox(&box));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.message, "The export folder does not exist or is not set.");
    // The refusal must not create the folder again as a side effect.
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(ShowWindowTest, MoveToExportFolderMarksTheSongsBeforeItsCompletionBox)
{
    frame->Parts().PrefsSession().SetUniqueSongs(true);
    const Settings& settings = frame->Parts().Prefs();
    const std::string copy = settings.audioDestinationFolder + "/0001_" + songs[1].fileName;
    fs::copy_file(songs[1].filePath, copy);
    // Records which library file the numbered copy came from. That is how the move can mark the
    // second song as used, although the copy has another name and folder.
    ASSERT_TRUE(WriteTrackManifestForFiles(settings.audioDestinationFolder,
                                           {{"0001_" + songs[1].fileName, songs[1].filePath}}));
    pictavo_test::WriteFile(settings.imageDestinationFolder + "/slide-01.jpg", "slide");

    SeenMessageBox done;
    // Starts as false, so the test also fails if the check never ran.
    bool markedWhileTheBoxWasOpen = false;
    wxTEST_DIALOG(ClickButton(frame->m_moveToExportFolderButton), ExpectTextEntry("Marked"),
                  ExpectMessageBoxWhileOpen(&done, [&] {
                      // A separate store read from the file shows that the mark was already saved,
                      // not just held in the window's memory.
                      UsedSongsStore onDisk;
                      onDisk.Load(UsedSongsFilePath());
                      markedWhileTheBoxWasOpen = onDisk.IsUsed(songs[1]);
                  }));
    EXPECT_EQ(done.caption, "Resolve Assets");
    EXPECT_TRUE(markedWhileTheBoxWasOpen);
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().IsSongUsed(songs[1]));
    // Only songs in the manifest are marked; the first song was never in the work folder.
    EXPECT_FALSE(frame->Parts().Audio().UsedSongs().IsSongUsed(songs[0]));
    EXPECT_EQ(frame->Parts().Shows().LastMovedExportName(), "Marked");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Resolve Assets move complete.");

    // Nothing left to move: refused before the name is asked, and no project is made.
    SeenMessageBox nothing;
    wxTEST_DIALOG(ClickButton(frame->m_moveToExportFolderButton), ExpectMessageBox(&nothing));
    EXPECT_EQ(nothing.message.rfind("There is nothing to move", 0), 0u) << nothing.message;
    EXPECT_EQ(Names(settings.exportFolder), (std::vector<std::string>{"Marked"}));
}

TEST_F(ShowWindowTest, CreateSlideShowRefusesAWorkFolderOfTheUsersBeforeAsking)
{
    // A settings.json edited by hand to name the home folder as the image work folder.
    Reopen([](Settings& s) { s.imageDestinationFolder = platform::HomeDir(); });
    SelectFolders();
    frame->m_imagesNeededSpin->SetValue(3);
    frame->m_imageCountSpin->SetValue(3);
    pictavo_test::WriteFile(platform::HomeDir() + "/notes.txt", "the user's notes");
    SeenMessageBox refused;
    // A single box is expected, so the refusal comes before the question about clearing the
    // folder. Had the user been asked and agreed, the files in the home folder would have been at
    // stake.
    wxTEST_DIALOG(ClickButton(frame->m_createSlideShowButton), ExpectMessageBox(&refused));
    EXPECT_NE(refused.message.find("The work folder \"" + platform::HomeDir() + "\""), std::string::npos)
        << refused.message;
    EXPECT_TRUE(refused.style & wxICON_ERROR);
    EXPECT_EQ(pictavo_test::ReadFile(platform::HomeDir() + "/notes.txt"), "the user's notes");
    EXPECT_EQ(frame->Parts().Workers().TrackedWorkerCount(), 0u);
}

TEST_F(ShowWindowTest, GenerateXmlAsksBeforeReplacingTheUsersOwnFiles)
{
    // With this box ticked the export also writes Album.EDL, which makes the user's file of that
    // name one of those to ask about.
    frame->m_exportEdlCheck->SetValue(true);
    // A folder of the user's, not a project Pictavo built, holding files of the names it writes.
    const std::string album = docs.file("Album");
    fs::create_directories(album);
    fs::copy_file(songs[0].filePath, album + "/" + songs[0].fileName);
    pictavo_test::WriteFile(album + "/Album.EDL", "the user's own EDL");
    pictavo_test::WriteFile(album + "/Album-sum.txt", "the user's own summary");
    SeenMessageBox question;
    wxTEST_DIALOG(ClickButton(frame->m_generateXmlButton), pictavo_test::ExpectDirChoice(album),
                  ExpectMessageBox(&question, wxID_NO));
    EXPECT_EQ(question.caption, "Export XML");
    EXPECT_NE(question.message.find("Album.EDL"), std::string::npos) << question.message;
    EXPECT_NE(question.message.find("Album-sum.txt"), std::string::npos) << question.message;
    // With wxNO_DEFAULT the No button is preselected, so pressing Enter out of habit keeps the
    // user's files.
    EXPECT_TRUE(question.style & wxNO_DEFAULT);
    EXPECT_EQ(pictavo_test::ReadFile(album + "/Album.EDL"), "the user's own EDL");
    EXPECT_EQ(pictavo_test::ReadFile(album + "/Album-sum.txt"), "the user's own summary");
    // No stops the whole export. Even the timeline, whose name was free, is not written.
    EXPECT_FALSE(fs::exists(album + "/Album.fcpxml"));

    // The music folder itself is refused before anything is read or asked.
    SeenMessageBox refused;
    wxTEST_DIALOG(ClickButton(frame->m_generateXmlButton),
                  pictavo_test::ExpectDirChoice(frame->Parts().Prefs().audioSourceFolder),
                  ExpectMessageBox(&refused));
    EXPECT_NE(refused.message.find("is the music source folder"), std::string::npos) << refused.message;
    // Still one entry for each song, so the refused export put no file into the music folder.
    EXPECT_EQ(Tree(frame->Parts().Prefs().audioSourceFolder).size(), songs.size());

    // Yes replaces them.
    SeenMessageBox yes, done;
    wxTEST_DIALOG(ClickButton(frame->m_generateXmlButton), pictavo_test::ExpectDirChoice(album),
                  ExpectMessageBox(&yes, wxID_YES), ExpectMessageBox(&done));
    // The exported files take their name from the chosen folder: Album gives Album.fcpxml.
    EXPECT_EQ(done.message, "FCPXML exported:\n" + album + "/Album.fcpxml");
    EXPECT_NE(pictavo_test::ReadFile(album + "/Album.EDL"), "the user's own EDL");
}

} // namespace

TEST_F(ShowWindowTest, TheNextStartCleansUpAfterAKilledBuild)
{
    // Killed after marking its songs, before its project went into place; an older kill
    // left an earlier project only under its hidden name.
    frame->Parts().PrefsSession().SetUniqueSongs(true);
    // Puts the window in the state of a build that has marked its song; the mark must be undone,
    // because the project never reached its place.
    frame->Parts().Audio().UsedSongs().MarkSongsUsed({songs[0]});
    const std::string staging = docs.file("export") + "/.Show.building-0000abcd";
    pictavo_test::WriteFile(staging + "/audio/0001_song1.wav", "copy");
    // The journal names the target folder, the staging folder and the keys of the songs marked.
    // The next start needs them to know what to delete and which marks to take back.
    ASSERT_TRUE(RecordPendingShowBuild(
        ShowBuildJournalPath(), {docs.file("export") + "/Show", staging, {MakeUsedSongKey(songs[0])}}));
    pictavo_test::WriteFile(docs.file("export") + "/.Old.replaced-12345678/Old.fcpxml", "<fcpxml/>");
    // Saved before the window goes, so that the next start reads the same settings from disk.
    frame->Parts().SettingsPage().Save(false);
    pictavo_test::DisposeWindow(frame);
    frame = nullptr;

    // Opened directly and not through Open or Reopen, which would write the settings and add the
    // songs again. The start alone has to do the cleaning up.
    frame = pictavo_test::OpenMainWindow();
    // Both repairs show in one list: .Show.building-0000abcd is deleted with its copy, and
    // .Old.replaced-12345678 gets its name Old back. No folder Show appears.
    EXPECT_EQ(Names(docs.file("export")), (std::vector<std::string>{"Old"}));
    EXPECT_FALSE(frame->Parts().Audio().UsedSongs().IsSongUsed(songs[0]));
    UsedSongsStore onDisk;
    // Read from the file again, because a mark taken back only in memory would return at the
    // following start.
    onDisk.Load(UsedSongsFilePath());
    EXPECT_FALSE(onDisk.IsUsed(songs[0]));
    // The journal is removed once it has been dealt with, so a later start does not take back
    // marks that were set in the meantime.
    EXPECT_FALSE(fs::exists(ShowBuildJournalPath()));
}
