// The image trash and the library removal handlers of a real main window over a library of
// 600 pictures stored through the data layer: the tree's context menu, a delete cancelled with
// Cancel Scan (every row comes back), a delete run to its end and Empty Trash, Remove
// Database with a registry "filename" outside the database folder, Reset and the file delete
// clicked and double-clicked with the pointer, and Remove All / Reset All. Every box is
// answered through wxTEST_DIALOG.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/ClickOrDoubleClick.h"
#include "frame/image/ImageTrashView.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ScanQueue.h"
#include "support/ImageFixtures.h"
#include "support/ImageLibraryFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

constexpr const char* kLibrary = "Trips";

class ImageTrashWindowTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* dbm = nullptr;
    std::string pictures;

    void SetUp() override
    {
        pictures = docs.file("Pictures/Trips");
        fs::create_directories(pictures + "/2019/Summer");
        dbm = pictavo_test::UseImageLibraryFoldersIn(docs);
        dbm->setSourceFolderLookup(nullptr);
        frame = new PictavoBaseFrame(nullptr);
        frame->BuildLatePages(); // every page, as the tests and figures expect them
        frame->Show();
        pictavo_test::PumpFor(50);
        pictavo_test::TakeLoggedMessages();
    }

    void TearDown() override
    {
        if (!frame) return;
        pictavo_test::PumpUntil([&] { return !frame->Parts().Jobs().imageDelete.Running(); });
        pictavo_test::DisposeWindow(frame);
    }

    /// Registers a library whose 600 pictures lie in 2019/Summer and 2020/Winter (300 each),
    /// stored the way a scan stores them, and selects it.
    void MakeLibrary(const std::string& filename = std::string(kLibrary) + ".db")
    {
        json map;
        if (!LoadDatabaseMap(map, docs.file("database"))) map = MakeFreshDatabaseMap(docs.file("database"));
        map[kLibrary] = {{"filename", filename}, {"source_folder", pictures}};
        ASSERT_TRUE(SaveDatabaseMap(map));
        dbm->initImageDB(kLibrary);
        ASSERT_TRUE(dbm->beginImageBulkInsert());
        for (int i = 0; i < 600; ++i) {
            char rel[64];
            std::snprintf(rel, sizeof rel, "%s/img_%04d.jpg", i < 300 ? "2019/summer" : "2020/winter", i);
            const std::string full = pictures + "/" + rel;
            const std::string folder = full.substr(0, full.rfind('/'));
            ASSERT_TRUE(
                dbm->bulkInsertImage("trips", full, "c", folder, full.substr(full.rfind('/') + 1), {1}));
        }
        ASSERT_TRUE(dbm->commitImageBulkInsert());
        frame->Parts().Image().InitializeDatabaseSelection();
        frame->m_databaseChoice->SetSelection(frame->m_databaseChoice->FindString(kLibrary, true));
        wxCommandEvent event(wxEVT_CHOICE, frame->m_databaseChoice->GetId());
        pictavo_test::Deliver(frame->m_databaseChoice, event);
    }

    /// The tree node whose payload path is path (a folder key ends in "/").
    wxTreeItemId Node(const std::string& path)
    {
        wxTreeCtrl* tree = frame->m_imageTree;
        std::vector<wxTreeItemId> stack{tree->GetRootItem()};
        while (!stack.empty()) {
            const wxTreeItemId item = stack.back();
            stack.pop_back();
            const auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
            if (data && data->GetPath() == path) return item;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie))
                stack.push_back(c);
        }
        return wxTreeItemId();
    }

    void Select(const std::vector<std::string>& paths)
    {
        frame->m_imageTree->UnselectAll();
        for (const std::string& path : paths) {
            const wxTreeItemId item = Node(path);
            ASSERT_TRUE(item.IsOk()) << path;
            frame->m_imageTree->SelectItem(item, true);
        }
    }

    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    /// Clicks or double-clicks "Delete Image Database" with the pointer, as a user does.
    void PressDeleteImageDatabase(bool twice)
    {
        wxButton* button = frame->m_deleteImageDatabaseButton;
        frame->m_notebook->ChangeSelection(0);
        frame->Raise();
        pictavo_test::PumpFor(50);
        ASSERT_TRUE(button->IsShownOnScreen());
        wxUIActionSimulator pointer;
        const wxRect rect = button->GetScreenRect();
        pointer.MouseMove(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
        pictavo_test::PumpFor(50);
        if (twice)
            pointer.MouseDblClick();
        else
            pointer.MouseClick();
    }
    /// Presses a button through its own routes.
    void Click(wxButton* button) { EXPECT_TRUE(pictavo_test::Press(button)); }
    bool WaitForDelete()
    {
        return pictavo_test::PumpUntil([&] { return !frame->Parts().Jobs().imageDelete.Running(); }, 20000);
    }

    std::size_t ActiveRows() { return dbm->getActiveImagePaths().size(); }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    bool TrashButtonYellow() const
    {
        return frame->m_emptyImageTrashButton->GetBackgroundColour() == wxColour(255, 255, 0);
    }
    /// Whether the library is listed as having trash, in the window and in settings.json at
    /// once: a kill right now must not lose the reminder.
    bool TrashListed() const
    {
        const bool inWindow = frame->Parts().PrefsSession().ImageTrashHolds(kLibrary);
        const json onDisk = json::parse(pictavo_test::ReadFile(frame->Parts().PrefsSession().FilePath()));
        const json& names = onDisk["imageTrashByDb"];
        const bool inFile = std::find(names.begin(), names.end(), kLibrary) != names.end();
        EXPECT_EQ(inWindow, inFile);
        return inWindow && inFile;
    }
};

} // namespace

