// The image tree of a real main window when the library is large or the selection wide: the
// rebuild that ends a scan of a large library (read and filled in the background) leaves
// exactly the tree a rebuild at once leaves, a large tree gives way to a scan's placeholder
// in the background, and Select / Deselect All Folders count every picture once.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ScanQueue.h"
#include "support/ImageLibraryFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/testing.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ChildNamed;
using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

/// One line per item in tree order: depth, label, stored path, file or folder, open or not.
std::vector<std::string> DumpTree(wxTreeCtrl* tree)
{
    std::vector<std::string> out;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return out;
    std::vector<std::pair<wxTreeItemId, int>> stack{{root, 0}};
    while (!stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
        out.push_back(std::to_string(depth) + "|" + tree->GetItemText(item).utf8_string() + "|" +
                      (data ? data->GetPath() + (data->IsFile() ? "|file" : "|folder") : "|-") +
                      (tree->IsExpanded(item) ? "|open" : "|closed"));
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
    return out;
}

class LargeTreeWindowTest : public pictavo_test::ImageLibraryWindowFixture {
protected:
    /// A registered, active library holding the pictures at the given relative paths.
    void MakeLibrary(const std::string& name, const std::vector<std::string>& relPaths)
    {
        const std::string root = docs.file("Pictures/" + name);
        fs::create_directories(root);
        ASSERT_NO_FATAL_FAILURE(pictavo_test::RegisterImageLibrary(dbm, name, root));
        // Large libraries go in as a scan stores them, in bulk; a handful one by one.
        const bool bulk = dbm->beginImageBulkInsertForCount(relPaths.size());
        for (const std::string& rel : relPaths) {
            const fs::path full = fs::path(root) / rel;
            if (bulk) {
                ASSERT_TRUE(dbm->bulkInsertImage(name, full.string(), "c", full.parent_path().string(),
                                                 full.filename().string(), {1, 2, 3}));
            } else {
                ASSERT_TRUE(dbm->addImage(name, full.string(), "c", full.parent_path().string(),
                                          full.filename().string(), {}));
            }
        }
        if (bulk) {
            ASSERT_TRUE(dbm->commitImageBulkInsert());
        }
        frame->Parts().Image().InitializeDatabaseSelection();
        ASSERT_TRUE(frame->Parts().Image().SelectLibrary(name).ok);
    }

    void ClickSelectAllFolders(SeenMessageBox* box)
    {
        wxCommandEvent click(wxEVT_BUTTON, frame->m_selectAllFoldersButton->GetId());
        click.SetEventObject(frame->m_selectAllFoldersButton);
        wxTEST_DIALOG(frame->m_selectAllFoldersButton->ProcessWindowEvent(click), ExpectMessageBox(box));
    }

    std::string SelectedCount() const { return frame->m_selectedImagesValue->GetLabel().utf8_string(); }
};

TEST_F(LargeTreeWindowTest, RebuildAfterAScanOfALargeLibraryEndsWithTheTreeARebuildAtOnceGives)
{
    // 24,000 pictures: four years of 20 events of 300, a few loose in each year, one at the top.
    std::vector<std::string> paths;
    char rel[96];
    for (int year = 0; year < 4; ++year) {
        for (int event = 0; event < 20; ++event)
            for (int i = 0; i < 300; ++i) {
                std::snprintf(rel, sizeof rel, "%d/Event %02d/IMG_%04d.jpg", 2015 + year, event, i);
                paths.emplace_back(rel);
            }
        std::snprintf(rel, sizeof rel, "%d/Loose.png", 2015 + year);
        paths.emplace_back(rel);
    }
    paths.emplace_back("Top.jpg");
    MakeLibrary("Big", paths);

    frame->Parts().Image().PopulateImageTree("Big");
    const std::vector<std::string> atOnce = DumpTree(frame->m_imageTree);
    ASSERT_EQ(atOnce.size(), paths.size() + 4 * 21 + 1);

    // Twice: over the full tree (an update scan) and over the placeholder of a first scan.
    for (bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder ? "over the scanning placeholder" : "over the full tree");
        if (placeholder) {
            frame->m_imageTree->DeleteAllItems();
            frame->m_imageTree->AddRoot("Big (scanning)");
        }
        frame->Parts().Image().RebuildImageTreeAfterScan("Big");
        EXPECT_TRUE(frame->Parts().Image().ImageTreeRebuilding()); // a library this large is filled in the background
        ASSERT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().Image().ImageTreeRebuilding(); }, 20000));
        EXPECT_EQ(DumpTree(frame->m_imageTree), atOnce);
    }
}

