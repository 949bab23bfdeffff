// The image page's named speeds: Expand All and Collapse All on the tree of a 100,000-picture
// library, and the preview of one picture drawn from a 3000 x 2000 stored thumbnail (its file
// does not exist, so the time holds no file read). Needs a display for the tree cases.
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/PreviewPicture.h"
#include "frame/PictavoBaseFrame.h"
#include "library/ImagePreview.h"
#include "library/ImageTreeModel.h"
#include "support/ImageFixtures.h"
#include "threads/ImageDecodePool.h"

#include "BenchSupport.h"

#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using pictavo_bench::kLibraryRoot;
using pictavo_bench::MakeStoredPaths;

bool EnsureToolkit()
{
    if (!pictavo_bench::EnsureToolkit("imagepage_bench")) return false;
    EnsureScanImageHandlers();
    return true;
}

/// A shown frame with the image page's tree style, filled with a 100,000-picture library.
wxTreeCtrl* MakeFilledTree()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* tree =
        new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxTR_FULL_ROW_HIGHLIGHT);
    frame->Show();
    FillImageTree(tree, BuildImageTreeModel("Library", kLibraryRoot, MakeStoredPaths(kLibraryRoot, 100000)));
    return tree;
}

void Dispose(wxTreeCtrl* tree)
{
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}

void BM_ExpandAll100k(benchmark::State& state)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxTreeCtrl* tree = MakeFilledTree();
    for (auto _ : state) {
        state.PauseTiming();
        CollapseAllTreeItems(tree);
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
        ExpandAllTreeItems(tree);
        tree->Update(); // the repaint after the thaw belongs to what the user waits for
    }
    state.counters["items"] = static_cast<double>(tree->GetCount());
    Dispose(tree);
}
BENCHMARK(BM_ExpandAll100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CollapseAll100k(benchmark::State& state)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxTreeCtrl* tree = MakeFilledTree();
    for (auto _ : state) {
        state.PauseTiming();
        ExpandAllTreeItems(tree);
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
        CollapseAllTreeItems(tree);
        tree->Update();
    }
    Dispose(tree);
}
BENCHMARK(BM_CollapseAll100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// A library holding one picture whose stored thumbnail is 3000 x 2000 (JPEG or PNG); the
/// picture's own file does not exist.
struct ThumbnailLibrary {
    std::string folder;
    std::string filePath;

    explicit ThumbnailLibrary(bool png)
    {
        folder =
            (fs::temp_directory_path() / ("pictavo_preview_bench_" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        DatabaseManager* db = DatabaseManager::getInstance();
        db->setDatabaseFolder(folder);
        db->setSourceFolderLookup([this](const std::string&) { return folder + "/pics"; });
        const std::string name = png ? "PngThumb" : "JpegThumb";
        db->initImageDB(name);
        filePath = folder + "/pics/2024/Big." + (png ? "png" : "jpg");
        const std::string bytes = pictavo_test::MakeImageBytes(3000, 2000, png, 7);
        db->addImage(name, filePath, "2024", folder + "/pics/2024", png ? "Big.png" : "Big.jpg",
                     std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    ~ThumbnailLibrary()
    {
        DatabaseManager::getInstance()->setSourceFolderLookup(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void PreviewFromThumbnail(benchmark::State& state, bool png)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    ThumbnailLibrary library(png);
    DatabaseManager* db = DatabaseManager::getInstance();
    for (auto _ : state) {
        const StoredPreview stored = ReadStoredPreview(db, library.filePath);
        PreviewPictureSource source = PreviewPictureSource::None;
        const wxImage picture = MakePreviewPicture(stored, {400, 400}, &source);
        const wxBitmap bitmap(picture); // what the preview control receives
        if (source != PreviewPictureSource::Thumbnail || !bitmap.IsOk())
            state.SkipWithError("not from thumbnail");
        benchmark::DoNotOptimize(bitmap);
    }
}

void BM_PreviewFromJpegThumbnail3000x2000(benchmark::State& state)
{
    PreviewFromThumbnail(state, false);
}
BENCHMARK(BM_PreviewFromJpegThumbnail3000x2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewFromPngThumbnail3000x2000(benchmark::State& state)
{
    PreviewFromThumbnail(state, true);
}
BENCHMARK(BM_PreviewFromPngThumbnail3000x2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoding alone, for comparison: what no preview of such a thumbnail can go below.
void BM_DecodeOnlyPngThumbnail3000x2000(benchmark::State& state)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string bytes = pictavo_test::MakeImageBytes(3000, 2000, true, 7);
    for (auto _ : state) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage image;
        if (!image.LoadFile(in, wxBITMAP_TYPE_PNG)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeOnlyPngThumbnail3000x2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
