// Move to Export Folder (both work folders become a named project, its songs marked used
// before it goes into place, then its end is told), and the buttons that open the export
// folder and the image work folder.
#include "frame/shows/ShowsController.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/WindowCommandPrompt.h"
#include "platform/Shell.h"
#include "show/ShowCommands.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"
#include "threads/BaseWorkerThread.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void ShowsController::OnMoveToExportFolderClick(wxCommandEvent& /*event*/)
{
    try {
        MoveToExportCommandInput in;
        // A copy still writing into a work folder would be split between the folder and the project.
        in.busyReason = BuilderBusyReason();
        ProjectMoveRequest& rq = in.request;
        rq.exportFolder = Prefs().exportFolder;
        rq.audioWorkFolder = Prefs().audioDestinationFolder;
        rq.imageWorkFolder = Prefs().imageDestinationFolder;
        rq.journalPath = ShowBuildJournalPath();
        // The project's songs are marked used before it goes into place, not after its box.
        rq.marking = BuildUsedMarking();
        if (rq.marking.mark) rq.library = parts_.Audio().Browser().Library();
        in.beforeAct = [this] { CleanUpLeftovers(); };
        in.onMoved = [this](const ProjectMoveResult& moved) {
            lastMovedExportName_ = moved.name;
            if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);
        };
        MoveToExportCommand command(std::move(in));
        RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_);
    } catch (const std::exception& ex) {
        ReportShowFault("OnMoveToExportFolderClick", "Move to Resolve", ex.what());
    } catch (...) {
        ReportShowFault("OnMoveToExportFolderClick", "Move to Resolve", "unknown error");
    }
}

void ShowsController::FinishResolveAssetsMove(WorkerDoneEvent& event)
{
    const wxString elapsed = event.GetString();
    // A move marks its project's songs used itself, before the project goes into place.
    if (view_.m_imageGauge) view_.m_imageGauge->SetValue(0);
    ShowBuilderBox("Resolve Assets move complete!\n\nElapsed Time: " + elapsed.utf8_string(),
                   "Resolve Assets", wxOK | wxICON_INFORMATION);
    view_.SetStatusText(_("Resolve Assets move complete."), 0);
}

void ShowsController::OnOpenAssetExportFolderClick(wxCommandEvent& /*event*/)
{
    const wxString caption = "Error";
    try {
        std::error_code ec;
        const fs::path folder = fs::u8path(Prefs().exportFolder);
        if (Prefs().exportFolder.empty() || !fs::exists(folder, ec)) {
            ShowBuilderBox("The export folder does not exist or is not set.", caption, wxOK | wxICON_ERROR);
            return;
        }
        if (fs::is_directory(folder, ec) && platform::OpenWithDefaultApp(Prefs().exportFolder)) return;
        LoggerUtils::LogError("Failed to open the export folder: " + Prefs().exportFolder);
        ShowBuilderBox("Failed to open the export folder.", caption, wxOK | wxICON_ERROR);
    } catch (const std::exception& ex) {
        ReportShowFault("OnOpenAssetExportFolderClick", caption, ex.what());
    } catch (...) {
        ReportShowFault("OnOpenAssetExportFolderClick", caption, "unknown error");
    }
}

void ShowsController::OnOpenImageWorkFolderClick(wxCommandEvent&)
{
    const std::string path = Prefs().imageDestinationFolder;
    const wxString caption = _("Open Image Folder");
    std::error_code ec;
    if (path.empty() || !fs::exists(fs::u8path(path), ec)) {
        wxMessageBox(_("The image destination folder does not exist or is not set."), caption,
                     wxOK | wxICON_ERROR);
        return;
    }
    const auto failed = [path, caption](const std::string& reason) {
        LoggerUtils::LogError("Failed to open the image destination folder: " + path + reason);
        wxMessageBox(_("Failed to open the image destination folder."), caption, wxOK | wxICON_ERROR);
    };
    if (!IsExistingDirectory(path)) {
        failed(std::string());
        return;
    }
    // Success is said only once the opener has taken the folder.
    desktopOpener_.Open(path, [this, path, failed](const platform::OpenOutcome& outcome) {
        if (outcome.result != platform::OpenOutcome::Result::Opened) {
            failed(" | reason=" + platform::DescribeOpenFailure(outcome));
            return;
        }
        view_.SetStatusText(
            wxString::Format(_("Opened image destination folder: %s"), wxString::FromUTF8(path)), 0);
    });
}
