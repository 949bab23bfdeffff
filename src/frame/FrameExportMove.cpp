// Move to Export Folder (both work folders become a named project, then its end is told and
// its songs marked used) and Open Asset Export Folder.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "core/WorkFolderGuard.h"
#include "frame/ShowWindowHelpers.h"
#include "platform/Shell.h"
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void PictavoBaseFrame::OnMoveToExportFolderClick(wxCommandEvent& /*event*/)
{
    const wxString caption = "Move to Resolve";
    const auto error = [&](const std::string& text) { ShowBuilderBox(text, caption, wxOK | wxICON_ERROR); };
    try {
        // A copy still writing into a work folder would be split between the folder and the project.
        if (const std::string busy = ShowBuilderBusyReason(*this); !busy.empty()) {
            ShowBuilderBox(busy, caption, wxOK | wxICON_INFORMATION);
            return;
        }
        // Asked before the name, so a refusal costs no typing.
        const ProtectedFolders guard = CurrentProtectedFolders(Prefs());
        if (const std::string why = MoveToExportRefusal(Prefs().exportFolder, Prefs().audioDestinationFolder,
                                                        Prefs().imageDestinationFolder, guard);
            !why.empty()) {
            error(why);
            return;
        }
        CleanUpShowLeftovers(*this);
        std::string reason;
        if (!MakeExportFolder(Prefs().exportFolder, reason)) {
            LoggerUtils::LogError("Failed to create export base folder: " + reason);
            error("Failed to create export base folder.");
            return;
        }
        wxTextEntryDialog ask(
            this, "Enter a name for the assets subfolder (will contain 'image' and 'audio'):", caption,
            wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
        if (ask.ShowModal() != wxID_OK) return;
        const ProjectFolderCheck where =
            CheckProjectFolder(Prefs().exportFolder, ask.GetValue().utf8_string());
        if (!where.ok) {
            error(where.message);
            return;
        }
        if (where.exists && !IsPictavoProjectFolder(where.folder)) {
            ShowBuilderBox(NotAProjectMessage(where.folder), caption, wxOK | wxICON_WARNING);
            return;
        }
        if (where.exists && ShowBuilderBox("The folder '" + where.name + "' already exists. Overwrite?",
                                           caption, wxYES_NO | wxICON_WARNING) != wxID_YES)
            return;

        const ProjectMoveResult moved = MoveWorkFoldersToProject(
            Prefs().exportFolder, where.name, where.exists, Prefs().audioDestinationFolder,
            Prefs().imageDestinationFolder, guard, ShowBuildJournalPath());
        for (const std::string& warning : moved.warnings)
            LoggerUtils::LogWarning("OnMoveToExportFolderClick: " + warning);
        if (!moved.ok) {
            LoggerUtils::LogError("OnMoveToExportFolderClick: " + moved.message);
            error(moved.message);
            return;
        }
        lastMovedExportName = moved.name;
        SetStatusText(wxString::FromUTF8(moved.statusText), 0);
        CompleteResolveAssetsMove(wxString::FromUTF8(FormatHms(moved.elapsedSeconds)));
    } catch (const std::exception& ex) {
        ReportShowFault("OnMoveToExportFolderClick", caption, ex.what());
    } catch (...) {
        ReportShowFault("OnMoveToExportFolderClick", caption, "unknown error");
    }
}

void PictavoBaseFrame::CompleteResolveAssetsMove(const wxString& elapsed)
{
    if (m_imageGauge) m_imageGauge->SetValue(0);
    ShowBuilderBox("Resolve Assets move complete!\n\nElapsed Time: " + elapsed.utf8_string(),
                   "Resolve Assets", wxOK | wxICON_INFORMATION);
    if (Prefs().useUniqueSongs && !lastMovedExportName.empty()) {
        try {
            const fs::path folder =
                fs::u8path(Prefs().exportFolder) / fs::u8path(lastMovedExportName) / "audio";
            // The project's manifest names the library files its copies came from; a file
            // name alone could mean another song of the same name.
            const std::vector<AudioTrack> found =
                SongsOfProject(folder.parent_path().u8string(), audio.browser.Library());
            if (!found.empty()) MarkSongsUsed(found);
        } catch (const std::exception&) {
            // A file-system fault only ends the marking.
        }
    }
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
