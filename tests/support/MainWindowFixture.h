#pragma once
// Set-up shared by the tests that open the real main window. Header-only, and
// included only by GUI tests that link the window, so the support library itself
// stays free of program code.
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "frame/PictavoBaseFrame.h"
#include "platform/PlatformPaths.h"
#include "support/SettingsStart.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pictavo_test {

/// Where the window reads and writes its settings.json.
inline std::string MainSettingsPath()
{
    return platform::UserConfigDir() + "/Pictavo/settings.json";
}

/// Removes settings.json so the next window starts as on a first run.
inline void RemoveMainSettingsFile()
{
    std::error_code ec;
    std::filesystem::remove(MainSettingsPath(), ec);
}

/// The settings of a first start with every folder in docs.
inline Settings SettingsIn(const TempDir& docs)
{
    return settingsjson::FactorySettings(StartFoldersUnder(docs.path()));
}

/// Writes settings.json as the program writes it, for the next window to read.
inline void WriteMainSettings(const Settings& settings)
{
    WriteFile(MainSettingsPath(),
              settingsjson::SettingsWrittenForm(settingsjson::SettingsDocumentOf(settings)));
}

/// Writes settings.json for the next window: a first start's settings with every folder in
/// docs, so an earlier test's saved folders (deleted since) never come back into this one.
/// Creates the folders the window expects to exist, and removes scan_queue.json so an earlier
/// test's unfinished scans do not come back either.
inline void UseSettingsFoldersIn(const TempDir& docs)
{
    const Settings settings = SettingsIn(docs);
    for (const std::string& f : {settings.databaseFolder, settings.exportFolder,
                                 settings.imageDestinationFolder, settings.audioDestinationFolder})
        std::filesystem::create_directories(f);
    WriteMainSettings(settings);
    // An unfinished scan left by an earlier test would open "Unfinished Scans" at start-up.
    std::error_code ec;
    std::filesystem::remove(platform::UserConfigDir() + "/Pictavo/scan_queue.json", ec);
}

/// Builds and shows a main window and lets its deferred start-up calls run.
inline PictavoBaseFrame* OpenMainWindow()
{
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages(); // every page, as the tests and figures expect them
    frame->Show();
    PumpFor(50);
    // The song list comes from a worker a moment after the pages are built.
    PumpUntil([frame] { return !frame->Parts().Audio().SongListPending(); }, 10000);
    return frame;
}

/// A test that opens real main windows itself: folders in its own directory, an active event
/// loop and an empty log.
class MainWindowFolders : public ::testing::Test {
protected:
    TempDir docs;
    // The program runs inside its main loop; so do the tests. Without an active loop a
    // progress dialog makes a temporary one and deletes it with itself, under the feet of
    // the loop that is destroying the window.
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};

    void SetUp() override
    {
        UseSettingsFoldersIn(docs);
        TakeLoggedMessages();
    }
};

/// A test around one real main window, opened before each test and disposed of after it.
class MainWindowFixture : public MainWindowFolders {
protected:
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        MainWindowFolders::SetUp();
        frame = OpenMainWindow();
    }
    void TearDown() override
    {
        if (frame) DisposeWindow(frame);
    }
};

} // namespace pictavo_test
