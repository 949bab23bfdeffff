// The image tree filled from its model, at once or in slices; the background rebuild a
// finished scan of a large library uses.
#include "frame/image/ImageTreeFill.h"

#include "frame/image/ImageTrashView.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ProgressRules.h"

namespace {

/// How long one slice of a background fill may hold the window's thread.
constexpr auto kSliceBudget = std::chrono::milliseconds(20);
/// Nodes appended between two looks at the clock.
constexpr std::size_t kNodesPerClockCheck = 256;

} // namespace

ImageTreeCounts CountImageTree(wxTreeCtrl* tree)
{
    ImageTreeCounts counts;
    if (!tree || !tree->GetRootItem().IsOk()) return counts;
    std::vector<wxTreeItemId> stack{tree->GetRootItem()};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie)) {
            auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(c));
            if (!data) continue; // the placeholder
            if (data->IsFile()) {
                ++counts.pictures;
            } else {
                ++counts.folders;
                stack.push_back(c);
            }
        }
    }
    return counts;
}

void ShowLibraryCounters(wxStaticText* files, wxStaticText* folders, const ImageTreeCounts& counts)
{
    if (files) files->SetLabel(wxString::FromUTF8(TotalFilesLabelText(counts.pictures)));
    if (folders) folders->SetLabel(wxString::FromUTF8(TotalFoldersLabelText(counts.folders)));
}

ImageTreeFiller::ImageTreeFiller(wxTreeCtrl* tree, const ImageTreeModel& model)
    : tree_(tree), model_(model), ids_(model.nodes.size())
{
}

void ImageTreeFiller::Begin()
{
    // One freeze from the first deletion to the last insertion: no repaint in between.
    tree_->Freeze();
    frozen_ = true;
    const wxTreeItemId root = tree_->GetRootItem();
    if (!root.IsOk()) return;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (!tree_->ItemHasChildren(item)) continue;
        toEmpty_.push_back(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree_->GetFirstChild(item, cookie); c.IsOk();
             c = tree_->GetNextChild(item, cookie))
            if (tree_->ItemHasChildren(c)) stack.push_back(c);
    }
}

bool ImageTreeFiller::Clear(std::chrono::steady_clock::time_point until)
{
    // Children before their parents: every folder is emptied of files and of folders already
    // emptied, so each deletion is as small as one folder's own entries.
    while (!toEmpty_.empty()) {
        tree_->DeleteChildren(toEmpty_.back());
        toEmpty_.pop_back();
        if (std::chrono::steady_clock::now() >= until) return false;
    }
    tree_->DeleteAllItems();
    ids_[0] = tree_->AddRoot(wxString::FromUTF8(model_.nodes[0].label));
    cleared_ = true;
    return true;
}

bool ImageTreeFiller::Step(std::chrono::steady_clock::duration budget)
{
    const auto until = budget == std::chrono::steady_clock::duration::max()
                           ? std::chrono::steady_clock::time_point::max()
                           : std::chrono::steady_clock::now() + budget;
    if (!cleared_ && !Clear(until)) return false;
    while (next_ < model_.nodes.size()) {
        const std::size_t end = std::min(model_.nodes.size(), next_ + kNodesPerClockCheck);
        for (; next_ < end; ++next_) {
            const ImageTreeNode& node = model_.nodes[next_];
            wxTreeItemId parent = node.parent >= 0 ? ids_[static_cast<std::size_t>(node.parent)] : ids_[0];
            if (!parent.IsOk()) parent = ids_[0];
            ids_[next_] =
                tree_->AppendItem(parent, wxString::FromUTF8(node.label), -1, -1,
                                  node.hasPayload ? new CustomTreeItemData(node.path, node.isFile) : nullptr);
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return next_ >= model_.nodes.size();
}

void ImageTreeFiller::Finish()
{
    if (model_.expandRootChildren) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree_->GetFirstChild(ids_[0], cookie); child.IsOk();
             child = tree_->GetNextChild(ids_[0], cookie))
            if (tree_->ItemHasChildren(child)) tree_->Expand(child);
    } else {
        tree_->Expand(ids_[0]); // the model holds the "(No images found)" node then
    }
    Abandon();
}

void ImageTreeFiller::Abandon()
{
    if (!frozen_) return;
    frozen_ = false;
    tree_->Thaw();
}

void FillImageTree(wxTreeCtrl* tree, const ImageTreeModel& model)
{
    if (!tree || model.nodes.empty()) return;
    ImageTreeFiller filler(tree, model);
    filler.Begin();
    filler.Step(std::chrono::steady_clock::duration::max());
    filler.Finish();
}

BackgroundImageTreeRebuild::~BackgroundImageTreeRebuild()
{
    Stop();
    // The tree goes with the window; only the worker needs waiting for.
    JoinWorker();
}

void BackgroundImageTreeRebuild::JoinWorker()
{
    if (worker_.joinable()) worker_.join();
}

void BackgroundImageTreeRebuild::Cancel()
{
    Stop();
    JoinWorker();
    if (filler_) filler_->Abandon();
    filler_.reset();
    built_.reset();
    done_ = nullptr;
    busy_ = false;
}

void BackgroundImageTreeRebuild::Start(BuildModel build, Done done)
{
    Cancel();
    done_ = std::move(done);
    busy_ = true;
    worker_ = std::thread([this, build = std::move(build)] {
        ImageTreeModel model;
        try {
            model = build();
        } catch (...) {
            model = ImageTreeModel(); // no nodes: the tree keeps what it shows
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        built_ = std::move(model);
    });
    wxTimer::Start(5);
}

void BackgroundImageTreeRebuild::Notify()
{
    if (!filler_) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!built_) return; // the worker is still reading
            model_ = std::move(*built_);
            built_.reset();
        }
        JoinWorker();
        if (model_.nodes.empty() || !tree_) {
            Cancel();
            return;
        }
        filler_ = std::make_unique<ImageTreeFiller>(tree_, model_);
        filler_->Begin();
        wxTimer::Start(1); // slices back to back, with the window's events in between
        return;
    }
    if (!filler_->Step(kSliceBudget)) return;
    Stop();
    filler_->Finish();
    filler_.reset();
    busy_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(model_);
}

void ImageTreeItems::Clear()
{
    rebuild_.Cancel();
    if (tree_) tree_->DeleteAllItems();
}

void ImageTreeItems::ShowRootOnly(const wxString& label)
{
    rebuild_.Cancel();
    if (!tree_) return;
    tree_->Freeze();
    tree_->DeleteAllItems();
    tree_->AddRoot(label);
    tree_->Thaw();
}

void ImageTreeItems::Fill(const ImageTreeModel& model)
{
    rebuild_.Cancel();
    FillImageTree(tree_, model);
}

bool ImageTreeItems::RemoveFiles(const std::vector<std::string>& paths)
{
    if (rebuild_.Busy()) return false;
    RemoveFileNodesFromTree(tree_, paths);
    return true;
}