TEST_F(ImageTrashWindowTest, ContextMenuFollowsTheSelection)
{
    MakeLibrary();
    struct Case {
        std::vector<std::string> selection;
        bool enabled;
        const char* openLabel;
    };
    const Case cases[] = {
        {{}, false, "Open Folder Location"},
        {{"2019/summer/img_0001.jpg"}, true, "Open File Location"},
        {{"2019/summer/", "2019/summer/img_0001.jpg"}, true, "Open Folder Location"},
    };
    for (const Case& c : cases) {
        Select(c.selection);
        std::unique_ptr<wxMenu> menu(BuildImageTreeContextMenu(frame->m_imageTree));
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 8199);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Delete Selected (Move to Trash)");
        EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
        EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), 8200);
        EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabelText(), c.openLabel);
        EXPECT_EQ(menu->IsEnabled(8199), c.enabled);
        EXPECT_EQ(menu->IsEnabled(8200), c.enabled);
    }

    // The root carries no path; nothing selected is told as well.
    frame->m_imageTree->UnselectAll();
    SeenMessageBox box;
    wxTEST_DIALOG(Menu(8200), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "No items selected.");
    EXPECT_EQ(box.caption, "Open Location");
    frame->m_imageTree->SelectItem(frame->m_imageTree->GetRootItem());
    wxTEST_DIALOG(Menu(8200), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "Selection has no file data.");
    EXPECT_TRUE(box.style & wxICON_WARNING);
    // A folder the library names but the disk does not hold.
    Select({"2020/winter/"});
    wxTEST_DIALOG(Menu(8200), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "Folder does not exist:\n" + pictures + "/2020/winter");
}

TEST_F(ImageTrashWindowTest, CancelScanStopsTheDeleteAndEveryRowComesBack)
{
    MakeLibrary();
    const std::string queueBefore = pictavo_test::ReadFile(ScanQueuePath());
    // Another connection holds the write lock, so the worker waits inside its first chunk
    // until the cancel request has certainly arrived.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((docs.file("database") + "/Trips.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    Select({"2019/summer/", "2020/winter/"});
    SeenMessageBox confirm;
    wxTEST_DIALOG(Menu(8199), ExpectMessageBox(&confirm, wxID_YES));
    EXPECT_EQ(confirm.caption, "Confirm Delete");
    ASSERT_TRUE(frame->Parts().Jobs().imageDelete.Running());
    EXPECT_TRUE(frame->m_cancelScanButton->IsEnabled());
    EXPECT_FALSE(frame->m_imageTree->IsEnabled());
    // The worker runs: only now does the library count as having trash.
    EXPECT_TRUE(TrashButtonYellow());
    EXPECT_TRUE(TrashListed());

    pictavo_test::Press(frame->m_cancelScanButton);
    EXPECT_EQ(Status(), "Delete cancellation requested.");
    pictavo_test::PumpFor(100);
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(WaitForDelete());

    EXPECT_EQ(ActiveRows(), 600u);
    EXPECT_TRUE(Node("2019/summer/img_0001.jpg").IsOk());
    EXPECT_FALSE(TrashListed());
    EXPECT_FALSE(TrashButtonYellow());
    EXPECT_EQ(Status(), "Delete canceled: nothing was moved to the trash.");
    EXPECT_TRUE(frame->m_imageTree->IsEnabled());
    // A delete leaves no scan to resume.
    EXPECT_EQ(pictavo_test::ReadFile(ScanQueuePath()), queueBefore);
}

