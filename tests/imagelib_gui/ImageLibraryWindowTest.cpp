// The image page of a real main window: creating a library with "Add New Database",
// selecting one, Start Scan over generated pictures and a first-scan batch of two new
// libraries. Every box and chooser is answered through wxTEST_DIALOG.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/ScanLog.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "support/ImageFixtures.h"
#include "support/ImageLibraryFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/ModalAnswers.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ChildNamed;
using pictavo_test::ExpectDirChoice;
using pictavo_test::ExpectMessageBox;
using pictavo_test::ExpectTextEntry;
using pictavo_test::SeenMessageBox;

namespace {

/// Scans over real pictures take a while: wait longer than the kit's default.
template <typename Pred>
bool PumpUntil(Pred pred, int timeoutMs = 20000)
{
    // The namespace is needed here: a plain PumpUntil would name this very wrapper, and it would
    // call itself without end.
    return pictavo_test::PumpUntil(pred, timeoutMs);
}

json ReadJsonFile(const std::string& path)
{
    // A file that does not exist reads as a null value, whose "entries" count as empty. Tests can
    // thus treat "no queue file" and "a queue without entries" alike. Text that is not JSON makes
    // parse throw.
    if (!fs::exists(path)) return json();
    return json::parse(pictavo_test::ReadFile(path));
}

/// The labels of an item's children, in tree order.
std::vector<std::string> ChildLabels(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    std::vector<std::string> out;
    wxTreeItemIdValue cookie;
    // The cookie carries the position among the children from GetFirstChild to GetNextChild. An
    // item that is not Ok marks the end.
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        out.push_back(tree->GetItemText(c).utf8_string());
    return out;
}

// Drives the image page as a user would, through the selector and the buttons, on top of the
// fixture that supplies the window, the database manager and the documents folder. The helpers
// change the registry or send events; what came of it is then checked in the window, in the data
// layer and in the files on disk.
class ImageLibraryWindowTest : public pictavo_test::ImageLibraryWindowFixture {
protected:
    void TearDown() override
    {
        if (frame) {
            // A scan may still be running when a test ends early. The window is disposed of after
            // the worker has gone, because the worker reports its progress to that window.
            PumpUntil([&] { return frame->Parts().Workers().imageScanThread == nullptr; });
            pictavo_test::DisposeWindow(frame);
        }
    }

    /// Registers a library (database file, registry entry) the way creation leaves it.
    void Register(const std::string& name, const std::string& folder)
    {
        pictavo_test::RegisterImageLibrary(dbm, name, folder);
    }

    /// Refills the selector and selects a library as the user would.
    void Select(const std::string& name)
    {
        // Refilled first, since libraries registered since the last fill are not in the control
        // yet. The second argument of FindString asks for an exact-case match, so "Holiday" does
        // not select "holiday".
        frame->Parts().Image().InitializeDatabaseSelection();
        const int index = frame->m_databaseChoice->FindString(wxString::FromUTF8(name), true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        frame->m_databaseChoice->SetSelection(index);
        // SetSelection changes the control without sending an event, so the choice event is made
        // by hand. Without it the page would never learn of the selection.
        wxCommandEvent event(wxEVT_CHOICE, frame->m_databaseChoice->GetId());
        pictavo_test::Deliver(frame->m_databaseChoice, event);
    }

    /// Selects a library that has an unfinished scan: the window asks whether to resume it
    /// and is told No.
    void SelectDecliningResume(const std::string& name)
    {
        SeenMessageBox prompt;
        // A queued first scan is enough to bring up this prompt, so tests that add a queue entry
        // select their library through here. A plain Select would leave the box without an answer.
        wxTEST_DIALOG(Select(name), ExpectMessageBox(&prompt, wxID_NO));
        EXPECT_EQ(prompt.caption, "Resume Scan");
    }

    // Opens the name dialog, then the folder chooser, then a result box, unless it stops on the
    // way. Callers wrap it in wxTEST_DIALOG and list the answers in that order.
    void AddNewDatabase()
    {
        wxCommandEvent click(wxEVT_BUTTON, frame->m_addNewDatabaseButton->GetId());
        pictavo_test::Deliver(frame->m_addNewDatabaseButton, click);
    }
    void StartScan() { pictavo_test::Press(frame->m_startScanButton); }

    /// The label as the user reads it: a folder's '&' must not be taken as a mnemonic.
    std::string Label() const { return frame->m_libraryPathLabel->GetLabelText().utf8_string(); }
};

// Follows one creation through the places that must agree afterwards: the database file, the
// registry, the selector, the path label, the active library of both data layer and page, and the
// scan queue.
TEST_F(ImageLibraryWindowTest, AddNewDatabaseCreatesRegistersSelectsAndQueuesTheFirstScan)
{
    const std::string pictures = docs.file("Pictures/Holiday");
    fs::create_directories(pictures);
    // With another library already active, the checks below prove that the new one takes over and
    // that Zeta's registry entry survives the rewrite.
    Register("Zeta", docs.file("Pictures"));
    Select("Zeta");

    SeenMessageBox success;
    // Typed with surrounding spaces; the chooser answers with a trailing separator.
    wxTEST_DIALOG(AddNewDatabase(), ExpectTextEntry("  Holiday  "),
                  ExpectDirChoice(wxString::FromUTF8(pictures + "/")), ExpectMessageBox(&success));
    EXPECT_EQ(success.message, "Database created successfully!");
    EXPECT_EQ(success.caption, "Success");

    EXPECT_TRUE(fs::exists(docs.file("database") + "/Holiday.db"));
    // Read back from disk, so this tests what was saved and not what the window holds in memory.
    const json map = ReadJsonFile(GetDatabaseMapPath());
    ASSERT_TRUE(map.contains("Holiday"));
    EXPECT_EQ(map["Holiday"]["filename"], "Holiday.db");
    // The folder's real name survives: no trailing separator is recorded.
    EXPECT_EQ(map["Holiday"]["source_folder"], pictures);
    EXPECT_TRUE(map.contains("Zeta"));

    EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "Holiday");
    EXPECT_EQ(Label(), "Library Path: " + pictures);
    EXPECT_EQ(dbm->getActiveDbName(), "Holiday");
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "Holiday");

