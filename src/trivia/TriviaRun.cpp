#include "trivia/TriviaRun.h"

#include "trivia/TriviaFiles.h"
#include "trivia/TriviaPlan.h"
#include "trivia/TriviaRender.h"

#include <wx/app.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DialogProgress : public TriviaProgress {
public:
    explicit DialogProgress(wxWindow* parent) : parent_(parent) {}
    ~DialogProgress() override { End(); }

    void Begin(const std::string& title, int maximum) override
    {
        End();
        dialog_ = new wxProgressDialog(
            wxString::FromUTF8(title), "Rendering images...", maximum > 0 ? maximum : 1, parent_,
            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    }

    bool Update(int value, const std::string& message) override
    {
        if (!dialog_) return true;
        const bool keepGoing = dialog_->Update(value, wxString::FromUTF8(message));
        // Let the dialog repaint and the Cancel button be seen between slides.
        if (wxTheApp && wxTheApp->HasPendingEvents()) wxTheApp->ProcessPendingEvents();
        return keepGoing && !dialog_->WasCancelled();
    }

    void End() override
    {
        if (dialog_) {
            dialog_->Destroy();
            dialog_ = nullptr;
        }
    }

private:
    wxWindow* parent_;
    wxProgressDialog* dialog_ = nullptr;
};

std::atomic<std::size_t> g_encodeThreadsOverride{0};

/// Turns drawn slides into PNG bytes on a pool of threads and gives the bytes back in the order
/// the slides were handed in. Drawing needs the window's thread; reading the drawn pixels into
/// an image and encoding it take several times as long as drawing, so they run on every core.
/// With no threads each slide is converted and encoded on the caller's thread when taken.
class SlideEncoder {
public:
    explicit SlideEncoder(std::size_t threads)
    {
        for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~SlideEncoder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        workCv_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    SlideEncoder(const SlideEncoder&) = delete;
    SlideEncoder& operator=(const SlideEncoder&) = delete;

    /// Hands a drawn slide in.
    void Submit(TriviaSlidePixels pixels)
    {
        auto job = std::make_shared<Job>();
        job->pixels = std::move(pixels);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            order_.push_back(job);
            if (!threads_.empty()) waiting_.push_back(job);
        }
        workCv_.notify_one();
    }

    std::size_t InFlight()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return order_.size();
    }

    /// The oldest slide not yet taken: its bytes, false when it could not be encoded.
    bool TakeNext(std::string& bytes)
    {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            job = order_.front();
            order_.pop_front();
            if (!threads_.empty()) doneCv_.wait(lock, [&] { return job->done; });
        }
        if (threads_.empty()) Encode(*job);
        bytes = std::move(job->bytes);
        return job->ok;
    }

private:
    struct Job {
        TriviaSlidePixels pixels;
        std::string bytes;
        bool ok = false;
        bool done = false;
    };

    static void Encode(Job& job)
    {
        {
            const wxImage image = job.pixels.ToImage();
            job.pixels = TriviaSlidePixels(); // the drawing goes as soon as its image exists
            job.ok = EncodeTriviaSlidePng(image, job.bytes);
        }
    }

    void Run()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workCv_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
                if (stop_) return; // slides not started are dropped
                job = waiting_.front();
                waiting_.pop_front();
            }
            Encode(*job);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job->done = true;
            }
            doneCv_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable workCv_;
    std::condition_variable doneCv_;
    std::deque<std::shared_ptr<Job>> order_;   ///< handed in, not yet taken
    std::deque<std::shared_ptr<Job>> waiting_; ///< handed in, no thread on it yet
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return NormaliseTriviaFolder((fs::u8path(folder) / fs::u8path(name)).u8string());
}

std::string FileNameOf(const std::string& path)
{
    return fs::u8path(path).filename().u8string();
}

std::string BaseNameOf(const std::string& path)
{
    return fs::u8path(path).stem().u8string();
}

} // namespace

std::size_t TriviaEncodeThreads()
{
    const std::size_t forced = g_encodeThreadsOverride.load();
    if (forced > 0) return forced;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? hw : 1;
}

void SetTriviaEncodeThreads(std::size_t threads)
{
    g_encodeThreadsOverride.store(threads);
}

std::unique_ptr<TriviaProgress> MakeTriviaProgressDialog(wxWindow* parent)
{
    return std::make_unique<DialogProgress>(parent);
}

