// Update Library's count of new pictures over a large library: 100,000 stored paths read
// from a real library database and a picture folder of 100,000 files (5,000 of them new).
// The stored paths become keys without a file-system call each; the walk costs one hash
// lookup per file.
#include "BenchSupport.h"

#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/UpdateLibrary.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100000;
constexpr int kStoredOnDisk = 95000; // the other 5,000 stored rows name files that are gone
constexpr int kPerFolder = 1000;

std::string PictureName(const std::string& root, int i)
{
    char rel[64];
    std::snprintf(rel, sizeof rel, "/Event %03d/IMG_%06d.JPG", i / kPerFolder, i);
    return root + rel;
}

void BM_UpdateLibraryNewImageCount100k(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    const std::string root = dir.path() + "/Pictures";
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = PictureName(root, i);
        if (i % kPerFolder == 0) fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path).put('x');
    }
    const std::string databaseFolder = dir.path() + "/db";
    fs::create_directories(databaseFolder);
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(databaseFolder);
    db->initImageDB("Big");
    db->beginImageBulkInsertForCount("Big", kFiles);
    for (int i = 0; i < kFiles; ++i) {
        // Stored rows: the first 95,000 pictures plus 5,000 that no longer exist on disk.
        const std::string path = i < kStoredOnDisk ? PictureName(root, i) : PictureName(root + "/Gone", i);
        db->bulkInsertImageInto("Big", "Pictures", path, "Event", fs::path(path).parent_path().string(),
                                fs::path(path).filename().string(), {});
    }
    db->commitImageBulkInsert();

    for (auto _ : state) {
        const std::vector<std::string> stored = ReadStoredImagePaths(*db, databaseFolder, "Big");
        std::size_t lookups = 0;
        const auto known = StoredImageKeys(root, stored, &lookups);
        const NewImageCount count = CountNewImages(root, known, nullptr);
        if (stored.size() != static_cast<std::size_t>(kFiles)) state.SkipWithError("stored rows missing");
        if (lookups != 0) state.SkipWithError("a stored path needed the file system");
        if (count.newImages != kFiles - kStoredOnDisk) state.SkipWithError("wrong new-image count");
        state.counters["fs_lookups_per_stored_path"] = static_cast<double>(lookups) / stored.size();
        benchmark::DoNotOptimize(count.newFolders);
    }
}
BENCHMARK(BM_UpdateLibraryNewImageCount100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