    const json queue = ReadJsonFile(ScanQueuePath());
    ASSERT_EQ(queue["entries"].size(), 1u);
    EXPECT_EQ(queue["entries"][0]["db"], "Holiday");
    EXPECT_EQ(queue["entries"][0]["source_folder"], pictures);
    EXPECT_EQ(queue["entries"][0]["pending_discovery"], true);

    wxTreeCtrl* tree = frame->m_imageTree;
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Holiday");
    // Creation queues the scan but does not run it, so the tree has the library's name as its root
    // and a placeholder row below it.
    EXPECT_EQ(ChildLabels(tree, tree->GetRootItem()), std::vector<std::string>{"(No images found)"});
}

// Ends the creation at four different points in the same window and compares everything it could
// have touched after each one. State left behind by one attempt would also show up in the attempts
// after it.
TEST_F(ImageLibraryWindowTest, RefusedOrCancelledCreationChangesNothing)
{
    const std::string pictures = docs.file("Pictures");
    fs::create_directories(pictures);
    Register("Zeta", pictures);
    Select("Zeta");
    // Kept as raw text, so even a rewrite with the same content in another layout would be
    // noticed.
    const std::string registryBefore = pictavo_test::ReadFile(GetDatabaseMapPath());
    // A default-made directory_iterator is the end, so the distance is the number of entries in
    // the database folder. A database file created and then left behind would raise it.
    const auto dbFilesBefore =
        std::distance(fs::directory_iterator(docs.file("database")), fs::directory_iterator());

    auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(pictavo_test::ReadFile(GetDatabaseMapPath()), registryBefore) << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(docs.file("database")), fs::directory_iterator()),
                  dbFilesBefore)
            << what;
        // Passes when the queue file was never made and also when it exists without entries.
        EXPECT_FALSE(fs::exists(ScanQueuePath()) && !ReadJsonFile(ScanQueuePath())["entries"].empty())
            << what;
        EXPECT_EQ(dbm->getActiveDbName(), "Zeta") << what;
        EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "Zeta") << what;
        EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "Zeta") << what;
        EXPECT_EQ(frame->m_databaseChoice->GetCount(), 1u) << what;
    };

    // A refused name is told before the folder is even asked for (the name rules themselves
    // are the library session's, tested there).
    SeenMessageBox box;
    // There is no answer for a folder chooser in this list, so the test fails if one opens after
    // the refused name.
    wxTEST_DIALOG(AddNewDatabase(), ExpectTextEntry("Trips/2019"), ExpectMessageBox(&box));
    EXPECT_EQ(box.message.rfind("The name \"Trips/2019\" cannot be used for a library.", 0), 0u)
        << box.message;
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    expectUnchanged("Trips/2019");

    // Cancel in the name dialog: nothing at all.
    wxTEST_DIALOG(AddNewDatabase(), ExpectTextEntry("Holiday", wxID_CANCEL));
    expectUnchanged("name cancelled");

    // Cancel in the folder chooser: the typed name does not become the active library.
    SeenMessageBox noFolder;
    // The name was accepted and the chooser cancelled, so this is the first point where something
    // could have been made already. The box tells the user, whereas cancelling the name dialog
    // brings no box.
    wxTEST_DIALOG(AddNewDatabase(), ExpectTextEntry("Holiday"), ExpectDirChoice("", wxID_CANCEL),
                  ExpectMessageBox(&noFolder));
    EXPECT_EQ(noFolder.message, "No folder selected. Database creation canceled.");
    expectUnchanged("folder cancelled");

    // A name already in the registry: refused before any database is created or activated.
    SeenMessageBox duplicate;
    // Unlike the name rules, the check against the registry comes after the folder has been
    // chosen, so this refusal needs an answer for the chooser too.
    wxTEST_DIALOG(AddNewDatabase(), ExpectTextEntry("Zeta"), ExpectDirChoice(wxString::FromUTF8(pictures)),
                  ExpectMessageBox(&duplicate));
    EXPECT_EQ(duplicate.message, "A database with that name already exists in the mapping.");
    expectUnchanged("duplicate");
}