TriviaFileResult GenerateTriviaFileSlides(const TriviaSettings& settings,
                                          const std::vector<std::string>& entries, const std::string& subject,
                                          const std::string& folder, const std::string& pattern,
                                          const std::string& title, TriviaBackground& background,
                                          TriviaProgress& progress, std::set<std::string>& writtenPaths)
{
    const TriviaSlotPlan plan =
        MakeTriviaSlotPlan(static_cast<int>(entries.size()), settings.maxEntries, settings.bgPercent);
    TriviaFileResult result;
    result.entriesUsed = plan.entriesUsed;
    result.blanks = plan.blanks;
    result.planned = plan.total;

    std::set<std::string> savedHere;
    size_t nextEntry = 0;
    progress.Begin(title, plan.total);

    // Slides are drawn here, encoded on the pool, and written and reported here strictly in
    // slide order: progress, cancel and the files left behind are those of one-by-one work.
    // Twice as many slides as threads are kept under way, so one slow slide leaves no thread idle.
    const std::size_t threads = TriviaEncodeThreads() > 1 ? TriviaEncodeThreads() : 0;
    const std::size_t ahead = threads == 0 ? 1 : 2 * threads;
    SlideEncoder encoder(threads);
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(std::max(plan.total, 0)));
    int written = 0;
    // Writes the oldest encoded slide and reports it; false when the run is to stop.
    const auto writeNext = [&]() {
        std::string bytes;
        const std::string& path = paths[static_cast<size_t>(written)];
        if (encoder.TakeNext(bytes) && WriteTriviaSlideBytes(bytes, path)) {
            savedHere.insert(path);
            writtenPaths.insert(path);
        }
        ++written;
        const bool keepGoing = progress.Update(written, "Generating " + std::to_string(written) + " / " +
                                                            std::to_string(plan.total));
        // A cancel that arrives with the last slide comes too late to stop anything.
        if (!keepGoing && written < plan.total) {
            result.cancelled = true;
            return false;
        }
        return true;
    };

    bool going = true;
    for (int j = 0; j < plan.total && going; ++j) {
        const bool blank = plan.blank[static_cast<size_t>(j)];
        std::string text;
        if (!blank && nextEntry < static_cast<size_t>(plan.entriesUsed)) text = entries[nextEntry++];

        const int index =
            TriviaRenderIndexForSlot(j, settings.randomizePerImage, settings.hAlign, settings.vAlign);
        encoder.Submit(TriviaSlidePixels(RenderTriviaImage(settings, text, index, blank, &background)));
        paths.push_back(JoinPath(folder, TriviaSlotFileName(pattern, subject, j, plan.numberWidth)));
        while (going && encoder.InFlight() >= ahead) going = writeNext();
    }
    while (going && written < static_cast<int>(paths.size())) going = writeNext();
    progress.End();
    result.saved = static_cast<int>(savedHere.size());
    return result;
}

TriviaRunOutcome RunTriviaGeneration(TriviaSettings& settings, const std::string& outputFolder,
                                     const std::string& pattern, TriviaProgress& progress)
{
    settings.outputFolder = EnsureTriviaFolder(outputFolder);
    settings.pattern = pattern;

    TriviaBackground background; // read and scaled once for the whole run
    std::set<std::string> written;
    TriviaRunOutcome outcome;

    if (!settings.batchMode || settings.files.empty()) {
        const TriviaFileResult r =
            GenerateTriviaFileSlides(settings, settings.entries, settings.subject, settings.outputFolder,
                                     settings.pattern, "Generating images", background, progress, written);
        outcome.saved = static_cast<int>(written.size());
        outcome.planned = r.planned;
        outcome.cancelled = r.cancelled;
        if (r.cancelled) {
            outcome.caption = "Cancelled";
            outcome.message = "Generation cancelled.";
        } else {
            outcome.caption = "Done";
            outcome.message =
                "Generated " + std::to_string(outcome.saved) + " image(s) to\n" + settings.outputFolder;
        }
        return outcome;
    }

    std::string details;
    int processed = 0, entriesTotal = 0, blanksTotal = 0, plannedTotal = 0;
    std::set<std::string> usedFolders;
    for (const std::string& file : settings.files) {
        const std::vector<std::string> entries = ParseTriviaFile(file);
        const std::string subject = SanitizeTriviaSubject(BaseNameOf(file));
        if (entries.empty()) {
            details += "Skipped " + FileNameOf(file) + " (no entries)\n";
            continue;
        }
        settings.entries = entries;
        settings.subject = subject;
        // Files of the same name from different folders must not share (and overwrite) a folder.
        const std::string folderName = UniqueTriviaSubfolderName(subject, usedFolders);
        const std::string folder =
            EnsureTriviaFolder((fs::u8path(settings.outputFolder) / fs::u8path(folderName)).u8string());

        const TriviaFileResult r =
            GenerateTriviaFileSlides(settings, entries, subject, folder, settings.pattern,
                                     "Generating images: " + FileNameOf(file), background, progress, written);
        if (r.cancelled) {
            outcome.cancelled = true;
            details += "Cancelled while processing " + FileNameOf(file) + "\n";
        }
        details += subject + ": parsed " + std::to_string(r.entriesUsed) + ", blanks " +
                   std::to_string(r.blanks) + ", saved " + std::to_string(r.saved) + " -> " + folder + "\n";
        ++processed;
        entriesTotal += r.entriesUsed;
        blanksTotal += r.blanks;
        plannedTotal += r.planned;
    }

    outcome.saved = static_cast<int>(written.size());
    outcome.planned = plannedTotal;
    outcome.caption = "Batch Done";
    outcome.message = "Batch complete.\nFiles processed: " + std::to_string(processed) +
                      "\nEntries total: " + std::to_string(entriesTotal) +
                      "\nBlanks total: " + std::to_string(blanksTotal) +
                      "\nImages saved: " + std::to_string(outcome.saved) + " / planned " +
                      std::to_string(plannedTotal) + "\n\nDetails:\n" + details;
    return outcome;
}
