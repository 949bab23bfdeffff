// Create a Slide Show: the image work folder is emptied (after asking, through the
// work-folder guard) and filled with the slide count's worth of numbered slides drawn from
// the tree selection; the copying runs on SlideShowWorkerThread.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "frame/ShowWindowHelpers.h"
#include "show/SlideList.h"
#include "threads/SlideShowWorkerThread.h"

#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

void PictavoBaseFrame::OnCreateSlideShowClick(wxCommandEvent& /*event*/)
{
    const wxString caption = "Error";
    const auto error = [&](const std::string& text) { ShowBuilderBox(text, caption, wxOK | wxICON_ERROR); };
    try {
        // A second run would empty the folder the first one still writes into.
        if (const std::string busy = ShowBuilderBusyReason(*this); !busy.empty()) {
            ShowBuilderBox(busy, "Slide Show", wxOK | wxICON_INFORMATION);
            return;
        }
        const int imagesNeeded = CurrentSlideCount(*this);
        if (imagesNeeded < 1) {
            error("Total images needed is zero. Set a video duration or image count first.");
            return;
        }
        std::error_code ec;
        if (Prefs().imageDestinationFolder.empty() ||
            !fs::is_directory(fs::u8path(Prefs().imageDestinationFolder), ec)) {
            error("Please specify a valid destination folder for the slideshow.");
            return;
        }
        std::string listError;
        const bool holdsEntries = FolderHasEntries(Prefs().imageDestinationFolder, listError);
        if (!listError.empty()) {
            LoggerUtils::LogError("OnCreateSlideShowClick: " + listError);
            error("Failed to prepare destination folder:\n" + listError);
            return;
        }
        if (holdsEntries) {
            if (ShowBuilderBox("The slideshow destination folder is not empty.\n\nAll files inside will be "
                               "deleted before creating the new slideshow.\n\nContinue?",
                               "Clear Destination Folder", wxYES_NO | wxICON_WARNING) != wxID_YES)
                return;
            // An entry left behind would travel into the next project with the new slides.
            const ClearOutcome cleared = ClearFolderContents(
                Prefs().imageDestinationFolder, CurrentProtectedFolders(Prefs()), ClearFailure::StopAtFirst);
            if (!cleared.ok) {
                LoggerUtils::LogError("OnCreateSlideShowClick: " + cleared.message);
                error("Failed to prepare destination folder:\n" + cleared.message);
                return;
            }
            if (cleared.failed > 0) {
                LoggerUtils::LogError("OnCreateSlideShowClick: failed to delete " + cleared.failedEntry +
                                      ": " + cleared.failedReason);
                ShowBuilderBox("Failed to delete: " + cleared.failedEntry +
                                   "\nError: " + cleared.failedReason,
                               "Delete Error", wxOK | wxICON_ERROR);
                return;
            }
        }

        const std::vector<std::string> candidates = SelectedTreePicturePaths(m_imageTree, false);
        if (candidates.empty()) {
            error("No images selected in the treeview. Please select images to create a slideshow.");
            return;
        }
        std::string sourceFolder, mapError;
        if (!ActiveLibrarySourceFolder(*this, sourceFolder, mapError)) {
            error("Could not resolve selected images to disk paths.\nCheck your library mapping.");
            return;
        }
        const auto resolve = [&sourceFolder](const std::string& relative) -> std::string {
            std::string rel = relative;
            while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.erase(0, 1);
            if (rel.empty()) return {};
            return (fs::u8path(sourceFolder) / fs::u8path(rel)).u8string();
        };
        std::mt19937 generator{std::random_device{}()};
        const SlideCopyPlan plan = PlanSlideCopies(candidates, resolve, imagesNeeded, generator);
        if (!plan.ok) {
            error(plan.message);
            return;
        }
        if (plan.skipped > 0)
            SetStatusText(wxString::Format("Skipped %d missing/unresolved image(s).", plan.skipped), 0);

        auto* worker =
            new SlideShowWorkerThread(this, plan.slides, Prefs().imageDestinationFolder, imagesNeeded);
        if (worker->Run() != wxTHREAD_NO_ERROR) {
            delete worker;
            error("Failed to start slideshow creation thread.");
            return;
        }
        workers.TrackWorker(WorkerTaskCode::SlideCopy, worker);
        SetStatusText(wxString::Format("Slideshow creation started with %d image(s)...",
                                       static_cast<int>(plan.slides.size())),
                      0);
    } catch (const std::exception& ex) {
        ReportShowFault("OnCreateSlideShowClick", caption, ex.what());
    } catch (...) {
        ReportShowFault("OnCreateSlideShowClick", caption, "unknown error");
    }
}