// Registers "holiday" and then tries "Holiday" and "Holidays". The first is refused since the
// names differ in case alone; the second has another letter and is accepted.
TEST_F(ImageLibraryWindowTest, NameDifferingOnlyInCaseIsRefusedAndTheSelectorAgreesWithTheDataLayer)
{
    const std::string pictures = docs.file("Pictures");
    fs::create_directories(pictures);
    Register("holiday", pictures);
    Select("holiday");
    const std::string registryBefore = pictavo_test::ReadFile(GetDatabaseMapPath());

    // The button's click goes through the button's own event handling, as a real click does.
    const auto clickAdd = [&] {
        wxCommandEvent click(wxEVT_BUTTON, frame->m_addNewDatabaseButton->GetId());
        click.SetEventObject(frame->m_addNewDatabaseButton);
        frame->m_addNewDatabaseButton->GetEventHandler()->ProcessEvent(click);
    };
    SeenMessageBox refusal;
    wxTEST_DIALOG(clickAdd(), ExpectTextEntry("Holiday"), ExpectDirChoice(wxString::FromUTF8(pictures)),
                  ExpectMessageBox(&refusal));
    EXPECT_EQ(
        refusal.message,
        "A library named \"holiday\" already exists.\n\nLibrary names must differ in more than letter case.");
    EXPECT_EQ(refusal.caption, "Error");
    // Where file names are case-sensitive, Holiday.db would be a second file beside holiday.db.
    // Its absence shows that the refusal came before anything was created.
    EXPECT_FALSE(fs::exists(docs.file("database") + "/Holiday.db"));
    EXPECT_EQ(pictavo_test::ReadFile(GetDatabaseMapPath()), registryBefore);
    EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "holiday");
    EXPECT_EQ(dbm->getActiveDbName(), "holiday");
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "holiday");

    // A new name is selected by its exact text, even after a library whose name folds alike.
    SeenMessageBox success;
    wxTEST_DIALOG(clickAdd(), ExpectTextEntry("Holidays"), ExpectDirChoice(wxString::FromUTF8(pictures)),
                  ExpectMessageBox(&success));
    EXPECT_EQ(success.message, "Database created successfully!");
    // The selector now holds both "holiday" and "Holidays". It has to land on the new entry and
    // not on the similar one before it.
    EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "Holidays");
    EXPECT_EQ(dbm->getActiveDbName(), "Holidays");
}

// Switches between two libraries and checks that data layer, page, label, status and tree follow
// together. The later part covers the reminder for a library with trashed images.
TEST_F(ImageLibraryWindowTest, SelectionChangesTheActiveLibraryAndTheLibraryPath)
{
    // The second folder has an & in its name, which a wx label would take as a shortcut mark. The
    // path label has to show it as a plain character.
    const std::string a = docs.file("Pictures/Alpha"), b = docs.file("Pictures/Rock & Roll");
    fs::create_directories(a);
    fs::create_directories(b);
    Register("beta", b);
    Register("Alpha", a);
    frame->Parts().Image().InitializeDatabaseSelection();
    // Two entries are asserted before the order is read. "beta" was registered first, yet "Alpha"
    // leads, because a capital A is a smaller byte than a small b.
    ASSERT_EQ(frame->m_databaseChoice->GetCount(), 2u);
    EXPECT_EQ(frame->m_databaseChoice->GetString(0), "Alpha"); // byte order, not creation order

    Select("beta");
    EXPECT_EQ(dbm->getActiveDbName(), "beta");
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "beta");
    EXPECT_EQ(Label(), "Library Path: " + b);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Active library: beta | Images: 0");
    EXPECT_EQ(frame->m_imageTree->GetItemText(frame->m_imageTree->GetRootItem()), "beta");

    Select("Alpha");
    EXPECT_EQ(dbm->getActiveDbName(), "Alpha");
    EXPECT_EQ(Label(), "Library Path: " + a);

    // A library listed as having trashed images turns Empty Trash yellow and says so.
    frame->Parts().PrefsSession().MarkImageTrash("beta");
    SeenMessageBox reminder;
    // The reminder belongs to selecting the library, so the box has to be answered around Select.
    // Alpha is active at this point, which makes it a real change of library.
    wxTEST_DIALOG(Select("beta"), ExpectMessageBox(&reminder));
    EXPECT_EQ(reminder.caption, "Image Trash");
    EXPECT_EQ(frame->m_emptyImageTrashButton->GetBackgroundColour(), wxColour(255, 255, 0));
    // Moving to a library that is not marked brings no box and takes the yellow away, so the
    // colour follows the active library and does not stick to the button.
    Select("Alpha");
    EXPECT_NE(frame->m_emptyImageTrashButton->GetBackgroundColour(), wxColour(255, 255, 0));
}

