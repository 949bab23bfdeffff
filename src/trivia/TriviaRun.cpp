#include "trivia/TriviaRun.h"

#include "trivia/TriviaFiles.h"
#include "trivia/TriviaPlan.h"
#include "trivia/TriviaRender.h"

#include <wx/app.h>
#include <wx/progdlg.h>

#include <filesystem>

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
    for (int j = 0; j < plan.total; ++j) {
        const bool blank = plan.blank[static_cast<size_t>(j)];
        std::string text;
        if (!blank && nextEntry < static_cast<size_t>(plan.entriesUsed)) text = entries[nextEntry++];

        const int index =
            TriviaRenderIndexForSlot(j, settings.randomizePerImage, settings.hAlign, settings.vAlign);
        const wxBitmap slide = RenderTriviaImage(settings, text, index, blank, &background);
        const std::string path = JoinPath(folder, TriviaSlotFileName(pattern, subject, j, plan.numberWidth));
        if (SaveTriviaSlide(slide, path)) {
            savedHere.insert(path);
            writtenPaths.insert(path);
        }

        const bool keepGoing = progress.Update(j + 1, "Generating " + std::to_string(j + 1) + " / " +
                                                          std::to_string(plan.total));
        // A cancel that arrives with the last slide comes too late to stop anything.
        if (!keepGoing && j + 1 < plan.total) {
            result.cancelled = true;
            break;
        }
    }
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