TEST_F(LargeTreeWindowTest, ARebuildAtOnceReplacesABackgroundRebuildUnderWay)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 21000; ++i)
        paths.push_back("Album " + std::to_string(i / 1000) + "/P" + std::to_string(i) + ".jpg");
    MakeLibrary("Wide", paths);
    frame->Parts().Image().RebuildImageTreeAfterScan("Wide");
    ASSERT_TRUE(frame->Parts().Image().ImageTreeRebuilding());
    frame->Parts().Image().PopulateImageTree("Wide");
    EXPECT_FALSE(frame->Parts().Image().ImageTreeRebuilding());
    const std::vector<std::string> atOnce = DumpTree(frame->m_imageTree);
    pictavo_test::PumpUntil([] { return false; }, 200); // nothing arrives later to change it
    EXPECT_EQ(DumpTree(frame->m_imageTree), atOnce);
    EXPECT_EQ(atOnce.size(), paths.size() + 21 + 1);
    EXPECT_TRUE(frame->m_imageTree->IsFrozen() == false);
}

TEST_F(LargeTreeWindowTest, ALargeTreeGivesWayToTheScanningPlaceholderASliceAtATime)
{
    // The tree shows a library of 21,000 pictures; another library is being scanned. Back on
    // the image page the tree must show that scan's placeholder: the large tree is emptied in
    // the background, and ends as the placeholder alone.
    std::vector<std::string> paths;
    for (int i = 0; i < 21000; ++i)
        paths.push_back("Album " + std::to_string(i / 1000) + "/Day " + std::to_string(i / 100 % 10) + "/P" +
                        std::to_string(i) + ".jpg");
    MakeLibrary("Wide", paths);
    frame->Parts().Image().PopulateImageTree("Wide");
    MakeLibrary("Scanned", {"a.jpg"});
    frame->Parts().Scan().Session().SetActive(true);

    wxBookCtrlEvent back(wxEVT_NOTEBOOK_PAGE_CHANGED, frame->m_notebook->GetId(), 0, 2);
    back.SetEventObject(frame->m_notebook);
    frame->m_notebook->ProcessWindowEvent(back);
    EXPECT_TRUE(frame->Parts().Image().ImageTreeRebuilding());
    EXPECT_GT(frame->m_imageTree->GetCount(), 21000u) << "emptied in the background, not at once";

    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().Image().ImageTreeRebuilding(); }, 20000));
    EXPECT_EQ(DumpTree(frame->m_imageTree), std::vector<std::string>{"0|Scanned (scanning...)||-|closed"});
    EXPECT_FALSE(frame->m_imageTree->IsFrozen());

    // Coming back again while the scan runs keeps the placeholder.
    frame->m_notebook->ProcessWindowEvent(back);
    EXPECT_FALSE(frame->Parts().Image().ImageTreeRebuilding());
    EXPECT_EQ(frame->m_imageTree->GetCount(), 1u);
    frame->Parts().Scan().Session().SetActive(false);
}