TEST_F(ImageTrashWindowTest, DeleteToTheEndThenEmptyTrash)
{
    MakeLibrary();
    // A folder and a picture inside it: the picture is listed twice and marked once.
    Select({"2019/summer/", "2019/summer/img_0002.jpg", "2020/winter/img_0300.jpg"});
    SeenMessageBox confirm;
    wxTEST_DIALOG(Menu(8199), ExpectMessageBox(&confirm, wxID_YES));
    ASSERT_TRUE(WaitForDelete());
    EXPECT_EQ(ActiveRows(), 299u);
    EXPECT_EQ(Status(), "Delete complete: marked 302 record(s). Use 'Empty Trash' to purge.");
    EXPECT_FALSE(Node("2019/summer/").IsOk()); // emptied, so gone
    EXPECT_FALSE(Node("2020/winter/img_0300.jpg").IsOk());
    EXPECT_TRUE(Node("2020/winter/img_0301.jpg").IsOk());
    EXPECT_TRUE(TrashButtonYellow());
    EXPECT_TRUE(TrashListed());

    // No is no.
    SeenMessageBox box;
    wxTEST_DIALOG(Click(frame->m_emptyImageTrashButton), ExpectMessageBox(&box, wxID_NO));
    EXPECT_EQ(box.caption, "Empty Trash");
    EXPECT_EQ(dbm->getAllImagePaths().size(), 600u);

    SeenMessageBox done;
    wxTEST_DIALOG(Click(frame->m_emptyImageTrashButton), ExpectMessageBox(&box, wxID_YES),
                  ExpectMessageBox(&done));
    EXPECT_EQ(done.message, "Empty Trash complete. Deleted 301 record(s).");
    EXPECT_EQ(Status(), "Trash emptied: 301 record(s) removed.");
    EXPECT_EQ(dbm->getAllImagePaths().size(), 299u);
    EXPECT_FALSE(TrashListed());
    EXPECT_FALSE(TrashButtonYellow());

    // A purge that cannot run keeps the reminder: the records are still there.
    frame->Parts().PrefsSession().MarkImageTrash(kLibrary);
    PaintImageTrashButton(frame->m_emptyImageTrashButton, true);
    fs::remove(docs.file("database") + "/Trips.db");
    fs::create_directory(docs.file("database") + "/Trips.db");
    wxTEST_DIALOG(Click(frame->m_emptyImageTrashButton), ExpectMessageBox(&box, wxID_YES),
                  ExpectMessageBox(&done));
    EXPECT_EQ(done.message, "Failed to purge deleted records.");
    EXPECT_TRUE(TrashListed());
    EXPECT_TRUE(TrashButtonYellow());
    fs::remove(docs.file("database") + "/Trips.db");
}

TEST_F(ImageTrashWindowTest, TheCountersFollowTheLibraryThroughTheTrashAndARestart)
{
    const auto counters = [&] {
        return frame->m_totalFilesLabel->GetLabel().utf8_string() + " | " +
               frame->m_totalFoldersLabel->GetLabel().utf8_string();
    };
    MakeLibrary();
    EXPECT_EQ(counters(), "Total Files: 600 | Total Folders: 4");

    // 2019/summer and 2020/winter: four folders. One picture, then a whole folder, to the
    // trash (2019 goes with summer, its only content).
    Select({"2020/winter/img_0300.jpg"});
    SeenMessageBox confirm;
    wxTEST_DIALOG(Menu(8199), ExpectMessageBox(&confirm, wxID_YES));
    ASSERT_TRUE(WaitForDelete());
    EXPECT_EQ(counters(), "Total Files: 599 | Total Folders: 4");
    Select({"2019/summer/"});
    wxTEST_DIALOG(Menu(8199), ExpectMessageBox(&confirm, wxID_YES));
    ASSERT_TRUE(WaitForDelete());
    EXPECT_EQ(counters(), "Total Files: 299 | Total Folders: 2");

    SeenMessageBox box, done;
    wxTEST_DIALOG(Click(frame->m_emptyImageTrashButton), ExpectMessageBox(&box, wxID_YES),
                  ExpectMessageBox(&done));
    EXPECT_EQ(counters(), "Total Files: 299 | Total Folders: 2");

    // The program started again shows the library it opens with, not the placeholder.
    pictavo_test::DisposeWindow(frame);
    frame = new PictavoBaseFrame(nullptr);
    frame->Parts().Image().InitializeDatabaseSelection();
    frame->Parts().Image().ActivateSelectedDatabase();
    frame->Parts().Image().ShowSelectedLibraryOnStartup();
    EXPECT_EQ(counters(), "Total Files: 299 | Total Folders: 2");
}

