#pragma once
// Inputs shared by the benchmarks. Header-only: each benchmark is its own program.
#include "core/Settings.h"
#include "export/LibraryNameLookup.h"
#include "show/ShowProject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pictavo_bench {

/// The library folder the generated stored paths live under.
inline const std::string kLibraryRoot = "/home/user/Pictures/Library";

/// n sorted picture paths under root, spread over years, events and days the way a
/// large photo library is laid out (20,000 a year, 500 an event, 50 a day).
inline std::vector<std::string> MakeStoredPaths(const std::string& root, std::size_t n)
{
    std::vector<std::string> paths;
    paths.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char rel[96];
        std::snprintf(rel, sizeof rel, "/%04zu/Event %02zu/Day %zu/IMG_%06zu.JPG", 2000 + i / 20000,
                      (i / 500) % 40, (i / 50) % 10, i);
        paths.push_back(root + rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

/// A file of size bytes, every one of them fill.
inline void WriteBytes(const std::string& path, std::size_t size, char fill)
{
    std::ofstream out(path, std::ios::binary);
    const std::string bytes(size, fill);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The songs of the show benchmarks: count files of 200 KB, three minutes each, in folder,
/// registered as the library's rows the show builders look their names up in.
inline std::vector<AudioTrack> WriteShowSongs(const std::string& folder, int count)
{
    std::vector<AudioTrack> songs;
    std::vector<LibraryNameRow> rows;
    for (int j = 0; j < count; ++j) {
        AudioTrack t;
        t.id = j + 1;
        t.artist = "Artist " + std::to_string(j);
        t.title = "Title " + std::to_string(j);
        t.fileName = "song " + std::to_string(j) + ".mp3";
        t.filePath = folder + "/" + t.fileName;
        t.duration = 180;
        WriteBytes(t.filePath, 200 * 1024, 'a');
        rows.push_back({t.filePath, t.fileName, t.artist, t.title});
        songs.push_back(std::move(t));
    }
    SetLibraryRowsLoader([rows] { return rows; });
    return songs;
}

/// Runs argv[0] (looked up in PATH) with argv, never through a shell, and gives what it wrote
/// to its standard output; false when it could not start or did not exit with 0.
inline bool RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr)
{
    if (argv.empty()) return false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Whether a program of that name is found in PATH.
inline bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

/// Points a show build at folders under scratch (export, audio-work, image-work), keeps it
/// inside lib and music, and has every song read as three minutes at 44.1 kHz so no song
/// file is decoded; the slide length and transitions are left to the benchmark.
inline void UseBenchShowFolders(ShowBuildRequest& rq, const std::string& scratch, const std::string& lib,
                                const std::string& music)
{
    rq.exportFolder = scratch + "/export";
    rq.projectName = "Bench Show";
    rq.replaceExisting = true;
    rq.audioWorkFolder = scratch + "/audio-work";
    rq.imageWorkFolder = scratch + "/image-work";
    rq.guard.musicSourceFolder = music;
    rq.guard.librarySourceFolders = {lib};
    rq.guard.exportFolder = rq.exportFolder;
    rq.timeline.exportEdl = true;
    rq.timeline.readSongLength = [](const std::string&, int64_t& samples, double& rate) {
        samples = 180 * 44100;
        rate = 44100;
        return true;
    };
}

/// count pictures of 60 KB under lib, a hundred to an "Event NN" folder, all of them in the
/// random show's selection.
inline void WriteShowPictures(RandomShowRequest& request, const std::string& lib, int count)
{
    request.librarySourceFolder = lib;
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Event %02d/IMG_%05d.jpg", i / 100, i);
        std::filesystem::create_directories(lib + "/" + std::string(name).substr(0, 8));
        WriteBytes(lib + "/" + name, 60 * 1024, static_cast<char>(i));
        request.selection.push_back(name);
    }
}

/// A Random Slide Show request over pictures and songs written under scratch ("Pictures" and
/// "Music"): 12-second slides without transitions, every folder of the build under scratch.
inline RandomShowRequest BenchRandomShow(const std::string& scratch, int pictures, int songs,
                                         long long targetSeconds)
{
    const std::string lib = scratch + "/Pictures", music = scratch + "/Music";
    std::filesystem::create_directories(lib);
    std::filesystem::create_directories(music);
    RandomShowRequest request;
    WriteShowPictures(request, lib, pictures);
    request.pool = WriteShowSongs(music, songs);
    request.targetSeconds = targetSeconds;
    UseBenchShowFolders(request.build, scratch, lib, music);
    request.build.timeline.imageSeconds = 12;
    request.build.timeline.useTransitions = false;
    return request;
}

/// Creates the folders under $HOME/Documents/Pictavo that a window without settings.json uses,
/// as start-up does; returns the settings they belong to.
inline Settings UseHomeSettingsFolders()
{
    const Settings start = DocumentsStartSettings();
    for (const std::string* f : {&start.databaseFolder, &start.exportFolder, &start.imageDestinationFolder,
                                 &start.audioDestinationFolder})
        std::filesystem::create_directories(*f);
    return start;
}

} // namespace pictavo_bench
