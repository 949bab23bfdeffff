// Move to Export Folder (both work folders become a named project, its songs marked used
// before it goes into place, then its end is told) and Open Asset Export Folder.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/shows/ShowsController.h"
#include "frame/WindowCommandPrompt.h"
#include "platform/Shell.h"
#include "show/ShowCommands.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"

#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void PictavoBaseFrame::OnMoveToExportFolderClick(wxCommandEvent& /*event*/)
{
    try {
        MoveToExportCommandInput in;
        // A copy still writing into a work folder would be split between the folder and the project.
        in.busyReason = Shows().BuilderBusyReason();
        ProjectMoveRequest& rq = in.request;
        rq.exportFolder = Prefs().exportFolder;
        rq.audioWorkFolder = Prefs().audioDestinationFolder;
        rq.imageWorkFolder = Prefs().imageDestinationFolder;
        rq.journalPath = ShowBuildJournalPath();
        // The project's songs are marked used before it goes into place, not after its box.
        rq.marking = Shows().BuildUsedMarking();
        if (rq.marking.mark) rq.library = Audio().Browser().Library();
        in.beforeAct = [this] { Shows().CleanUpLeftovers(); };
        in.onMoved = [this](const ProjectMoveResult& moved) {
            lastMovedExportName = moved.name;
            if (m_imageGauge) m_imageGauge->SetValue(0);
        };
        MoveToExportCommand command(std::move(in));
        RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
    } catch (const std::exception& ex) {
        ReportShowFault("OnMoveToExportFolderClick", "Move to Resolve", ex.what());
    } catch (...) {
        ReportShowFault("OnMoveToExportFolderClick", "Move to Resolve", "unknown error");
    }
}

void PictavoBaseFrame::CompleteResolveAssetsMove(const wxString& elapsed)
{
    // A move marks its project's songs used itself, before the project goes into place.
    if (m_imageGauge) m_imageGauge->SetValue(0);
    ShowBuilderBox("Resolve Assets move complete!\n\nElapsed Time: " + elapsed.utf8_string(),
                   "Resolve Assets", wxOK | wxICON_INFORMATION);
    SetStatusText(_("Resolve Assets move complete."), 0);
}

void PictavoBaseFrame::OnOpenAssetExportFolderClick(wxCommandEvent& /*event*/)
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