TEST_F(ImageTrashWindowTest, MoveToTrashClearsThePreviewOfTheTrashedPicture)
{
    MakeLibrary();
    // The stored thumbnail is no picture, so the preview draws the file.
    pictavo_test::WriteImageFile(pictures + "/2020/winter/img_0300.jpg", 64, 40, false);
    frame->m_imageTree->UnselectAll();
    frame->m_imageTree->SelectItem(Node("2020/winter/img_0300.jpg")); // the tree tells the window
    pictavo_test::PumpFor(20);
    ASSERT_TRUE(frame->m_imagePreview->GetBitmap().IsOk());

    SeenMessageBox confirm;
    wxTEST_DIALOG(Menu(8199), ExpectMessageBox(&confirm, wxID_YES));
    ASSERT_TRUE(WaitForDelete());
    EXPECT_FALSE(Node("2020/winter/img_0300.jpg").IsOk());
    EXPECT_FALSE(frame->m_imagePreview->GetBitmap().IsOk());
    EXPECT_EQ(frame->m_selectedImagesValue->GetLabel().utf8_string(), ": 0");
}

TEST_F(ImageTrashWindowTest, RemoveDatabaseNeverTouchesAFileOutsideTheFolder)
{
    const std::string outside = docs.file("outside.db");
    pictavo_test::WriteFile(outside, "keep me");
    MakeLibrary("../outside.db");
    UpsertScanQueueEntry(kLibrary, pictures, "ImageScan", 0, 0, true);

    // Refused while a scan writes into it.
    frame->Parts().Scan().Session().SetActive(true);
    SeenMessageBox box;
    wxTEST_DIALOG(Click(frame->m_removeDatabaseButton), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "Cannot remove the database while a scan is in progress.");
    frame->Parts().Scan().Session().SetActive(false);

    SeenMessageBox confirm;
    wxTEST_DIALOG(Click(frame->m_removeDatabaseButton), ExpectMessageBox(&confirm, wxID_YES),
                  ExpectMessageBox(&box));
    EXPECT_EQ(confirm.message, "Are you sure you want to remove the database 'Trips'?");
    EXPECT_EQ(box.caption, "Remove Database");
    EXPECT_NE(box.message.find("'../outside.db' does not name a database file in the database folder"),
              std::string::npos)
        << box.message;
    EXPECT_EQ(pictavo_test::ReadFile(outside), "keep me");
    EXPECT_FALSE(fs::exists(docs.file("database") + "/Trips.db"));
    json map;
    ASSERT_TRUE(LoadDatabaseMap(map, docs.file("database")));
    EXPECT_FALSE(map.contains(kLibrary));
    EXPECT_EQ(frame->m_databaseChoice->FindString(kLibrary), wxNOT_FOUND);
    EXPECT_FALSE(frame->m_imageTree->GetRootItem().IsOk());
    json queue;
    ASSERT_TRUE(LoadScanQueue(queue));
    EXPECT_TRUE(queue["entries"].empty());
}