// Removing the active library does not pick another in its place at once. The next one is chosen
// when the image page is shown again.
TEST_F(ImageLibraryWindowTest, RemovingTheActiveLibraryLeavesNoneActiveUntilTheImagePageReturns)
{
    const std::string a = docs.file("Pictures/Alpha"), b = docs.file("Pictures/Beta");
    fs::create_directories(a);
    fs::create_directories(b);
    Register("Alpha", a);
    Register("Beta", b);
    Select("Beta");
    ASSERT_EQ(frame->Parts().Image().ActiveLibrary(), "Beta");

    // The button's own event, as a click delivers it.
    wxCommandEvent click(wxEVT_BUTTON, frame->m_removeDatabaseButton->GetId());
    click.SetEventObject(frame->m_removeDatabaseButton);
    SeenMessageBox confirm, done;
    // The question is answered Yes, then the report is closed. The order matters, because the
    // expected answers are used up one after the other.
    wxTEST_DIALOG(frame->m_removeDatabaseButton->ProcessWindowEvent(click),
                  ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&done));
    EXPECT_EQ(confirm.message, "Are you sure you want to remove the database 'Beta'?");
    EXPECT_EQ(done.message, "Database deleted successfully.");
    // The page, the data layer and the selector must all say that nothing is active, and the tree
    // must have lost its root. A leftover in one of them would let a later action work on the
    // deleted library.
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "");
    EXPECT_EQ(dbm->getActiveDbName(), "");
    EXPECT_EQ(frame->m_databaseChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->m_databaseChoice->FindString("Beta", true), wxNOT_FOUND);
    EXPECT_FALSE(frame->m_imageTree->GetRootItem().IsOk());

    // Back on the image page the first library left becomes active, selected and shown.
    wxBookCtrlEvent back(wxEVT_NOTEBOOK_PAGE_CHANGED, frame->m_notebook->GetId(), 0, 2);
    // The event reports a change to page 0 from page 2. Sending it runs the page-change handling
    // without the notebook itself having to turn pages.
    back.SetEventObject(frame->m_notebook);
    frame->m_notebook->ProcessWindowEvent(back);
    EXPECT_EQ(frame->Parts().Image().ActiveLibrary(), "Alpha");
    EXPECT_EQ(dbm->getActiveDbName(), "Alpha");
    EXPECT_EQ(frame->m_databaseChoice->GetStringSelection(), "Alpha");
    EXPECT_EQ(frame->m_imageTree->GetItemText(frame->m_imageTree->GetRootItem()), "Alpha");
}

// Scans three small pictures and one text file from start to finish. It checks the totals shown at
// the start, the stored rows and the tree built from them.
TEST_F(ImageLibraryWindowTest, StartScanFillsTheLibraryAndShowsRealNames)
{
    const std::string trip = docs.file("Pictures/Trip");
    pictavo_test::WriteImageFile(trip + "/Day One/IMG_0001.JPG", 64, 48, false, 1);
    pictavo_test::WriteImageFile(trip + "/Day One/Beach.png", 40, 30, true, 2);
    pictavo_test::WriteImageFile(trip + "/Top.jpg", 1, 1, false, 3);
    pictavo_test::WriteFile(trip + "/readme.txt", "not a picture");
    // Registered with a trailing separator, and the paths in the tree must still come out relative
    // to the library, as in "Day One/IMG_0001.JPG".
    Register("Trip", trip + "/");
    Select("Trip");

    SeenMessageBox done;
    // The session is active, the totals are shown and the button is disabled as soon as StartScan
    // returns, so those are checked before events are pumped. The total of one folder is Day One;
    // the root is not counted. The closing box appears during the pumping, which is why the wait
    // is inside the macro too.
    wxTEST_DIALOG(
        {
            StartScan();
            EXPECT_TRUE(frame->Parts().Scan().Session().Active());
            EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "Total Files: 3");
            EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "Total Folders: 1");
            EXPECT_FALSE(frame->m_startScanButton->IsEnabled());
            ASSERT_TRUE(PumpUntil([&] {
                // The worker being gone is not enough: the session must have ended as well, since
                // the checks after this look at the button that its end enables again.
                return frame->Parts().Workers().imageScanThread == nullptr && !frame->Parts().Scan().Session().Active();
            }));
        },
        ExpectMessageBox(&done));
    EXPECT_EQ(done.message.rfind("Image scan complete.", 0), 0u) << done.message;
    EXPECT_TRUE(frame->m_startScanButton->IsEnabled());

    // Rows keep the names as they are on disk.
    const std::vector<std::string> stored = dbm->getActiveImagePaths();
    ASSERT_EQ(stored.size(), 3u);
    bool sawUpper = false;
    // Looks for the name with its capitals. A path stored in lower case would fail here even
    // though the number of rows is right.
    for (const auto& p : stored) sawUpper = sawUpper || p.find("Day One/IMG_0001.JPG") != std::string::npos;
    EXPECT_TRUE(sawUpper);

    frame->Parts().Image().PopulateImageTree("Trip");
    wxTreeCtrl* tree = frame->m_imageTree;
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Trip");
    const wxTreeItemId dayOne = ChildNamed(tree, root, "Day One");
    ASSERT_TRUE(dayOne.IsOk());
    // The names are sorted, Beach.png before IMG_0001.JPG, although the files were written in the
    // other order.
    EXPECT_EQ(ChildLabels(tree, dayOne), (std::vector<std::string>{"Beach.png", "IMG_0001.JPG"}));
    const wxTreeItemId img = FindTreeItemByPath(tree, root, "Day One/IMG_0001.JPG");
    ASSERT_TRUE(img.IsOk());
    EXPECT_EQ(tree->GetItemText(img), "IMG_0001.JPG");
    EXPECT_TRUE(ChildNamed(tree, root, "Top.jpg").IsOk());
    std::vector<std::string> files;
    CollectTreeFilePaths(tree, root, files);
    // Two pictures under Day One and Top.jpg at the root make three, so the collection goes down
    // into folders and readme.txt got no node.
    EXPECT_EQ(files.size(), 3u);
}

