// Moving 10,000 of 100,000 stored pictures to the image trash: the worker's marking (chunked
// transactions on a real library file; one transaction for comparison), then the tree update
// the completion makes: dropping the nodes found through the one-walk map (what the window
// does unless most of the tree goes) and, for comparison, the rebuild from the library.
// The tree cases need a display; without one they report an error instead of a time.
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/image/ImageTrashView.h"
#include "frame/PictavoBaseFrame.h"
#include "library/ImageTrash.h"
#include "library/ImageTreeModel.h"

#include "BenchSupport.h"

#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using pictavo_bench::kLibraryRoot;

constexpr std::size_t kStored = 100000;
constexpr std::size_t kTrashed = 10000;

/// A library file of 100,000 pictures in a temporary database folder, made once.
struct BenchLibrary {
    std::string folder;
    DatabaseManager* db = nullptr;
    std::vector<std::string> stored;
    std::vector<std::string> relPaths;

    BenchLibrary()
    {
        folder = (fs::temp_directory_path() / ("pictavo-trash-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(folder);
        db->setSourceFolderLookup([](const std::string&) { return kLibraryRoot; });
        db->initImageDB("Bench");
        stored = pictavo_bench::MakeStoredPaths(kLibraryRoot, kStored);
        db->beginImageBulkInsertForCount(stored.size());
        for (const std::string& path : stored) {
            const std::size_t slash = path.rfind('/');
            db->bulkInsertImage("Library", path, "c", path.substr(0, slash), path.substr(slash + 1),
                                {1, 2, 3});
            relPaths.push_back(path.substr(kLibraryRoot.size() + 1));
        }
        db->commitImageBulkInsert();
    }
    ~BenchLibrary()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    /// Takes every picture out of the trash again.
    void RestoreAll() const
    {
        sqlite3* handle = nullptr;
        if (sqlite3_open((folder + "/Bench.db").c_str(), &handle) == SQLITE_OK)
            sqlite3_exec(handle, "UPDATE images SET deleted=0;", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    /// The k-th run's 10,000 paths: every tenth picture from offset k, spread over all folders.
    std::vector<std::string> Slice(std::size_t k) const
    {
        std::vector<std::string> out;
        for (std::size_t i = k % 10; i < relPaths.size(); i += 10) out.push_back(relPaths[i]);
        return out;
    }
};

BenchLibrary& Library()
{
    static BenchLibrary library;
    return library;
}

void BM_MarkTenThousandOfHundredThousand(benchmark::State& state)
{
    BenchLibrary& lib = Library();
    std::size_t run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> slice = lib.Slice(run++);
        state.ResumeTiming();
        FunctionJobControl control;
        const TrashOutcome outcome = MoveImagesToTrash(*lib.db, kLibraryRoot, slice, control);
        if (outcome.markedCount != static_cast<int>(kTrashed))
            state.SkipWithError("not every path was marked");
    }
    // Each run marked a slice of its own; the tree cases start from exactly 10,000 in the trash.
    lib.RestoreAll();
    FunctionJobControl quiet;
    MoveImagesToTrash(*lib.db, kLibraryRoot, lib.Slice(0), quiet);
}

// For comparison: the same 10,000 paths in one transaction (no progress, no cancel).
void BM_MarkTenThousandInOneCall(benchmark::State& state)
{
    BenchLibrary& lib = Library();
    std::size_t run = 1;
    for (auto _ : state) {
        state.PauseTiming();
        lib.RestoreAll();
        std::vector<std::string> full;
        for (const std::string& rel : lib.Slice(run++)) full.push_back(kLibraryRoot + "/" + rel);
        state.ResumeTiming();
        ImageMarkResult result;
        lib.db->markImagesForDeletionFast(full, result);
        if (result.rowsMarked != kTrashed) state.SkipWithError("not every path was marked");
    }
    lib.RestoreAll();
    FunctionJobControl quiet;
    MoveImagesToTrash(*lib.db, kLibraryRoot, lib.Slice(0), quiet);
}
BENCHMARK(BM_MarkTenThousandInOneCall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MarkTenThousandOfHundredThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// The completion's tree update for 10,000 marked paths: the library's remaining paths read
/// again and the tree rebuilt from them (as the window's tree rebuild does).
void BM_TreeRebuildAfterTrash(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("imagetrash_bench")) {
        state.SkipWithError("no display");
        return;
    }
    BenchLibrary& lib = Library();
    const ImageTreeModel full = BuildImageTreeModel("Bench", kLibraryRoot, lib.stored);
    wxTreeCtrl* tree = pictavo_bench::MakeImageTree();
    for (auto _ : state) {
        state.PauseTiming();
        FillImageTree(tree, full);
        state.ResumeTiming();
        const std::vector<std::string> remaining = lib.db->getActiveImagePaths();
        FillImageTree(tree, BuildImageTreeModel("Bench", kLibraryRoot, remaining));
    }
    state.counters["items"] = static_cast<double>(tree->GetCount());
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_TreeRebuildAfterTrash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// The same update made item by item: one walk maps the 10,000 nodes, then they are dropped.
void BM_TreeItemRemovalAfterTrash(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("imagetrash_bench")) {
        state.SkipWithError("no display");
        return;
    }
    BenchLibrary& lib = Library();
    const ImageTreeModel full = BuildImageTreeModel("Bench", kLibraryRoot, lib.stored);
    const std::vector<std::string> slice = lib.Slice(0);
    wxTreeCtrl* tree = pictavo_bench::MakeImageTree();
    for (auto _ : state) {
        state.PauseTiming();
        FillImageTree(tree, full);
        state.ResumeTiming();
        RemoveFileNodesFromTree(tree, slice);
    }
    state.counters["items"] = static_cast<double>(tree->GetCount());
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_TreeItemRemovalAfterTrash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