TEST_F(ImageTrashWindowTest, ClickOfDeleteImageDatabaseResetsTheLibrary)
{
    MakeLibrary();
    SeenMessageBox confirm, box;
    wxTEST_DIALOG(
        {
            PressDeleteImageDatabase(false);
            EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !box.message.empty(); }));
        },
        ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&box));
    EXPECT_EQ(confirm.caption, "Confirm Reset");
    EXPECT_EQ(box.message, "Database reset complete. The entry remains and can be scanned again.");
    EXPECT_EQ(dbm->getAllImagePaths().size(), 0u);
    EXPECT_TRUE(fs::exists(docs.file("database") + "/Trips.db"));
    const wxTreeItemId root = frame->m_imageTree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    wxTreeItemIdValue cookie;
    EXPECT_EQ(frame->m_imageTree->GetItemText(frame->m_imageTree->GetFirstChild(root, cookie)),
              "(No images found)");
}

TEST_F(ImageTrashWindowTest, DoubleClickOfDeleteImageDatabaseDeletesOnlyTheFile)
{
    MakeLibrary();
    // Any box beyond the expected ones (the reset's question above all) is counted here.
    pictavo_test::CountingDialogHook others;
    SeenMessageBox confirm, box;
    const auto doubleClick = [&] {
        box = SeenMessageBox();
        PressDeleteImageDatabase(true);
        EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !box.message.empty(); }));
        // Long enough for a click's action that was not dropped to have run.
        pictavo_test::PumpFor(ClickOrDoubleClick::WaitMs() + 300);
    };
    wxTEST_DIALOG(doubleClick(), ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&box));
    EXPECT_EQ(confirm.caption, "Confirm Deletion");
    EXPECT_EQ(
        confirm.message,
        "Are you sure you want to delete the database file for 'Trips'? The database will remain in the "
        "selector.");
    EXPECT_EQ(box.message, "Database file deleted successfully. The database remains in the selector.");
    EXPECT_FALSE(fs::exists(docs.file("database") + "/Trips.db"));
    EXPECT_NE(frame->m_databaseChoice->FindString(kLibrary), wxNOT_FOUND);

    // No file left to delete: said at once, without the question.
    wxTEST_DIALOG(doubleClick(), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "Database file does not exist.");
    EXPECT_EQ(others.shown, 0);

    // Answered No, nothing is deleted and no reset follows either.
    std::ofstream(docs.file("database") + "/Trips.db") << "x";
    wxTEST_DIALOG(
        {
            PressDeleteImageDatabase(true);
            pictavo_test::PumpFor(ClickOrDoubleClick::WaitMs() + 300);
        },
        ExpectMessageBox(&confirm, wxID_NO));
    EXPECT_EQ(confirm.caption, "Confirm Deletion");
    EXPECT_TRUE(fs::exists(docs.file("database") + "/Trips.db"));
    EXPECT_EQ(others.shown, 0);
}

TEST_F(ImageTrashWindowTest, RemoveAllAndResetAllAskFirstAndSummarise)
{
    MakeLibrary();
    SeenMessageBox confirm, summary;
    wxTEST_DIALOG(Click(frame->m_resetAllDatabasesButton), ExpectMessageBox(&confirm, wxID_YES),
                  ExpectMessageBox(&summary));
    EXPECT_EQ(confirm.caption, "Confirm Reset All");
    EXPECT_TRUE(confirm.style & wxNO_DEFAULT);
    EXPECT_EQ(
        summary.message,
        "Reset All complete.\n\nDatabases reset: 1\nFailures: 0\nQueued for scan: 1\nQueue failures: 0");
    std::vector<ScanQueueEntry> pending;
    CollectPendingFirstScans(pending);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].db, kLibrary);

    wxTEST_DIALOG(Click(frame->m_removeAllDatabasesButton), ExpectMessageBox(&confirm, wxID_NO));
    EXPECT_TRUE(fs::exists(docs.file("database") + "/Trips.db"));

    wxTEST_DIALOG(Click(frame->m_removeAllDatabasesButton), ExpectMessageBox(&confirm, wxID_YES),
                  ExpectMessageBox(&summary));
    EXPECT_EQ(summary.message,
              "Remove All complete.\n\nDatabases removed: 1\nFiles deleted: 1\nFiles missing: "
              "0\nDelete failures: 0");
    EXPECT_EQ(Status(), "Removed 1 databases. Files deleted=1, missing=0, failures=0");
    EXPECT_FALSE(fs::exists(docs.file("database") + "/Trips.db"));
    EXPECT_EQ(frame->m_databaseChoice->GetCount(), 0u);
    pending.clear();
    CollectPendingFirstScans(pending);
    EXPECT_TRUE(pending.empty());
}
