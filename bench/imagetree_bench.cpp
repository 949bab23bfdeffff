// The image tree of a 100,000-picture library: the plain model from the stored paths, then the
// tree control filled inside one freeze (what a library selection does after its query).
// Needs a display; without one the control cases report an error instead of a time.
#include "frame/ImageTreeModel.h"
#include "frame/PictavoBaseFrame.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

namespace {

std::vector<std::string> MakeStoredPaths(const std::string& root, std::size_t n)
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
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_DEFAULT_STYLE | wxTR_MULTIPLE | wxTR_FULL_ROW_HIGHLIGHT | wxTR_LINES_AT_ROOT);
    frame->Show();
    return tree;
}

const std::string kRoot = "/home/user/Pictures/Library";

void BM_ImageTreeModelThenFill100k(benchmark::State& state)
{
    if (!EnsureToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<std::string> paths = MakeStoredPaths(kRoot, 100000);
    wxTreeCtrl* tree = MakeTree();
    for (auto _ : state) {
        const ImageTreeModel model = BuildImageTreeModel("Library", kRoot, paths);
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
    const ImageTreeModel model = BuildImageTreeModel("Library", kRoot, MakeStoredPaths(kRoot, 100000));
    wxTreeCtrl* tree = MakeTree();
    for (auto _ : state) FillImageTree(tree, model);
    tree->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_ImageTreeFillOnly100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
