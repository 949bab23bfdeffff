// Image scan throughput (pooled decoding vs one thread), the image-tree model for 100,000
// stored paths, and the update scan's known-key set for 100,000 stored paths.

#include "scan/ScanPaths.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/ImageTreeModel.h"
#include "support/ImageFixtures.h"
#include "support/TestEnv.h"
#include "threads/ImageDecodePool.h"
#include "scan/ScanJobs.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPictures = 300;

struct BenchEnv {
    BenchEnv()
    {
        pictavo_test::IsolateUserFolders();
        wxInitialize();
        wxInitAllImageHandlers();
        images = pictavo_test::EnsureEightMegapixelJpegs(
            (fs::temp_directory_path() / "pictavo-scan-bench-8mp").string(), kPictures);
    }
    std::string images;
};

BenchEnv& Env()
{
    static BenchEnv env;
    return env;
}

/// Points the settings and the data layer at folder and creates an empty image library there.
DatabaseManager* FreshImageLibrary(const std::string& folder, const std::string& name)
{
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(folder);
    db->initImageDB(name);
    return db;
}

/// Decode threads for a case: its argument, or every hardware thread for 0.
std::size_t DecodeThreads(const benchmark::State& state)
{
    return state.range(0) == 0 ? std::thread::hardware_concurrency()
                               : static_cast<std::size_t>(state.range(0));
}

using pictavo_bench::MakeStoredPaths;

