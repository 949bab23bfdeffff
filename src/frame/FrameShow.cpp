// Generate XML (the timeline, and with Export EDL the EDL and summary, of an assets folder
// already on disk) and the EDL Edit Helper. The show builders have their own files
// (FrameRandomShow.cpp, FrameSingleSong.cpp, FrameSlideShow.cpp, FrameExportMove.cpp), the
// image page's duration arithmetic is in FrameVideoDuration.cpp.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "dialogs/EDLHelperDialog.h"
#include "export/EdlHelper.h"
#include "export/EdlWriter.h"
#include "export/GenerateXml.h"
#include "media/AudioLength.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include <algorithm>
#include <cctype>

// A missing control is treated as empty text, the same as a choice with nothing selected, so
// MarkerColorTokenForText alone decides the token for both.
std::string MarkerColorToken(wxChoice* choice)
{
    if (!choice) return MarkerColorTokenForText(std::string());
    return MarkerColorTokenForText(choice->GetStringSelection().utf8_string());
}


// Checks the export folder, lets the user pick an assets folder, gathers the settings into options
// and leaves the work to GenerateXmlForFolder. Each outcome is then turned into a message.
void PictavoBaseFrame::OnGenerateXmlClick(wxCommandEvent&)
{
    const wxString caption = "Export XML";
    try {
        if (Prefs().exportFolder.empty()) {
            wxMessageBox("Export (assets) base folder is not set.", caption, wxOK | wxICON_ERROR, this);
            return;
        }
        std::string error;
        // Comes before the chooser, which opens in this folder and needs it to exist.
        if (!EnsureExportBaseFolder(Prefs().exportFolder, error)) {
            LoggerUtils::LogError("Failed to create export base folder: " + error);
            wxMessageBox(wxString::FromUTF8("Failed to create export base folder:\n" + error), caption,
                         wxOK | wxICON_ERROR, this);
            return;
        }
        // The export folder is just the starting point; the user may pick an existing folder
        // anywhere else.
        wxDirDialog chooser(this, "Select the assets folder (must contain 'image' and/or 'audio' subfolders)",
                            wxString::FromUTF8(Prefs().exportFolder),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK) return;
        const std::string base = chooser.GetPath().utf8_string();

        // Filled after the chooser has closed, so the export gets all its preferences in one
        // object and does not depend on this window.
        GenerateXmlOptions options;
        options.resolutionWidth = Prefs().resolutionWidth;
        options.resolutionHeight = Prefs().resolutionHeight;
        options.imageSeconds = Prefs().defaultImageDuration;
        options.useTransitions = Prefs().useTransitions;
        options.transitionMode = Prefs().transitionMode;
        options.transitionSeconds = Prefs().transitionDurationSecondsSetting;
        options.exportEdl = Prefs().exportEDL;
        // The preference is stored as text and goes through the same mapping as MarkerColorToken.
        options.colorToken = MarkerColorTokenForText(Prefs().edlMarkerColor);
        // A reader is handed over instead of lengths, because the songs in the chosen folder are
        // not known here.
        options.readSongLength = MakeSongLengthReader();

        const GenerateXmlResult result = GenerateXmlForFolder(base, options);
        // Every failing status returns from its case; Exported is the one that breaks out to the
        // success messages below. A new status needs its own case, or it would fall out of the
        // switch and be reported as exported.
        switch (result.status) {
        case GenerateXmlStatus::NoContent:
            wxMessageBox("Selected folder does not contain required 'image' or 'audio' content.", caption,
                         wxOK | wxICON_ERROR, this);
            return;
        case GenerateXmlStatus::NoMedia:
            wxMessageBox("No media files found in selected assets folder.", caption, wxOK | wxICON_WARNING,
                         this);
            return;
        case GenerateXmlStatus::OpenFailed:
            wxMessageBox("Failed to open output XML file for writing.", caption, wxOK | wxICON_ERROR, this);
            return;
        case GenerateXmlStatus::Failed:
        case GenerateXmlStatus::CheckFailed: // already logged with the handler's name
            wxMessageBox(wxString::FromUTF8("Export failed: " + result.error), caption, wxOK | wxICON_ERROR,
                         this);
            return;
        case GenerateXmlStatus::Exported: break;
        }
        // Readable while the box below is open; afterwards the FCPXML text replaces it in the same
        // status field.
        if (!result.edlStatus.empty()) SetStatusText(wxString::FromUTF8(result.edlStatus), 0);
        wxMessageBox(wxString::FromUTF8("FCPXML exported:\n" + result.timelinePath), caption,
                     wxOK | wxICON_INFORMATION, this);
        SetStatusText(wxString::FromUTF8("Exported FCPXML: " + result.timelineFileName), 0);
    } catch (const std::exception& ex) {
        LoggerUtils::LogError(std::string("OnGenerateXmlClick: ") + ex.what());
        wxMessageBox(wxString::FromUTF8(std::string("Export failed: ") + ex.what()), caption,
                     wxOK | wxICON_ERROR, this);
    } catch (...) {
        // Reached by anything not derived from std::exception. There is no text to show, but the
        // error still must not escape into the event loop.
        LoggerUtils::LogError("OnGenerateXmlClick: unknown error");
        wxMessageBox("Export failed: unknown error", caption, wxOK | wxICON_ERROR, this);
    }
}

// Opens the helper only when the export folder exists and holds at least one export, so the dialog
// does not start with nothing to work on.
void PictavoBaseFrame::OnEdlHelperClick(wxCommandEvent&)
{
    const wxString caption = "EDL Edit Helper";
    try {
        // With an error code, exists reports a path it cannot examine as false instead of
        // throwing, so the user gets the plain warning below.
        std::error_code ec;
        // The empty text is tested first, so no path is built from it. u8path is used because the
        // preference holds UTF-8, while a path made from a plain string would be read in the local
        // code page on Windows.
        if (Prefs().exportFolder.empty() ||
            !std::filesystem::exists(std::filesystem::u8path(Prefs().exportFolder), ec)) {
            wxMessageBox(
                "The export folder is not set or does not exist.\nSet it in Settings and export first.",
                caption, wxOK | wxICON_WARNING, this);
            return;
        }
        if (!ExportFolderHasExports(Prefs().exportFolder)) {
            wxMessageBox("No exports found in the export folder.", caption, wxOK | wxICON_INFORMATION, this);
            return;
        }
        EDLHelperDialog dialog(this, Prefs().exportFolder);
        // Blocks until the dialog is closed. The result is not looked at, since the status text is
        // the same however it was closed.
        dialog.ShowModal();
        SetStatusText("EDL Helper dialog closed.", 0);
    } catch (const std::exception& ex) {
        LoggerUtils::LogError(std::string("OnEdlHelperClick: ") + ex.what());
        wxMessageBox(wxString::FromUTF8(std::string("EDL Helper failed: ") + ex.what()), caption,
                     wxOK | wxICON_ERROR, this);
    } catch (...) {
        LoggerUtils::LogError("OnEdlHelperClick: unknown error");
        wxMessageBox("EDL Helper failed: unknown error", caption, wxOK | wxICON_ERROR, this);
    }
}
