// Removing and resetting image libraries: Remove Database, Delete Image Database (click:
// reset, double-click: delete the file; a click waits for the double-click time so that a
// double-click never opens the reset's question first), and on the Settings page Remove
// All and Reset All.
// Which files may be deleted and the loops over the registry live in LibraryRemoval, their
// order in LibraryCommands; the handlers gather the window's state, run the command and keep
// the selector and the tree in step.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/image/ImageTreeFill.h"
#include "frame/WindowCommandPrompt.h"
#include "library/LibraryCommands.h"
#include "library/LibraryRemoval.h"
#include "scan/ScanQueue.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>

namespace {

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

int Box(const wxString& text, const wxString& caption, long style)
{
    return wxMessageBox(text, caption, style);
}

} // namespace

std::string ImageController::RunningDeleteLibrary() const
{
    return parts_.Jobs().imageDelete.Running() ? parts_.Jobs().imageDeleteLibrary : std::string();
}

void ImageController::OnRemoveDatabaseClick(wxCommandEvent& /*event*/)
{
    const std::string name = libraries_->ActiveName();
    RemoveLibraryCommand command(*libraries_, name, parts_.Scan().RunningScanLibrary(), RunningDeleteLibrary(),
                                 [this, name] {
                                     if (view_.m_databaseChoice) {
                                         const int index = view_.m_databaseChoice->FindString(Utf8(name), true);
                                         if (index != wxNOT_FOUND)
                                             view_.m_databaseChoice->Delete(static_cast<unsigned>(index));
                                     }
                                     SyncLibrarySelector();
                                     TreeItems().Clear();
                                 });
    RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_);
}

void ImageController::OnResetDatabaseClick(wxCommandEvent& /*event*/)
{
    libraryDatabaseClicks_.Click();
}

void ImageController::OnDeleteDatabaseFileDClick(wxMouseEvent& event)
{
    event.Skip(); // the button keeps its own handling of the presses
    libraryDatabaseClicks_.DoubleClick();
}

void ImageController::ResetSelectedLibrary()
{
    try {
        const std::string name = libraries_->ActiveName();
        ResetLibraryCommand command(*libraries_, name, parts_.Scan().Session().Active(), RunningDeleteLibrary(), [this] {
            TreeItems().Clear();
            try {
                if (!libraries_->ActiveName().empty()) PopulateImageTree(libraries_->ActiveName());
            } catch (...) {
                // The tree stays empty; the next selection rebuilds it.
            }
        });
        const CommandEnd end = RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_).end;
        if (end != CommandEnd::Done && end != CommandEnd::Failed) return;
        if (view_.m_imagePreview) view_.m_imagePreview->SetBitmap(wxBitmap());
        if (view_.m_selectedImagesValue) view_.m_selectedImagesValue->SetLabel(": 0");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("ResetSelectedLibrary: ") + e.what());
        Box(_("Failed to reset the database."), _("Error"), wxOK | wxICON_ERROR);
    }
}

void ImageController::DeleteSelectedLibraryFile()
{
    DeleteLibraryFileCommand command(*libraries_, parts_.Prefs().databaseFolder, libraries_->ActiveName(), parts_.Scan().Session().Active(),
                                     RunningDeleteLibrary());
    // The tree is emptied whatever the outcome: its rebuild stops reading the file first.
    command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
    const CommandEnd end = RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_).end;
    if (end == CommandEnd::Done || end == CommandEnd::Failed) TreeItems().Clear();
}

void ImageController::OnRemoveAllDatabasesClick(wxCommandEvent& /*event*/)
{
    try {
        AllLibrariesCommand command(*libraries_, false, parts_.Scan().Session().Active() || parts_.Workers().AnyRunning(), [this] {
            if (view_.m_databaseChoice) view_.m_databaseChoice->Clear();
            InitializeDatabaseSelection();
            TreeItems().Clear();
        });
        // The loop lets the window's events run; a tree rebuild must not go on reading and
        // appending the libraries it changes.
        command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
        if (RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_).end == CommandEnd::Done) PruneInvalidScanQueueEntries(parts_.Prefs().databaseFolder);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnRemoveAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Remove All failed: ") + e.what()), _("Remove All Databases"),
            wxOK | wxICON_ERROR);
    }
}

void ImageController::OnResetAllDatabasesClick(wxCommandEvent& /*event*/)
{
    try {
        AllLibrariesCommand command(*libraries_, true, parts_.Scan().Session().Active() || parts_.Workers().AnyRunning(), [this] {
            TreeItems().Clear();
        });
        // The loop lets the window's events run; a tree rebuild must not go on reading and
        // appending the libraries it changes.
        command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
        if (RunInWindow(command, CurrentProtectedFolders(parts_.Prefs()), &view_).end == CommandEnd::Done) PruneInvalidScanQueueEntries(parts_.Prefs().databaseFolder);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnResetAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Reset All failed: ") + e.what()), _("Reset All Databases"),
            wxOK | wxICON_ERROR);
    }
}
