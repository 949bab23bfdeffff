// Show building: the song-fitting search over a 20,000-song library, Random Select Audio's
// search over 20,000 selected songs, and a whole project build of 1,500 slides and 100
// songs whose moves into the project are renames (one volume).
#include "BenchSupport.h"
#include "export/LibraryNameLookup.h"
#include "show/ShowProject.h"
#include "show/SongFitting.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::vector<AudioTrack> MakeLibrary(std::size_t n)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> length(90.0, 420.0);
    std::vector<AudioTrack> songs;
    songs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        AudioTrack t;
        t.id = static_cast<int>(i) + 1;
        t.artist = "Artist " + std::to_string(i / 12);
        t.album = "Album " + std::to_string(i / 12);
        t.title = "Song title number " + std::to_string(i);
        t.fileName = "Song title number " + std::to_string(i) + ".mp3";
        t.filePath = "/home/user/Music/" + t.artist + "/" + t.album + "/" + t.fileName;
        t.duration = length(random);
        t.genreIds = {1, 4};
        t.genreNames = {"Rock", "Pop"};
        songs.push_back(std::move(t));
    }
    return songs;
}

const std::vector<AudioTrack>& Library()
{
    static const std::vector<AudioTrack> library = MakeLibrary(20000);
    return library;
}

// 2,000 attempts over 20,000 candidates, one hour of video, every 7th song already used.
void BM_FitSongsToDuration(benchmark::State& state)
{
    const auto& library = Library();
    const SongUsedTest isUsed = [](const AudioTrack& t) { return t.id % 7 == 0; };
    std::mt19937 random(1);
    int attempts = 0;
    for (auto _ : state) {
        const SongFitResult r = FitSongsToDuration(library, 3600, true, "All Genres", isUsed, random,
                                                   [](int, const std::string&) { return true; });
        attempts = r.attemptsRun;
        benchmark::DoNotOptimize(r.totalSeconds);
    }
    state.counters["attempts"] = attempts;
}
BENCHMARK(BM_FitSongsToDuration)->Unit(benchmark::kMillisecond);

// The worst case of the same search: no attempt lands within 0.5 s, so all 2,000 run.
void BM_FitSongsToDurationEveryAttempt(benchmark::State& state)
{
    std::vector<AudioTrack> library = Library();
    for (auto& t : library) t.duration = 200.0;
    std::mt19937 random(2);
    int attempts = 0;
    for (auto _ : state) {
        const SongFitResult r = FitSongsToDuration(library, 3650, false, "All Genres", {}, random);
        attempts = r.attemptsRun;
        benchmark::DoNotOptimize(r.totalSeconds);
    }
    state.counters["attempts"] = attempts;
}
BENCHMARK(BM_FitSongsToDurationEveryAttempt)->Unit(benchmark::kMillisecond);

// Random Select Audio with all 20,000 rows of the songs view selected.
void BM_RandomSelectAudio(benchmark::State& state)
{
    const auto& library = Library();
    AudioSelection selection;
    selection.viewMode = 0;
    for (int i = 0; i < static_cast<int>(library.size()); ++i) selection.selectedRows.push_back(i);
    selection.viewTracks = &library;
    selection.libraryTracks = &library;
    std::mt19937 random(3);
    for (auto _ : state) {
        const SelectAudioResult r = RandomSelectAudio(selection, 5400, false, {}, random);
        benchmark::DoNotOptimize(r.totalSeconds);
    }
}
BENCHMARK(BM_RandomSelectAudio)->Unit(benchmark::kMillisecond);

// A project of 1,500 slides (60 KB pictures) and 100 songs (200 KB each): copies into the
// work folders, renames into the staged project, timeline, EDL and summary, and the swap
// that replaces the previous iteration's project.
void BM_BuildShowProject(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    const std::string lib = dir.file("Pictures"), music = dir.file("Music");
    std::filesystem::create_directories(lib);
    std::filesystem::create_directories(music);
    ShowBuildRequest rq;
    char name[64];
    for (int i = 0; i < 1500; ++i) {
        std::snprintf(name, sizeof name, "/IMG_%05d.jpg", i);
        pictavo_bench::WriteBytes(lib + name, 60 * 1024, static_cast<char>(i));
        rq.slidePaths.push_back(lib + name);
    }
    rq.songs = pictavo_bench::WriteShowSongs(music, 100);
    pictavo_bench::UseBenchShowFolders(rq, dir.path(), lib, music);
    rq.timeline.imageSeconds = 20;
    int slides = 0;
    for (auto _ : state) {
        const ShowBuildResult r = BuildShowProject(rq);
        if (r.status != ShowBuildStatus::Built) state.SkipWithError(r.message.c_str());
        slides = static_cast<int>(r.slidesArrived);
    }
    state.counters["slides"] = slides;
    SetLibraryRowsLoader(nullptr);
}
BENCHMARK(BM_BuildShowProject)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