// Scans the 300 pictures into a new library with the given number of decode threads, the
// thumbnails made in one pass (fused 1) or by the toolkit's load, halve and save (fused 0).
void BM_ImageScan300x8MP(benchmark::State& state)
{
    BenchEnv& env = Env();
    const std::size_t threads = DecodeThreads(state);
    SetScanDecodeThreads(threads);
    SetFusedJpegThumbnails(state.range(1) == 1);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pictavo_test::TempDir dbDir;
        const std::string library = "Bench" + std::to_string(run++);
        DatabaseManager* db = FreshImageLibrary(dbDir.path(), library);
        state.ResumeTiming();

        // The scan worker's body: the scan with its paced reports, thumbnails on the pool.
        ImageScanRequest request;
        request.sourceFolder = env.images;
        request.dbName = library;
        request.scanType = ImageScan;
        request.db = db;
        request.startNanos = ScanClockNanos();
        FunctionJobControl control;
        DecodePoolThumbnailer thumbnails;
        const int added = RunImageSideScan(request, control, thumbnails).addedCount;

        state.PauseTiming();
        if (added != static_cast<int>(kPictures)) state.SkipWithError("not every picture was stored");
        state.ResumeTiming();
    }
    state.counters["images_per_s"] =
        benchmark::Counter(static_cast<double>(kPictures * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["decode_threads"] = static_cast<double>(threads);
    state.counters["hw_threads"] = static_cast<double>(std::thread::hardware_concurrency());
    SetScanDecodeThreads(0);
    SetFusedJpegThumbnails(true);
}
// Arguments: decode threads (0: every hardware thread), fused.
BENCHMARK(BM_ImageScan300x8MP)
    ->ArgNames({"threads", "fused"})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The same 300 pictures through `vipsthumbnail -s <half>`, one single-threaded process per
// hardware thread each taking its share of the files: what a user would otherwise reach for.
void BM_VipsThumbnail300x8MP(benchmark::State& state)
{
    if (!pictavo_bench::HaveProgram("vipsthumbnail")) {
        state.SkipWithError("vipsthumbnail is missing (scripts/install-deps.sh --bench)");
        return;
    }
    BenchEnv& env = Env();
    const std::size_t processes = std::max(1u, std::thread::hardware_concurrency());
    // One thread per process, as many processes as cores: its own pool in each would
    // oversubscribe the machine and slow it down.
    setenv("VIPS_CONCURRENCY", "1", 1);
    const wxImage first(wxString::FromUTF8(env.images + "/img_0000.jpg"));
    const std::string half =
        std::to_string(first.GetWidth() / 2) + "x" + std::to_string(first.GetHeight() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        pictavo_test::TempDir out;
        std::vector<std::vector<std::string>> commands(processes);
        for (std::size_t p = 0; p < processes; ++p)
            commands[p] = {"vipsthumbnail", "-s", half, "-o", out.path() + "/%s.jpg"};
        for (std::size_t i = 0; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/img_%04zu.jpg", i);
            commands[i % processes].push_back(env.images + name);
        }
        state.ResumeTiming();
        std::vector<std::thread> runs;
        std::atomic<int> failed{0};
        for (const auto& argv : commands)
            runs.emplace_back([&failed, argv] {
                if (!pictavo_bench::RunProgram(argv)) ++failed;
            });
        for (auto& t : runs) t.join();
        if (failed) state.SkipWithError("vipsthumbnail failed");
    }
    state.counters["images_per_s"] =
        benchmark::Counter(static_cast<double>(kPictures * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_VipsThumbnail300x8MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The pool alone (no database, no events): where the scan's time goes.
void BM_ThumbnailPool300x8MP(benchmark::State& state)
{
    BenchEnv& env = Env();
    const std::size_t threads = DecodeThreads(state);
    std::vector<ImageDecodePool::Job> jobs;
    for (std::size_t i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img_%04zu.jpg", i);
        jobs.push_back({env.images + name, false});
    }
    for (auto _ : state) {
        ImageDecodePool pool(jobs, 0, threads);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < kPictures; ++i) bytes += pool.Take(i).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["images_per_s"] =
        benchmark::Counter(static_cast<double>(kPictures * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThumbnailPool300x8MP)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The worker's serial part: 300 rows with real thumbnails through the bulk insert.
void BM_BulkInsert300Thumbnails(benchmark::State& state)
{
    BenchEnv& env = Env();
    const std::vector<unsigned char> thumb = MakeHalfSizeThumbnail(env.images + "/img_0000.jpg", false);
    state.counters["thumb_kb"] = static_cast<double>(thumb.size()) / 1024.0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pictavo_test::TempDir dbDir;
        DatabaseManager* db = FreshImageLibrary(dbDir.path(), "Rows" + std::to_string(run++));
        state.ResumeTiming();
        db->beginImageBulkInsertForCount(kPictures);
        for (std::size_t i = 0; i < kPictures; ++i) {
            const std::string name = "img_" + std::to_string(i) + ".jpg";
            db->bulkInsertImage("Lib", dbDir.path() + "/" + name, "Lib", dbDir.path(), name, thumb);
        }
        db->commitImageBulkInsert();
    }
}
BENCHMARK(BM_BulkInsert300Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ImageTreeModel100k(benchmark::State& state)
{
    const std::string& root = pictavo_bench::kLibraryRoot;
    const std::vector<std::string> paths = MakeStoredPaths(root, 100000);
    for (auto _ : state) {
        ImageTreeModel model = BuildImageTreeModel("Library", root, paths);
        benchmark::DoNotOptimize(model.nodes.data());
        if (model.fileCount != 100000) state.SkipWithError("wrong file count");
    }
}
BENCHMARK(BM_ImageTreeModel100k)->Unit(benchmark::kMillisecond);

void BM_UpdateKnownKeys100k(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    const std::string root = dir.path() + "/Library";
    fs::create_directories(root);
    const std::vector<std::string> paths = MakeStoredPaths(root, 100000);
    for (auto _ : state) {
        ScanKeyMaker keys(fs::u8path(root));
        std::unordered_set<std::string> known;
        known.reserve(paths.size() * 2);
        for (const auto& p : paths) known.insert(keys.Key(p));
        if (keys.FallbackCount() != 0) state.SkipWithError("a stored path needed the file system");
        benchmark::DoNotOptimize(known.size());
    }
}
BENCHMARK(BM_UpdateKnownKeys100k)->Unit(benchmark::kMillisecond);

} // namespace
