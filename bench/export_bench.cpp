// Writing a show's timeline, EDL and summary: 1,500 slides and 100 songs. Song lengths are
// read beforehand (they depend on the disk and the decoders, not on the writers).
#include "export/EdlWriter.h"
#include "export/FcpxmlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/SessionSummary.h"
#include "export/TrackManifest.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

// Both benchmarks share one of these, built on first use by TheShow(). The project lives inside
// dir, so the folder must last as long as input is used.
struct Show {
    pictavo_test::TempDir dir;
    FcpxmlTimelineInput input;
    std::map<std::string, std::string> display;
};

Show& TheShow()
{
    // The static initialiser runs the lambda once, on the first call, so later calls and repeated
    // benchmark runs reuse the same show. The object stays on the heap and is not destroyed at
    // exit.
    static Show* show = [] {
        auto* s = new Show();
        const std::string project = s->dir.file("Bench Show");
        // Creating the subfolders also creates the project folder itself, which the manifest is
        // written to below.
        std::filesystem::create_directories(project + "/image");
        std::filesystem::create_directories(project + "/audio");
        FcpxmlTimelineInput& in = s->input;
        in.projectFolder = project;
        in.projectName = "Bench Show";
        in.imageFolder = project + "/image";
        in.audioFolder = project + "/audio";
        char name[64];
        for (int i = 1; i <= 1500; ++i) {
            std::snprintf(name, sizeof name, "Slide-%04d.jpg", i);
            in.imageNames.push_back(name);
        }
        std::vector<std::pair<std::string, std::string>> files;
        for (int j = 1; j <= 100; ++j) {
            // For j = 7 this gives "0007_Song & Title 7.mp3"; the ampersand is a character that
            // XML text must escape.
            std::snprintf(name, sizeof name, "%04d_Song & Title %d.mp3", j, j);
            in.audioNames.push_back(name);
            // Lengths run from 5401 to 5500 frames, keyed by the same name that goes into
            // audioNames.
            in.audioFrames[name] = 5400 + j;
            files.push_back({name, "/music/Artist " + std::to_string(j) + "/Album/" + name});
        }
        in.imageFrames = 150;
        in.transitionFrames = 15;
        in.transitionsOn = true;
        // The library cache: 5,000 songs, built once per process like the real one.
        SetLibraryRowsLoader([] {
            std::vector<LibraryNameRow> rows;
            // For k = 7 the row is /music/A7/B/s7.mp3 by A7; no file name here equals one of the
            // show's song names.
            for (int k = 0; k < 5000; ++k)
                rows.push_back({"/music/A" + std::to_string(k) + "/B/s" + std::to_string(k) + ".mp3",
                                "s" + std::to_string(k) + ".mp3", "A" + std::to_string(k), "T"});
            return rows;
        });
        // The first benchmark reads this manifest back in every iteration, so it must exist before
        // the timing starts.
        WriteTrackManifestForFiles(project, files);
        ReadTrackDisplayNames(project, s->display);
        return s;
    }();
    return *show;
}

void BM_WriteTimelineEdlAndSummary(benchmark::State& state)
{
    // Fetched before the loop, so building the show is not timed.
    Show& show = TheShow();
    const FcpxmlTimelineInput& in = show.input;
    for (auto _ : state) {
        bool ok = WriteFcpxmlTimeline(in);
        // A fresh map each time keeps the manifest reading inside the measured work.
        std::map<std::string, std::string> names;
        ReadTrackDisplayNames(in.projectFolder, names);
        // After a failed write the && skips the remaining writers, and the run is reported as an
        // error.
        ok = ok && WriteEdl(in.projectFolder + "/Bench Show.EDL", in.projectName, in.audioNames,
                            in.audioFrames, "ResolveColorBlue", names.empty() ? nullptr : &names);
        ok = ok && WriteSessionSummary(in.projectFolder + "/Bench Show-sum.txt", in.audioNames);
        if (!ok) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteTimelineEdlAndSummary)->Unit(benchmark::kMillisecond);

void BM_WriteWithoutManifest(benchmark::State& state)
{
    // No manifest: every marker and summary line goes through the library lookup.
    Show& show = TheShow();
    // Static, so one folder serves every call the benchmark library makes to this function.
    static pictavo_test::TempDir bare;
    // A copy, because the shared show must keep its own project folder; the image and audio
    // folders still point into that show.
    FcpxmlTimelineInput in = show.input;
    in.projectFolder = bare.path();
    for (auto _ : state) {
        bool ok = WriteFcpxmlTimeline(in);
        ok = ok && WriteEdl(bare.path() + "/x.EDL", "x", in.audioNames, in.audioFrames, "ResolveColorBlue");
        ok = ok && WriteSessionSummary(bare.path() + "/x-sum.txt", in.audioNames);
        if (!ok) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteWithoutManifest)->Unit(benchmark::kMillisecond);

} // namespace
