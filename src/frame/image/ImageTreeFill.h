#pragma once
// Filling the image tree from its model, at once or a slice at a time, and rebuilding a large
// tree without holding up the window: the library is read and the model built on a worker
// thread, and the window's thread appends the nodes in short slices between its events.
#include "library/ImageTreeModel.h"

#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/// The pictures and folders a tree shows (the root and the placeholder are neither).
struct ImageTreeCounts {
    int pictures = 0;
    int folders = 0;
};
/// Counts them by walking the tree.
ImageTreeCounts CountImageTree(wxTreeCtrl* tree);
/// The image page's counters show what the shown library holds, so they never keep the
/// numbers of a scan that is over, of pictures that went to the trash or of another library.
void ShowLibraryCounters(wxStaticText* files, wxStaticText* folders, const ImageTreeCounts& counts);

/// Fills a tree from a model in steps: Begin freezes the tree, the first Steps empty it (the
/// deepest folders first, so that no single step deletes a whole large library) and put in
/// the model's root, the next append the nodes in model order, Finish expands as the model
/// says and ends the freeze. A fill in one go takes the same steps, so both give the same tree.
class ImageTreeFiller {
public:
    /// The model must stay alive and unchanged until Finish.
    ImageTreeFiller(wxTreeCtrl* tree, const ImageTreeModel& model);
    void Begin();
    /// Appends nodes until all are in or the time is up; true once every node is in.
    bool Step(std::chrono::steady_clock::duration budget);
    void Finish();
    /// Ends the freeze of a fill that is not finished (the tree keeps what is in so far).
    void Abandon();

private:
    wxTreeCtrl* tree_;
    const ImageTreeModel& model_;
    bool Clear(std::chrono::steady_clock::time_point until);

    std::vector<wxTreeItemId> ids_;
    std::vector<wxTreeItemId> toEmpty_; ///< the old tree's folders, parents before children
    bool cleared_ = false;
    std::size_t next_ = 1;
    bool frozen_ = false;
};

/// Rebuilds a tree in the background: the model is built on a worker thread, then appended
/// on the window's thread from the ticks of this timer, a few milliseconds at a time, inside
/// one freeze. The window answers clicks and repaints in between.
class BackgroundImageTreeRebuild : public wxTimer {
public:
    using BuildModel = std::function<ImageTreeModel()>;
    using Done = std::function<void(const ImageTreeModel&)>;

    explicit BackgroundImageTreeRebuild(wxTreeCtrl* tree) : tree_(tree) {}
    ~BackgroundImageTreeRebuild() override;
    BackgroundImageTreeRebuild(const BackgroundImageTreeRebuild&) = delete;
    BackgroundImageTreeRebuild& operator=(const BackgroundImageTreeRebuild&) = delete;

    /// Starts a rebuild (dropping one under way): build runs on the worker; done runs on the
    /// window's thread once the tree holds the whole model.
    void Start(BuildModel build, Done done);
    /// Drops a rebuild under way; done is not called and the tree keeps what it has.
    void Cancel();
    /// Whether a rebuild is under way.
    bool Busy() const { return busy_; }

    void Notify() override;

private:
    void JoinWorker();

    wxTreeCtrl* tree_;
    std::thread worker_;
    std::mutex mutex_;
    std::optional<ImageTreeModel> built_; ///< handed over by the worker
    ImageTreeModel model_;                ///< the model being appended
    std::unique_ptr<ImageTreeFiller> filler_;
    Done done_;
    bool busy_ = false;
};

/// The image tree's items together with the background rebuild that may be appending to
/// them: every clear or replacement of the items goes through here. A rebuild keeps the ids
/// of the items it has put in (and, while it empties the old tree, of the folders still to
/// empty) and appends under them from timer ticks; whatever deletes items first cancels it
/// and waits for its reader. Otherwise the rebuild appends under deleted items (a crash), or,
/// still reading when a library is removed, brings that library's whole tree back.
class ImageTreeItems {
public:
    using BuildModel = BackgroundImageTreeRebuild::BuildModel;
    using Done = BackgroundImageTreeRebuild::Done;

    explicit ImageTreeItems(wxTreeCtrl* tree) : tree_(tree), rebuild_(tree) {}
    ImageTreeItems(const ImageTreeItems&) = delete;
    ImageTreeItems& operator=(const ImageTreeItems&) = delete;

    /// Drops a rebuild under way and waits for its reader; the tree keeps what it has. Called
    /// also before an operation changes what the tree would show (a library removed or
    /// emptied), so the reader never reads a library that is going.
    void CancelRebuild() { rebuild_.Cancel(); }
    /// Whether a rebuild is under way.
    bool Rebuilding() const { return rebuild_.Busy(); }
    /// Starts a rebuild in the background, replacing one under way.
    void StartRebuild(BuildModel build, Done done) { rebuild_.Start(std::move(build), std::move(done)); }

    /// Removes every item: the tree shows nothing, not even a root.
    void Clear();
    /// Replaces the items by a root alone.
    void ShowRootOnly(const wxString& label);
    /// Replaces the items by the model's at once.
    void Fill(const ImageTreeModel& model);
    /// Drops the file nodes of these paths and the folders they leave empty. False, with
    /// nothing changed, while a rebuild is under way: its items are not all in yet, so the
    /// caller builds the tree anew instead.
    bool RemoveFiles(const std::vector<std::string>& paths);

private:
    wxTreeCtrl* tree_;
    BackgroundImageTreeRebuild rebuild_;
};
