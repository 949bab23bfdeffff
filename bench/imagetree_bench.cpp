// The image tree of a 100,000-picture library: the plain model from the stored paths, then the
// tree control filled inside one freeze (what a library selection does after its query).
// Needs a display; without one the control cases report an error instead of a time.
#include "library/ImageTreeModel.h"
#include "frame/PictavoBaseFrame.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <cstdlib>

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

namespace {

using pictavo_bench::kLibraryRoot;
using pictavo_bench::MakeStoredPaths;

/// Starts the toolkit once; false when there is no display.
bool EnsureToolkit()
{
    static int state = -1;
    if (state >= 0) return state == 1;
    state = 0;
    if (!std::getenv("DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "imagetree_bench";
    static char* argv[] = {name, nullptr};
    wxDisableAsserts();
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    state = 1;
    return true;
}

/// A shown frame holding a tree control styled like the image page's tree.
wxTreeCtrl* MakeTree()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* tree =
        new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTR_DEFAULT_STYLE | wxTR_MULTIPLE | wxTR_FULL_ROW_HIGHLIGHT | wxTR_LINES_AT_ROOT);
    frame->Show();
    return tree;
}

void BM_ImageTreeModelThenFill100k(benchmark::State& state)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<std::string> paths = MakeStoredPaths(kLibraryRoot, 100000);
    wxTreeCtrl* tree = MakeTree();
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
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const ImageTreeModel model =
        BuildImageTreeModel("Library", kLibraryRoot, MakeStoredPaths(kLibraryRoot, 100000));
    wxTreeCtrl* tree = MakeTree();
    for (auto _ : state) FillImageTree(tree, model);
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_ImageTreeFillOnly100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
