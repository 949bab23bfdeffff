#pragma once
// Set-up shared by the tests that drive the image page of a real main window: folders and
// database manager pointed into the test's own directory, and libraries registered the way
// creating one leaves them. Header-only, included only by GUI tests that link the program.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ScanQueue.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/evtloop.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pictavo_test {

/// Writes settings.json with every folder in docs (an earlier test's copy would point the
/// window back at that test's deleted library folder), points the database manager there,
/// creates the folders the window expects, and removes the library registry and the scan queue.
inline DatabaseManager* UseImageLibraryFoldersIn(const TempDir& docs)
{
    UseSettingsFoldersIn(docs);
    DatabaseManager* dbm = DatabaseManager::getInstance();
    dbm->setDatabaseFolder(docs.file("database"));
    std::error_code ec;
    std::filesystem::remove(GetDatabaseMapPath(), ec);
    std::filesystem::remove(ScanQueuePath(), ec);
    return dbm;
}

/// Registers a library (database file, registry entry) the way creation leaves it.
inline void RegisterImageLibrary(DatabaseManager* dbm, const std::string& name, const std::string& folder)
{
    nlohmann::json map;
    if (!LoadDatabaseMap(map, dbm->getDatabaseFolder())) map = MakeFreshDatabaseMap(dbm->getDatabaseFolder());
    map[name] = {{"filename", name + ".db"}, {"source_folder", folder}};
    ASSERT_TRUE(SaveDatabaseMap(map));
    dbm->initImageDB(name);
}

/// The child of item labelled label, or an invalid id when there is none.
inline wxTreeItemId ChildNamed(wxTreeCtrl* tree, const wxTreeItemId& item, const std::string& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        if (tree->GetItemText(c).utf8_string() == label) return c;
    return wxTreeItemId();
}

/// A test around one real main window whose image page starts with no libraries and an
/// empty trash: folders in the test's own directory, the window opened before each test
/// and disposed of after it.
class ImageLibraryWindowFixture : public ::testing::Test {
protected:
    TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* dbm = nullptr;

    void SetUp() override
    {
        dbm = UseImageLibraryFoldersIn(docs);
        frame = new PictavoBaseFrame(nullptr);
        frame->BuildLatePages(); // every page, as the tests and figures expect them
        frame->Show();
        PumpFor(50);
        PumpUntil([this] { return !frame->Parts().Audio().SongListPending(); }, 10000);
        TakeLoggedMessages();
    }

    void TearDown() override
    {
        if (frame) DisposeWindow(frame);
    }
};

} // namespace pictavo_test