// Listens to the worker's progress events next to the window and then checks which ones arrived.
// Steps may be left out, but the order must hold, no percentage may be skipped, and the first and
// last messages must come through.
TEST_F(ImageLibraryWindowTest, StartScanShowsEveryMessageEveryPercentAndTheLastStepOfALargerScan)
{
    // 300 pictures in two folders: the scan makes a step per picture; the window is sent only
    // some of them, but every other message, every percent and the last step in order.
    const std::string many = docs.file("Pictures/Many");
    // One picture is generated and the other 299 are copies of it, which keeps the set-up quick.
    // Numbers 1 to 149 go to A and 150 to 299 to B, so each folder ends up with 150.
    pictavo_test::WriteImageFile(many + "/A/IMG_000.jpg", 4, 4, false, 1);
    fs::create_directories(many + "/B");
    for (int i = 1; i < 300; ++i)
        fs::copy_file(many + "/A/IMG_000.jpg",
                      many + (i < 150 ? "/A/" : "/B/") + "IMG_" + std::to_string(1000 + i) + ".jpg");
    Register("Many", many);
    Select("Many");

    // Shared with the handler because the handler stays bound to the window after the test body
    // has ended. TearDown still pumps events, and a reference to a local vector would then point
    // at nothing.
    auto received = std::make_shared<std::vector<std::pair<int, std::string>>>();
    frame->Bind(EVT_WORKER_PROGRESS, [received](JobProgressEvent& event) {
        received->emplace_back(event.progress.percent, event.progress.text);
        event.Skip(); // the window's own receiver shows it
    });
    SeenMessageBox done;
    wxTEST_DIALOG(
        {
            StartScan();
            ASSERT_TRUE(PumpUntil([&] {
                return frame->Parts().Workers().imageScanThread == nullptr && !frame->Parts().Scan().Session().Active();
            }));
        },
        ExpectMessageBox(&done));
    EXPECT_EQ(done.message.rfind("Image scan complete.", 0), 0u) << done.message;

    const std::string stepPrefix = "Scanning image ";
    std::vector<std::string> others;
    std::set<int> stepPercents;
    int lastImage = 0;
    for (const auto& [percent, message] : *received) {
        if (message.rfind(stepPrefix, 0) != 0) {
            others.push_back(message);
            continue;
        }
        // stoi stops at the first character that is not a digit, so "Scanning image 300 of 300"
        // gives the first 300.
        const int image = std::stoi(message.substr(stepPrefix.size()));
        // Strictly greater allows gaps where steps were not sent, but neither a repeated step nor
        // one that arrives out of order.
        EXPECT_GT(image, lastImage) << message;
        lastImage = image;
        stepPercents.insert(percent);
    }
    // What remains without the steps is exactly the opening message and the closing one, in that
    // order.
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0], "image scan start | total images=300 | total folders=2");
    EXPECT_EQ(others[1], "Scan complete. Total Folders: 2, Total Images: 300, Imported: 300, Errors: 0");
    // The last step comes right before the closing message.
    ASSERT_GE(received->size(), 3u);
    // The closing message is last, so the final step stands at size minus 2. The size check before
    // this keeps the subtraction from going below zero.
    EXPECT_EQ((*received)[received->size() - 2].second, "Scanning image 300 of 300");
    std::set<int> everyPercent;
    // Whole-number division: pictures 1 and 2 give 0, picture 3 gives 1 and picture 300 gives 100.
    // The set holds the 101 values from 0 to 100, so at least 101 of the 300 steps must have been
    // sent.
    for (int i = 1; i <= 300; ++i) everyPercent.insert(i * 100 / 300);
    EXPECT_EQ(stepPercents, everyPercent);

    // What the window shows at the end, and the scan log with its own lines.
    EXPECT_EQ(frame->m_totalFilesLabel->GetLabel(), "Total Files: 300");
    EXPECT_EQ(frame->m_totalFoldersLabel->GetLabel(), "Total Folders: 2");
    EXPECT_EQ(frame->m_percentCompletedLabel->GetLabel(), "Percentage Complete: 100%");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Scan complete. (100%)");
    EXPECT_EQ(dbm->getActiveImagePaths().size(), 300u);
    std::string log;
    ASSERT_TRUE(ReadScanLog(log));
    // Compared up to the opening quote alone, because the path that follows lies in this test's
    // own temporary folder.
    EXPECT_NE(log.find("image scan start | root=\""), std::string::npos) << log;
    EXPECT_NE(log.find("image scan complete | folders=2 images=300 imported=300 errors=0"), std::string::npos)
        << log;
}

