#pragma once
// A home folder laid out as a show build finds it: a music folder, a picture library, the
// export folder and the two work folders (made), and the folders a build must never touch.
#include "core/WorkFolderGuard.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <string>

namespace pictavo_test {

struct ShowHome {
    TempDir dir;
    std::string music, lib, exportFolder, audioWork, imageWork;
    ProtectedFolders guard;

    /// imageWorkName is the picture work folder's name inside Documents/Pictavo.
    explicit ShowHome(const std::string& imageWorkName)
    {
        music = dir.file("home/Music");
        lib = dir.file("home/Pictures");
        exportFolder = dir.file("home/Documents/Pictavo/export");
        audioWork = dir.file("home/Documents/Pictavo/audio-work");
        imageWork = dir.file("home/Documents/Pictavo/" + imageWorkName);
        for (const auto& f : {exportFolder, audioWork, imageWork}) std::filesystem::create_directories(f);
        guard.musicSourceFolder = music;
        guard.librarySourceFolders = {lib};
        guard.exportFolder = exportFolder;
        guard.homeFolder = dir.file("home");
        guard.documentsFolder = dir.file("home/Documents");
        guard.workFolders = {audioWork, imageWork};
    }
};

} // namespace pictavo_test