TEST_F(LargeTreeWindowTest, ClearingTheTreeWhileALargeTreeIsFilledInTheBackgroundStopsTheFillFirst)
{
    // The four commands that empty the tree after taking a library away, each delivered
    // through the window's own event table while a background rebuild is still reading the
    // library, and while it is filling the tree (emptying the old one, appending the new).
    enum class Command { Remove, DeleteFile, RemoveAll, ResetAll };
    struct Case {
        const char* name;
        Command command;
        bool filling; // else still reading
    };
    const Case cases[] = {
        {"Remove Database", Command::Remove, false},
        {"Remove Database", Command::Remove, true},
        {"Delete Image Database double-click", Command::DeleteFile, false},
        {"Delete Image Database double-click", Command::DeleteFile, true},
        {"Remove All", Command::RemoveAll, false},
        {"Remove All", Command::RemoveAll, true},
        {"Reset All", Command::ResetAll, false},
        {"Reset All", Command::ResetAll, true},
    };
    const auto press = [&](wxWindow* button, wxEventType type) {
        if (type == wxEVT_BUTTON) {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        } else {
            wxMouseEvent mouse(type);
            mouse.SetEventObject(button);
            mouse.SetId(button->GetId());
            button->ProcessWindowEvent(mouse);
        }
    };
    // As the toolkit reports a double-click: press, click, press, double-click, click.
    const auto doubleClick = [&](wxWindow* button) {
        const wxEventType presses[] = {wxEVT_LEFT_DOWN, wxEVT_BUTTON, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK,
                                       wxEVT_BUTTON};
        for (wxEventType type : presses) press(button, type);
    };
    // 60,000 pictures: the fill takes several slices, so it can be caught between two. Stored
    // once; each case gets its own copy of the library file.
    std::vector<std::string> paths;
    for (int i = 0; i < 60000; ++i)
        paths.push_back("Album " + std::to_string(i / 1000) + "/Day " + std::to_string(i / 100 % 10) + "/P" +
                        std::to_string(i) + ".jpg");
    MakeLibrary("Wide", paths);
    const std::string stored = docs.file("Wide.db");
    fs::copy_file(frame->Parts().Prefs().databaseFolder + "/Wide.db", stored);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.filling ? " while filling" : " while reading"));
        const std::string name = "Wide" + std::to_string(round++);
        fs::copy_file(stored, frame->Parts().Prefs().databaseFolder + "/" + name + ".db", fs::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(pictavo_test::RegisterImageLibrary(dbm, name, docs.file("Pictures/Wide")));
        frame->Parts().Image().InitializeDatabaseSelection();
        ASSERT_TRUE(frame->Parts().Image().SelectLibrary(name).ok);
        wxTreeCtrl* tree = frame->m_imageTree;

        frame->Parts().Image().RebuildImageTreeAfterScan(name);
        ASSERT_TRUE(frame->Parts().Image().ImageTreeRebuilding());
        if (c.filling) {
            // Part of the tree is in, the rest still to come under the items already there.
            // One dispatch at a time: a yield would run every slice back to back.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!(tree->IsFrozen() && tree->GetCount() > 1) && std::chrono::steady_clock::now() < end)
                loop.DispatchTimeout(5);
            ASSERT_TRUE(tree->IsFrozen() && frame->Parts().Image().ImageTreeRebuilding()) << tree->GetCount();
        }

        SeenMessageBox confirm, outcome;
        switch (c.command) {
        case Command::Remove:
            wxTEST_DIALOG(press(frame->m_removeDatabaseButton, wxEVT_BUTTON),
                          ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&outcome));
            EXPECT_EQ(outcome.message, "Database deleted successfully.");
            break;
        case Command::DeleteFile:
            wxTEST_DIALOG(doubleClick(frame->m_deleteImageDatabaseButton),
                          ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&outcome));
            EXPECT_EQ(confirm.caption, "Confirm Deletion");
            break;
        case Command::RemoveAll:
            wxTEST_DIALOG(press(frame->m_removeAllDatabasesButton, wxEVT_BUTTON),
                          ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&outcome));
            EXPECT_EQ(outcome.caption, "Remove All Databases");
            break;
        case Command::ResetAll:
            wxTEST_DIALOG(press(frame->m_resetAllDatabasesButton, wxEVT_BUTTON),
                          ExpectMessageBox(&confirm, wxID_YES), ExpectMessageBox(&outcome));
            EXPECT_EQ(outcome.caption, "Reset All Databases");
            break;
        }

        // The rebuild is gone with the items it was filling, and brings nothing back later.
        EXPECT_FALSE(frame->Parts().Image().ImageTreeRebuilding());
        pictavo_test::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(tree->GetCount(), 0u);
        EXPECT_FALSE(tree->GetRootItem().IsOk());
        EXPECT_FALSE(tree->IsFrozen());
    }
}

TEST_F(LargeTreeWindowTest, SelectAndDeselectAllFoldersCountEveryPictureOnce)
{
    MakeLibrary("Mixed", {"2019/Summer/a.jpg", "2019/b.jpg", "2020/c.jpg", "2020/Autumn/d.jpg", "Top.png"});
    frame->Parts().Image().PopulateImageTree("Mixed");
    wxTreeCtrl* tree = frame->m_imageTree;
    const wxTreeItemId y2019 = ChildNamed(tree, tree->GetRootItem(), "2019");
    const wxTreeItemId summer = ChildNamed(tree, y2019, "Summer");
    ASSERT_TRUE(summer.IsOk());
    // A picture picked on its own first: inside a selected folder it is still one picture.
    tree->SelectItem(ChildNamed(tree, summer, "a.jpg"));
    EXPECT_EQ(SelectedCount(), "1");

    SeenMessageBox selected, deselected;
    ClickSelectAllFolders(&selected);
    EXPECT_EQ(selected.message, "All top-level folders selected.");
    EXPECT_EQ(SelectedCount(), "5"); // Top.png, in the library's own folder, included
    EXPECT_TRUE(frame->m_randomSlideShowButton->IsEnabled());

    ClickSelectAllFolders(&deselected);
    EXPECT_EQ(deselected.message, "All top-level folders deselected.");
    EXPECT_EQ(SelectedCount(), "0");
}

} // namespace
