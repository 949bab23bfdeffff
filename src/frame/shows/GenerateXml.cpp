// Generate XML (the timeline, and with Export EDL the EDL and summary, of an assets folder
// already on disk) and the EDL Edit Helper.
#include "frame/shows/ShowsController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "dialogs/EDLHelperDialog.h"
#include "export/EdlHelper.h"
#include "export/EdlWriter.h"
#include "export/GenerateXml.h"
#include "frame/WindowCommandPrompt.h"
#include "media/AudioLength.h"

#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <system_error>

// Both handlers work on the export folder named in the settings. The XML export copies the
// settings into a command and hands it to RunInWindow together with the protected folders, while
// the helper checks that there is something to edit and then opens a modal dialog. Each handler
// logs an exception and shows it in a box, so none leaves the event handler.
void ShowsController::OnGenerateXmlClick(wxCommandEvent&)
{
    const wxString caption = "Export XML";
    try {
        GenerateXmlCommandInput in;
        in.exportFolder = Prefs().exportFolder;
        // A reference into the input, so the assignments below fill in.options directly and must
        // be finished before in is moved into the command.
        GenerateXmlOptions& options = in.options;
        options.resolutionWidth = Prefs().resolutionWidth;
        options.resolutionHeight = Prefs().resolutionHeight;
        options.imageSeconds = Prefs().defaultImageDuration;
        options.useTransitions = Prefs().useTransitions;
        options.transitionMode = Prefs().transitionMode;
        // The transition length goes in as set, next to the separate switch and mode, not as the
        // effective value the duration spins use. TimelineSettings copies the same preferences for
        // show builds; changing only one of them makes the two exports differ.
        options.transitionSeconds = Prefs().transitionDurationSecondsSetting;
        options.exportEdl = Prefs().exportEDL;
        options.colorToken = MarkerColorTokenForText(Prefs().edlMarkerColor);
        options.readSongLength = MakeSongLengthReader();
        GenerateXmlCommand command(std::move(in));
        RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_);
    } catch (const std::exception& ex) {
        LoggerUtils::LogError(std::string("OnGenerateXmlClick: ") + ex.what());
        wxMessageBox(wxString::FromUTF8(std::string("Export failed: ") + ex.what()), caption,
                     wxOK | wxICON_ERROR, &view_);
    } catch (...) {
        LoggerUtils::LogError("OnGenerateXmlClick: unknown error");
        wxMessageBox("Export failed: unknown error", caption, wxOK | wxICON_ERROR, &view_);
    }
}

void ShowsController::OnEdlHelperClick(wxCommandEvent&)
{
    const wxString caption = "EDL Edit Helper";
    try {
        std::error_code ec;
        // The empty path is tested first. With an error code exists does not throw, and a folder
        // that cannot be examined is treated like a missing one.
        if (Prefs().exportFolder.empty() ||
            !std::filesystem::exists(std::filesystem::u8path(Prefs().exportFolder), ec)) {
            wxMessageBox(
                "The export folder is not set or does not exist.\nSet it in Settings and export first.",
                caption, wxOK | wxICON_WARNING, &view_);
            return;
        }
        // Asked only once the folder is known to exist, so the user learns whether the folder or
        // its contents are missing.
        if (!ExportFolderHasExports(Prefs().exportFolder)) {
            wxMessageBox("No exports found in the export folder.", caption, wxOK | wxICON_INFORMATION,
                         &view_);
            return;
        }
        EDLHelperDialog dialog(&view_, Prefs().exportFolder);
        // Returns when the user closes the dialog, so the status text below appears after that.
        dialog.ShowModal();
        view_.SetStatusText("EDL Helper dialog closed.", 0);
    } catch (const std::exception& ex) {
        LoggerUtils::LogError(std::string("OnEdlHelperClick: ") + ex.what());
        wxMessageBox(wxString::FromUTF8(std::string("EDL Helper failed: ") + ex.what()), caption,
                     wxOK | wxICON_ERROR, &view_);
    } catch (...) {
        LoggerUtils::LogError("OnEdlHelperClick: unknown error");
        wxMessageBox("EDL Helper failed: unknown error", caption, wxOK | wxICON_ERROR, &view_);
    }
}
