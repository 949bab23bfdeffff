#pragma once
// The real main window over an empty audio library in a temporary documents folder, for
// the tests of the audio page's commands that change the library's files.
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pictavo_test {

class AudioLibraryWindowTest : public ::testing::Test {
protected:
    TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* db = nullptr;

    void SetUp() override
    {
        UseSettingsFoldersIn(docs);
        std::filesystem::create_directories(docs.file("audio"));
        TakeLoggedMessages();
        frame = OpenMainWindow();
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(docs.file("database"));
        db->initAudioDB();
    }
    void TearDown() override { DisposeWindow(frame); }

    /// Writes a song file at relative inside the audio source folder and stores it.
    std::string AddSong(const std::string& relative)
    {
        namespace fs = std::filesystem;
        const std::string path = docs.file("audio") + "/" + relative;
        fs::create_directories(fs::u8path(path).parent_path());
        std::ofstream(path) << "x";
        EXPECT_TRUE(
            db->addAudio(path, fs::u8path(path).filename().u8string(), "Artist", "Album", relative, 60.0));
        return path;
    }
};

} // namespace pictavo_test