// A .gif is not among the supported types, so the count finds no picture and the scan is refused
// before a worker is made. The box comes up during the press itself, so no pumping is needed.
TEST_F(ImageLibraryWindowTest, StartScanOfAFolderWithoutPicturesStartsNothing)
{
    const std::string empty = docs.file("Pictures/Gifs");
    pictavo_test::WriteFile(empty + "/a.gif", "x");
    Register("Gifs", empty);
    Select("Gifs");
    SeenMessageBox box;
    wxTEST_DIALOG(StartScan(), ExpectMessageBox(&box));
    EXPECT_EQ(box.message,
              "The selected folder contains no supported image files (.jpg, .jpeg, .png).\nScan canceled.");
    EXPECT_EQ(frame->Parts().Workers().imageScanThread, nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Image scan canceled: empty folder.");
}

// Queues two new libraries, accepts the offer to scan both, and follows the batch to its single
// summary. The offer needs both entries pending and the selected library among them.
TEST_F(ImageLibraryWindowTest, FirstScanBatchScansBothNewLibraries)
{
    const std::string a = docs.file("Pictures/Autumn"), b = docs.file("Pictures/Birthday");
    pictavo_test::WriteImageFile(a + "/A1.jpg", 32, 24, false, 1);
    pictavo_test::WriteImageFile(a + "/Sub/A2.PNG", 32, 24, true, 2);
    pictavo_test::WriteImageFile(b + "/B1.jpg", 32, 24, false, 3);
    for (const auto& [name, folder] : {std::pair{"Autumn", a}, std::pair{"Birthday", b}}) {
        Register(name, folder);
        ASSERT_TRUE(AddNewLibraryScanQueueEntry(name, folder));
    }
    // The library is already queued, so selecting it asks about resuming. No leaves the entry in
    // the queue, where the batch offer needs it.
    SelectDecliningResume("Birthday");

    SeenMessageBox offer, summary;
    wxTEST_DIALOG(
        {
            StartScan();
            ASSERT_TRUE(PumpUntil([&] {
                // Between two libraries there may be no worker although the batch goes on, so the
                // batch flag has to be down as well before the wait may end.
                return !frame->Parts().Scan().Session().Batch().firstScanBatchActive &&
                       frame->Parts().Workers().imageScanThread == nullptr;
            }));
        },
        ExpectMessageBox(&offer, wxID_YES), ExpectMessageBox(&summary));
    EXPECT_EQ(offer.caption, "Batch Image Scan");
    EXPECT_NE(offer.message.find("There are 2 new libraries pending"), std::string::npos);
    // The offer names the selected library, Birthday, as the one that is scanned alone if the user
    // answers No.
    EXPECT_NE(offer.message.find("No  = Scan only 'Birthday'"), std::string::npos);
    EXPECT_EQ(summary.caption, "Batch Image Scans");
    EXPECT_EQ(summary.message.rfind("Initial image scans complete.\n\nLibraries: 2\n", 0), 0u)
        << summary.message;
    // Autumn counts 2 because A2.PNG in its subfolder is included. It is also listed first,
    // although Birthday was the selected library.
    EXPECT_NE(summary.message.find(" - Autumn: 2\n - Birthday: 1\nTotal images added: 3"), std::string::npos)
        << summary.message;

    // getActiveImagePaths reads the active library, so each one has to be made active before its
    // rows are counted.
    dbm->setActiveDatabase("Autumn");
    EXPECT_EQ(dbm->getActiveImagePaths().size(), 2u);
    dbm->setActiveDatabase("Birthday");
    EXPECT_EQ(dbm->getActiveImagePaths().size(), 1u);
    // Finished first scans must leave the queue, or the next selection would offer to resume them.
    EXPECT_TRUE(ReadJsonFile(ScanQueuePath())["entries"].empty());
}

// Good is selected and can be scanned, while Gone has lost its folder. Its step must be refused
// with a box and dropped without keeping the batch from ending.
TEST_F(ImageLibraryWindowTest, FirstScanBatchStepThatCannotStartIsDroppedAndTheBatchEnds)
{
    const std::string good = docs.file("Pictures/Good"), gone = docs.file("Pictures/Gone");
    pictavo_test::WriteImageFile(good + "/G1.jpg", 32, 24, false, 1);
    fs::create_directories(gone);
    Register("Good", good);
    Register("Gone", gone);
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Gone", gone));
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Good", good));
    // Removed after the library was registered and queued, so the loss is met when the batch comes
    // to this step.
    fs::remove_all(gone); // the second step's folder disappears before its turn
    SelectDecliningResume("Good");

    SeenMessageBox offer, refused, summary;
    wxTEST_DIALOG(
        {
            StartScan();
            ASSERT_TRUE(PumpUntil([&] {
                return !frame->Parts().Scan().Session().Batch().firstScanBatchActive &&
                       frame->Parts().Workers().imageScanThread == nullptr;
            }));
        },
        ExpectMessageBox(&offer, wxID_YES), ExpectMessageBox(&refused), ExpectMessageBox(&summary));
    EXPECT_EQ(refused.message, "Invalid database or source folder for batch scan.");
    // The summary counts libraries that were scanned, so one of the two queued shows as 1.
    EXPECT_EQ(summary.message.rfind("Initial image scans complete.\n\nLibraries: 1\n", 0), 0u)
        << summary.message;
    // Even after a step that could not start, the session has to be closed and the button enabled,
    // or no further scan could be started from the window.
    EXPECT_FALSE(frame->Parts().Scan().Session().Active());
    EXPECT_TRUE(frame->m_startScanButton->IsEnabled());
    // The skipped library keeps its pending entry for a later scan.
    const json entries = ReadJsonFile(ScanQueuePath())["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["db"], "Gone");
}

} // namespace

namespace {

// Here the step that cannot start is the selected library's, at the head of the batch. The batch
// must go on to Fine instead of ending with the refusal.
TEST_F(ImageLibraryWindowTest, FirstStepThatCannotStartIsDroppedAndTheNextRuns)
{
    const std::string moved = docs.file("Pictures/Moved"), fine = docs.file("Pictures/Fine");
    pictavo_test::WriteImageFile(moved + "/M1.jpg", 32, 24, false, 1);
    pictavo_test::WriteImageFile(fine + "/F1.jpg", 32, 24, false, 2);
    Register("Moved", moved);
    Register("Fine", fine);
    // Queued with its true folder, unlike Moved: that library's entry names a folder that was
    // never created, while its registry entry points to one that exists.
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Fine", fine));
    // The queued first scan still names the folder the library had before it was moved.
    ASSERT_TRUE(AddNewLibraryScanQueueEntry("Moved", docs.file("Pictures/Old place")));
    SelectDecliningResume("Moved");

    SeenMessageBox offer, refused, summary;
    wxTEST_DIALOG(
        {
            StartScan();
            ASSERT_TRUE(PumpUntil([&] {
                return !frame->Parts().Scan().Session().Batch().firstScanBatchActive &&
                       frame->Parts().Workers().imageScanThread == nullptr;
            }));
        },
        ExpectMessageBox(&offer, wxID_YES), ExpectMessageBox(&refused), ExpectMessageBox(&summary));
    EXPECT_EQ(refused.message, "Invalid database or source folder for batch scan.");
    EXPECT_EQ(summary.message.rfind("Initial image scans complete.\n\nLibraries: 1\n", 0), 0u)
        << summary.message;
    // Fine is reported with its one picture, which proves that the batch went on after the
    // refusal.
    EXPECT_NE(summary.message.find(" - Fine: 1\n"), std::string::npos) << summary.message;
    dbm->setActiveDatabase("Fine");
    EXPECT_EQ(dbm->getActiveImagePaths().size(), 1u);
    EXPECT_FALSE(frame->Parts().Scan().Session().Active());
    EXPECT_TRUE(frame->m_startScanButton->IsEnabled());
}

// Presses the toggle twice and checks the boxes, the selection and the picture count, then adds a
// row behind the window's back and reloads.
TEST_F(ImageLibraryWindowTest, SelectAllFoldersTogglesTheTopLevelFoldersWithTheRootPicturesAndReloadRebuilds)
{
    const std::string root = docs.file("Pictures/Mixed");
    fs::create_directories(root);
    Register("Mixed", root);
    // Rows go straight into the database and no such files exist on disk, so what the tree shows
    // comes from the stored paths alone.
    for (const char* rel : {"2019/Summer/a.jpg", "2020/b.JPG", "Top.png"})
        ASSERT_TRUE(
            dbm->addImage("Mixed", root + "/" + rel, "c", "f", fs::path(rel).filename().string(), {}));
    Select("Mixed");
    wxTreeCtrl* tree = frame->m_imageTree;
    // Folders stand before pictures. Summer is missing from this list because it is a level
    // further down, inside 2019.
    EXPECT_EQ(ChildLabels(tree, tree->GetRootItem()), (std::vector<std::string>{"2019", "2020", "Top.png"}));

    auto press = [&](SeenMessageBox* box) {
        wxButton* button = frame->m_selectAllFoldersButton;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        // The box is answered inside the lambda, so the caller gets the message back through the
        // pointer once the click has been dealt with.
        wxTEST_DIALOG(button->ProcessWindowEvent(click), ExpectMessageBox(box));
    };
    SeenMessageBox first, second;
    press(&first);
    EXPECT_EQ(first.message, "All top-level folders selected.");
    EXPECT_TRUE(tree->IsSelected(ChildNamed(tree, tree->GetRootItem(), "2019")));
    // The picture in the library's own folder is one of the library's pictures too.
    EXPECT_TRUE(tree->IsSelected(ChildNamed(tree, tree->GetRootItem(), "Top.png")));
    // Selecting a folder counts the pictures at any depth below it: a.jpg in 2019/Summer, b.JPG in
    // 2020 and Top.png make 3.
    EXPECT_EQ(frame->m_selectedImagesValue->GetLabel(), "3");
    // Everything at the top level is selected now, so the same button turns round and deselects.
    press(&second);
    EXPECT_EQ(second.message, "All top-level folders deselected.");
    EXPECT_FALSE(tree->IsSelected(ChildNamed(tree, tree->GetRootItem(), "2020")));
    EXPECT_FALSE(tree->IsSelected(ChildNamed(tree, tree->GetRootItem(), "Top.png")));
    EXPECT_EQ(frame->m_selectedImagesValue->GetLabel(), "0");

    SeenMessageBox reloaded;
    // The row is written while the tree is already built. Folder 2021 can appear only when the
    // reload reads the library again.
    ASSERT_TRUE(dbm->addImage("Mixed", root + "/2021/c.jpg", "c", "f", "c.jpg", {}));
    wxCommandEvent click(wxEVT_BUTTON, frame->m_reloadLibraryButton->GetId());
    wxTEST_DIALOG(pictavo_test::Deliver(frame->m_reloadLibraryButton, click), ExpectMessageBox(&reloaded));
    EXPECT_EQ(reloaded.message, "Library reloaded successfully.");
    EXPECT_TRUE(ChildNamed(tree, tree->GetRootItem(), "2021").IsOk());
    EXPECT_FALSE(frame->m_randomSlideShowButton->IsEnabled());
}

} // namespace

// Cancels a scan of 300 pictures at a controlled moment and compares the stored rows with the
// resume entry. The two must agree, or a resumed scan would skip pictures or take some twice.
TEST_F(ImageLibraryWindowTest, CancelScanStopsTheScanAndKeepsItsResumeEntry)
{
    const std::string folder = docs.file("Pictures/Many");
    // i % 3 spreads the pictures evenly over Set0, Set1 and Set2, 100 in each.
    for (int i = 0; i < 300; ++i)
        pictavo_test::WriteImageFile(
            folder + "/Set" + std::to_string(i % 3) + "/P" + std::to_string(i) + ".jpg", 640, 480, false, i);
    Register("Many", folder);
    Select("Many");

    // The scan's first row waits behind this write lock, so the cancel reaches the scan
    // before it can finish, however busy the machine is.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(dbm->getImageDbPathFor("Many").c_str(), &blocker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Until the rollback no other connection can write to this database.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    SeenMessageBox resumeNote, done;
    // The order inside is what makes the test dependable: start, press Cancel, deliver the request
    // to the worker, and then release the lock. The lock has to go before the pumping starts,
    // since the worker cannot get past its write while it is held. Two boxes follow, first the
    // note about resuming and then the closing one.
    wxTEST_DIALOG(
        {
            StartScan();
            ASSERT_TRUE(frame->Parts().Scan().Session().Active());
            pictavo_test::Press(frame->m_cancelScanButton);
            EXPECT_TRUE(frame->Parts().Scan().Session().CancelOnExit());
            wxTheApp->ProcessPendingEvents(); // delivers the cancel request to the worker
            sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(blocker);
            blocker = nullptr;
            ASSERT_TRUE(PumpUntil([&] {
                return frame->Parts().Workers().imageScanThread == nullptr && !frame->Parts().Scan().Session().Active();
            }));
        },
        ExpectMessageBox(&resumeNote), ExpectMessageBox(&done));
    if (blocker) sqlite3_close(blocker);
    EXPECT_EQ(resumeNote.caption, "Scan Resume");

    // The scan stopped early, and what it stored is exactly what its resume point says.
    const size_t stored = dbm->getActiveImagePaths().size();
    // Strictly fewer than 300: a scan that ran to its end would mean that the cancel came too late
    // to test anything.
    EXPECT_LT(stored, 300u);
    const json queue = ReadJsonFile(ScanQueuePath());
    ASSERT_TRUE(queue.contains("entries"));
    bool found = false;
    for (const auto& element : queue["entries"]) {
        ScanQueueEntry entry;
        // An entry that cannot be read is passed over before its db is looked at, and so are
        // entries of other libraries.
        if (!ScanQueueEntry::FromJson(element, entry) || entry.db != "Many") continue;
        found = true;
        EXPECT_EQ(entry.scanType, "ImageScan");
        // nextIndex counts from zero, so it equals the number of pictures already stored: with 12
        // stored, 0 to 11 are done and 12 is next.
        EXPECT_EQ(static_cast<size_t>(entry.nextIndex), stored);
        EXPECT_EQ(entry.total, 300);
    }
    // Without this flag the loop would pass unnoticed when the queue held no entry for the library
    // at all.
    EXPECT_TRUE(found) << queue.dump();
    // The cancel request was for this scan alone. Left set, it would still be standing when the
    // next scan begins.
    EXPECT_FALSE(frame->Parts().Scan().Session().CancelOnExit());
}
