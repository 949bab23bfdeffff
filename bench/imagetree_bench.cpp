// The image tree of a 100,000-picture library: the plain model from the stored paths, then the
// tree control filled inside one freeze (what a library selection does after its query).
// Needs a display; without one the control cases report an error instead of a time.
#include "library/ImageTreeModel.h"
#include "frame/PictavoBaseFrame.h"

#include "BenchSupport.h"

#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <cstdlib>

namespace {

using pictavo_bench::kLibraryRoot;
using pictavo_bench::MakeStoredPaths;

void BM_ImageTreeModelThenFill100k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("imagetree_bench")) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<std::string> paths = MakeStoredPaths(kLibraryRoot, 100000);
    wxTreeCtrl* tree = pictavo_bench::MakeImageTree();
    for (auto _ : state) {
        const ImageTreeModel model = BuildImageTreeModel("Library", kLibraryRoot, paths);
        FillImageTree(tree, model);
        if (tree->GetCount() < 100000) state.SkipWithError("tree incomplete");
    }
    state.counters["items"] = static_cast<double>(tree->GetCount());
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_ImageTreeModelThenFill100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ImageTreeFillOnly100k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("imagetree_bench")) {
        state.SkipWithError("no display");
        return;
    }
    const ImageTreeModel model =
        BuildImageTreeModel("Library", kLibraryRoot, MakeStoredPaths(kLibraryRoot, 100000));
    wxTreeCtrl* tree = pictavo_bench::MakeImageTree();
    for (auto _ : state) FillImageTree(tree, model);
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_ImageTreeFillOnly100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
